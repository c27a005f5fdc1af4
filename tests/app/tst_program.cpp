// SPDX-License-Identifier: GPL-3.0-or-later
// End-to-end tests of the real quillmark executable on the offscreen platform: the first start's
// settings file, the single-instance hand-off between two processes, a marker left from an
// earlier run, and a lock left by a killed process. Each test has its own program folder.
#include "programtest.h"

using namespace ProgramTest;

namespace {

const QString General = QStringLiteral("General");
const QString Recent = QStringLiteral("Recent");
const QString RecentProject1 = QStringLiteral("RecentProject1");

// The settings file a first start leaves behind: the twenty defaults in their order and
// nothing else (the untitled collection is no recent entry).
const QByteArray DefaultSettings = ProgramTest::fileBytes(QStringLiteral(QM_FIXTURES "/settings/defaults.ini"));

// Waits until the program in `home` has opened `path` (it enters it first in the recent list).
bool waitForOpened(const Home &home, const QString &path, int timeoutMs = 10000)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < timeoutMs) {
        if (home.setting(Recent, RecentProject1) == path)
            return true;
        QTest::qWait(50);
    }
    return false;
}

} // namespace

class TestProgram : public QObject
{
    Q_OBJECT

private slots:
    void firstStartWritesDefaultSettings()
    {
        Home home;
        QVERIFY(!QFileInfo::exists(home.settingsFile()));
        QProcess *p = home.start({}, true);
        QVERIFY(p->waitForFinished(30000));
        QCOMPARE(p->exitStatus(), QProcess::NormalExit);
        QCOMPARE(p->exitCode(), 0);
        // The start went on to the end with those settings.
        QVERIFY2(p->readAllStandardOutput().startsWith("settled "), p->readAllStandardError().constData());
        QCOMPARE(fileBytes(home.settingsFile()), DefaultSettings);
    }

