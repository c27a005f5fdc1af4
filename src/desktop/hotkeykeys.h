// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

// The hotkey as the settings store it: a modifier sum (Alt 1, Control 2, Shift 4) and a
// Windows virtual-key code (84 = T), so settings files stay compatible. This translates them
// into X11 terms at the edge.
namespace HotkeyKeys {

enum Modifier { Alt = 1, Control = 2, Shift = 4 };

// The X key symbol of a virtual-key code the settings offer: 48-57 digits, 65-90 letters
// (the lower-case symbol), 112-123 F1-F12, 33/34/35/36/45 Page Up/Page Down/End/Home/Insert.
// 0 for any other code (such a hotkey cannot be registered).
std::uint32_t keysymFor(int virtualKey);

// The X11 modifier mask (Shift 1, Control 4, Mod1 8) of a settings modifier sum; bits
// other than Alt, Control and Shift are ignored.
std::uint16_t x11ModifiersFor(int modifiers);

} // namespace HotkeyKeys
