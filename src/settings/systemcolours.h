// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QColor>
#include <QPalette>

#include <optional>

// Colour numbers as the settings file keeps them: a plain colour is blue * 65536 + green * 256 +
// red; a reference to a system colour has the high bit set and the system colour index in the
// low byte, written as its signed 32-bit value (-2147483643 is index 5, the window
// background). Settings files written on other systems hold such references; here each index
// stands for a role of the desktop's palette.
namespace SystemColours {

// True when `number` refers to a system colour (its high bit is set).
bool isSystemColour(qint64 number);

// The palette role of a system colour index: 0 scroll bar -> Button; 1 desktop, 4 menu,
// 15 button face -> Window; 5 window background -> Base; 7 menu text, 9 caption text ->
// WindowText; 8 window text -> Text; 13 highlight -> Highlight; 14 highlighted text ->
// HighlightedText; 16 button shadow -> Mid; 17 grey text -> PlaceholderText; 18 button text
// -> ButtonText; 20 button highlight -> Light; 21 dark shadow -> Shadow; 22 3-D light ->
// Midlight; 23 tooltip text -> ToolTipText; 24 tooltip background -> ToolTipBase; any other
// index -> Window.
QPalette::ColorRole role(int index);

// The colour a settings colour number shows: a system colour reference takes the colour of its
// role in `palette` (active group); a plain number its own colour (the high byte ignored).
QColor toColor(qint64 number, const QPalette &palette);

// The same colour as a plain colour number (what the rich-text box and RTF take).
int toPlainNumber(qint64 number, const QPalette &palette);
inline std::optional<int> toPlainNumber(std::optional<int> number, const QPalette &palette)
{
    return number ? std::optional<int>(toPlainNumber(*number, palette)) : std::nullopt;
}

} // namespace SystemColours
