// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/instancehandoff.h"

#include "app/apppaths.h"
#include "app/commandline.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

QByteArray fileBytes(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QByteArray("<missing>");
    return f.readAll();
}

bool putFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

} // namespace

class TestInstanceHandoff : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
        m_paths = std::make_unique<AppPaths>(m_dir->path());
        // Collection files live outside the program folder, as they do in use.
        QVERIFY(m_files.isValid());
        m_collection = QFileInfo(m_files.filePath(QStringLiteral("My Notes.qmk"))).absoluteFilePath();
        QVERIFY(putFile(m_collection, "x"));
        m_collection = QFileInfo(m_collection).canonicalFilePath();
    }

    void cleanup()
    {
        m_paths.reset();
        m_dir.reset();
    }

    void secondInstanceSeesLockBusy()
    {
        auto first = std::make_unique<InstanceHandoff>(*m_paths);
        InstanceHandoff second(*m_paths);
        const Result<bool> a = first->acquireLock();
        QVERIFY(a.ok());
        QVERIFY(*a);
        QVERIFY(first->holdsLock());
        const Result<bool> b = second.acquireLock();
        QVERIFY(b.ok());
        QVERIFY(!*b);
        QVERIFY(!second.holdsLock());

        first.reset(); // the running instance ends
        const Result<bool> again = second.acquireLock();
        QVERIFY(again.ok() && *again);
    }

    // A holder killed with SIGKILL leaves its lock file behind; the next start takes it over.
    void killedHolderDoesNotBlock()
    {
        QProcess holder;
        holder.start(QStringLiteral(QM_LOCKHOLDER), {m_dir->path()});
        QVERIFY(holder.waitForStarted());
        QVERIFY(holder.waitForReadyRead(10000));
        QCOMPARE(holder.readAll().trimmed(), QByteArray("locked"));

        InstanceHandoff handoff(*m_paths);
        const Result<bool> busy = handoff.acquireLock();
        QVERIFY(busy.ok());
        QVERIFY(!*busy); // the other process is alive and holds it

        holder.kill(); // SIGKILL: no clean-up in the holder
        QVERIFY(holder.waitForFinished(10000));
        QVERIFY(QFileInfo::exists(m_paths->lockFilePath()));
        const Result<bool> taken = handoff.acquireLock();
        QVERIFY(taken.ok());
        QVERIFY(*taken);
    }

    void handOff_data()
    {
        QTest::addColumn<QByteArray>("markerBefore"); // empty: no marker
        QTest::addColumn<QString>("commandLine");     // "@" stands for the collection file; the
                                                      // path the second start's command line names
        QTest::addColumn<QByteArray>("markerAfter");  // "@" stands for the collection's long path

        QTest::newRow("path, no marker") << QByteArray() << "@" << QByteArray("@\r\n");
        QTest::newRow("nothing, no marker") << QByteArray() << "" << QByteArray("QVErestoreZW$\r\n");
        QTest::newRow("minimized, no marker") << QByteArray()
                                              << CommandLine::fromArguments({"quillmark", "MINIMIZED"}).path
                                              << QByteArray("QVErestoreZW$\r\n");
        // A path that names no file goes over, so that the running copy can say so.
        QTest::newRow("missing file, no marker") << QByteArray() << "/no/such/file.qmk" << QByteArray("/no/such/file.qmk\r\n");
        QTest::newRow("missing relative file, no marker") << QByteArray() << "no-such.qmk"
                                                          << (QFile::encodeName(QDir::currentPath()) + "/no-such.qmk\r\n");
        QTest::newRow("missing file keeps a waiting path") << QByteArray("/waiting/path.qmk\r\n") << "/no/such/file.qmk"
                                                           << QByteArray("/waiting/path.qmk\r\n");
        QTest::newRow("nothing keeps a waiting path") << QByteArray("/waiting/path.qmk\r\n") << "" << QByteArray("/waiting/path.qmk\r\n");
        QTest::newRow("path replaces restore text") << QByteArray("QVErestoreZW$\r\n") << "@" << QByteArray("@\r\n");
        QTest::newRow("path replaces older path") << QByteArray("/older.qmk\r\n") << "@" << QByteArray("@\r\n");
    }

    void handOff()
    {
        QFETCH(QByteArray, markerBefore);
        QFETCH(QString, commandLine);
        QFETCH(QByteArray, markerAfter);
        if (!markerBefore.isEmpty())
            QVERIFY(putFile(m_paths->restoreMarkerPath(), markerBefore));
        commandLine.replace(QLatin1String("@"), m_collection);
        markerAfter.replace("@", QFile::encodeName(m_collection));

        InstanceHandoff second(*m_paths);
        QVERIFY(second.handOff(commandLine).ok());
        QCOMPARE(fileBytes(m_paths->restoreMarkerPath()), markerAfter);
        QCOMPARE(markerFiles(), QStringList{QStringLiteral("QVErestoreZW$")});
    }

    // The marker holds the long form of the path the second start was given.
    void handOffWritesLongPath()
    {
        const QString roundabout = QFileInfo(m_collection).absolutePath() + QStringLiteral("/./sub/../")
                                   + QFileInfo(m_collection).fileName();
        QVERIFY(QDir().mkpath(QFileInfo(m_collection).absolutePath() + QStringLiteral("/sub")));
        QVERIFY(InstanceHandoff(*m_paths).handOff(roundabout).ok());
        QCOMPARE(fileBytes(m_paths->restoreMarkerPath()), QFile::encodeName(m_collection) + "\r\n");
    }

    void poll_data()
    {
        QTest::addColumn<QByteArray>("marker"); // "@" stands for the collection's path
        QTest::addColumn<QStringList>("events");
        const QStringList openAndShow{QStringLiteral("open @"), QStringLiteral("show")};
        const QStringList showOnly{QStringLiteral("show")};
        QTest::newRow("path with CR LF") << QByteArray("@\r\n") << openAndShow;
        QTest::newRow("path with LF") << QByteArray("@\n") << openAndShow;
        QTest::newRow("second line ignored") << QByteArray("@\r\nQVErestoreZW$\r\n") << openAndShow;
        QTest::newRow("restore text") << QByteArray("QVErestoreZW$\r\n") << showOnly;
        QTest::newRow("missing file") << QByteArray("/no/such/file.qmk\r\n")
                                      << QStringList{QStringLiteral("show"), QStringLiteral("missing /no/such/file.qmk")};
        QTest::newRow("blank line") << QByteArray("\r\n") << showOnly;
    }

    void poll()
    {
        QFETCH(QByteArray, marker);
        QFETCH(QStringList, events);
        marker.replace("@", QFile::encodeName(m_collection));
        events.replaceInStrings(QStringLiteral("@"), m_collection);
        QVERIFY(putFile(m_paths->restoreMarkerPath(), marker));

        InstanceHandoff running(*m_paths);
        QStringList seen;
        record(running, seen);
        running.pollOnce();
        QCOMPARE(seen, events);
        QCOMPARE(markerFiles(), QStringList());

        running.pollOnce(); // the marker is gone: nothing more
        QCOMPARE(seen, events);
    }

    // Two second starts in a row, the first with a path, the second without: the path is opened.
    void twoHandOffsKeepWaitingPath()
    {
        QVERIFY(InstanceHandoff(*m_paths).handOff(m_collection).ok());
        QVERIFY(InstanceHandoff(*m_paths).handOff(CommandLine::fromArguments({"quillmark", "minimized"}).path).ok());
        InstanceHandoff running(*m_paths);
        QStringList seen;
        record(running, seen);
        running.pollOnce();
        QCOMPARE(seen, (QStringList{QStringLiteral("open ") + m_collection, QStringLiteral("show")}));
    }

    // A line without its line end may still be being written: it waits one tick. A marker that
    // stays unfinished is taken as it is on the following tick, so it cannot block for good.
    void unfinishedMarkerWaitsOneTick()
    {
        InstanceHandoff running(*m_paths);
        QStringList seen;
        record(running, seen);

        QVERIFY(putFile(m_paths->restoreMarkerPath(), QFile::encodeName(m_collection).left(5)));
        running.pollOnce();
        QCOMPARE(seen, QStringList());
        QVERIFY(QFileInfo::exists(m_paths->restoreMarkerPath()));
        QVERIFY(putFile(m_paths->restoreMarkerPath(), QFile::encodeName(m_collection) + "\r\n"));
        running.pollOnce();
        QCOMPARE(seen, (QStringList{QStringLiteral("open ") + m_collection, QStringLiteral("show")}));

        seen.clear();
        QVERIFY(putFile(m_paths->restoreMarkerPath(), QByteArray()));
        running.pollOnce();
        QCOMPARE(seen, QStringList());
        running.pollOnce();
        QCOMPARE(seen, QStringList{QStringLiteral("show")});
        QCOMPARE(markerFiles(), QStringList());
    }

    // A marker left over from an earlier run is consumed by the first tick of the timer.
    void leftoverMarkerConsumedByFirstTick()
    {
        QVERIFY(putFile(m_paths->restoreMarkerPath(), "QVErestoreZW$\r\n"));
        InstanceHandoff running(*m_paths);
        QSignalSpy shown(&running, &InstanceHandoff::showRequested);
        running.startPolling();
        QVERIFY(running.isPolling());
        QVERIFY(shown.wait(InstanceHandoff::PollIntervalMs * 3));
        QCOMPARE(shown.count(), 1);
        QCOMPARE(markerFiles(), QStringList());
        running.stopPolling();
        QVERIFY(!running.isPolling());
    }

private:
    static void record(InstanceHandoff &handoff, QStringList &seen)
    {
        QObject::connect(&handoff, &InstanceHandoff::collectionRequested, &handoff,
                         [&seen](const QString &path) { seen.append(QStringLiteral("open ") + path); });
        QObject::connect(&handoff, &InstanceHandoff::showRequested, &handoff,
                         [&seen] { seen.append(QStringLiteral("show")); });
        QObject::connect(&handoff, &InstanceHandoff::collectionMissing, &handoff,
                         [&seen](const QString &path) { seen.append(QStringLiteral("missing ") + path); });
    }

    // The marker and anything left beside it (temporary or taken copies).
    QStringList markerFiles() const
    {
        return QDir(m_dir->path()).entryList({QStringLiteral("QVErestoreZW$*")},
                                             QDir::Files | QDir::Hidden | QDir::System);
    }

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<AppPaths> m_paths;
    QTemporaryDir m_files;
    QString m_collection;
};

QTEST_GUILESS_MAIN(TestInstanceHandoff)
#include "tst_instancehandoff.moc"
