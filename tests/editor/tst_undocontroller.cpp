// SPDX-License-Identifier: GPL-3.0-or-later
// Undo and Redo of the text area through real key events on the real box, with every restore
// read back from the note's record in the working copy. The wait after ordinary keys is
// shortened to keep the tests quick; the tests wait for it by condition, never by a fixed
// sleep.
#include "editingfixture.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>

using C = CommandId;

namespace {

constexpr int Delay = 150; // the test's typing delay, milliseconds

struct UndoFixture : EditingFixture
{
    QLineEdit *elsewhere = nullptr; // somewhere for the focus to go

    UndoFixture()
    {
        undo().setTypingDelay(Delay);
        elsewhere = new QLineEdit(&window);
        window.layout()->addWidget(elsewhere);
        elsewhere->show();
        addNote(1, QString());
        addNote(2, QStringLiteral("other note"));
        show(1);
    }
    int count() const { return undo().history().count(); }
    int position() const { return undo().history().position(); }
    void type(const QString &text) { QTest::keyClicks(box, text); }
    void key(Qt::Key key, Qt::KeyboardModifiers modifiers = {}) { QTest::keyClick(box, key, modifiers); }
    // Waits until the pending snapshot was taken.
    bool settle()
    {
        return QTest::qWaitFor([this] { return undo().isSnapshotCurrent(); }, 5000);
    }
    QString text() const { return storedText(1); }
};

} // namespace

class TestUndoController : public QObject
{
    Q_OBJECT

private slots:
    void nothingToUndoRightAfterShowing()
    {
        UndoFixture f;
        QCOMPARE(f.count(), 1);
        QVERIFY(!f.action(C::Undo)->isEnabled());
        QVERIFY(!f.action(C::Redo)->isEnabled());
        f.trigger(C::Undo);
        f.trigger(C::Redo);
        QCOMPARE(f.count(), 1);
    }

    // Blank and Enter take a snapshot at once: the letters of each word are undone together.
    void blankAndEnterTakeSnapshots()
    {
        UndoFixture f;
        f.type(QStringLiteral("one two"));
        QCOMPARE(f.count(), 2); // at the blank; "two" waits
        f.key(Qt::Key_Return);
        QCOMPARE(f.count(), 3);
        QVERIFY(f.undo().isSnapshotCurrent());
        QCOMPARE(f.text(), QStringLiteral("one two\n"));
        f.trigger(C::Undo);
        QCOMPARE(f.text(), QStringLiteral("one "));
        QCOMPARE(f.box->selStart(), 4); // the caret of the snapshot
        f.trigger(C::Undo);
        QCOMPARE(f.text(), QString());
        QVERIFY(!f.action(C::Undo)->isEnabled());
        f.trigger(C::Redo);
        f.trigger(C::Redo);
        QCOMPARE(f.text(), QStringLiteral("one two\n"));
        QVERIFY(!f.action(C::Redo)->isEnabled());
    }

    // Other keys (letters, Backspace, arrows) take their snapshot a while after the last one;
    // a formatting command before then takes it at once, and another after its change.
    void otherKeysWaitForAPause()
    {
        UndoFixture f;
        f.type(QStringLiteral("abc"));
        f.key(Qt::Key_Backspace);
        QCOMPARE(f.count(), 1);
        QVERIFY(!f.undo().isSnapshotCurrent());
        QVERIFY(f.settle());
        QCOMPARE(f.count(), 2);
        QCOMPARE(f.undo().history().at(2).rtf, f.stored(1));
        f.key(Qt::Key_Left);
        QVERIFY(f.settle());
        QCOMPARE(f.count(), 3); // an arrow key too (the same text again)

        f.undo().setTypingDelay(60000);
        f.type(QStringLiteral("d"));
        f.select(0, 1);
        f.trigger(C::Bold);
        QCOMPARE(f.count(), 5); // the typed "d", then the bold "a"
        QVERIFY(f.undo().isSnapshotCurrent());
        f.trigger(C::Undo);
        QCOMPARE(f.text(), QStringLiteral("adb")); // "d" went in left of "b"
        f.trigger(C::Undo);
        QCOMPARE(f.text(), QStringLiteral("ab"));
    }

