// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/commandline.h"

#include "common/fileutil.h"

namespace {

// Turns QCoreApplication-style arguments into a CommandLine. After the program name is dropped,
// the whole rest is first tried as one path with blanks. Otherwise each argument is sorted into an
// option, "minimized" or an operand, and the first help, version or unknown option returns at once
// with its action. collectionPath then accepts the path only if the file exists and gives its long
// form; usage supplies the help text.
bool isMinimized(const QString &argument)
{
    return argument.compare(QLatin1String("minimized"), Qt::CaseInsensitive) == 0;
}

} // namespace

CommandLine CommandLine::fromArguments(const QStringList &arguments)
{
    CommandLine line;
    const QStringList rest = arguments.mid(1);

    // An old launcher's unquoted path with blanks: the whole line is that file.
    if (rest.size() > 1) {
        const QString joined = rest.join(QLatin1Char(' '));
        if (FileUtil::fileExists(joined)) {
            line.path = joined;
            return line;
        }
    }

    bool optionsEnded = false;
    QStringList operands;
    for (const QString &argument : rest) {
        // A lone "-" is not an option and stays an operand.
        if (!optionsEnded && argument.size() > 1 && argument.startsWith(QLatin1Char('-'))) {
            if (argument == QLatin1String("--")) {
                optionsEnded = true;
            } else if (argument == QLatin1String("--help") || argument == QLatin1String("-h")) {
                line.action = Action::ShowHelp;
                return line;
            } else if (argument == QLatin1String("--version")) {
                line.action = Action::ShowVersion;
                return line;
            } else {
                line.action = Action::UsageError;
                line.error = QStringLiteral("unknown option '%1'").arg(argument);
                return line;
            }
            continue;
        }
        // "minimized" is recognised even after "--", so it cannot name a file on its own.
        if (isMinimized(argument)) {
            line.startHidden = true;
            continue;
        }
        operands.append(argument);
    }
    // The operands join with single blanks even when no such file exists; collectionPath then
    // yields "".
    line.path = operands.join(QLatin1Char(' '));
    return line;
}

QString CommandLine::collectionPath() const
{
    if (path.trimmed().isEmpty() || !FileUtil::fileExists(path))
        return {};
    return FileUtil::longPathName(path);
}

QString CommandLine::usage()
{
    return QStringLiteral("Usage: quillmark [--] [FILE.qmk] [minimized]\n"
                          "Opens the collection FILE.qmk, or the default collection.\n"
                          "\n"
                          "  minimized   start hidden\n"
                          "  --          end of options (for a file name that starts with \"-\")\n"
                          "  --help      show this text\n"
                          "  --version   show the version\n"
                          "\n"
                          "When Quillmark already runs, the running copy opens FILE.qmk or comes to the front.\n");
}
