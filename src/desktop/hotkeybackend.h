// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

// The platform part of the global hotkey: holds one system-wide key combination and reports
// its presses. The X11 backend grabs the key on the root window; desktops without global key
// grabs (Wayland, the offscreen platform) have no backend.
class HotkeyBackend
{
public:
    virtual ~HotkeyBackend() = default;

    // Takes the combination (an X key symbol and an X modifier mask), releasing the one held
    // before. False when it cannot be taken (no key produces the symbol, or another program
    // holds the combination); then nothing is held.
    virtual bool grab(std::uint32_t keysym, std::uint16_t modifiers) = 0;
    // Releases the combination held, if any.
    virtual void release() = 0;

    // Called on the user-interface thread for each press (auto-repeat is not reported).
    std::function<void()> onPressed;

    // The backend of the platform the program runs on, or null when it has none.
    static std::unique_ptr<HotkeyBackend> forPlatform();
};
