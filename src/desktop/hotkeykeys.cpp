// SPDX-License-Identifier: GPL-3.0-or-later
#include "desktop/hotkeykeys.h"

namespace HotkeyKeys {

std::uint32_t keysymFor(int vk)
{
    if (vk >= 48 && vk <= 57)
        return std::uint32_t(vk); // XK_0 .. XK_9
    if (vk >= 65 && vk <= 90)
        return std::uint32_t(vk + 32); // XK_a .. XK_z
    if (vk >= 112 && vk <= 123)
        return 0xffbeu + std::uint32_t(vk - 112); // XK_F1 .. XK_F12
    switch (vk) {
    case 33:
        return 0xff55; // XK_Prior (Page Up)
    case 34:
        return 0xff56; // XK_Next (Page Down)
    case 35:
        return 0xff57; // XK_End
    case 36:
        return 0xff50; // XK_Home
    case 45:
        return 0xff63; // XK_Insert
    default:
        return 0;
    }
}

std::uint16_t x11ModifiersFor(int modifiers)
{
    std::uint16_t mask = 0;
    if (modifiers & Shift)
        mask |= 1u << 0; // ShiftMask
    if (modifiers & Control)
        mask |= 1u << 2; // ControlMask
    if (modifiers & Alt)
        mask |= 1u << 3; // Mod1Mask
    return mask;
}

} // namespace HotkeyKeys
