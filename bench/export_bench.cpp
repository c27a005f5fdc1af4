// SPDX-License-Identifier: GPL-3.0-or-later
// Print & Export benchmark on the 32,767-note benchmark collection. Medians of several runs
// and ratios to a baseline measured in the same run:
//   baseline   every note's record read and converted with RtfToHtml in a plain loop;
//   export     the Print & Export dialog's Export of all notes into one HTML file, through the
//              real dialog and commands, with the window's responsiveness while it runs
//              (the longest time between two turns of the event loop, the progress bar's
//              steps and repaints) and the process's peak memory;
//   command    quillmark-cli export of the same collection (wall time, peak memory);
//   preview    Preview of the first 500 notes until the print preview is open.
//   export_bench [--runs N] [--cli PATH] [collection.qmk]   (generated on first use)
#include "benchcollection.h"
#include "benchprompts.h"

#include "editor/richtextbox.h"
#include "export/documentprint.h"
#include "export/exportcommands.h"
#include "export/printexportdialog.h"
#include "export/printexportdocument.h"
#include "export/rtftohtml.h"
#include "settings/settings.h"
#include "settings/settingsstore.h"
#include "storage/collection.h"
#include "tree/notetreemodel.h"
#include "tree/notetreeview.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QTextDocument>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeWidget>

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

double peakMb()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024.0; // KB on Linux
}

// Processor time of this process (user + system), in milliseconds.
double cpuMs()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3
        + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// Wall and processor times of several runs.
struct Times
{
    std::vector<double> wall, cpu;
    QElapsedTimer timer;
    double cpuStart = 0;
    void start()
    {
        cpuStart = cpuMs();
        timer.start();
    }
    void stop()
    {
        wall.push_back(timer.nsecsElapsed() / 1e6);
        cpu.push_back(cpuMs() - cpuStart);
    }
};

void row(const char *what, const Times &t, const Times &base)
{
    std::printf("%-42s wall %9.1f ms  ratio %5.2f   cpu %9.1f ms  ratio %5.2f\n", what, median(t.wall),
                median(t.wall) / median(base.wall), median(t.cpu), median(t.cpu) / median(base.cpu));
}

