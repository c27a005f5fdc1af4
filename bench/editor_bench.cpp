// SPDX-License-Identifier: GPL-3.0-or-later
// Editor benchmarks: RTF read and write, the keystroke path into a real SQLite working copy,
// showing a note, the HTML conversion, the editing commands (Bold over the whole note, the
// format state of a whole-note selection, one Undo, Replace All), and quillmark-cli against
// unrtf, for a 100 KB and a 1 MB note. Prints the median of several runs and its ratio to a baseline measured in the
// same run (or to the time budget where there is no baseline).
//
//   editor_bench [--runs N] [--cli PATH] [--unrtf PATH] [--save-note PATH]

#include "app/commandstate.h"
#include "common/commandregistry.h"
#include "editor/editorcommands.h"
#include "editor/formatcommands.h"
#include "editor/noteeditorcontroller.h"
#include "editor/richtextbox.h"
#include "editor/rtfreader.h"
#include "editor/rtfwriter.h"
#include "editor/undocontroller.h"
#include "export/rtftohtml.h"
#include "search/findcommands.h"
#include "search/findreplacedialog.h"
#include "search/textsearch.h"
#include "storage/collection.h"
#include "storage/recordstore.h"
#include "tree/notetreemodel.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QElapsedTimer>
#include <QAction>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>
#include <QTreeView>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

#include "benchkeys.h"
#include "benchprompts.h"
#include "benchtiming.h"

