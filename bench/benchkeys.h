// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QWidget>

// Types one "a" into `target` (press and release, delivered at once) and returns how long the
// widget took with it, in milliseconds: for the text area, the key's whole way into the note's
// record.
inline double typeKeyMs(QWidget &target)
{
    QKeyEvent press(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
    QElapsedTimer t;
    t.start();
    QApplication::sendEvent(&target, &press);
    QApplication::sendEvent(&target, &release);
    return double(t.nsecsElapsed()) / 1e6;
}