    // At most ten steps: the twelfth snapshot drops the oldest.
    void tenStepsAtMost()
    {
        UndoFixture f;
        for (int i = 0; i < 11; ++i)
            f.type(QStringLiteral("w "));
        QCOMPARE(f.count(), 11);
        QCOMPARE(f.position(), 11);
        for (int i = 0; i < 10; ++i)
            f.trigger(C::Undo);
        QCOMPARE(f.text(), QStringLiteral("w "));
        QVERIFY(!f.action(C::Undo)->isEnabled());
        QVERIFY(f.action(C::Redo)->isEnabled());
    }

    // In a full history (eleven snapshots) one Undo leaves Redo available, and Redo brings
    // the undone state back.
    void redoInAFullHistory()
    {
        UndoFixture f;
        for (int i = 0; i < 12; ++i)
            f.type(QStringLiteral("x "));
        QCOMPARE(f.count(), 11);
        f.trigger(C::Undo);
        QCOMPARE(f.position(), 10);
        QVERIFY(f.action(C::Redo)->isEnabled());
        f.trigger(C::Redo);
        QCOMPARE(f.text(), QString(QStringLiteral("x ")).repeated(12));
        QVERIFY(!f.action(C::Redo)->isEnabled());
    }

    // Undo twice at the end, type a letter and wait: the new snapshot is appended, and the
    // next Undo shows the text from before the two undos.
    void typingAfterUndosAppends()
    {
        UndoFixture f;
        f.type(QStringLiteral("a b c d ")); // snapshots 2..5
        QCOMPARE(f.count(), 5);
        f.trigger(C::Undo);
        f.trigger(C::Undo);
        QCOMPARE(f.text(), QStringLiteral("a b "));
        f.box->moveCursor(QTextCursor::End);
        f.type(QStringLiteral("e"));
        QVERIFY(f.settle());
        QCOMPARE(f.count(), 6);
        QCOMPARE(f.text(), QStringLiteral("a b e"));
        f.trigger(C::Undo);
        QCOMPARE(f.text(), QStringLiteral("a b c d "));
    }

    // Undo by its key: the key releases reach the text area and count as typing, so a while
    // later the undone state is appended and Redo is no longer available.
    void undoKeyReleasesAppendTheUndoneState()
    {
        UndoFixture f;
        f.type(QStringLiteral("a b "));
        f.trigger(C::Undo); // what Ctrl+Z's press runs
        QTest::keyRelease(f.box, Qt::Key_Z, Qt::ControlModifier);
        QTest::keyRelease(f.box, Qt::Key_Control);
        QVERIFY(f.action(C::Redo)->isEnabled());
        QVERIFY(f.settle());
        QCOMPARE(f.count(), 4);
        QCOMPARE(f.text(), QStringLiteral("a "));
        QVERIFY(!f.action(C::Redo)->isEnabled());
        // Undo shows the state from before the undo; a second undo right after it goes one
        // step further, not back to where the first began.
        f.trigger(C::Undo);
        QCOMPARE(f.text(), QStringLiteral("a b "));
        QTest::keyRelease(f.box, Qt::Key_Z, Qt::ControlModifier);
        f.trigger(C::Undo);
        QCOMPARE(f.text(), QStringLiteral("a "));
    }

    // Text typed since the last snapshot is not skipped by Undo: it becomes the newest
    // snapshot first, so Undo removes just it and Redo brings it back.
    void undoRightAfterTyping()
    {
        UndoFixture f;
        f.undo().setTypingDelay(60000);
        f.type(QStringLiteral("one two"));
        f.trigger(C::Undo);
        QCOMPARE(f.text(), QStringLiteral("one "));
        QVERIFY(f.action(C::Redo)->isEnabled());
        f.trigger(C::Redo);
        QCOMPARE(f.text(), QStringLiteral("one two"));
        // Typing after an undo and then Redo: the typed text stays.
        f.trigger(C::Undo);
        f.box->moveCursor(QTextCursor::End);
        f.type(QStringLiteral("three"));
        f.trigger(C::Redo);
        QCOMPARE(f.text(), QStringLiteral("one three"));
    }

