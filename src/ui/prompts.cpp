// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/prompts.h"

#include <QMessageBox>
#include <QPointer>

Prompts Prompts::boxes(QWidget *parent)
{
    // The QPointer turns null when the parent is destroyed, so later boxes open without an owner
    // instead of over a deleted widget.
    QPointer<QWidget> owner(parent);
    const QString title = QStringLiteral("Quillmark");
    Prompts p;
    p.warn = [owner, title](const QString &message) {
        QMessageBox::warning(owner, title, message);
    };
    p.inform = [owner, title](const QString &message) {
        QMessageBox::information(owner, title, message);
    };
    p.ask = [owner, title](const QString &message) {
        // Only Yes returns true; No, or closing the box any other way, returns false.
        return QMessageBox::question(owner, title, message, QMessageBox::Yes | QMessageBox::No)
            == QMessageBox::Yes;
    };
    return p;
}
