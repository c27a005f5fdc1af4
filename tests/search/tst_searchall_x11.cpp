// SPDX-License-Identifier: GPL-3.0-or-later
// Search All Notes end to end: the real quillmark executable on a real X server, driven with
// real key strokes (xdotool). Ctrl+Shift+F opens the panel, the query is typed, Enter shows the
// first hit's note with the first match selected, F3 selects the next match in that note, Esc
// closes the panel and gives the note the focus back (also when the focus is already in the
// note; only the next Esc minimises the window). What the selections were is seen in the
// saved file: the text typed over them replaced exactly those matches.
#include "../app/programtest.h"

using namespace ProgramTest;

namespace {

// Saves with Ctrl+S and waits until note `uid` in the file reads `expected`.
bool saveAndWait(const QString &window, const QString &file, int uid, const QString &expected)
{
    if (!sendKeys(window, {QStringLiteral("ctrl+s")}))
        return false;
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < 15000) {
        if (noteText(file, uid) == expected)
            return true;
        QTest::qWait(100);
    }
    qWarning() << "note" << uid << "reads" << noteText(file, uid);
    return false;
}

} // namespace

class TestSearchAllX11 : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        if (qEnvironmentVariableIsEmpty("DISPLAY"))
            QSKIP("needs the X server that scripts/test.sh starts");
    }

    void searchShowFindNextAndClose()
    {
        Home home;
        const QString file = home.file(QStringLiteral("notes.qmk"));
        // "Notes" (k1) holds the word twice, "Note 2" (k2) once at its start.
        QVERIFY(makeCollection(file, "Weed the garden, then the other garden.", 1));
        QProcess *p = home.start({file});
        const QString window = waitForWindow(p->processId(), MainTitle);
        QVERIFY(!window.isEmpty());

        // Open the panel and type the query; Enter opens the first hit as soon as it is listed.
        QVERIFY(sendKeys(window, {QStringLiteral("ctrl+shift+f")}));
        QVERIFY(runXdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("30"),
                            QStringLiteral("garden")}));
        QVERIFY(sendKeys(window, {QStringLiteral("Return")}));
        // The first match is selected: typing replaces it. F3 selects the next one.
        QVERIFY(sendKeys(window, {QStringLiteral("X"), QStringLiteral("F3"), QStringLiteral("Y")}));
        QVERIFY(saveAndWait(window, file, 1, QStringLiteral("Weed the X, then the other Y.")));

        // Esc in the panel closes it and gives the note the focus back; the window stays.
        QVERIFY(sendKeys(window, {QStringLiteral("ctrl+shift+f"), QStringLiteral("Escape"), QStringLiteral("Z")}));
        QVERIFY(saveAndWait(window, file, 1, QStringLiteral("Weed the X, then the other YZ.")));
        QCOMPARE(waitForWindow(p->processId(), MainTitle, 2000), window);
        QCOMPARE(noteText(file, 2), QStringLiteral("note 2"));

        // After a hit was shown the focus is in the note: Esc there closes the panel first
        // (the window stays, the match stays selected), the next Esc minimises the window.
        QVERIFY(sendKeys(window, {QStringLiteral("ctrl+shift+f"), QStringLiteral("ctrl+a")}));
        QVERIFY(runXdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("30"),
                            QStringLiteral("other")}));
        QVERIFY(sendKeys(window, {QStringLiteral("Return"), QStringLiteral("Escape")}));
        QTest::qWait(300); // time in which a wrongly minimised window would be unmapped
        QCOMPARE(waitForWindow(p->processId(), MainTitle, 2000), window);
        QVERIFY(sendKeys(window, {QStringLiteral("Q")}));
        QVERIFY(saveAndWait(window, file, 1, QStringLiteral("Weed the X, then the Q YZ.")));
        QVERIFY(sendKeys(window, {QStringLiteral("Escape")}));
        QTRY_VERIFY_WITH_TIMEOUT(windows(p->processId(), MainTitle).isEmpty(), 5000);
    }
};

QTEST_MAIN(TestSearchAllX11)
#include "tst_searchall_x11.moc"