// Counts the repaints of a widget.
class PaintCounter : public QObject
{
public:
    int paints = 0;
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    int runs = 3;
    QString cli = QStringLiteral(QM_BINARY_DIR "/src/quillmark-cli");
    QString path = QStringLiteral("bench-32767.qmk");
    const QStringList args = app.arguments();
    for (int i = 1; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--runs") && i + 1 < args.size())
            runs = qMax(1, args[++i].toInt());
        else if (args[i] == QLatin1String("--cli") && i + 1 < args.size())
            cli = args[++i];
        else
            path = args[i];
    }
    if (!QFileInfo::exists(path)) {
        std::printf("generating %s ...\n", qPrintable(path));
        if (!writeBenchCollection(path)) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
            return 1;
        }
    }

    QTemporaryDir dir;
    SettingsStore store(dir.filePath(QStringLiteral("settings.ini")));
    Settings settings(store);
    NoteTreeModel tree;
    Collection collection(dir.filePath(QStringLiteral("curdb.tmp")), tree);
    if (!collection.open(path, false)) {
        std::fprintf(stderr, "cannot open %s\n", qPrintable(path));
        return 1;
    }
    RecordStore &records = *collection.records();
    QList<int> uids;
    tree.forEachNode([&](const QModelIndex &index) { uids.append(NoteTreeModel::uidFromKey(tree.key(index))); });
    std::printf("%s: %d notes, %lld MB; median of %d runs\n\n", qPrintable(path), int(uids.size()),
                QFileInfo(path).size() / (1024 * 1024), runs);

    // Baseline: read and convert every note in a plain loop.
    qsizetype converted = 0;
    Times base;
    for (int run = 0; run < runs; ++run) {
        base.start();
        for (int uid : uids)
            converted += RtfToHtml::convertRtf(records.read(uid)->data).size();
        base.stop();
    }
    row("baseline: read + RtfToHtml, plain loop", base, base);

    // Export through the dialog, as a user runs it.
    const QString out = dir.filePath(QStringLiteral("all.html"));
    NoteTreeView view;
    view.setNoteModel(&tree);
    RichTextBox box;
    BenchPrompts prompts;
    prompts.file = out;
    ExportCommands::Ui ui;
    ui.openFile = [](const QString &) {};
    ui.choosePrinter = [](QPrinter &, QWidget *) { return false; };
    ui.preview = ExportCommands::Ui::dialogs().preview;

    Times exporting;
    std::vector<double> gaps;
    int steps = 0, paints = 0, lastValue = 0;
    double beforeExportMb = 0, openMs = 0, selectAllMs = 0;
    QElapsedTimer opening;
    ui.runDialog = [&](PrintExportDialog &dialog) {
        openMs = opening.nsecsElapsed() / 1e6;
        dialog.show();
        QElapsedTimer selecting;
        selecting.start();
        dialog.selectAll();
        selectAllMs = selecting.nsecsElapsed() / 1e6;
        beforeExportMb = peakMb();
        for (int run = 0; run < runs; ++run) {
            QProgressBar *bar = dialog.progressBar();
            int valueChanges = 0;
            const auto counting = QObject::connect(bar, &QProgressBar::valueChanged, bar, [&] { ++valueChanges; });
            PaintCounter counter;
            bar->installEventFilter(&counter);
            // A 5 ms timer: the longest time between two of its turns is how long the window
            // could not react.
            QElapsedTimer turn;
            double longest = 0;
            QTimer ticker;
            ticker.setInterval(5);
            QObject::connect(&ticker, &QTimer::timeout, &ticker, [&] {
                if (turn.isValid())
                    longest = qMax(longest, turn.nsecsElapsed() / 1e6);
                turn.start();
            });
            ticker.start();
            exporting.start();
            dialog.exportButton()->click();
            exporting.stop();
            ticker.stop();
            gaps.push_back(longest);
            QObject::disconnect(counting);
            bar->removeEventFilter(&counter);
            steps = valueChanges;
            paints = counter.paints;
            lastValue = bar->value();
        }
        dialog.closeButton()->click();
    };
    ExportCommands commands(box, collection, view, settings, dir.filePath(QStringLiteral("_$printexport.html")), prompts,
                            ui);
    opening.start();
    commands.printExport();
    std::printf("%-42s %9.1f ms; Select all %.1f ms\n", "dialog: open with every note (copy, expand)", openMs,
                selectAllMs);
    row("export: all notes through the dialog", exporting, base);
    std::printf("  document %lld MB; peak memory %.0f MB (%.0f MB before the first export)\n",
                QFileInfo(out).size() / (1024 * 1024), peakMb(), beforeExportMb);
    std::printf("  window: longest pause %.1f ms (median of runs); progress bar %d steps to %d, %d repaints\n",
                median(gaps), steps, lastValue, paints);

    // The command-line tool on the same collection.
    Times cliTimes;
    QString cliPeak;
    for (int run = 0; run < runs; ++run) {
        QProcess p;
        p.start(QStringLiteral("/usr/bin/time"),
                {QStringLiteral("-f"), QStringLiteral("%M"), cli, QStringLiteral("export"), path, QStringLiteral("-o"),
                 dir.filePath(QStringLiteral("cli.html"))});
        cliTimes.start();
        if (!p.waitForFinished(600000) || p.exitCode() != 0) {
            std::fprintf(stderr, "quillmark-cli export failed: %s\n", p.readAllStandardError().constData());
            break;
        }
        cliTimes.stop();
        // The tool's own processor time is not this process's: only its wall time counts.
        cliTimes.cpu.back() = 0;
        cliPeak = QString::fromUtf8(p.readAllStandardError()).trimmed().split(QLatin1Char('\n')).last();
    }
    if (!cliTimes.wall.empty()) {
        std::printf("%-42s wall %9.1f ms  ratio %5.2f\n", "quillmark-cli export: all notes", median(cliTimes.wall),
                    median(cliTimes.wall) / median(base.wall));
        std::printf("  peak memory %.0f MB\n", cliPeak.toDouble() / 1024.0);
    }

    // Preview of the first 500 notes, until the preview window is open.
    std::vector<double> previewTimes;
    ui.runDialog = [&](PrintExportDialog &dialog) {
        dialog.show();
        dialog.selectNone();
        int checked = 0;
        for (QTreeWidgetItemIterator it(dialog.tree()); *it && checked < 500; ++it, ++checked)
            (*it)->setCheckState(0, Qt::Checked);
        for (int run = 0; run < runs; ++run) {
            QElapsedTimer t;
            QTimer poll;
            poll.setInterval(1);
            QObject::connect(&poll, &QTimer::timeout, &poll, [&] {
                auto *preview = qobject_cast<QPrintPreviewDialog *>(QApplication::activeModalWidget());
                if (preview && preview->isVisible()) {
                    previewTimes.push_back(t.nsecsElapsed() / 1e6);
                    poll.stop();
                    preview->reject();
                }
            });
            poll.start();
            t.start();
            dialog.previewButton()->click();
        }
        dialog.closeButton()->click();
    };
    ExportCommands previewCommands(box, collection, view, settings, dir.filePath(QStringLiteral("_$printexport.html")),
                                   prompts, ui);
    previewCommands.printExport();
    if (!previewTimes.empty())
        std::printf("%-46s %10.1f ms   budget 5000 ms, ratio %5.2f\n", "preview: 500 notes until the preview is open",
                    median(previewTimes), median(previewTimes) / 5000.0);

    // Where the preview's time goes: the document written, read back, laid out and painted.
    {
        const QString html = dir.filePath(QStringLiteral("500.html"));
        QList<PrintExportDocument::Note> first;
        for (int i = 0; i < 500 && i < uids.size(); ++i)
            first.append({uids[i], QStringLiteral("Note"), true});
        const auto read = [&](int uid) { return records.read(uid); };
        Times writing, loading, painting;
        int pages = 0;
        for (int run = 0; run < runs; ++run) {
            writing.start();
            PrintExportDocument::writeFile(html, first, read, {});
            writing.stop();
            QTextDocument doc;
            loading.start();
            DocumentPrint::loadHtml(html, doc);
            loading.stop();
            QPrinter printer(QPrinter::HighResolution);
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(dir.filePath(QStringLiteral("500.pdf")));
            painting.start();
            DocumentPrint::print(doc, &printer);
            painting.stop();
            pages = doc.pageCount();
        }
        std::printf("  of which: writing %.0f ms, reading the HTML %.0f ms, laying out and printing %d pages to PDF "
                    "%.0f ms\n",
                    median(writing.wall), median(loading.wall), pages, median(painting.wall));
    }
    return converted > 0 ? 0 : 1;
}