namespace {

int g_runs = 7;

double medianMs(const std::function<void()> &fn, int runs = g_runs)
{
    return ::medianMs(runs, fn);
}

void report(const char *what, const QString &size, double ms, const char *baseName, double base)
{
    std::printf("%-34s %-7s %10.2f ms   %-26s %10.2f ms   ratio %6.2f\n", what, qPrintable(size),
                ms, baseName, base, base > 0 ? ms / base : 0.0);
    std::fflush(stdout);
}

const char *const words[] = {
    "note", "meeting", "project", "garden", "letter", "invoice", "remember", "the", "and",
    "tomorrow", "phone", "Quillmark", "summary", "of", "with", "budget", "travel", "ideas",
    "draft", "chapter", "review", "recipe", "colour", "tree", "window", "list", "order",
    "deadline", "call", "friday", "weekend", "shopping", "books", "music", "notes", "plan",
};

// Paragraphs of 20 to 120 words; runs in bold, italic, underline, colours, other fonts and
// sizes; some bulleted or centred paragraphs; now and then a web address.
void addParagraphs(QTextDocument &doc, int count, QRandomGenerator &rng)
{
    QTextCursor c(&doc);
    c.movePosition(QTextCursor::End);
    const QStringList fonts{"Trebuchet MS", "Arial", "Courier New", "Times New Roman"};
    const QList<QColor> colours{Qt::red, Qt::blue, QColor(0, 128, 0), QColor(128, 0, 128)};
    QTextCharFormat base;
    base.setFontFamilies({fonts.first()});
    base.setFontPointSize(9);
    for (int p = 0; p < count; ++p) {
        if (!doc.isEmpty())
            c.insertBlock(QTextBlockFormat(), base);
        QTextBlockFormat bf;
        bf.setLeftMargin(10);
        const int kind = rng.bounded(10);
        if (kind == 0)
            bf.setAlignment(Qt::AlignHCenter);
        c.setBlockFormat(bf);
        if (kind == 1) {
            QTextListFormat lf;
            lf.setStyle(QTextListFormat::ListDisc);
            c.createList(lf);
        }
        const int n = 20 + rng.bounded(100);
        for (int w = 0; w < n; ++w) {
            QTextCharFormat f = base;
            const int r = rng.bounded(100);
            if (r < 10)
                f.setFontWeight(QFont::Bold);
            else if (r < 18)
                f.setFontItalic(true);
            else if (r < 23)
                f.setFontUnderline(true);
            else if (r < 27)
                f.setForeground(colours[rng.bounded(int(colours.size()))]);
            else if (r < 30)
                f.setFontFamilies({fonts[rng.bounded(int(fonts.size()))]});
            else if (r < 32)
                f.setFontPointSize(12 + 2 * rng.bounded(4));
            QString word = QString::fromLatin1(words[rng.bounded(int(std::size(words)))]);
            if (rng.bounded(400) == 0)
                word = QStringLiteral("www.example.org/page");
            c.insertText(word, f);
            c.insertText(QStringLiteral(" "), base);
        }
    }
}

QByteArray makeNote(int targetBytes)
{
    QRandomGenerator rng(20261213);
    QTextDocument doc;
    addParagraphs(doc, 20, rng);
    const double perParagraph = RtfWriter::write(&doc).size() / 20.0;
    addParagraphs(doc, int(targetBytes / perParagraph) - 20, rng);
    return RtfWriter::write(&doc);
}

// The note with `word` put in `times` times, behind blanks spread evenly over its text.
QByteArray withWord(const QByteArray &rtf, const QString &word, int times)
{
    QTextDocument doc;
    RtfReader::read(rtf, &doc);
    const QString text = doc.toRawText();
    QList<int> blanks;
    for (int i = 0; i < text.size(); ++i) {
        if (text.at(i) == QLatin1Char(' '))
            blanks << i + 1;
    }
    const double step = double(blanks.size()) / times;
    QTextCursor c(&doc);
    c.beginEditBlock();
    for (int k = times - 1; k >= 0; --k) {
        c.setPosition(blanks.at(int(k * step)));
        c.insertText(word);
    }
    c.endEditBlock();
    return RtfWriter::write(&doc);
}

QString sizeName(int bytes)
{
    return bytes >= 1000000 ? QStringLiteral("%1 MB").arg(bytes / 1e6, 0, 'f', 1)
                            : QStringLiteral("%1 KB").arg(bytes / 1000);
}

double processMs(const QString &program, const QStringList &args, QByteArray *out = nullptr)
{
    return medianMs([&] {
        QProcess p;
        p.start(program, args);
        p.waitForFinished(120000);
        const QByteArray o = p.readAllStandardOutput();
        if (out)
            *out = o;
    });
}

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QString cli = QStringLiteral(QM_BINARY_DIR "/src/quillmark-cli");
    QString unrtf = QStringLiteral("unrtf");
    const QStringList args = app.arguments();
    for (int i = 1; i + 1 < args.size(); i += 2) {
        if (args[i] == QLatin1String("--runs"))
            g_runs = qMax(1, args[i + 1].toInt());
        else if (args[i] == QLatin1String("--cli"))
            cli = args[i + 1];
        else if (args[i] == QLatin1String("--unrtf"))
            unrtf = args[i + 1];
        else if (args[i] == QLatin1String("--save-note")) {
            // Writes the generated 1 MB note (the converter lines' input) for profiling, and ends.
            QFile out(args[i + 1]);
            return out.open(QIODevice::WriteOnly) && out.write(makeNote(1000 * 1000)) > 0 ? 0 : 1;
        }
    }

