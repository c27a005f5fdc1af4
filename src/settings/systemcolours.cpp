// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/systemcolours.h"

namespace SystemColours {

bool isSystemColour(qint64 number)
{
    // Only the low 32 bits count: -2147483643 casts to 0x80000005, whose high bit is set, while a
    // plain colour such as 0x00FF0000 has it clear.
    return (quint32(number) & 0x80000000u) != 0;
}

QPalette::ColorRole role(int index)
{
    switch (index) {
    case 0: return QPalette::Button;
    case 1: case 4: case 15: return QPalette::Window;
    case 5: return QPalette::Base;
    case 7: case 9: return QPalette::WindowText;
    case 8: return QPalette::Text;
    case 13: return QPalette::Highlight;
    case 14: return QPalette::HighlightedText;
    case 16: return QPalette::Mid;
    case 17: return QPalette::PlaceholderText;
    case 18: return QPalette::ButtonText;
    case 20: return QPalette::Light;
    case 21: return QPalette::Shadow;
    case 22: return QPalette::Midlight;
    case 23: return QPalette::ToolTipText;
    case 24: return QPalette::ToolTipBase;
    // Indices not listed above, such as 2, 3, 6, 10 to 12, 19 and 25 upward, fall back to Window.
    default: return QPalette::Window;
    }
}

QColor toColor(qint64 number, const QPalette &palette)
{
    const quint32 bits = quint32(number);
    if (isSystemColour(number))
        return palette.color(QPalette::Active, role(int(bits & 0xffu)));
    // Red comes from the low byte, green from the next and blue from the third: 0x00336699 gives
    // red 0x99, green 0x66, blue 0x33.
    return QColor(int(bits & 0xffu), int((bits >> 8) & 0xffu), int((bits >> 16) & 0xffu));
}

int toPlainNumber(qint64 number, const QPalette &palette)
{
    const QColor c = toColor(number, palette);
    // This repacks toColor's result, so a plain number comes back without its high byte and a
    // system reference becomes its palette colour's plain number.
    return c.red() + c.green() * 256 + c.blue() * 65536;
}

} // namespace SystemColours
