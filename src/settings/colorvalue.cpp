// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/colorvalue.h"

#include <QPalette>

namespace ColorValue {

namespace {

// Maps the low byte of a system reference to the palette role that stands in for it. Several
// indices share a role, and any index not listed, such as 2 or 255, falls back to Window.
QPalette::ColorRole roleOf(int index)
{
    switch (index) {
    case 0: return QPalette::Button;          // scroll bar
    case 1:                                   // desktop
    case 4: return QPalette::Window;          // menu
    case 15: return QPalette::Button;         // button face
    case 5: return QPalette::Base;            // window background
    case 7:                                   // menu text
    case 9: return QPalette::WindowText;      // caption text
    case 8: return QPalette::Text;            // window text
    case 13: return QPalette::Highlight;
    case 14: return QPalette::HighlightedText;
    case 16: return QPalette::Mid;            // button shadow
    case 17: return QPalette::PlaceholderText; // grey text
    case 18: return QPalette::ButtonText;
    case 20: return QPalette::Light;          // button highlight
    case 21: return QPalette::Shadow;         // 3-D dark shadow
    case 22: return QPalette::Midlight;       // 3-D light
    case 23: return QPalette::ToolTipText;
    case 24: return QPalette::ToolTipBase;
    default: return QPalette::Window;
    }
}

} // namespace

QColor toColor(int value, const QPalette &palette)
{
    // A system reference reads the Active colour group, so the result never follows the palette's
    // inactive or disabled colours.
    if (isSystem(value))
        return palette.color(QPalette::Active, roleOf(value & 0xff));
    // Unpacks the low three bytes: 197121 (3 * 65536 + 2 * 256 + 1) gives red 1, green 2, blue 3.
    return QColor(value & 0xff, (value >> 8) & 0xff, (value >> 16) & 0xff);
}

int fromColor(const QColor &color)
{
    // With each channel in 0..255 the result lies in 0..16777215 and is never negative, so
    // isSystem never takes it for a system reference.
    return color.red() + color.green() * 256 + color.blue() * 65536;
}

int resolved(int value, const QPalette &palette)
{
    return isSystem(value) ? fromColor(toColor(value, palette)) : value;
}

} // namespace ColorValue