    QTemporaryDir dir;
    std::printf("Median of %d runs. Ratio: median / baseline (or / time budget).\n\n", g_runs);
    for (const int target : {100 * 1000, 1000 * 1000}) {
        const QByteArray rtf = makeNote(target);
        const QString size = sizeName(int(rtf.size()));

        // Reading and writing, against Qt's own HTML reader and writer on the same document.
        QTextDocument doc;
        const double readMs = medianMs([&] { RtfReader::read(rtf, &doc); });
        const QString html = doc.toHtml();
        QTextDocument htmlDoc;
        const double htmlReadMs = medianMs([&] { htmlDoc.setHtml(html); });
        report("TextRTF read (RtfReader)", size, readMs, "Qt setHtml, same doc", htmlReadMs);
        QByteArray written;
        const double writeMs = medianMs([&] { written = RtfWriter::write(&doc); });
        const double htmlWriteMs = medianMs([&] { (void)doc.toHtml(); });
        report("TextRTF write (RtfWriter)", size, writeMs, "Qt toHtml, same doc", htmlWriteMs);

        // A real working copy with the note in record 1, shown by the controller in a box.
        const QString dbPath = dir.filePath(QStringLiteral("curdb-%1.tmp").arg(target));
        NoteTreeModel tree;
        Collection collection(dbPath, tree);
        if (!collection.open(QString(), false)) {
            std::fprintf(stderr, "cannot create %s\n", qPrintable(dbPath));
            return 1;
        }
        RecordStore *records = collection.records();
        records->write(1, rtf);
        BenchPrompts prompts;
        RichTextBox box;
        box.resize(800, 600);
        box.setLinkDetection(true);
        box.show();
        NoteEditorController controller(box, collection, prompts, [] {
            return NoteDefaults{QStringLiteral("Trebuchet MS"), 9, std::nullopt};
        });
        const double showMs = medianMs([&] {
            controller.showNote(1);
            // Settled: the whole document laid out and the window painted once.
            (void)box.document()->documentLayout()->documentSize();
            QCoreApplication::processEvents();
        });
        report("Show note (load, layout settled)", size, showMs, "budget 1 MB: 500 ms", 500);
        // A shown box lays the document out inside setTextRTF (Qt's layout of the whole
        // change); reading alone is the "TextRTF read" line.
        report("  of which layout, paint, record", size, showMs - readMs, "show note", showMs);

        // One character typed in the middle: the box's change reaches the record.
        QTextCursor middle(box.document());
        middle.setPosition(box.document()->characterCount() / 2);
        box.setTextCursor(middle);
        int typed = 0;
        const double keyMs = medianMs([&] {
            typeKeyMs(box);
            ++typed;
        });
        const auto stored = records->read(1);
        if (!stored || stored->data != box.textRTF() || typed == 0) {
            std::fprintf(stderr, "keystroke did not reach the record\n");
            return 1;
        }
        report("Keystroke -> record (SQLite)", size, keyMs,
               target < 500000 ? "budget 100 KB: 10 ms" : "budget 1 MB: 60 ms",
               target < 500000 ? 10 : 60);
        const double rtfOnlyMs = medianMs([&] { (void)box.textRTF(); });
        report("  of which TextRTF write", size, rtfOnlyMs, "keystroke path", keyMs);
        // The same at a typist's pace, a key every 125 ms: the working copy's log is checkpointed
        // now and then, which must not fall on the keys.
        {
            std::vector<double> paced;
            for (int i = 0; i < 4 * g_runs; ++i) {
                QElapsedTimer pause;
                pause.start();
                while (pause.elapsed() < 125)
                    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
                paced.push_back(typeKeyMs(box));
            }
            std::sort(paced.begin(), paced.end());
            const double budget = target < 500000 ? 10 : 60;
            const char *budgetName = target < 500000 ? "budget 100 KB: 10 ms" : "budget 1 MB: 60 ms";
            report("Keystroke, a key every 125 ms", size, paced[paced.size() / 2], budgetName, budget);
            report("  slowest of those keys", size, paced.back(), budgetName, budget);
        }

        // The editing commands on the shown note, as the program binds them.
        {
            QWidget window;
            CommandRegistry commands;
            QTreeView treeView;
            treeView.setModel(&tree);
            CommandStateTracker state(commands, tree, treeView);
            state.setTextArea(&box);
            EditorCommands editor(box, &window);
            editor.bind(commands);
            FindCommands find(box, &window);
            find.bind(commands);
            state.follow(editor);
            state.follow(find);
            QStringList messages;
            struct : BenchPrompts
            {
                QStringList *said = nullptr;
                void inform(const QString &m) override { *said << m; }
            } quiet;
            quiet.said = &messages;
            find.setPrompts(&quiet);
            int writes = 0;
            QObject::connect(&controller, &NoteEditorController::recordChanged, &window, [&] { ++writes; });
            controller.showNote(1);
            QCoreApplication::processEvents();
            QAction *bold = commands.action(CommandId::Bold);
            box.selectAll();
            const double boldMs = medianMs([&] {
                bold->trigger();
                QCoreApplication::processEvents();
            });
            report("Bold, whole note (+ record, undo)", size, boldMs, "budget: 300 ms", 300);
            // All bold now: the format walk cannot stop early for Bold.
            if (!bold->isChecked())
                bold->trigger();
            box.selectAll();
            const double stateMs = medianMs([&] { state.retakeSelection(); });
            report("Format state, whole note", size, stateMs, "budget: 300 ms", 300);

            QAction *undo = commands.action(CommandId::Undo);
            const double undoMs = ::medianMs(
                g_runs,
                [&] {
                    undo->trigger();
                    QCoreApplication::processEvents();
                },
                [&] {
                    box.selectAll();
                    bold->trigger(); // something to undo
                });
            report("Undo (restore, record, paint)", size, undoMs, "budget: 300 ms", 300);
            const UndoEngine &history = editor.undo().history();
            qint64 held = 0;
            for (int i = 1; i <= history.count(); ++i)
                held += history.at(i).rtf.size();
            std::printf("  undo history: %d snapshots, %.1f MB\n", history.count(), held / 1e6);

            // Replace All: the note with a word that is in it 10,000 times per MB (put behind
            // every n-th blank), replaced by a longer word; the note as shown each time.
            const QByteArray replaceRtf = withWord(rtf, QStringLiteral("fox "), target / 100);
            const QString word = QStringLiteral("fox");
            int count = 0;
            int replaceWrites = 0;
            const double replaceMs = ::medianMs(
                g_runs,
                [&] {
                    find.dialog()->replaceAllClicked();
                    QCoreApplication::processEvents();
                },
                [&] {
                    records->write(1, replaceRtf);
                    controller.showNote(1);
                    QCoreApplication::processEvents();
                    find.findReplace();
                    find.dialog()->findText()->setText(word);
                    find.dialog()->replaceText()->setText(QStringLiteral("foxes"));
                    find.dialog()->wholeWord()->setChecked(true);
                    messages.clear();
                    writes = 0;
                });
            replaceWrites = writes;
            count = messages.isEmpty() ? 0 : messages.first().section(QLatin1Char(' '), 0, 0).toInt();
            char what[80];
            std::snprintf(what, sizeof what, "Replace All, %d matches", count);
            report(what, size, replaceMs, "budget: 300 ms", 300);
            std::printf("  record writes per Replace All: %d (one per match would take ~%.0f s)\n",
                        replaceWrites, count * keyMs / 1000);
            records->write(1, rtf);
            controller.showNote(1);
        }

        const double htmlMs = medianMs([&] { (void)RtfToHtml::convert(box.document()); });
        report("RtfToHtml", size, htmlMs, "Qt toHtml, same doc", htmlWriteMs);

        if (target >= 500000) {
            const QString file = dir.filePath(QStringLiteral("note-1mb.rtf"));
            QFile f(file);
            f.open(QIODevice::WriteOnly);
            f.write(rtf);
            f.close();
            QByteArray ours, theirs;
            const double cliMs = processMs(cli, {"convert", "--to", "txt", file}, &ours);
            const double unrtfMs = processMs(unrtf, {"--text", file}, &theirs);
            report("quillmark-cli convert --to txt", size, cliMs, "unrtf --text", unrtfMs);
            if (ours.isEmpty() || theirs.isEmpty())
                std::fprintf(stderr, "warning: a converter wrote nothing (%s, %s)\n",
                             qPrintable(cli), qPrintable(unrtf));
            // The process start of a Qt program, for reading the ratio above.
            QTemporaryDir empty;
            const QString tiny = empty.filePath(QStringLiteral("tiny.txt"));
            QFile t(tiny);
            t.open(QIODevice::WriteOnly);
            t.write("x");
            t.close();
            const double startMs = processMs(cli, {"convert", "--to", "txt", tiny});
            report("  quillmark-cli on a 1-byte file", QStringLiteral("1 B"), startMs,
                   "unrtf --text (1 MB)", unrtfMs);
        }
        std::printf("\n");
    }
    return 0;
}
