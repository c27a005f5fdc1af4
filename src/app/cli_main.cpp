// SPDX-License-Identifier: GPL-3.0-or-later
// quillmark-cli: converts a note file the way the program's own export does, exports a whole
// collection (see CliExport) or searches one (see CliSearch).
//   quillmark-cli convert --to rtf|txt|html IN [-o OUT]
// IN (RTF or plain text, "-" for standard input) is read as the program reads a note file
// (NoteFile: binary files refused, the size limited); the output is what Export This Note
// writes as RTF or text, or the HTML conversion. Without -o, or with -o -, the output goes to
// standard output; special files are written into, regular files replaced atomically
// (OutputFile). The tool links the core library alone: no widgets are loaded, and converting to
// text or searching starts without the GUI toolkit.
// Exit status: 0 done, 1 the input or output failed, 2 wrong usage.

#include "app/cliexport.h"
#include "app/clisearch.h"
#include "common/outputfile.h"
#include "editor/notefile.h"
#include "export/rtftohtml.h"

#include <QGuiApplication>
#include <QStringList>
#include <QTextDocument>

#include <cstdio>
#include <memory>

namespace {

const char *const Usage =
    "usage: quillmark-cli convert --to rtf|txt|html IN [-o OUT]\n"
    "       quillmark-cli export COLLECTION.qmk [-o OUT.html] [--full-path] [--heading H1..H6]\n"
    "       quillmark-cli search COLLECTION.qmk QUERY [--case] [--word]\n"
    "\n"
    "Converts the note file IN (RTF or plain text; - for standard input) the way Quillmark's\n"
    "own export does: rtf and txt as Save As RTF and Save As text write them (text as UTF-8\n"
    "with CR LF), html as the note's HTML fragment. export writes every note of the\n"
    "collection as one document, as the program's Print & Export does; the collection file is\n"
    "only read. search prints one line per note that holds QUERY, its path and a snippet\n"
    "(exit status 0 with matches, 1 without, 2 on wrong usage or an unreadable collection).\n"
    "\n"
    "  --to FORMAT  rtf, txt or html\n"
    "  -o OUT       write to OUT instead of standard output (- is standard output); a regular\n"
    "               file is replaced only once the new one is complete, anything else (a pipe,\n"
    "               a device) is written into\n"
    "  --case       search: match case\n"
    "  --word       search: whole words only\n"
    "  -h, --help   show this text\n"
    "\n"
    "Exit status of convert and export: 0 done, 1 the input or output failed, 2 wrong usage.\n";

const QStringList Formats{QStringLiteral("rtf"), QStringLiteral("txt"), QStringLiteral("html")};

// Wrong usage: one line that says what is wrong.
int usageError(const QString &why)
{
    std::fprintf(stderr, "quillmark-cli: %s (quillmark-cli --help shows the usage)\n", qPrintable(why));
    return 2;
}

// The tool's stderr carries only its own one-line errors, not the toolkit's notes.
void quietMessages(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    if (type == QtCriticalMsg || type == QtFatalMsg)
        std::fprintf(stderr, "quillmark-cli: %s\n", qPrintable(message));
}

int fail(const QString &message)
{
    std::fprintf(stderr, "quillmark-cli: %s\n", qPrintable(message));
    return 1;
}

// Whether the command works on plain text alone (converting to text, searching): then the tool
// starts without the GUI toolkit, which would only cost start-up time. Anything unclear (wrong
// usage among it) takes the full start: it behaves the same either way.
bool textOnly(int argc, char *argv[])
{
    QStringList args;
    for (int i = 1; i < argc; ++i)
        args << QString::fromLocal8Bit(argv[i]);
    if (args.value(0) == QLatin1String("search"))
        return true;
    if (args.value(0) != QLatin1String("convert"))
        return false;
    const qsizetype to = args.indexOf(QLatin1String("--to"));
    return (to > 0 && args.value(to + 1) == QLatin1String("txt")) || args.contains(QLatin1String("--to=txt"));
}

} // namespace

int main(int argc, char *argv[])
{
    // Headless unless the caller chose a platform.
    qInstallMessageHandler(quietMessages);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    const std::unique_ptr<QCoreApplication> app =
        textOnly(argc, argv) ? std::make_unique<QCoreApplication>(argc, argv) : std::make_unique<QGuiApplication>(argc, argv);

    QStringList args = QCoreApplication::arguments().mid(1);
    // "--help" anywhere before a "--" (behind it, it is a search query).
    const QStringList options = args.mid(0, args.indexOf(QLatin1String("--")));
    if (options.contains(QLatin1String("--help")) || options.contains(QLatin1String("-h"))) {
        std::fputs(Usage, stdout);
        return std::fflush(stdout) == 0 && !std::ferror(stdout) ? 0 : 1;
    }
    if (!args.isEmpty() && args.first() == QLatin1String("search"))
        return CliSearch::run(args.mid(1), stdout, stderr);
    if (!args.isEmpty() && args.first() == QLatin1String("export"))
        return CliExport::run(args.mid(1));
    if (args.isEmpty())
        return usageError(QStringLiteral("no command given"));
    if (const QString command = args.takeFirst(); command != QLatin1String("convert"))
        return usageError(QStringLiteral("unknown command \"%1\"").arg(command));
    QString to, in, out;
    bool haveIn = false;
    while (!args.isEmpty()) {
        const QString a = args.takeFirst();
        if (a == QLatin1String("--to") || a == QLatin1String("-o")) {
            if (args.isEmpty())
                return usageError(QStringLiteral("%1 needs a value").arg(a));
            (a == QLatin1String("-o") ? out : to) = args.takeFirst();
        } else if (a.startsWith(QLatin1String("--to="))) {
            to = a.mid(5);
        } else if (a.startsWith(QLatin1Char('-')) && a.size() > 1) {
            return usageError(QStringLiteral("unknown option \"%1\"").arg(a));
        } else if (!haveIn) {
            in = a;
            haveIn = true;
        } else {
            return usageError(QStringLiteral("more than one input file"));
        }
    }
    if (to.isEmpty())
        return usageError(QStringLiteral("--to is missing; use rtf, txt or html"));
    if (!Formats.contains(to))
        return usageError(QStringLiteral("unknown format \"%1\" for --to; use rtf, txt or html").arg(to));
    if (!haveIn || in.isEmpty())
        return usageError(QStringLiteral("no input file given"));

    const Result<QByteArray> loaded = NoteFile::read(in);
    if (!loaded)
        return fail(QStringLiteral("cannot read %1").arg(loaded.error().description));
    QByteArray data;
    if (to == QLatin1String("txt")) {
        // The text of the document the file makes, read without building one.
        data = NoteFile::plainTextOf(*loaded).toUtf8();
    } else {
        QTextDocument document;
        document.setUndoRedoEnabled(false);
        NoteFile::fill(&document, *loaded);
        data = to == QLatin1String("html") ? RtfToHtml::convert(&document).toUtf8()
                                           : NoteFile::content(&document, NoteFile::Type::Rtf);
    }

    if (const Result<void> written = OutputFile::write(out.isEmpty() ? QStringLiteral("-") : out, data); !written)
        return fail(QStringLiteral("cannot write %1").arg(written.error().description));
    return 0;
}
