// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class QWidget;

// Shows a window of the program that may be hidden or minimised, raises it and gives it the
// focus (as far as the window manager lets a program do so).
void bringForward(QWidget *window);
