// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

class QWidget;

// The program's file save dialog.
namespace FileDialogs {

// Shows a save dialog over `parent` starting in `folder` (when it is no folder: the user's
// documents, or home)
// with `name` proposed. `filters` are Qt name filters ("Text File (*.txt)"); `filterIndex`
// (counted from 1) selects one on entry and tells the chosen one on return. The dialog asks
// nothing about replacing a file and adds no extension: the caller does both. Returns the
// chosen path, "" when cancelled.
QString chooseSaveFile(QWidget *parent, const QString &title, const QStringList &filters, int &filterIndex,
                       const QString &folder, const QString &name);

} // namespace FileDialogs
