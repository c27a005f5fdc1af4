// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "desktop/hotkeybackend.h"

#include <QAbstractNativeEventFilter>

#include <xcb/xcb.h>

#include <vector>

// The global hotkey on X11: the key is grabbed on the root window four times (plain, with Caps
// Lock, with Num Lock, with both), so the lock keys do not matter, and its presses are caught
// in the xcb event stream before Qt sees them. Each grab is checked: another program holding
// the combination refuses it (BadAccess), and the hotkey is then not registered.
class X11HotkeyBackend : public HotkeyBackend, public QAbstractNativeEventFilter
{
public:
    // `connection`: Qt's own xcb connection (not owned).
    explicit X11HotkeyBackend(xcb_connection_t *connection);
    ~X11HotkeyBackend() override;

    bool grab(std::uint32_t keysym, std::uint16_t modifiers) override;
    void release() override;

    bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *result) override;

private:
    std::vector<xcb_keycode_t> keycodesFor(std::uint32_t keysym) const;
    std::uint16_t numLockMask() const;
    void ungrabAll();

    xcb_connection_t *m_connection;
    xcb_window_t m_root = 0;
    xcb_keycode_t m_keycode = 0;
    std::uint16_t m_modifiers = 0;
    std::uint16_t m_ignored = 0; // Caps Lock and Num Lock bits
    std::vector<std::uint16_t> m_grabbed;
    bool m_filterInstalled = false;
    bool m_down = false;
    xcb_timestamp_t m_releaseTime = 0;
};
