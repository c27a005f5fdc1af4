// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/bringforward.h"

#include <QWidget>

void bringForward(QWidget *window)
{
    window->show();
    // Only the minimised flag is cleared, so a maximised or full-screen state is kept.
    window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
    window->raise();
    window->activateWindow();
}
