// SPDX-License-Identifier: GPL-3.0-or-later
// When the automatic save after every change runs: at most about once per interval while
// changes keep coming, always once after the last change, never two at once. The save itself
// is a stand-in that takes as long as the test says.
#include "storage/autosavescheduler.h"

#include <QElapsedTimer>
#include <QTest>
#include <QTimer>

namespace {

// A save that ends `durationMs` after it started; records when saves started and ended.
struct FakeSaves
{
    int durationMs = 0;
    std::vector<qint64> starts, ends;
    QElapsedTimer clock;
    AutoSaveScheduler *scheduler = nullptr;
    bool running = false;
    bool overlapped = false;

    bool start()
    {
        overlapped = overlapped || running;
        running = true;
        starts.push_back(clock.elapsed());
        QTimer::singleShot(durationMs, [this] {
            running = false;
            ends.push_back(clock.elapsed());
            scheduler->saveFinished();
        });
        return true;
    }
};

// Reports a change every `everyMs` for `forMs`; returns when the last change was reported.
qint64 changeFor(AutoSaveScheduler &scheduler, const QElapsedTimer &clock, int everyMs, int forMs)
{
    qint64 last = 0;
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < forMs) {
        scheduler.changed();
        last = clock.elapsed();
        QTest::qWait(everyMs);
    }
    return last;
}

} // namespace

class TestAutoSaveScheduler : public QObject
{
    Q_OBJECT
private slots:
    void pacesSavesWhileChangesKeepComing_data()
    {
        QTest::addColumn<int>("saveMs");
        QTest::newRow("quick saves") << 20;
        QTest::newRow("saves slower than the interval") << 700;
    }
    void pacesSavesWhileChangesKeepComing()
    {
        QFETCH(int, saveMs);
        FakeSaves saves;
        saves.durationMs = saveMs;
        AutoSaveScheduler scheduler([&] { return saves.start(); }, 300);
        saves.scheduler = &scheduler;
        saves.clock.start();

        const qint64 lastChange = changeFor(scheduler, saves.clock, 10, 1500);
        QTRY_VERIFY_WITH_TIMEOUT(!scheduler.isSaving() && !scheduler.hasPending(), 10000);

        QVERIFY(!saves.overlapped);
        QVERIFY(saves.starts.size() >= 2);
        // Never closer together than the interval (coarse timers may fire up to 5 % early).
        for (size_t i = 1; i < saves.starts.size(); ++i)
            QVERIFY2(saves.starts[i] - saves.starts[i - 1] >= 280, qPrintable(QString::number(saves.starts[i] - saves.starts[i - 1])));
        // About one per interval while changes came (however long the loaded machine made that
        // take), and one more after the last: not one per change.
        const qint64 span = lastChange - saves.starts.front();
        QVERIFY2(qint64(saves.starts.size()) <= span / 300 + 2, qPrintable(QStringLiteral("%1 saves in %2 ms").arg(saves.starts.size()).arg(span)));
        // A save began after the last change.
        QVERIFY(saves.starts.back() >= lastChange);
        QCOMPARE(saves.ends.size(), saves.starts.size());
    }

    void firstChangeAfterAQuietMomentIsSavedAtOnce()
    {
        FakeSaves saves;
        AutoSaveScheduler scheduler([&] { return saves.start(); }, 60000);
        saves.scheduler = &scheduler;
        saves.clock.start();
        scheduler.changed();
        QTRY_COMPARE_WITH_TIMEOUT(saves.starts.size(), size_t(1), 5000);
        // Within the interval, the next change waits for its turn...
        scheduler.changed();
        QTest::qWait(100);
        QCOMPARE(saves.starts.size(), size_t(1));
        QVERIFY(scheduler.hasPending());
        // ... and a cancel forgets it.
        scheduler.cancel();
        QVERIFY(!scheduler.hasPending());
        QTest::qWait(100);
        QCOMPARE(saves.starts.size(), size_t(1));
    }

    void saveThatCannotStartIsNotRunning()
    {
        int asked = 0;
        AutoSaveScheduler scheduler([&] { ++asked; return false; }, 50);
        scheduler.changed();
        QTRY_COMPARE_WITH_TIMEOUT(asked, 1, 5000);
        QVERIFY(!scheduler.isSaving());
        scheduler.changed();
        QTRY_COMPARE_WITH_TIMEOUT(asked, 2, 5000);
    }
};

QTEST_GUILESS_MAIN(TestAutoSaveScheduler)
#include "tst_autosavescheduler.moc"
