// SPDX-License-Identifier: GPL-3.0-or-later
// Search All Notes on the 32,767-note benchmark collection: how long the index takes to build
// in the background (and to check when it exists), how soon a query's first hits and its whole
// list arrive (against the budgets of 100 ms and 300 ms), and that nothing existing got slower:
// opening the collection and one keystroke into a 1 MB note, each measured with and without the
// search engine attached, alternating in the same run.
//
//   search_bench [collection.qmk] [--runs N]   (the collection is generated when missing)

#include "benchcollection.h"
#include "benchkeys.h"
#include "benchprompts.h"
#include "benchtiming.h"

#include "editor/noteeditorcontroller.h"
#include "editor/richtextbox.h"
#include "editor/rtfwriter.h"
#include "search/notesearchengine.h"
#include "search/searchresultmodel.h"
#include "storage/collection.h"
#include "storage/recordstore.h"
#include "tree/notetreemodel.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QListView>
#include <QTemporaryDir>
#include <QTextCursor>
#include <QTextDocument>
#include <QTimer>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

int g_runs = 7;

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

void line(const char *what, double ms, const char *baseName, double base)
{
    std::printf("  %-40s %9.1f ms   %-28s %9.1f ms   ratio %5.2f\n", what, ms, baseName, base, base > 0 ? ms / base : 0.0);
    std::fflush(stdout);
}

// Runs the event loop until `done` holds (or a minute passed); the time it took, in ms. The
// loop sleeps between events, so the worker thread has the machine to itself.
template<typename Done> double waitFor(Done done)
{
    QElapsedTimer t;
    t.start();
    QTimer wake; // a timeout is noticed even when no event comes
    wake.start(50);
    while (!done() && t.elapsed() < 60000)
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    return double(t.nsecsElapsed()) / 1e6;
}

