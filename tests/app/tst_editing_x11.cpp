// SPDX-License-Identifier: GPL-3.0-or-later
// Editing in the real program on a real X server, with keys typed as real input (xdotool):
// the undo and redo keys reach the program's own undo from inside the text area, the format
// keys apply, and the find dialog answers its keys; the results are read back from the saved
// collection file.
#include "programtest.h"

using namespace ProgramTest;

namespace {

// The RTF of note 1 in the collection file, line breaks as LF, read without touching the file.
QByteArray noteData(const QString &file)
{
    QProcess sqlite;
    sqlite.start(QStringLiteral("sqlite3"), {QStringLiteral("-readonly"), file,
                                             QStringLiteral("SELECT replace(Data, char(13), '') FROM Quillmark WHERE UID=1;")});
    if (!sqlite.waitForFinished(10000) || sqlite.exitCode() != 0)
        return "<sqlite3 failed>";
    return sqlite.readAllStandardOutput();
}

bool type(const QString &text)
{
    return runXdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("40"), text});
}

// Saves with Ctrl+S and waits until the file's note record holds `expected`.
bool savedWith(const QString &window, const QString &file, const QByteArray &expected)
{
    if (!sendKeys(window, {QStringLiteral("ctrl+s")}))
        return false;
    if (QTest::qWaitFor([&] { return noteData(file).contains(expected); }, 10000))
        return true;
    qWarning("expected %s in:\n%s", expected.constData(), noteData(file).constData());
    return false;
}

} // namespace

class TestEditingX11 : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        if (qEnvironmentVariableIsEmpty("DISPLAY"))
            QSKIP("needs the X server that scripts/test.sh starts");
    }

    void undoFormatAndFindByKeys()
    {
        Home home;
        const QString file = home.file(QStringLiteral("notes.qmk"));
        QVERIFY(makeCollection(file, "alpha"));
        QProcess *p = home.start({file});
        const QString window = waitForWindow(p->processId(), MainTitle);
        QVERIFY2(!window.isEmpty(), "no main window");

        // Typing, then Ctrl+Z before any pause: the word typed last goes, Ctrl+Y brings it back.
        QVERIFY(clickInto(window, 0.75, 0.5));
        QVERIFY(sendKeys(window, {QStringLiteral("ctrl+End")}));
        QVERIFY(type(QStringLiteral(" one two")));
        QVERIFY(sendKeys(window, {QStringLiteral("ctrl+z")}));
        QVERIFY(savedWith(window, file, "alpha one \n\\par"));
        QVERIFY(sendKeys(window, {QStringLiteral("ctrl+y")}));
        QVERIFY(savedWith(window, file, "alpha one two\n\\par"));

        // Select all and make it bold.
        QVERIFY(sendKeys(window, {QStringLiteral("ctrl+a"), QStringLiteral("ctrl+b")}));
        QVERIFY(savedWith(window, file, "\\pard\\b\\f")); // the one paragraph, bold from its start

        // Find & Replace by its keys in the dialog: Ctrl+F, type, Enter finds; Ctrl+H there
        // switches to replace mode; Replace All reports the count.
        QVERIFY(sendKeys(window, {QStringLiteral("ctrl+Home"), QStringLiteral("ctrl+f")}));
        const QString dialog = waitForWindow(p->processId(), QStringLiteral("^Find$"));
        QVERIFY2(!dialog.isEmpty(), "no find dialog");
        QVERIFY(waitActive(dialog));
        QVERIFY(type(QStringLiteral("two")));
        QVERIFY(sendKeys(dialog, {QStringLiteral("Return"), QStringLiteral("ctrl+h")}));
        QVERIFY(type(QStringLiteral("three")));
        QVERIFY(sendKeys(dialog, {QStringLiteral("alt+a")}));
        const QString box = waitForWindow(p->processId(), BoxTitle);
        QVERIFY2(!box.isEmpty(), "no message");
        QVERIFY(sendKeys(box, {QStringLiteral("Return")}));
        QVERIFY(sendKeys(dialog, {QStringLiteral("Escape")}));
        QTRY_VERIFY_WITH_TIMEOUT(windows(p->processId(), QStringLiteral("^Find$")).isEmpty(), 5000);
        QVERIFY(savedWith(window, file, "alpha one three\n\\par"));

        QVERIFY(sendKeys(window, {QStringLiteral("alt+f"), QStringLiteral("x")}));
        QVERIFY(p->waitForFinished(10000));
    }
};

QTEST_MAIN(TestEditingX11)
#include "tst_editing_x11.moc"
