// SPDX-License-Identifier: GPL-3.0-or-later
// Built where the X11 libraries are missing: there is no global hotkey.
#include "desktop/hotkeybackend.h"

std::unique_ptr<HotkeyBackend> HotkeyBackend::forPlatform()
{
    return nullptr;
}
