// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

// The program's command line. The whole of it is one collection path: the arguments after the
// program name joined by single spaces (so a path with blanks needs no quoting). The word
// "minimized" anywhere in it, in any letter case, asks for a hidden start; such a command line
// then names no existing file and the default collection opens.
struct CommandLine
{
    QString text;             // arguments[1..] joined by " "
    bool startHidden = false; // text contains "minimized" (any case)

    // `arguments` as QCoreApplication::arguments() gives them: the program first.
    static CommandLine fromArguments(const QStringList &arguments);

    // The long form (FileUtil::longPathName) of text when it names an existing file and is not
    // blank, else "".
    QString collectionPath() const;
};
