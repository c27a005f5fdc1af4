// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "common/error.h"

#include <QString>

class QWidget;

// The error box for a caught failure: title "Error - Quillmark", the caller's message, an empty
// line, "Code: " with the failure's code and "Description: " with its description.
namespace ErrorBox {

QString text(const QString &message, const Error &error);
void show(QWidget *parent, const QString &message, const Error &error);

} // namespace ErrorBox
