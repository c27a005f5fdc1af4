// SPDX-License-Identifier: GPL-3.0-or-later
// quillmark-cli: converts a note file the way the program's own export does.
//   quillmark-cli convert --to rtf|txt|html IN [-o OUT]
// IN (RTF or plain text) is read as the program reads a note file (NoteFile); the output is
// what Export This Note writes as RTF or text, or the HTML conversion. Without -o the output
// goes to stdout. The tool links the core library alone: no widgets are loaded.
// Exit status: 0 done, 1 the input or output failed, 2 wrong usage.

#include "app/cliexport.h"
#include "common/fileutil.h"
#include "editor/notefile.h"
#include "export/rtftohtml.h"

#include <QFile>
#include <QGuiApplication>
#include <QStringList>
#include <QTextDocument>

#include <cstdio>

namespace {

int usage()
{
    std::fputs("usage: quillmark-cli convert --to rtf|txt|html IN [-o OUT]\n", stderr);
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

} // namespace

int main(int argc, char *argv[])
{
    // Headless unless the caller chose a platform.
    qInstallMessageHandler(quietMessages);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);

    QStringList args = QGuiApplication::arguments().mid(1);
    if (!args.isEmpty() && args.first() == QLatin1String("export"))
        return CliExport::run(args.mid(1));
    if (args.isEmpty() || args.takeFirst() != QLatin1String("convert"))
        return usage();
    QString to, in, out;
    while (!args.isEmpty()) {
        const QString a = args.takeFirst();
        if (a == QLatin1String("--to") && !args.isEmpty())
            to = args.takeFirst();
        else if (a.startsWith(QLatin1String("--to=")))
            to = a.mid(5);
        else if (a == QLatin1String("-o") && !args.isEmpty())
            out = args.takeFirst();
        else if (a.startsWith(QLatin1Char('-')) && a.size() > 1)
            return usage();
        else if (in.isEmpty())
            in = a;
        else
            return usage();
    }
    if (in.isEmpty()
        || (to != QLatin1String("rtf") && to != QLatin1String("txt")
            && to != QLatin1String("html")))
        return usage();

    const Result<QByteArray> loaded = NoteFile::read(in);
    if (!loaded)
        return fail(QStringLiteral("cannot read %1").arg(loaded.error().description));
    QTextDocument document;
    document.setUndoRedoEnabled(false);
    NoteFile::fill(&document, *loaded);

    QByteArray data;
    if (to == QLatin1String("html"))
        data = RtfToHtml::convert(&document).toUtf8();
    else
        data = NoteFile::content(&document, to == QLatin1String("txt") ? NoteFile::Type::Text : NoteFile::Type::Rtf);

    if (out.isEmpty()) {
        QFile stdOut;
        if (!stdOut.open(stdout, QIODevice::WriteOnly) || stdOut.write(data) != data.size())
            return fail(QStringLiteral("cannot write to standard output"));
        return 0;
    }
    if (const Result<void> written = FileUtil::writeFileAtomically(out, data); !written) {
        const QString why = written.error().description;
        return fail(why.left(1).toLower() + why.mid(1));
    }
    return 0;
}
