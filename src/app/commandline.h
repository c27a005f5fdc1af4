// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

// The program's command line, read the way Linux programs read theirs:
//
//     quillmark [--] [FILE.qmk] [minimized]
//
// "minimized", in any letter case, asks for a hidden start, but only as an argument of its own
// (a path that merely contains the word is a path). An argument that starts with "-" is an
// option until "--" ends the options; after it, "-x.qmk" is a file name. "--help" and
// "--version" are answered on standard output; any other option is a usage error.
//
// Launchers with old entries pass a path with blanks unquoted, split into several arguments:
// when all arguments joined by single blanks name an existing file, that file is meant, and so
// are the file arguments (all but options and "minimized") joined by single blanks.
struct CommandLine
{
    enum class Action {
        Run,         // start (or hand over to the running copy)
        ShowHelp,    // print usage() and end with status 0
        ShowVersion, // print the version and end with status 0
        UsageError,  // print `error` and usage() to standard error and end with status 2
    };

    Action action = Action::Run;
    QString path;             // the collection as given (may be relative), "" for none
    bool startHidden = false; // "minimized" given as an argument of its own
    QString error;            // UsageError: the one-line reason

    // `arguments` as QCoreApplication::arguments() gives them: the program first.
    static CommandLine fromArguments(const QStringList &arguments);

    // The long form (FileUtil::longPathName) of `path` when it names an existing file and is
    // not blank, else "".
    QString collectionPath() const;

    // The usage text, lines ended by "\n".
    static QString usage();
};
