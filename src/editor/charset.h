// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class QWidget;

// The character set of a window's controls. Qt fonts carry no character set: text of every
// script shows through the fonts' own coverage and fallbacks, so there is nothing to set and
// windows call this only to keep one place where it would happen.
inline void applyCharset(QWidget *)
{
}
