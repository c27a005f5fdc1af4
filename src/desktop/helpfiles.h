// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

// Where the help pages are: a folder holding "index.html" and the pages it links to. Installed,
// it is share/quillmark/help under the installation prefix; a build tree holds a copy at the
// same place relative to the program (build/share/quillmark/help beside build/src/quillmark).
namespace HelpFiles {

inline const QString IndexPage = QStringLiteral("index.html");

// The folders searched, in order: share/quillmark/help beside the program's folder, "help" in
// the program's folder (a portable copy), then quillmark/help in every XDG data folder.
QStringList candidateFolders();
// The first of `folders` that holds the index page; "" when none does.
QString findFolder(const QStringList &folders = candidateFolders());

} // namespace HelpFiles
