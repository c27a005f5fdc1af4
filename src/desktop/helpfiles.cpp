// SPDX-License-Identifier: GPL-3.0-or-later
#include "desktop/helpfiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace HelpFiles {

QStringList candidateFolders()
{
    const QDir programDir(QCoreApplication::applicationDirPath());
    // cleanPath resolves the "..", so the first entry names the prefix's share folder rather than
    // a path that runs through the program's folder.
    QStringList folders{QDir::cleanPath(programDir.filePath(QStringLiteral("../share/quillmark/help"))),
                        programDir.filePath(QStringLiteral("help"))};
    for (const QString &data : QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation))
        folders << QDir(data).filePath(QStringLiteral("quillmark/help"));
    // removeDuplicates keeps the first occurrence, so the search order stays and a data folder
    // equal to an earlier entry is not checked twice.
    folders.removeDuplicates();
    return folders;
}

QString findFolder(const QStringList &folders)
{
    for (const QString &folder : folders) {
        // A folder counts only when its index page is a regular file. The result is absolute, so
        // page paths built from it do not depend on the working directory.
        if (QFileInfo(QDir(folder).filePath(IndexPage)).isFile())
            return QDir(folder).absolutePath();
    }
    return {};
}

} // namespace HelpFiles
