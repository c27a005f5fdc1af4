// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QColor>

class QPalette;

// The colour numbers of settings and notes: a plain colour is blue * 65536 + green * 256 + red;
// a reference to a system colour has the high bit set and the system colour's index in its low
// byte (written as a negative number: index 18, the button text, is -2147483630). A system
// reference stands for a role of the palette; its low bytes are no colour at all.
namespace ColorValue {

// System colour indices used by the program.
constexpr int WindowBackground = 5; // palette Base
constexpr int WindowText = 8;       // palette Text
constexpr int ButtonText = 18;      // palette ButtonText

// The number that refers to system colour `index` (0 to 255).
constexpr int system(int index)
{
    return int(0x80000000u | unsigned(index & 0xff));
}
constexpr bool isSystem(int value)
{
    return value < 0;
}

// The colour a number stands for: a plain colour as it is, a system reference as the palette's
// colour for that role (unknown indices give the window colour).
QColor toColor(int value, const QPalette &palette);
// The plain colour number of `color` (its alpha is dropped).
int fromColor(const QColor &color);
// `value` with a system reference replaced by the plain number of its palette colour.
int resolved(int value, const QPalette &palette);

} // namespace ColorValue