    // --help and --version answer on standard output; an unknown option is a usage error.
    // None of them starts the program (no settings file appears) or needs a display.
    void terminalAnswers_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("out");
        QTest::addColumn<QByteArray>("err");
        QTest::newRow("--help") << QStringList{"--help"} << 0 << QByteArray("Usage: quillmark [--] [FILE.qmk] [minimized]\n") << QByteArray();
        QTest::newRow("--version") << QStringList{"--version"} << 0 << QByteArray("Quillmark ") << QByteArray();
        QTest::newRow("unknown option") << QStringList{"-x.qmk"} << 2 << QByteArray()
                                        << QByteArray("quillmark: unknown option '-x.qmk'\nUsage: ");
    }

    void terminalAnswers()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, status);
        QFETCH(QByteArray, out);
        QFETCH(QByteArray, err);
        Home home;
        QProcess *p = home.start(arguments, true);
        QVERIFY(p->waitForFinished(30000));
        QCOMPARE(p->exitStatus(), QProcess::NormalExit);
        QCOMPARE(p->exitCode(), status);
        const QByteArray stdOut = p->readAllStandardOutput();
        QVERIFY2(out.isEmpty() ? stdOut.isEmpty() : stdOut.startsWith(out), stdOut.constData());
        const QByteArray stdErr = p->readAllStandardError();
        QVERIFY2(err.isEmpty() || stdErr.contains(err), stdErr.constData());
        QVERIFY(!QFileInfo::exists(home.settingsFile()));
    }

    // A second start hands its command line to the running copy and ends at once: a path is
    // opened by the first copy, anything else only brings it forward. The marker is consumed.
    void secondStartHandsOver_data()
    {
        // Arguments of the second start: "@" stands for the second collection's full path,
        // "@name" for its bare file name (started in its folder), "@split" for its path split
        // at the blank into two arguments. `thenNothing`: another start without arguments
        // follows at once, before the running copy has polled.
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<bool>("thenNothing");
        QTest::addColumn<bool>("opens");
        QTest::newRow("collection path") << QStringList{"@"} << false << true;
        QTest::newRow("relative path") << QStringList{"@name"} << false << true;
        QTest::newRow("path split at its blank") << QStringList{"@split"} << false << true;
        QTest::newRow("path, then no argument") << QStringList{"@"} << true << true;
        QTest::newRow("no argument") << QStringList() << false << false;
        QTest::newRow("minimized") << QStringList{"MINIMIZED"} << false << false;
        QTest::newRow("missing file") << QStringList{"/no/such/collection.qmk"} << false << false;
    }

    void secondStartHandsOver()
    {
        QFETCH(QStringList, arguments);
        QFETCH(bool, thenNothing);
        QFETCH(bool, opens);
        Home home;
        QTemporaryDir files;
        QString first = files.filePath(QStringLiteral("First.qmk"));
        QString second = files.filePath(QStringLiteral("Second Collection.qmk"));
        QVERIFY(makeCollection(first, "first"));
        QVERIFY(makeCollection(second, "second"));
        first = QFileInfo(first).canonicalFilePath();
        second = QFileInfo(second).canonicalFilePath();

        QProcess *running = home.start({first});
        QVERIFY(waitForOpened(home, first));

        QString workingDirectory;
        if (arguments == QStringList{QStringLiteral("@")}) {
            arguments = QStringList{second};
        } else if (arguments == QStringList{QStringLiteral("@name")}) {
            arguments = QStringList{QFileInfo(second).fileName()};
            workingDirectory = files.path();
        } else if (arguments == QStringList{QStringLiteral("@split")}) {
            arguments = second.split(QLatin1Char(' '));
            QCOMPARE(arguments.size(), 2);
        }
        // Were the hand-off to fail, these copies would print "settled" and end rather than hang.
        QList<QProcess *> starts{home.start(arguments, true, workingDirectory)};
        if (thenNothing) {
            QVERIFY(starts.first()->waitForFinished(10000));
            starts << home.start({}, true);
        }
        for (QProcess *start : starts) {
            QVERIFY(start->state() == QProcess::NotRunning || start->waitForFinished(10000));
            QCOMPARE(start->exitStatus(), QProcess::NormalExit);
            QCOMPARE(start->exitCode(), 0);
            QCOMPARE(start->readAllStandardOutput(), QByteArray());
        }

        // The first copy polls once a second and deletes the marker after acting on it.
        QTRY_VERIFY_WITH_TIMEOUT(!QFileInfo::exists(home.markerFile()), 3000);
        if (opens)
            QTRY_COMPARE_WITH_TIMEOUT(home.setting(Recent, RecentProject1), second, 2000);
        else
            QCOMPARE(home.setting(Recent, RecentProject1), first);
        QCOMPARE(running->state(), QProcess::Running);
    }

    // With the lock file gone (removed by hand or by a cleaner), a second start still finds
    // the working copy in use: it hands its collection over and ends without touching it.
    void workingCopyInUseHandsOver()
    {
        Home home;
        QTemporaryDir files;
        const QString first = QFileInfo(files.filePath(QStringLiteral("First.qmk"))).absoluteFilePath();
        const QString second = QFileInfo(files.filePath(QStringLiteral("Second.qmk"))).absoluteFilePath();
        QVERIFY(makeCollection(first, "first"));
        QVERIFY(makeCollection(second, "second"));

        QProcess *running = home.start({first});
        QVERIFY(waitForOpened(home, first));
        QVERIFY(QFile::remove(home.lockFile()));

        QProcess *secondStart = home.start({second}, true);
        QVERIFY(secondStart->waitForFinished(10000));
        QCOMPARE(secondStart->exitCode(), 0);
        QCOMPARE(secondStart->readAllStandardOutput(), QByteArray());
        QTRY_COMPARE_WITH_TIMEOUT(home.setting(Recent, RecentProject1), second, 3000);
        QTRY_VERIFY_WITH_TIMEOUT(!QFileInfo::exists(home.markerFile()), 2000);
        QCOMPARE(running->state(), QProcess::Running);
    }

    // A marker left in the program folder by an earlier run is picked up by the first poll.
    void leftoverMarkerIsConsumed_data()
    {
        QTest::addColumn<bool>("withPath");
        QTest::newRow("restore text") << false;
        QTest::newRow("collection path") << true;
    }

    void leftoverMarkerIsConsumed()
    {
        QFETCH(bool, withPath);
        Home home;
        QTemporaryDir files;
        const QString waiting = files.filePath(QStringLiteral("Waiting.qmk"));
        QVERIFY(makeCollection(waiting, "waiting"));
        QVERIFY(putFile(home.markerFile(), (withPath ? QFile::encodeName(waiting) : QByteArray("QVErestoreZW$")) + "\r\n"));

        QProcess *p = home.start({});
        QVERIFY(p->waitForStarted());
        QTRY_VERIFY_WITH_TIMEOUT(!QFileInfo::exists(home.markerFile()), 10000);
        if (withPath)
            QTRY_COMPARE_WITH_TIMEOUT(home.setting(Recent, RecentProject1), waiting, 2000);
        else
            QCOMPARE(home.setting(Recent, RecentProject1), QString());
        QCOMPARE(p->state(), QProcess::Running);
    }

    // A copy killed with SIGKILL leaves its lock file and working copy behind; neither keeps
    // the next start from running and opening its collection.
    void killedCopyDoesNotBlockNextStart()
    {
        Home home;
        QTemporaryDir files;
        const QString collection = files.filePath(QStringLiteral("Notes.qmk"));
        QVERIFY(makeCollection(collection, "kept"));
        const QByteArray before = records(collection);

        QProcess *killed = home.start({collection});
        QVERIFY(waitForOpened(home, collection));
        killed->kill();
        QVERIFY(killed->waitForFinished(5000));
        QVERIFY(QFileInfo::exists(home.lockFile()));
        QVERIFY(QFileInfo::exists(home.workingCopy()));
        home.writeSetting(Recent, RecentProject1, QString());

        QProcess *next = home.start({collection}, true);
        QVERIFY(next->waitForFinished(30000));
        QCOMPARE(next->exitCode(), 0);
        QVERIFY2(next->readAllStandardOutput().startsWith("settled "), next->readAllStandardError().constData());
        QCOMPARE(home.setting(Recent, RecentProject1), collection);
        QCOMPARE(records(collection), before);
    }
};

QTEST_GUILESS_MAIN(TestProgram)
#include "tst_program.moc"
