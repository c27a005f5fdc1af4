// SPDX-License-Identifier: GPL-3.0-or-later
// The end of the session ends the real program (here by SIGTERM, as a session does) without a
// question and without losing anything: with auto-save on the changes are saved, otherwise
// they stay in the working copy and the next start offers them back. A question that is open
// at that moment does not hold the end up.
#include "../app/programtest.h"

#include <csignal>

using namespace ProgramTest;

namespace {

const QString MainTitle = QStringLiteral("^Quillmark - ");
const QString BoxTitle = QStringLiteral("^Quillmark$");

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
        const QString collection = files.filePath(QStringLiteral("First.qmk"));
        QVERIFY(makeCollection(collection, "first"));
        QVERIFY(home.writeSetting(QStringLiteral("General"), QStringLiteral("AutoSave"), autoSave));
        QVERIFY(home.writeSetting(QStringLiteral("General"), QStringLiteral("HotkeyUsed"), QStringLiteral("0")));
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
};

QTEST_GUILESS_MAIN(TestSessionEndX11)
#include "tst_sessionend_x11.moc"