// A 1 MB note of mixed formatting, as the editor benchmark makes it.
QByteArray largeNote()
{
    QTextDocument doc;
    QTextCursor c(&doc);
    const char *words[] = {"note", "meeting", "project", "garden", "letter", "invoice", "remember", "budget"};
    QTextCharFormat plain, bold;
    bold.setFontWeight(QFont::Bold);
    int n = 0;
    while (RtfWriter::write(&doc).size() < 1000 * 1000) {
        for (int p = 0; p < 200; ++p, ++n) {
            for (int w = 0; w < 60; ++w)
                c.insertText(QString::fromLatin1(words[(n + w) % 8]) + QLatin1Char(' '), w % 7 == 0 ? bold : plain);
            c.insertBlock();
        }
    }
    return RtfWriter::write(&doc);
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QString path = QStringLiteral("bench-32767.qmk");
    const QStringList args = app.arguments();
    for (int i = 1; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--runs") && i + 1 < args.size())
            g_runs = std::max(1, args[++i].toInt());
        else
            path = args[i];
    }
    if (!QFileInfo::exists(path)) {
        std::printf("generating %s ...\n", qPrintable(path));
        if (!writeBenchCollection(path)) {
            std::printf("cannot write %s\n", qPrintable(path));
            return 1;
        }
    }
    std::printf("%s: %lld MB, medians of %d runs\n", qPrintable(path), QFileInfo(path).size() / (1024 * 1024), g_runs);

    QTemporaryDir dir;
    const QString work = dir.filePath(QStringLiteral("work.qmk"));
    QFile::copy(path, work);
    const QString indexPath = dir.filePath(QStringLiteral("searchindex.db"));
    NoteTreeModel tree;
    Collection collection(dir.filePath(QStringLiteral("curdb.tmp")), tree);
    if (!collection.open(work, false)) {
        std::printf("cannot open %s\n", qPrintable(work));
        return 1;
    }

    // The index, built in the background after the collection opened; then checked again.
    std::printf("\nindex (background, on its own thread):\n");
    {
        NoteSearchEngine engine(collection, indexPath);
        QElapsedTimer t;
        t.start();
        engine.startIndexing();
        waitFor([&] { return engine.isIndexReady(); });
        const double buildMs = double(t.nsecsElapsed()) / 1e6;
        std::printf("  %-40s %9.1f ms   (%.1f us per note)\n", "build from nothing (32,767 notes)", buildMs,
                    buildMs * 1000 / tree.count());
    }
    std::printf("  index file: %.1f MB (collection %.1f MB)\n",
                (QFileInfo(indexPath).size() + QFileInfo(indexPath + QStringLiteral("-wal")).size()) / 1048576.0,
                QFileInfo(work).size() / 1048576.0);
    std::vector<double> checks, opens;
    for (int i = 0; i < 3; ++i) {
        QElapsedTimer open;
        open.start();
        collection.open(work, false);
        opens.push_back(double(open.nsecsElapsed()) / 1e6);
        NoteSearchEngine engine(collection, indexPath);
        QElapsedTimer t;
        t.start();
        engine.startIndexing();
        waitFor([&] { return engine.isIndexReady(); });
        checks.push_back(double(t.nsecsElapsed()) / 1e6);
    }
    line("check on the next open, nothing changed", median(checks), "OpenCollection", median(opens));

    // Nothing existing slower: the open of the collection and the keystroke path, each with
    // and without the engine, alternating.
    std::printf("\nexisting paths, with the search engine attached vs without (same run, alternating):\n");
    std::vector<double> openWith, openWithout;
    for (int run = 0; run < g_runs; ++run) {
        for (bool attached : {false, true}) {
            std::optional<NoteSearchEngine> e;
            if (attached)
                e.emplace(collection, indexPath);
            QElapsedTimer t;
            t.start();
            collection.open(work, false);
            (attached ? openWith : openWithout).push_back(double(t.nsecsElapsed()) / 1e6);
        }
    }
    line("OpenCollection, 32,767 notes", median(openWith), "without the engine", median(openWithout));

    const QByteArray note = largeNote();
    collection.writeNote(1, note);
    RichTextBox box;
    box.resize(800, 600);
    box.show();
    BenchPrompts prompts;
    NoteEditorController controller(box, collection, prompts, [] {
        return NoteDefaults{QStringLiteral("Trebuchet MS"), 9, std::nullopt};
    });
    controller.showNote(1);
    QTextCursor middle(box.document());
    middle.setPosition(box.document()->characterCount() / 2);
    box.setTextCursor(middle);
    // An engine on the collection with its index ready.
    // The keystroke is measured with the index ready and what indexing wrote on disk: the
    // writes and flushes of indexing the note changed in the round before would otherwise
    // weigh on the first keys (indexing itself is measured above).
    const auto attach = [&](std::optional<NoteSearchEngine> &e) {
        e.emplace(collection, indexPath);
        e->startIndexing();
        waitFor([&] { return e->isIndexReady(); });
        ::sync();
        QElapsedTimer settle;
        settle.start();
        waitFor([&] { return settle.elapsed() >= 1000; });
    };
    std::vector<double> keyWith, keyWithout;
    for (int round = 0; round < 5; ++round) {
        for (bool attached : {false, true}) {
            std::optional<NoteSearchEngine> e;
            if (attached)
                attach(e);
            // Each pass types an even number of keys and counts their mean: keys whose write
            // passes a threshold of the working copy's log cost more (the log's checkpoint is
            // asked for), and an odd count would give one side more of them.
            const int keys = 2 * g_runs;
            double total = 0;
            for (int run = 0; run < keys; ++run) {
                total += typeKeyMs(box);
                QCoreApplication::processEvents();
            }
            (attached ? keyWith : keyWithout).push_back(total / keys);
        }
    }
    std::printf("  (note of %.2f MB)\n", note.size() / 1e6);
    line("Keystroke -> record, 1 MB note (mean)", median(keyWith), "without the engine", median(keyWithout));
    // What the engine adds to every write of a record, on its own: too little to show in the
    // keystroke's noise.
    {
        constexpr int Writes = 100000;
        double perWrite[2] = {0, 0};
        for (bool attached : {false, true}) {
            std::optional<NoteSearchEngine> e;
            if (attached)
                attach(e);
            QElapsedTimer t;
            t.start();
            for (int i = 0; i < Writes; ++i)
                emit collection.recordWritten(1 + i % 100);
            perWrite[attached] = double(t.nsecsElapsed()) / 1e3 / Writes;
        }
        std::printf("  %-40s %9.2f us   %-28s %9.2f us\n", "per record written, engine attached", perWrite[1],
                    "without the engine", perWrite[0]);
    }
    // Queries: from the call (the last key) until the first hits are listed and painted, and
    // until the list is complete.
    std::printf("\nqueries (first hits listed / whole list, budgets 100 ms / 300 ms):\n");
    NoteSearchEngine engine(collection, indexPath);
    engine.startIndexing();
    waitFor([&] { return engine.isIndexReady(); });
    SearchResultModel model(tree);
    QListView view;
    view.setUniformItemSizes(true);
    view.setModel(&model);
    view.resize(600, 300);
    view.show();
    int currentId = 0;
    bool first = true, finished = false;
    int hitCount = 0;
    QObject::connect(&engine, &NoteSearchEngine::hitsFound, &model, [&](int id, const QList<SearchHit> &hits) {
        if (id != currentId)
            return;
        if (first)
            model.setHits(hits);
        else
            model.appendHits(hits);
        first = false;
    });
    QObject::connect(&engine, &NoteSearchEngine::searchFinished, &model, [&](int id, int count) {
        if (id == currentId) {
            finished = true;
            hitCount = count;
        }
    });
    struct Query
    {
        const char *label;
        SearchQuery query;
    };
    const Query queries[] = {
        {"\"meeting\" (in almost every note)", {QStringLiteral("meeting"), false, false}},
        {"\"Meeting\", match case (in none)", {QStringLiteral("Meeting"), true, false}},
        {"\"meeting\", whole word", {QStringLiteral("meeting"), false, true}},
        {"\"budget review\"", {QStringLiteral("budget review"), false, false}},
        {"\"12345.\" (one note)", {QStringLiteral("12345."), false, false}},
        {"\"zebra\" (no note)", {QStringLiteral("zebra"), false, false}},
        {"\"ee\" (too short for the index)", {QStringLiteral("ee"), false, false}},
        {"\"q\" (one letter, few notes)", {QStringLiteral("q"), false, false}},
        {"\"z\" (one letter, no note)", {QStringLiteral("z"), false, false}},
    };
    for (const Query &q : queries) {
        std::vector<double> firstMs, fullMs;
        for (int run = 0; run < g_runs; ++run) {
            first = true;
            finished = false;
            QElapsedTimer t;
            t.start();
            currentId = engine.search(q.query);
            const double toFirst = waitFor([&] { return !first || finished; });
            view.repaint();
            firstMs.push_back(double(t.nsecsElapsed()) / 1e6);
            (void)toFirst;
            waitFor([&] { return finished; });
            fullMs.push_back(double(t.nsecsElapsed()) / 1e6);
        }
        char label[160];
        std::snprintf(label, sizeof label, "%s: %d notes", q.label, hitCount);
        std::printf("  %s\n", label);
        line("    first hits listed", median(firstMs), "budget", 100);
        line("    whole list", median(fullMs), "budget", 300);
    }

    // The note typed into is indexed again once the typing pauses, or else before the next
    // search: a search right after the last key waits for it.
    for (bool pause : {false, true}) {
        for (int k = 0; k < 5; ++k) {
            QKeyEvent press(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
            QApplication::sendEvent(&box, &press);
        }
        if (pause) {
            QElapsedTimer idle;
            idle.start();
            waitFor([&] { return idle.elapsed() > 3000; });
        }
        first = true;
        finished = false;
        QElapsedTimer t;
        t.start();
        currentId = engine.search({QStringLiteral("meeting"), false, false});
        waitFor([&] { return finished; });
        line(pause ? "search 3 s after typing into that note" : "search right after typing into the 1 MB note",
             double(t.nsecsElapsed()) / 1e6, "budget", 300);
    }
    collection.close();
    return 0;
}
