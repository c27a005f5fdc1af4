// SPDX-License-Identifier: GPL-3.0-or-later
// The end of the session ends the real program without a question and without losing
// anything: with auto-save on the changes are saved, otherwise they stay in the working copy
// and the next start offers them back. A question that is open at that moment does not hold
// the end up. The session ends the program by SIGTERM, or through the X session manager
// protocol (a small session manager of the tests' own plays that part).
#include "../app/programtest.h"

#include <QProcess>

#include <csignal>

using namespace ProgramTest;

namespace {

// Settings with `autoSave` and no hotkey in the program folder, and the collection
// "First.qmk" (its note "first") in `files`; returns the collection's path.
QString prepare(const Home &home, const QTemporaryDir &files, const QString &autoSave)
{
    const QString collection = files.filePath(QStringLiteral("First.qmk"));
    if (!makeCollection(collection, "first")
        || !home.writeSetting(QStringLiteral("General"), QStringLiteral("AutoSave"), autoSave)
        || !home.writeSetting(QStringLiteral("General"), QStringLiteral("HotkeyUsed"), QStringLiteral("0")))
        return {};
    return collection;
}

} // namespace

class TestSessionEndX11 : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        if (qEnvironmentVariableIsEmpty("DISPLAY"))
            QSKIP("needs the X server that scripts/test.sh starts");
    }

    void sessionEnd_data()
    {
        QTest::addColumn<QString>("autoSave");
        QTest::addColumn<bool>("untitled");
        QTest::addColumn<bool>("questionOpen"); // File > Exit's save question is on screen
        QTest::addColumn<bool>("saved");
        QTest::newRow("auto-save off: kept") << "0" << false << false << false;
        QTest::newRow("auto-save on minimise: saved") << "1" << false << false << true;
        QTest::newRow("auto-save on, untitled: kept") << "1" << true << false << false;
        QTest::newRow("save question open: kept") << "0" << false << true << false;
        QTest::newRow("save question open, auto-save on: saved") << "1" << false << true << true;
    }

    void sessionEnd()
    {
        QFETCH(QString, autoSave);
        QFETCH(bool, untitled);
        QFETCH(bool, questionOpen);
        QFETCH(bool, saved);
        Home home;
        QTemporaryDir files;
        const QString collection = prepare(home, files, autoSave);
        QVERIFY(!collection.isEmpty());
        const QByteArray before = fileBytes(collection);

        QProcess *p = home.start(untitled ? QStringList() : QStringList{collection});
        const QString window = waitForWindow(p->processId(), MainTitle);
        QVERIFY2(!window.isEmpty(), "no main window");
        QVERIFY(typeIntoNote(home, window, QStringLiteral("zebra")));
        if (questionOpen) {
            QVERIFY(sendKeys(window, {QStringLiteral("alt+f"), QStringLiteral("x")}));
            QVERIFY2(!waitForWindow(p->processId(), BoxTitle).isEmpty(), "no save question");
        }

        QCOMPARE(::kill(pid_t(p->processId()), SIGTERM), 0);
        QVERIFY2(p->waitForFinished(10000), "the program did not end");
        QCOMPARE(p->exitStatus(), QProcess::NormalExit);
        QCOMPARE(p->exitCode(), 0);

        if (saved) {
            QVERIFY(records(collection).contains("zebra"));
            QVERIFY(!QFileInfo::exists(home.workingCopy()));
            QVERIFY(!QFileInfo::exists(home.workingCopy() + QStringLiteral(".unsaved")));
            return;
        }
        QCOMPARE(fileBytes(collection), before);
        QVERIFY(records(home.workingCopy()).contains("zebra"));
        QCOMPARE(QString::fromUtf8(fileBytes(home.workingCopy() + QStringLiteral(".unsaved"))),
                 untitled ? QStringLiteral("(untitled)") : collection);

        // The next start offers the changes back; taken, they are there again, still unsaved.
        QProcess *next = home.start({});
        const QString offer = waitForWindow(next->processId(), BoxTitle);
        QVERIFY2(!offer.isEmpty(), "no restore offer");
        QVERIFY(sendKeys(offer, {QStringLiteral("y")}));
        const QString restored = waitForWindow(next->processId(), MainTitle);
        QVERIFY2(!restored.isEmpty(), "no main window after the offer");
        QCOMPARE(windowTitle(restored), untitled ? QStringLiteral("Quillmark - (untitled)")
                                                 : QStringLiteral("Quillmark - First.qmk"));
        // (The running copy holds the working copy; it is read once that copy is gone.)
        next->kill();
        QVERIFY(next->waitForFinished(10000));
        QVERIFY(records(home.workingCopy()).contains("zebra"));
    }

    // Log-out through the session manager: its request to keep the data saves with auto-save
    // on and leaves the program running (the log-out may still be cancelled); its "die" ends
    // the program, the unsaved changes kept for the next start.
    void sessionManagerLogOut_data()
    {
        QTest::addColumn<QString>("autoSave");
        QTest::newRow("auto-save off") << "0";
        QTest::newRow("auto-save on minimise") << "1";
    }

    void sessionManagerLogOut()
    {
#ifndef QM_SESSIONMANAGER
        QSKIP("built without libSM");
#else
        QFETCH(QString, autoSave);
        const bool saving = autoSave != QLatin1String("0");
        QProcess manager;
        manager.start(QStringLiteral(QM_SESSIONMANAGER), QStringList());
        QVERIFY(manager.waitForStarted(10000));
        auto nextLine = [&manager](int timeoutMs) {
            QElapsedTimer t;
            t.start();
            while (!manager.canReadLine() && t.elapsed() < timeoutMs)
                manager.waitForReadyRead(100);
            return QString::fromUtf8(manager.readLine()).trimmed();
        };
        const QString address = nextLine(10000);
        QVERIFY2(address.startsWith(QLatin1String("SESSION_MANAGER=")), qPrintable(address));

        Home home;
        QTemporaryDir files;
        const QString collection = prepare(home, files, autoSave);
        QVERIFY(!collection.isEmpty());
        qputenv("SESSION_MANAGER", address.mid(16).toUtf8());
        QProcess *p = home.start({collection});
        qunsetenv("SESSION_MANAGER");
        QCOMPARE(nextLine(15000), QStringLiteral("registered"));
        const QString window = waitForWindow(p->processId(), MainTitle);
        QVERIFY2(!window.isEmpty(), "no main window");
        QVERIFY(typeIntoNote(home, window, QStringLiteral("zebra")));

        manager.write("save\n");
        QVERIFY(manager.waitForBytesWritten(5000));
        QCOMPARE(nextLine(15000), QStringLiteral("save-done"));
        QCOMPARE(records(collection).contains("zebra"), saving);
        QCOMPARE(p->state(), QProcess::Running);
        QCOMPARE(windows(p->processId(), BoxTitle), QStringList());

        manager.write("die\n");
        QVERIFY(manager.waitForBytesWritten(5000));
        QVERIFY2(p->waitForFinished(10000), "the program did not end");
        QCOMPARE(p->exitStatus(), QProcess::NormalExit);
        QCOMPARE(p->exitCode(), 0);
        QCOMPARE(nextLine(10000), QStringLiteral("closed"));
        QCOMPARE(QFileInfo::exists(home.workingCopy()), !saving);
        if (!saving) {
            QVERIFY(records(home.workingCopy()).contains("zebra"));
            QVERIFY(!records(collection).contains("zebra"));
        }
        manager.closeWriteChannel();
        QVERIFY(manager.waitForFinished(10000));
#endif
    }
};

QTEST_GUILESS_MAIN(TestSessionEndX11)
#include "tst_sessionend_x11.moc"
