// SPDX-License-Identifier: GPL-3.0-or-later
// Typing latency with "AutoSave" 2 (save after every change) on a large collection: keys typed
// into the note box at a typist's pace, each measured from the key press until the window
// thread is free again. The baseline is the same typing with "AutoSave" 0, measured in the
// same run. The note editor, the collection and its commands are wired as in the program.
//   autosave_bench COLLECTION.qmk [--keys N]
#include "benchcollection.h"

#include "benchkeys.h"
#include "benchprompts.h"
#include "common/programphase.h"
#include "editor/noteeditorcontroller.h"
#include "editor/richtextbox.h"
#include "settings/settings.h"
#include "settings/settingsstore.h"
#include "storage/collection.h"
#include "storage/collectioncommands.h"
#include "storage/recentlist.h"
#include "tree/notetreemodel.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// Keys a second of a fast typist.
constexpr int KeyIntervalMs = 125;

struct Figures
{
    double medianMs = 0;
    double p90Ms = 0;
    double maxMs = 0;
    double settleMs = 0; // after the last key, until the file holds it (auto-save only)
    int saves = 0;       // saves that ended while typing and settling
};

// Keeps the event loop running for `ms` (timers, finished background work).
void runEvents(qint64 ms)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, int(qMax<qint64>(1, ms - t.elapsed())));
}

Figures typeKeys(const QString &collectionFile, int autoSave, int keys)
{
    QTemporaryDir home;
    const QString work = home.filePath(QStringLiteral("work.qmk"));
    QFile::copy(collectionFile, work);
    SettingsStore store(home.filePath(QStringLiteral("settings.ini")));
    Settings settings(store);
    settings.createDefaults();
    settings.setInteger(Settings::Key::AutoSave, autoSave);
    RecentList recent(settings);
    NoteTreeModel tree;
    Collection collection(home.filePath(QStringLiteral("curdb.tmp")), tree);
    // Messages to standard error; questions answered No, file dialogs cancelled.
    struct : BenchPrompts
    {
        bool ask(const QString &) override { return false; }
        Answer askWithCancel(const QString &) override { return Answer::No; }
    } prompts;
    ProgramPhase phase;
    phase.set(ProgramPhase::Running);
    CollectionCommands commands(collection, settings, recent, prompts, phase);
    if (commands.openCollection(work) != CollectionCommands::OpenResult::Opened)
        return {};

    RichTextBox box;
    box.resize(600, 400);
    box.show();
    const int uid = NoteTreeModel::uidFromKey(tree.key(tree.firstRoot()));
    NoteEditorController editor(box, collection, prompts, [] { return NoteDefaults(); });
    editor.showNote(uid);
    box.setFocus();
    runEvents(200);

    int saves = 0;
    QObject::connect(&collection, &Collection::backgroundSaveFinished, [&saves] { ++saves; });
    std::vector<double> times;
    for (int i = 0; i < keys; ++i) {
        const double taken = typeKeyMs(box);
        times.push_back(taken);
        runEvents(qMax<qint64>(1, KeyIntervalMs - qint64(taken)));
    }
    Figures f;
    if (autoSave == 2) {
        QElapsedTimer settle;
        settle.start();
        while (collection.isChanged() && settle.elapsed() < 30000)
            runEvents(5);
        f.settleMs = double(settle.nsecsElapsed()) / 1e6;
        if (collection.isChanged())
            std::fprintf(stderr, "the last key never reached the file\n");
    }
    std::sort(times.begin(), times.end());
    f.medianMs = times[times.size() / 2];
    f.p90Ms = times[times.size() * 9 / 10];
    f.maxMs = times.back();
    f.saves = saves;
    collection.close();
    return f;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QString path = QStringLiteral("bench-32767.qmk");
    int keys = 40;
    for (int i = 1; i < argc; ++i) {
        const QString a = QString::fromLocal8Bit(argv[i]);
        if (a == QLatin1String("--keys") && i + 1 < argc)
            keys = QString::fromLocal8Bit(argv[++i]).toInt();
        else
            path = a;
    }
    if (!QFileInfo::exists(path) && !writeBenchCollection(path)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        return 1;
    }
    std::printf("typing %d keys, one every %d ms, into a note of %s (%lld MB):\n", keys, KeyIntervalMs,
                qPrintable(QFileInfo(path).fileName()), QFileInfo(path).size() / (1024 * 1024));
    const Figures plain = typeKeys(path, 0, keys);
    const Figures saving = typeKeys(path, 2, keys);
    std::printf("  keystroke, AutoSave 0            median %8.2f ms   p90 %8.2f ms   max %8.2f ms\n", plain.medianMs,
                plain.p90Ms, plain.maxMs);
    std::printf("  keystroke, AutoSave 2            median %8.2f ms   p90 %8.2f ms   max %8.2f ms   ratio %.2fx (median)\n",
                saving.medianMs, saving.p90Ms, saving.maxMs, plain.medianMs > 0 ? saving.medianMs / plain.medianMs : 0.0);
    std::printf("  AutoSave 2: last key in the file %8.0f ms after it was typed; %d saves in the background\n",
                saving.settleMs, saving.saves);
    return 0;
}
