// SPDX-License-Identifier: GPL-3.0-or-later
// The real program's first minutes on a real X server, driven with real key strokes: the
// command line, the first Save As, the Open dialog and the recent list.
#include "programtest.h"

#include <QImage>

using namespace ProgramTest;

namespace {

const QString SaveAsTitle = QStringLiteral("^Save Collection As$");
const QString OpenTitle = QStringLiteral("^Open Collection$");

// Types `path` into the program's file dialog titled `title` and accepts it with Return.
bool chooseInFileDialog(qint64 pid, const QString &title, const QString &path)
{
    const QString dialog = waitForWindow(pid, title);
    return !dialog.isEmpty() && waitActive(dialog)
        && runXdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("10"), path})
        && sendKeys(dialog, {QStringLiteral("Return")});
}

} // namespace

class TestStartupX11 : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        if (qEnvironmentVariableIsEmpty("DISPLAY"))
            QSKIP("needs the X server that scripts/test.sh starts");
    }

    // The command line as Linux programs read theirs: "minimized" only as an argument of its
    // own, "--" before a name that starts with "-", a path split at its blanks joined again.
    void commandLine_data()
    {
        // In the arguments "@" stands for the files folder; the program starts in that folder.
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("opened"); // file name of the collection that opens
        QTest::addColumn<bool>("hidden");
        QTest::newRow("a folder named minimized") << QStringList{"@/minimized/Notes.qmk"} << "Notes.qmk" << false;
        QTest::newRow("-- before a name with a dash") << QStringList{"--", "-x.qmk"} << "-x.qmk" << false;
        QTest::newRow("path split at its blank") << QStringList{"@/My", "Diary.qmk"} << "My Diary.qmk" << false;
        QTest::newRow("file, then minimized") << QStringList{"@/minimized/Notes.qmk", "MINIMIZED"} << "Notes.qmk" << true;
    }

    void commandLine()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, opened);
        QFETCH(bool, hidden);
        Home home;
        QTemporaryDir files;
        QVERIFY(QDir().mkpath(files.filePath(QStringLiteral("minimized"))));
        for (const char *name : {"minimized/Notes.qmk", "-x.qmk", "My Diary.qmk"})
            QVERIFY(makeCollection(files.filePath(QLatin1String(name)), name));
        for (QString &argument : arguments)
            argument.replace(QLatin1Char('@'), files.path());

        QProcess *p = home.start(arguments, false, files.path());
        const QString title = QStringLiteral("Quillmark - ") + opened;
        if (hidden) {
            // Only the tray icon shows that it runs; the hotkey brings the window.
            QTRY_VERIFY_WITH_TIMEOUT(!windows(p->processId(), QStringLiteral("^Quillmark$"), true, true).isEmpty(), 15000);
            QTest::qWait(300); // time in which a wrongly shown window would be mapped
            QVERIFY(windows(p->processId(), MainTitle, false).isEmpty());
            QVERIFY(runXdotool({QStringLiteral("key"), QStringLiteral("ctrl+alt+t")}));
            const QString window = waitForWindow(p->processId(), MainTitle);
            QVERIFY2(!window.isEmpty(), "the hotkey did not bring the window");
            QTRY_COMPARE_WITH_TIMEOUT(windowTitle(window), title, 5000);
        } else {
            const QString window = waitForWindow(p->processId(), MainTitle);
            QVERIFY2(!window.isEmpty(), "no main window");
            QTRY_COMPARE_WITH_TIMEOUT(windowTitle(window), title, 5000);
        }
        QCOMPARE(p->state(), QProcess::Running);
    }

    // The first start offers no recent entry; Save As of the untitled collection with a name
    // typed without an extension writes NAME.qmk, which is then the only recent entry and
    // shows in the Open dialog's filter. Cancelling the Open dialog asks nothing; choosing a
    // file asks the save question.
    void firstSaveAsAndOpen()
    {
        Home home;
        QTemporaryDir files;
        const QString other = files.filePath(QStringLiteral("Other.qmk"));
        QVERIFY(makeCollection(other, "other"));
        QProcess *p = home.start({});
        const QString window = waitForWindow(p->processId(), MainTitle);
        QVERIFY2(!window.isEmpty(), "no main window");
        QCOMPARE(windowTitle(window), QStringLiteral("Quillmark - (untitled)"));
        QVERIFY(home.setting(QStringLiteral("Recent"), QStringLiteral("RecentProject1")).isEmpty());
        QVERIFY(typeIntoNote(home, window, QStringLiteral("first words")));

        // Save on an untitled collection is Save As.
        QVERIFY(sendKeys(window, {QStringLiteral("ctrl+s")}));
        const QString typed = files.filePath(QStringLiteral("Diary"));
        QVERIFY(chooseInFileDialog(p->processId(), SaveAsTitle, typed));
        QTRY_COMPARE_WITH_TIMEOUT(windowTitle(window), QStringLiteral("Quillmark - Diary.qmk"), 10000);
        QVERIFY(QFileInfo::exists(typed + QStringLiteral(".qmk")));
        QVERIFY(!QFileInfo::exists(typed));
        QVERIFY2(records(typed + QStringLiteral(".qmk")).contains("first words"), records(typed + QStringLiteral(".qmk")).constData());
        QCOMPARE(home.setting(QStringLiteral("Recent"), QStringLiteral("RecentProject1")), typed + QStringLiteral(".qmk"));
        QVERIFY(home.setting(QStringLiteral("Recent"), QStringLiteral("RecentProject2")).isEmpty());
        QVERIFY(!fileBytes(home.settingsFile()).contains("(untitled)"));

        // Open, cancelled: no question although the collection has changes.
        QVERIFY(typeIntoNote(home, window, QStringLiteral(" more")));
        QVERIFY(sendKeys(window, {QStringLiteral("ctrl+o")}));
        const QString open = waitForWindow(p->processId(), OpenTitle);
        QVERIFY2(!open.isEmpty(), "no Open dialog");
        QVERIFY(sendKeys(open, {QStringLiteral("Escape")}));
        QTRY_VERIFY_WITH_TIMEOUT(windows(p->processId(), OpenTitle).isEmpty(), 5000);
        QTest::qWait(300); // time in which a wrongly asked question would appear
        QVERIFY(windows(p->processId(), BoxTitle).isEmpty());

        // Open, a file chosen: now the question comes.
        QVERIFY(sendKeys(window, {QStringLiteral("ctrl+o")}));
        QVERIFY(chooseInFileDialog(p->processId(), OpenTitle, other));
        const QString box = waitForWindow(p->processId(), BoxTitle);
        QVERIFY2(!box.isEmpty(), "no save question");
        QVERIFY(sendKeys(box, {QStringLiteral("n")}));
        QTRY_COMPARE_WITH_TIMEOUT(windowTitle(window), QStringLiteral("Quillmark - Other.qmk"), 10000);
    }

    // With no folder used before and no documents folder, the first Save As proposes
    // "Notes.qmk" in the home folder: Enter writes that file, never a file named after the
    // missing folder.
    void firstSaveAsProposesANameInAFolderThatExists()
    {
        Home home;
        const QString userHome = home.file(QStringLiteral("home"));
        QVERIFY(!QFileInfo::exists(userHome + QStringLiteral("/Documents")));
        QProcess *p = home.start({});
        const QString window = waitForWindow(p->processId(), MainTitle);
        QVERIFY2(!window.isEmpty(), "no main window");
        QVERIFY(typeIntoNote(home, window, QStringLiteral("first words")));
        QVERIFY(sendKeys(window, {QStringLiteral("ctrl+s")}));
        const QString dialog = waitForWindow(p->processId(), SaveAsTitle);
        QVERIFY2(!dialog.isEmpty(), "no Save As dialog");
        QVERIFY(sendKeys(dialog, {QStringLiteral("Return")}));
        QTRY_COMPARE_WITH_TIMEOUT(windowTitle(window), QStringLiteral("Quillmark - Notes.qmk"), 10000);
        const QString saved = userHome + QStringLiteral("/Notes.qmk");
        QVERIFY(records(saved).contains("first words"));
        QVERIFY(!QFileInfo::exists(userHome + QStringLiteral("/Documents")));
        QCOMPARE(home.setting(QStringLiteral("General"), QStringLiteral("DefaultDB")), saved);
        QVERIFY(sendKeys(window, {QStringLiteral("alt+f"), QStringLiteral("x")}));
        QVERIFY(p->waitForFinished(10000));
    }

    // Colour settings that name system colours (as files written on other systems hold them)
    // paint the text area in the desktop's colours, not black on black; a new note without a
    // font in the settings is written in the text area's default font, Trebuchet MS 9 pt.
    void systemColoursAndDefaultFont()
    {
        Home home;
        const QString general = QStringLiteral("General");
        QVERIFY(home.writeSetting(general, QStringLiteral("UseCustomTextColors"), QStringLiteral("1")));
        QVERIFY(home.writeSetting(general, QStringLiteral("TextAreaBackColor"), QStringLiteral("-2147483643")));
        QVERIFY(home.writeSetting(general, QStringLiteral("TextAreaForeColor"), QStringLiteral("-2147483640")));
        QVERIFY(home.writeSetting(general, QStringLiteral("FontName"), QString()));
        QVERIFY(home.writeSetting(general, QStringLiteral("FontSize"), QString()));
        QProcess *p = home.start({});
        const QString window = waitForWindow(p->processId(), MainTitle);
        QVERIFY2(!window.isEmpty(), "no main window");
        QVERIFY(typeIntoNote(home, window, QStringLiteral("x")));

        // The empty part of the text area, as the screen shows it: the light window background
        // of the desktop's palette.
        const QString shot = home.file(QStringLiteral("shot.png"));
        QProcess import;
        import.start(QStringLiteral("import"), {QStringLiteral("-window"), window, shot});
        QVERIFY(import.waitForFinished(20000));
        QCOMPARE(import.exitCode(), 0);
        const QImage image(shot);
        QVERIFY(!image.isNull());
        const QColor background = image.pixelColor(image.width() * 3 / 4, image.height() * 3 / 4);
        QVERIFY2(background.lightness() > 200, qPrintable(background.name()));

        // Saved, the typed note is in the default font.
        QVERIFY(sendKeys(window, {QStringLiteral("ctrl+s")}));
        const QString path = home.file(QStringLiteral("Colours.qmk"));
        QVERIFY(chooseInFileDialog(p->processId(), SaveAsTitle, path));
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(path), 10000);
        const QByteArray stored = records(path);
        QVERIFY2(stored.contains("Trebuchet MS;") && stored.contains("\\fs18 x"), stored.constData());
    }
};

QTEST_GUILESS_MAIN(TestStartupX11)
#include "tst_startup_x11.moc"