    // The paste keys take a snapshot: V released with Ctrl held, or Ctrl released first.
    void pasteKeys()
    {
        UndoFixture f;
        QGuiApplication::clipboard()->setText(QStringLiteral("clip"));
        f.key(Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(f.text(), QStringLiteral("clip"));
        QCOMPARE(f.count(), 2);
        QTest::keyPress(f.box, Qt::Key_Control);
        QTest::keyPress(f.box, Qt::Key_V, Qt::ControlModifier);
        QTest::keyRelease(f.box, Qt::Key_Control);
        QCOMPARE(f.count(), 3);
        QCOMPARE(f.text(), QStringLiteral("clipclip"));
        QTest::keyRelease(f.box, Qt::Key_V); // V alone: an ordinary key
        QVERIFY(!f.undo().isSnapshotCurrent());
        f.select(0, 4);
        f.key(Qt::Key_X, Qt::ControlModifier);
        QCOMPARE(f.text(), QStringLiteral("clip"));
        QCOMPARE(f.count(), 4);
        f.key(Qt::Key_V, Qt::ControlModifier | Qt::ShiftModifier); // not exactly Ctrl: waits
        QVERIFY(!f.undo().isSnapshotCurrent());
    }

    // Leaving the text area takes a snapshot; so does Delete.
    void focusLossAndDelete()
    {
        UndoFixture f;
        f.type(QStringLiteral("abc"));
        QCOMPARE(f.count(), 1);
        QVERIFY(f.box->hasFocus());
        f.elsewhere->setFocus(Qt::TabFocusReason);
        QCOMPARE(f.count(), 2);
        QVERIFY(f.undo().isSnapshotCurrent());
        f.box->setFocus();
        f.box->setSelStart(0);
        f.key(Qt::Key_Delete);
        QCOMPARE(f.count(), 3);
        QCOMPARE(f.text(), QStringLiteral("bc"));
    }

    // Cut and Paste take a snapshot after their change; Bullet and the insertions do not.
    void commandsWithoutWrapping()
    {
        UndoFixture f;
        f.type(QStringLiteral("word "));
        QCOMPARE(f.count(), 2);
        f.trigger(C::Bullet);
        f.trigger(C::InsertTime);
        QCOMPARE(f.count(), 2);
        f.select(0, 4);
        f.trigger(C::Cut);
        QCOMPARE(f.count(), 3);
        f.trigger(C::Paste);
        QCOMPARE(f.count(), 4);
    }

    // Every restore is an ordinary change: it reaches the note's record; showing another
    // note and coming back starts a history that holds only the note as shown.
    void historyPerVisit()
    {
        UndoFixture f;
        f.type(QStringLiteral("first "));
        f.type(QStringLiteral("second "));
        f.written.clear();
        f.trigger(C::Undo);
        QCOMPARE(f.written, QList<int>({1}));
        QCOMPARE(f.text(), QStringLiteral("first "));
        f.show(2);
        QCOMPARE(f.count(), 1);
        QVERIFY(!f.action(C::Undo)->isEnabled());
        f.show(1);
        QCOMPARE(f.count(), 1);
        QVERIFY(!f.action(C::Undo)->isEnabled());
        QVERIFY(!f.action(C::Redo)->isEnabled());
        QCOMPARE(f.box->text(), QStringLiteral("first "));
        // A read-only box (no note to write into) restores nothing.
        f.type(QStringLiteral("more "));
        f.box->setReadOnly(true);
        f.trigger(C::Undo);
        QCOMPARE(f.box->text(), QStringLiteral("more first ")); // typed at the caret, at the start
    }
};

QTEST_MAIN(TestUndoController)
#include "tst_undocontroller.moc"
