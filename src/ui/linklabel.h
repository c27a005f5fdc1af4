// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QLabel>

// A label showing `text` as a link (the palette's link colour, underlined, a hand pointer),
// reachable by mouse and keyboard. A click emits linkActivated(href); the label opens nothing.
QLabel *makeLinkLabel(const QString &objectName, const QString &href, const QString &text, QWidget *parent = nullptr);
