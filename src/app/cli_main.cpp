// SPDX-License-Identifier: GPL-3.0-or-later
// quillmark-cli: converts a note file the way the program's own export does.
//   quillmark-cli convert --to rtf|txt|html IN [-o OUT]
// IN (RTF or plain text) is read by the rich-text box (LoadFile); the output is what Save As
// RTF, Save As text or the HTML conversion write. Without -o the output goes to stdout.
// Exit status: 0 done, 1 the input or output failed, 2 wrong usage.

#include "app/cliexport.h"
#include "editor/richtextbox.h"
#include "export/rtftohtml.h"

#include <QApplication>
#include <QFile>
#include <QSaveFile>
#include <QStringList>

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
    QApplication app(argc, argv);

    QStringList args = QApplication::arguments().mid(1);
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

    RichTextBox box;
    const Result<void> loaded = box.loadFile(in);
    if (!loaded)
        return fail(QStringLiteral("cannot read %1").arg(loaded.error().description));

    QByteArray data;
    if (to == QLatin1String("html"))
        data = RtfToHtml::convert(box.document()).toUtf8();
    else
        data = box.fileContent(to == QLatin1String("txt") ? RichTextBox::TextFile
                                                          : RichTextBox::RtfFile);

    if (out.isEmpty()) {
        QFile stdOut;
        if (!stdOut.open(stdout, QIODevice::WriteOnly) || stdOut.write(data) != data.size())
            return fail(QStringLiteral("cannot write to standard output"));
        return 0;
    }
    QSaveFile file(out);
    if (!file.open(QIODevice::WriteOnly) || file.write(data) != data.size() || !file.commit())
        return fail(QStringLiteral("cannot write %1: %2").arg(out, file.errorString()));
    return 0;
}
