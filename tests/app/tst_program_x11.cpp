// SPDX-License-Identifier: GPL-3.0-or-later
// End-to-end tests of the real quillmark executable on a real X server, driven with xdotool:
// a broken default collection, the exit sequence with unsaved changes, and a second start
// bringing the running window forward. Each test has its own program folder.
#include "programtest.h"

#include "common/filestate.h"

#include <csignal>

using namespace ProgramTest;

namespace {

// The file's SQLite page count; a compacted file has no free pages.
QByteArray freePages(const QString &path)
{
    QProcess sqlite;
    sqlite.start(QStringLiteral("sqlite3"), {QStringLiteral("-readonly"), path, QStringLiteral("PRAGMA freelist_count;")});
    sqlite.waitForFinished(10000);
    return sqlite.readAllStandardOutput().trimmed();
}


} // namespace

class TestProgramX11 : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        if (qEnvironmentVariableIsEmpty("DISPLAY"))
            QSKIP("needs the X server that scripts/test.sh starts");
    }

    // A default collection that cannot be opened is reported once; the program then starts
    // with a new untitled collection and never writes to the file.
    void brokenDefaultCollection_data()
    {
        QTest::addColumn<QByteArray>("content"); // "@half" stands for half of a real collection
        QTest::newRow("text file") << QByteArray("these are not the notes you are looking for\n");
        QTest::newRow("empty file") << QByteArray();
        QTest::newRow("other database") << QByteArray("@other");
        QTest::newRow("truncated collection") << QByteArray("@half");
    }

    void brokenDefaultCollection()
    {
        QFETCH(QByteArray, content);
        Home home;
        QTemporaryDir files;
        const QString broken = files.filePath(QStringLiteral("Broken.qmk"));
        if (content == "@half") {
            const QString whole = files.filePath(QStringLiteral("whole.qmk"));
            QVERIFY(makeCollection(whole, QByteArray(20000, 'x')));
            const QByteArray bytes = fileBytes(whole);
            content = bytes.left(bytes.size() / 2);
        }
        if (content == "@other") {
            QProcess sqlite;
            sqlite.start(QStringLiteral("sqlite3"), {broken, QStringLiteral("CREATE TABLE Other(a); INSERT INTO Other VALUES(1);")});
            QVERIFY(sqlite.waitForFinished(10000));
            QCOMPARE(sqlite.exitCode(), 0);
            content = fileBytes(broken);
        } else {
            QVERIFY(putFile(broken, content));
        }
        QVERIFY(home.writeSetting(QStringLiteral("General"), QStringLiteral("DefaultDB"), broken));

        QProcess *p = home.start({});
        const QString box = waitForWindow(p->processId(), QStringLiteral("^Error - Quillmark$"));
        QVERIFY2(!box.isEmpty(), "no error box");
        QVERIFY(sendKeys(box, {QStringLiteral("Return")}));

        const QString window = waitForWindow(p->processId(), MainTitle);
        QVERIFY2(!window.isEmpty(), "no main window");
        QCOMPARE(windowTitle(window), QStringLiteral("Quillmark - (untitled)"));
        QCOMPARE(fileBytes(broken), content);
        QCOMPARE(p->state(), QProcess::Running);
        // The untitled collection has no changes: Exit ends the program without a question.
        QVERIFY(sendKeys(window, {QStringLiteral("alt+f"), QStringLiteral("x")}));
        QVERIFY(p->waitForFinished(10000));
        QCOMPARE(p->exitCode(), 0);
        QCOMPARE(fileBytes(broken), content);
        QVERIFY(!QFileInfo::exists(home.workingCopy()));
    }

    // File > Exit or Alt+F4 (which the window manager turns into a close request) with a changed
    // collection asks first. Cancel keeps the program running with its window open;
    // No drops the changes, Yes saves them; either way the collection file ends compacted,
    // the working copy is deleted and the exit settings are written.
    void exitWithUnsavedChanges_data()
    {
        QTest::addColumn<bool>("altF4"); // else File > Exit
        QTest::addColumn<QString>("answer");
        QTest::addColumn<bool>("saved");
        QTest::newRow("File > Exit, No") << false << "n" << false;
        QTest::newRow("Alt+F4, Yes") << true << "y" << true;
    }

    void exitWithUnsavedChanges()
    {
        QFETCH(bool, altF4);
        QFETCH(QString, answer);
        QFETCH(bool, saved);
        Home home;
        QTemporaryDir files;
        const QString collection = files.filePath(QStringLiteral("Diary.qmk"));
        QVERIFY(makeCollection(collection, "Dear diary"));
        const QByteArray before = records(collection);
        QVERIFY(before.contains("Dear diary"));

        // A stored always-on-top state survives the exit sequence.
        QVERIFY(home.writeSetting(QStringLiteral("General"), QStringLiteral("AlwaysOnTop"), QStringLiteral("1")));

        QProcess *p = home.start({collection});
        const QString window = waitForWindow(p->processId(), MainTitle);
        QVERIFY2(!window.isEmpty(), "no main window");
        QCOMPARE(windowTitle(window), QStringLiteral("Quillmark - Diary.qmk"));

        QVERIFY(typeIntoNote(home, window, QStringLiteral("XYZZY")));

        // The save question of the exit sequence; Alt is held as a user holds it while the
        // window manager handles F4, and released once the question is up.
        const auto askToExit = [&]() -> QString {
            if (!altF4) {
                if (!sendKeys(window, {QStringLiteral("alt+f"), QStringLiteral("x")}))
                    return {};
                return waitForWindow(p->processId(), BoxTitle);
            }
            if (!waitActive(window) || !runXdotool({QStringLiteral("keydown"), QStringLiteral("alt"), QStringLiteral("key"), QStringLiteral("F4")}))
                return {};
            const QString question = waitForWindow(p->processId(), BoxTitle);
            runXdotool({QStringLiteral("keyup"), QStringLiteral("alt")});
            return question;
        };

        // Exit, then Cancel in the question: the program goes on as before.
        QString box = askToExit();
        QVERIFY2(!box.isEmpty(), "no save question");
        QVERIFY(sendKeys(box, {QStringLiteral("Escape")}));
        QTRY_VERIFY_WITH_TIMEOUT(windows(p->processId(), BoxTitle).isEmpty(), 5000);
        QTest::qWait(300); // time in which a wrongly continued exit would end the process
        QCOMPARE(p->state(), QProcess::Running);
        QCOMPARE(windows(p->processId(), MainTitle), QStringList{window});
        QVERIFY(QFileInfo::exists(home.workingCopy()));

        // Exit again and answer.
        box = askToExit();
        QVERIFY2(!box.isEmpty(), "no save question the second time");
        QVERIFY(sendKeys(box, {answer}));
        QVERIFY(p->waitForFinished(10000));
        QCOMPARE(p->exitStatus(), QProcess::NormalExit);
        QCOMPARE(p->exitCode(), 0);

        for (const char *suffix : {"", "-wal", "-shm"})
            QVERIFY2(!QFileInfo::exists(home.workingCopy() + QLatin1String(suffix)), suffix);
        const QByteArray after = records(collection);
        if (saved)
            QVERIFY2(after.contains("XYZZY"), after.constData());
        else
            QCOMPARE(after, before);
        QCOMPARE(freePages(collection), QByteArray("0"));
        QCOMPARE(home.setting(QStringLiteral("General"), QStringLiteral("LastSelectedNote")), QStringLiteral("k1"));
        QCOMPARE(home.setting(QStringLiteral("WindowPos"), QStringLiteral("frmMainWasMaximized")), QStringLiteral("0"));
        QCOMPARE(home.setting(QStringLiteral("General"), QStringLiteral("AlwaysOnTop")), QStringLiteral("1"));
    }

    // The note selected at the last exit is selected again at start (a key the collection
    // lacks leaves the first note selected), and an exit without changes stores the selection
    // without asking.
    void lastSelectedNote_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("selected");
        QTest::newRow("existing note") << "k3" << "k3";
        QTest::newRow("missing note") << "k9" << "k1";
        QTest::newRow("none") << "0" << "k1";
    }

    void lastSelectedNote()
    {
        QFETCH(QString, stored);
        QFETCH(QString, selected);
        Home home;
        QTemporaryDir files;
        const QString collection = files.filePath(QStringLiteral("Three.qmk"));
        QVERIFY(makeCollection(collection, "one", 2));
        const QByteArray before = records(collection);
        QVERIFY(home.writeSetting(QStringLiteral("General"), QStringLiteral("LastSelectedNote"), stored));

        QProcess *p = home.start({collection});
        const QString window = waitForWindow(p->processId(), MainTitle);
        QVERIFY2(!window.isEmpty(), "no main window");
        QVERIFY(sendKeys(window, {QStringLiteral("alt+f"), QStringLiteral("x")}));
        QVERIFY(p->waitForFinished(10000));
        QCOMPARE(p->exitCode(), 0);
        QCOMPARE(home.setting(QStringLiteral("General"), QStringLiteral("LastSelectedNote")), selected);
        QCOMPARE(records(collection), before);
    }

    // Yes in the exit's save question of an untitled collection opens Save As; cancelling that
    // dialog cancels the exit too.
    void exitCancelledInSaveAs()
    {
        Home home;
        QProcess *p = home.start({});
        const QString window = waitForWindow(p->processId(), MainTitle);
        QVERIFY2(!window.isEmpty(), "no main window");
        QCOMPARE(windowTitle(window), QStringLiteral("Quillmark - (untitled)"));
        QVERIFY(typeIntoNote(home, window, QStringLiteral("unsaved")));

        QVERIFY(sendKeys(window, {QStringLiteral("alt+f"), QStringLiteral("x")}));
        const QString box = waitForWindow(p->processId(), BoxTitle);
        QVERIFY2(!box.isEmpty(), "no save question");
        QVERIFY(sendKeys(box, {QStringLiteral("y")}));
        const QString saveAs = QStringLiteral("^Save Collection As$");
        const QString dialog = waitForWindow(p->processId(), saveAs);
        QVERIFY2(!dialog.isEmpty(), "no Save As dialog");
        QVERIFY(sendKeys(dialog, {QStringLiteral("Escape")}));
        QTRY_VERIFY_WITH_TIMEOUT(windows(p->processId(), saveAs).isEmpty(), 5000);
        QTest::qWait(300); // time in which a wrongly continued exit would end the process
        QCOMPARE(p->state(), QProcess::Running);
        QCOMPARE(windows(p->processId(), MainTitle), QStringList{window});
        QVERIFY(QFileInfo::exists(home.workingCopy()));
    }

    // A collection handed over by a second start while the running copy has unsaved changes:
    // the save question comes first; after No the changes are gone, the first collection file
    // is compacted as it was saved, and the handed-over collection is open.
    void handOverWithUnsavedChanges()
    {
        Home home;
        QTemporaryDir files;
        const QString first = files.filePath(QStringLiteral("First.qmk"));
        const QString second = files.filePath(QStringLiteral("Second.qmk"));
        QVERIFY(makeCollection(first, "first"));
        QVERIFY(makeCollection(second, "second"));
        const QByteArray firstBefore = records(first);

        QProcess *running = home.start({first});
        const QString window = waitForWindow(running->processId(), MainTitle);
        QVERIFY2(!window.isEmpty(), "no main window");
        QVERIFY(typeIntoNote(home, window, QStringLiteral("dropped")));

        QProcess *again = home.start({second});
        QVERIFY(again->waitForFinished(10000));
        QCOMPARE(again->exitCode(), 0);
        const QString box = waitForWindow(running->processId(), BoxTitle);
        QVERIFY2(!box.isEmpty(), "no save question");
        QVERIFY(sendKeys(box, {QStringLiteral("n")}));
        QTRY_COMPARE_WITH_TIMEOUT(windowTitle(window), QStringLiteral("Quillmark - Second.qmk"), 5000);
        QCOMPARE(records(first), firstBefore);
        QCOMPARE(freePages(first), QByteArray("0"));
        QVERIFY(!QFileInfo::exists(home.markerFile()));
        QCOMPARE(running->state(), QProcess::Running);
    }

    // A collection that was not edited is not written: neither the window's close button (which
    // keeps the program running, minimised) nor the exit touches its file or asks to save, and
    // a note never edited stays NULL. After an edit answered with No, the file is as before too.
    void unchangedCollectionIsNotWritten_data()
    {
        QTest::addColumn<bool>("edit");
        QTest::newRow("close button, then exit") << false;
        QTest::newRow("edited, exit answered No") << true;
    }
    void unchangedCollectionIsNotWritten()
    {
        QFETCH(bool, edit);
        Home home;
        QTemporaryDir files;
        const QString collection = files.filePath(QStringLiteral("Quiet.qmk"));
        {
            // Note 1 has never been edited: its record is NULL.
            QTemporaryDir scratch;
            NoteTreeModel tree;
            Collection c(scratch.filePath(QStringLiteral("curdb.tmp")), tree);
            QVERIFY(c.open(Collection::Untitled, false).ok());
            QVERIFY(c.saveAs(collection).ok());
        }
        const QByteArray recordsBefore = records(collection);
        QVERIFY(recordsBefore.contains("1|\n"));
        const FileState before = FileState::of(collection);

        QProcess *p = home.start({collection});
        const QString window = waitForWindow(p->processId(), MainTitle);
        QVERIFY2(!window.isEmpty(), "no main window");
        if (edit) {
            QVERIFY(typeIntoNote(home, window, QStringLiteral("dropped")));
        } else {
            QVERIFY(clickInto(window, 0.75, 0.5));
            QCOMPARE(QProcess::execute(QStringLiteral(QM_BINARY_DIR "/tests/app/quillmark_wmclose"), {window}), 0);
            QTRY_VERIFY_WITH_TIMEOUT(windows(p->processId(), MainTitle).isEmpty(), 5000); // minimised
            // A second start brings it back, wherever the close button put it.
            QProcess *again = home.start({});
            QVERIFY(again->waitForFinished(10000));
            QTRY_COMPARE_WITH_TIMEOUT(windows(p->processId(), MainTitle), QStringList{window}, 15000);
        }
        QVERIFY(sendKeys(window, {QStringLiteral("alt+f"), QStringLiteral("x")}));
        if (edit) {
            const QString box = waitForWindow(p->processId(), BoxTitle);
            QVERIFY2(!box.isEmpty(), "no save question");
            QVERIFY(sendKeys(box, {QStringLiteral("n")}));
        }
        QVERIFY(p->waitForFinished(10000));
        QCOMPARE(p->exitCode(), 0);
        QCOMPARE(FileState::of(collection), before);
        QCOMPARE(records(collection), recordsBefore);
    }

    // A collection named on the command line, or handed over by a second start, that does not
    // exist is not passed over in silence: a warning says so (the default collection opens,
    // or the running one stays).
    void missingCollectionIsReported()
    {
        Home home;
        QTemporaryDir files;
        const QString missing = files.filePath(QStringLiteral("Gone.qmk"));
        QProcess *p = home.start({missing});
        const QString box = waitForWindow(p->processId(), BoxTitle);
        QVERIFY2(!box.isEmpty(), "no warning for the missing file at start");
        const QString window = waitForWindow(p->processId(), MainTitle);
        QVERIFY2(!window.isEmpty(), "no main window");
        QCOMPARE(windowTitle(window), QStringLiteral("Quillmark - (untitled)"));
        QVERIFY(sendKeys(box, {QStringLiteral("Return")}));
        QTRY_VERIFY_WITH_TIMEOUT(windows(p->processId(), BoxTitle).isEmpty(), 5000);

        QProcess *again = home.start({missing});
        QVERIFY(again->waitForFinished(10000));
        QCOMPARE(again->exitCode(), 0);
        const QString handedOver = waitForWindow(p->processId(), BoxTitle);
        QVERIFY2(!handedOver.isEmpty(), "no warning for the missing file handed over");
        QVERIFY(sendKeys(handedOver, {QStringLiteral("Return")}));
        QTRY_VERIFY_WITH_TIMEOUT(windows(p->processId(), BoxTitle).isEmpty(), 5000);
        QCOMPARE(windowTitle(window), QStringLiteral("Quillmark - (untitled)"));
        QVERIFY(!QFileInfo::exists(home.markerFile()));
        QVERIFY(sendKeys(window, {QStringLiteral("alt+f"), QStringLiteral("x")}));
        QVERIFY(p->waitForFinished(10000));
    }

    // After a kill with unsaved changes to one collection, a start that names another one offers
    // the changes back; with Yes the restored collection is shown first, and the requested one
    // then opens through the ordinary save question instead of being dropped.
    void restoreKeepsTheRequestedCollection_data()
    {
        QTest::addColumn<QString>("answer"); // to "Save changes?" about the restored collection
        QTest::newRow("No: the requested collection opens") << "n";
        QTest::newRow("Yes: saved, then the requested collection opens") << "y";
    }
    void restoreKeepsTheRequestedCollection()
    {
        QFETCH(QString, answer);
        Home home;
        QTemporaryDir files;
        const QString first = files.filePath(QStringLiteral("First.qmk"));
        const QString second = files.filePath(QStringLiteral("Second.qmk"));
        QVERIFY(makeCollection(first, "first"));
        QVERIFY(makeCollection(second, "second"));
        const QByteArray firstBefore = records(first);

        QProcess *killed = home.start({first});
        const QString window = waitForWindow(killed->processId(), MainTitle);
        QVERIFY2(!window.isEmpty(), "no main window");
        QVERIFY(typeIntoNote(home, window, QStringLiteral("KEPT")));
        ::kill(pid_t(killed->processId()), SIGKILL);
        QVERIFY(killed->waitForFinished(10000));

        QProcess *p = home.start({second});
        QString box = waitForWindow(p->processId(), BoxTitle);
        QVERIFY2(!box.isEmpty(), "no restore question");
        QVERIFY(sendKeys(box, {QStringLiteral("y")}));
        const QString restored = waitForWindow(p->processId(), QStringLiteral("^Quillmark - First.qmk$"));
        QVERIFY2(!restored.isEmpty(), "the restored collection is not shown");
        QTRY_VERIFY_WITH_TIMEOUT(!(box = windows(p->processId(), BoxTitle).value(0)).isEmpty(), 10000);
        QVERIFY(sendKeys(box, {answer}));
        QTRY_COMPARE_WITH_TIMEOUT(windowTitle(restored), QStringLiteral("Quillmark - Second.qmk"), 10000);
        if (answer == "y")
            QVERIFY(records(first).contains("KEPT"));
        else
            QCOMPARE(records(first), firstBefore);
        QVERIFY(sendKeys(restored, {QStringLiteral("alt+f"), QStringLiteral("x")}));
        QVERIFY(p->waitForFinished(10000));
        QCOMPARE(p->exitCode(), 0);
    }

    // A second start brings the running window forward, whether the user minimised it or it
    // was started hidden: without a path the collection stays, with a path the running copy
    // opens it.
    void secondStartBringsWindowForward_data()
    {
        QTest::addColumn<bool>("startedMinimized");
        QTest::newRow("minimised by the user") << false;
        QTest::newRow("started with MINIMIZED") << true;
    }

    void secondStartBringsWindowForward()
    {
        QFETCH(bool, startedMinimized);
        Home home;
        QTemporaryDir files;
        const QString first = files.filePath(QStringLiteral("First.qmk"));
        const QString second = files.filePath(QStringLiteral("Second.qmk"));
        QVERIFY(makeCollection(first, "first"));
        QVERIFY(makeCollection(second, "second"));

        QProcess *running = nullptr;
        QString window;
        if (startedMinimized) {
            // The command line as a whole names no file: the default collection opens, no
            // window is shown, and the user is told that "please start" was not found.
            QVERIFY(home.writeSetting(QStringLiteral("General"), QStringLiteral("DefaultDB"), first));
            running = home.start({QStringLiteral("please"), QStringLiteral("start"), QStringLiteral("MINIMIZED")});
            // Only the tray icon shows that it runs, and the warning about "please start".
            QTRY_VERIFY_WITH_TIMEOUT(!windows(running->processId(), QStringLiteral("^Quillmark$"), true, true).isEmpty(), 15000);
            const QString box = waitForWindow(running->processId(), BoxTitle);
            QVERIFY2(!box.isEmpty(), "no warning about the file the command line named");
            QVERIFY(sendKeys(box, {QStringLiteral("Return")}));
            QTRY_VERIFY_WITH_TIMEOUT(windows(running->processId(), BoxTitle).isEmpty(), 10000);
            QTest::qWait(300); // time in which a wrongly shown window would be mapped
            // (The warning's parent, the main window, exists but is not shown.)
            QVERIFY(windows(running->processId(), MainTitle).isEmpty());
        } else {
            running = home.start({first});
            window = waitForWindow(running->processId(), MainTitle);
            QVERIFY2(!window.isEmpty(), "no main window");
            QVERIFY(runXdotool({QStringLiteral("windowminimize"), QStringLiteral("--sync"), window}));
            QTRY_VERIFY_WITH_TIMEOUT(windows(running->processId(), MainTitle).isEmpty(), 5000);
        }

        QProcess *again = home.start({});
        QVERIFY(again->waitForFinished(10000));
        QCOMPARE(again->exitCode(), 0);
        if (window.isEmpty())
            window = waitForWindow(running->processId(), MainTitle, 15000);
        QTRY_COMPARE_WITH_TIMEOUT(windows(running->processId(), MainTitle), QStringList{window}, 15000);
        QTRY_COMPARE_WITH_TIMEOUT(xdotool({QStringLiteral("getactivewindow")}), window, 15000);
        QCOMPARE(windowTitle(window), QStringLiteral("Quillmark - First.qmk"));
        QVERIFY(!QFileInfo::exists(home.markerFile()));

        QProcess *withPath = home.start({second});
        QVERIFY(withPath->waitForFinished(10000));
        QCOMPARE(withPath->exitCode(), 0);
        QTRY_COMPARE_WITH_TIMEOUT(windowTitle(window), QStringLiteral("Quillmark - Second.qmk"), 15000);
        QVERIFY(!QFileInfo::exists(home.markerFile()));
    }
};

QTEST_GUILESS_MAIN(TestProgramX11)
#include "tst_program_x11.moc"
