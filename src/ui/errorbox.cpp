// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/errorbox.h"

#include <QMessageBox>

namespace ErrorBox {

QString text(const QString &message, const Error &error)
{
    // Example: message "Save failed" and code 5 give "Save failed", an empty line, "Code: 5", then
    // a line with "Description: " and the description.
    return message + QStringLiteral("\n\nCode: ") + QString::number(error.code) + QStringLiteral("\nDescription: ")
        + error.description;
}

void show(QWidget *parent, const QString &message, const Error &error)
{
    QMessageBox::critical(parent, QStringLiteral("Error - Quillmark"), text(message, error));
}

} // namespace ErrorBox
