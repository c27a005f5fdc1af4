// SPDX-License-Identifier: GPL-3.0-or-later
// Navigation in the tree view: what a click, a key, a collapse or a right click does to the
// selection and expansion, and which note the window is asked to show.
#include "tree/notetreemodel.h"
#include "tree/notetreeview.h"

#include <QSignalSpy>
#include <QTest>

namespace {

// r1 { a { a1 } }, r2 { b }
struct Fixture
{
    // The model is declared before the view, so the view is destroyed first and never outlives the
    // model it shows.
    NoteTreeModel tree;
    NoteTreeView view;

    // The keys follow pre-order (k1 r1, k2 a, k3 a1, k4 r2, k5 b), and every note has icon 1. The
    // view must be shown and exposed before any test runs, because the clicks are aimed with
    // visualRect, which only gives usable positions once the rows are laid out.
    Fixture()
    {
        const QModelIndex r1 = tree.addNode({}, -1, QStringLiteral("k1"), QStringLiteral("r1"), 1);
        const QModelIndex a = tree.addNode(r1, -1, QStringLiteral("k2"), QStringLiteral("a"), 1);
        tree.addNode(a, -1, QStringLiteral("k3"), QStringLiteral("a1"), 1);
        const QModelIndex r2 = tree.addNode({}, -1, QStringLiteral("k4"), QStringLiteral("r2"), 1);
        tree.addNode(r2, -1, QStringLiteral("k5"), QStringLiteral("b"), 1);
        view.setNoteModel(&tree);
        view.resize(300, 300);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
    }

    // at() aims at the centre of the note's item rectangle, so a click lands on the note itself;
    // the branch arrow lies outside that rectangle (see branchArrowOfSelectedNote).
    QModelIndex node(const char *key) const { return tree.indexOfKey(QString::fromLatin1(key)); }
    QPoint at(const char *key) const { return view.visualRect(node(key)).center(); }
    // Mouse events go to the viewport, because that is the widget an item view takes its mouse
    // input from; sending them to the view itself would not reach the item handling.
    void click(const char *key, Qt::MouseButton button = Qt::LeftButton)
    {
        QTest::mouseClick(view.viewport(), button, {}, at(key));
    }
};

} // namespace

class TestNoteTreeView : public QObject
{
    Q_OBJECT
private slots:
    void clickExpandsAndAutoCollapses_data();
    void clickExpandsAndAutoCollapses();
    void clickOnSelectedNoteShowsItAgain();
    void keyboardSelectionShowsNote();
    void collapseMovesSelectionUp();
    void collapseAllSelectsRoot();
    void clickOnEmptySpaceChangesNothing_data();
    void clickOnEmptySpaceChangesNothing();
    void branchArrowOfSelectedNote();
    void collapseCollapsesSelectedNote();
    void keyCommands_data();
    void keyCommands();
    void keysReachTheWindow();
    void rightClick();
    void doubleClickAsksForEdit();
};

// Each click test runs twice, with auto-collapse on and with it off.
void TestNoteTreeView::clickExpandsAndAutoCollapses_data()
{
    QTest::addColumn<bool>("autoCollapse");
    QTest::newRow("auto-collapse on") << true;
    QTest::newRow("auto-collapse off") << false;
}

// Trace: clicking k1 expands it, clicking k2 expands k2 and keeps k1 open, and clicking k4 selects
// and expands k4. With auto-collapse on, k1 and k2 then close. Each of the three clicks emits
// noteClicked once, and the last one carries k4.
void TestNoteTreeView::clickExpandsAndAutoCollapses()
{
    QFETCH(bool, autoCollapse);
    Fixture f;
    f.view.setAutoCollapse(autoCollapse);
    QSignalSpy clicked(&f.view, &NoteTreeView::noteClicked);
    f.click("k1");
    QVERIFY(f.view.isExpanded(f.node("k1")));
    f.click("k2");
    QVERIFY(f.view.isExpanded(f.node("k2")));
    QVERIFY(f.view.isExpanded(f.node("k1"))); // the parent of the new selection stays open
    f.click("k4");
    QCOMPARE(f.view.currentKey(), QStringLiteral("k4"));
    QVERIFY(f.view.isExpanded(f.node("k4")));
    // On: the branch selected before closes. Off: it stays open.
    QCOMPARE(f.view.isExpanded(f.node("k1")), !autoCollapse);
    QCOMPARE(f.view.isExpanded(f.node("k2")), !autoCollapse);
    QCOMPARE(clicked.count(), 3);
    QCOMPARE(clicked.last().at(0).toString(), QStringLiteral("k4"));
}

// The spy starts after the first click, so it counts only the click on the note that is already
// selected. That click still emits noteClicked once.
void TestNoteTreeView::clickOnSelectedNoteShowsItAgain()
{
    Fixture f;
    f.click("k4");
    QSignalSpy clicked(&f.view, &NoteTreeView::noteClicked);
    f.click("k4");
    QCOMPARE(clicked.count(), 1);
    QCOMPARE(clicked.at(0).at(0).toString(), QStringLiteral("k4"));
}

// k1 was expanded by the click, so the row below it is its child k2. A selection change made with
// the keyboard emits noteClicked exactly once.
void TestNoteTreeView::keyboardSelectionShowsNote()
{
    Fixture f;
    f.click("k1");
    QSignalSpy clicked(&f.view, &NoteTreeView::noteClicked);
    QTest::keyClick(&f.view, Qt::Key_Down);
    QCOMPARE(f.view.currentKey(), QStringLiteral("k2"));
    QCOMPARE(clicked.count(), 1);
    QCOMPARE(clicked.at(0).at(0).toString(), QStringLiteral("k2"));
}

// Auto-collapse is off and everything is expanded so that k3 (a1) is visible and can be clicked.
// Collapsing its ancestor k1 hides the selected row. The selection then moves up to k1, and k1 is
// announced once.
void TestNoteTreeView::collapseMovesSelectionUp()
{
    Fixture f;
    f.view.setAutoCollapse(false);
    f.view.expandAll();
    f.click("k3");
    QSignalSpy clicked(&f.view, &NoteTreeView::noteClicked);
    f.view.collapse(f.node("k1")); // as the branch button does
    QCOMPARE(f.view.currentKey(), QStringLiteral("k1"));
    QCOMPARE(clicked.count(), 1);
    QCOMPARE(clicked.at(0).at(0).toString(), QStringLiteral("k1"));
}

// expandAllNotes and collapseAllNotes are the command versions. After collapseAllNotes, every note
// with children is closed and the first root k1 is current. No noteClicked is emitted during it.
void TestNoteTreeView::collapseAllSelectsRoot()
{
    Fixture f;
    f.view.expandAllNotes();
    QVERIFY(f.view.isExpanded(f.node("k2")));
    f.view.selectQuietly(f.node("k3"));
    QSignalSpy clicked(&f.view, &NoteTreeView::noteClicked);
    f.view.collapseAllNotes();
    QCOMPARE(f.view.currentKey(), QStringLiteral("k1"));
    for (const char *key : {"k1", "k2", "k4"})
        QVERIFY2(!f.view.isExpanded(f.node(key)), key);
    QCOMPARE(clicked.count(), 0); // the command shows the note itself, once
}

// Neither a click below the notes nor Ctrl+click takes the highlight off the shown note, and
// F2 then still edits that note.
void TestNoteTreeView::clickOnEmptySpaceChangesNothing_data()
{
    // Each row names one of four inputs: a click below the last row, a double click there, a
    // Ctrl+click on the shown note, and Ctrl+Space.
    QTest::addColumn<QString>("gesture");
    QTest::newRow("click below the notes") << "empty";
    QTest::newRow("double click below the notes") << "empty double";
    QTest::newRow("Ctrl+click on the note") << "ctrl";
    QTest::newRow("Ctrl+Space") << "ctrl space";
}

// The point 5 pixels above the viewport's bottom lies below all five rows, which the indexAt check
// confirms. After each gesture k4 must be the only selected index and must still be expanded, and
// no command may have been requested, so a double click on empty space is not an Edit. The final
// F2 emits exactly one request, which shows that the current note survived the gesture.
void TestNoteTreeView::clickOnEmptySpaceChangesNothing()
{
    QFETCH(QString, gesture);
    Fixture f;
    f.click("k4");
    QVERIFY(f.view.isExpanded(f.node("k4")));
    QSignalSpy clicked(&f.view, &NoteTreeView::noteClicked);
    QSignalSpy requested(&f.view, &NoteTreeView::commandRequested);
    const QPoint below(150, f.view.viewport()->height() - 5);
    QVERIFY(!f.view.indexAt(below).isValid());
    if (gesture == QLatin1String("empty"))
        QTest::mouseClick(f.view.viewport(), Qt::LeftButton, {}, below);
    else if (gesture == QLatin1String("empty double"))
        QTest::mouseDClick(f.view.viewport(), Qt::LeftButton, {}, below);
    else if (gesture == QLatin1String("ctrl"))
        QTest::mouseClick(f.view.viewport(), Qt::LeftButton, Qt::ControlModifier, f.at("k4"));
    else
        QTest::keyClick(&f.view, Qt::Key_Space, Qt::ControlModifier);

    QCOMPARE(f.view.currentKey(), QStringLiteral("k4"));
    QCOMPARE(f.view.selectionModel()->selectedIndexes(), QModelIndexList{f.node("k4")});
    QVERIFY(f.view.isExpanded(f.node("k4")));
    QVERIFY(requested.isEmpty());
    // A Ctrl+click on the shown note is a click on it: it is shown again; nothing else is.
    for (const QList<QVariant> &signal : clicked)
        QCOMPARE(signal.at(0).toString(), QStringLiteral("k4"));
    QTest::keyClick(&f.view, Qt::Key_F2);
    QCOMPARE(requested.count(), 1);
    QCOMPARE(f.view.currentKey(), QStringLiteral("k4"));
}

// The branch arrow of the selected, expanded note collapses it (the release is no click that
// expands it again); a second click on the arrow expands it, and the note stays selected.
void TestNoteTreeView::branchArrowOfSelectedNote()
{
    // The arrow point lies half an indentation left of the item rectangle, in the row's branch
    // area. indexAt still reports k1 there, because the row spans it. Two clicks on k1's arrow
    // collapse it and then expand it again, with k1 current both times. The click on k4's arrow
    // only expands k4. requested stays empty through all of these clicks, including the double
    // click.
    Fixture f;
    f.click("k1");
    QVERIFY(f.view.isExpanded(f.node("k1")));
    const QRect item = f.view.visualRect(f.node("k1"));
    const QPoint arrow(item.left() - f.view.indentation() / 2, item.center().y());
    QVERIFY(!f.view.visualRect(f.node("k1")).contains(arrow));
    QCOMPARE(f.view.indexAt(arrow), f.node("k1"));

    QSignalSpy requested(&f.view, &NoteTreeView::commandRequested);
    QTest::mouseClick(f.view.viewport(), Qt::LeftButton, {}, arrow);
    QVERIFY(!f.view.isExpanded(f.node("k1")));
    QCOMPARE(f.view.currentKey(), QStringLiteral("k1"));
    QTest::mouseClick(f.view.viewport(), Qt::LeftButton, {}, arrow);
    QVERIFY(f.view.isExpanded(f.node("k1")));
    QCOMPARE(f.view.currentKey(), QStringLiteral("k1"));

    // The arrow of another note opens or closes that branch and selects nothing.
    const QRect other = f.view.visualRect(f.node("k4"));
    QTest::mouseClick(f.view.viewport(), Qt::LeftButton, {}, QPoint(other.left() - f.view.indentation() / 2, other.center().y()));
    QVERIFY(f.view.isExpanded(f.node("k4")));
    QCOMPARE(f.view.currentKey(), QStringLiteral("k1"));
    // A double click on an arrow is no Edit.
    QTest::mouseDClick(f.view.viewport(), Qt::LeftButton, {}, arrow);
    QVERIFY(requested.isEmpty());
}

// Collapsing a branch collapses the selected note as well, whether or not the branch holds
// it, and shows the selected note.
void TestNoteTreeView::collapseCollapsesSelectedNote()
{
    // With auto-collapse off, k4, k1 and k2 all stay expanded after their clicks. Collapsing k4, a
    // branch that does not hold the selected k2, also collapses k2 but leaves its parent k1 open.
    // k2 stays current and is shown once.
    Fixture f;
    f.view.setAutoCollapse(false);
    f.click("k4");
    f.click("k1");
    f.click("k2");
    QVERIFY(f.view.isExpanded(f.node("k2")));
    QVERIFY(f.view.isExpanded(f.node("k4")));
    QSignalSpy clicked(&f.view, &NoteTreeView::noteClicked);
    f.view.collapse(f.node("k4")); // as the branch arrow does
    QVERIFY(!f.view.isExpanded(f.node("k4")));
    QVERIFY(!f.view.isExpanded(f.node("k2")));
    QVERIFY(f.view.isExpanded(f.node("k1")));
    QCOMPARE(f.view.currentKey(), QStringLiteral("k2"));
    QCOMPARE(clicked.count(), 1);
    QCOMPARE(clicked.at(0).at(0).toString(), QStringLiteral("k2"));
}

// Keys, modifiers and commands are stored as ints so they fit a test column; -1 stands for no
// command. The keypad modifier sets keypad +/- (expand and collapse all) apart from the main +/-,
// which map to nothing. Ctrl+Up still maps to MoveUp with the keypad modifier, but adding Shift or
// Alt to it maps to nothing.
void TestNoteTreeView::keyCommands_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<int>("command"); // -1: none

    const int ctrl = int(Qt::ControlModifier);
    const int keypad = int(Qt::KeypadModifier);
    QTest::newRow("Delete") << int(Qt::Key_Delete) << 0 << int(CommandId::RemoveNote);
    QTest::newRow("Enter") << int(Qt::Key_Return) << 0 << int(CommandId::EditNote);
    QTest::newRow("keypad Enter") << int(Qt::Key_Enter) << keypad << int(CommandId::EditNote);
    QTest::newRow("F2") << int(Qt::Key_F2) << 0 << int(CommandId::EditNote);
    QTest::newRow("Ctrl+Up") << int(Qt::Key_Up) << ctrl << int(CommandId::MoveUp);
    QTest::newRow("Ctrl+Down") << int(Qt::Key_Down) << ctrl << int(CommandId::MoveDown);
    QTest::newRow("Ctrl+keypad Up") << int(Qt::Key_Up) << (ctrl | keypad) << int(CommandId::MoveUp);
    QTest::newRow("Ctrl+Shift+Up") << int(Qt::Key_Up) << (ctrl | int(Qt::ShiftModifier)) << -1;
    QTest::newRow("Ctrl+Alt+Down") << int(Qt::Key_Down) << (ctrl | int(Qt::AltModifier)) << -1;
    QTest::newRow("Up") << int(Qt::Key_Up) << 0 << -1;
    QTest::newRow("keypad +") << int(Qt::Key_Plus) << keypad << int(CommandId::ExpandAll);
    QTest::newRow("keypad -") << int(Qt::Key_Minus) << keypad << int(CommandId::CollapseAll);
    QTest::newRow("main +") << int(Qt::Key_Plus) << 0 << -1;
    QTest::newRow("main -") << int(Qt::Key_Minus) << 0 << -1;
}

// keyCommand is static and returns an optional-like value: it is tested for presence and then
// dereferenced, so no view is needed.
void TestNoteTreeView::keyCommands()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(int, command);
    const auto found = NoteTreeView::keyCommand(key, Qt::KeyboardModifiers(modifiers));
    QCOMPARE(found ? int(*found) : -1, command);
}

// Ctrl+Shift+Up maps to no command, so only F2 and Ctrl+Up reach commandRequested, in the order
// they were typed.
void TestNoteTreeView::keysReachTheWindow()
{
    Fixture f;
    f.click("k4");
    QSignalSpy requested(&f.view, &NoteTreeView::commandRequested);
    QTest::keyClick(&f.view, Qt::Key_Up, Qt::ControlModifier | Qt::ShiftModifier);
    QTest::keyClick(&f.view, Qt::Key_F2);
    QTest::keyClick(&f.view, Qt::Key_Up, Qt::ControlModifier);
    QCOMPARE(requested.count(), 2);
    QCOMPARE(requested.at(0).at(0).value<CommandId>(), CommandId::EditNote);
    QCOMPARE(requested.at(1).at(0).value<CommandId>(), CommandId::MoveUp);
}

// The point (150, 290) is near the bottom of the 300-pixel view, below the five rows, so the first
// right click hits empty space.
void TestNoteTreeView::rightClick()
{
    Fixture f;
    f.click("k1");
    QSignalSpy menu(&f.view, &NoteTreeView::contextMenuRequested);
    QSignalSpy clicked(&f.view, &NoteTreeView::noteClicked);

    // On empty space: the menu opens, the selection stays.
    QTest::mouseClick(f.view.viewport(), Qt::RightButton, {}, QPoint(150, 290));
    QCOMPARE(menu.count(), 1);
    QCOMPARE(f.view.currentKey(), QStringLiteral("k1"));
    QCOMPARE(clicked.count(), 0);

    // On another note: it is selected and shown before the menu opens.
    QObject::connect(&f.view, &NoteTreeView::contextMenuRequested, &f.view,
                     [&] { QCOMPARE(clicked.count(), 1); });
    f.click("k4", Qt::RightButton);
    QCOMPARE(f.view.currentKey(), QStringLiteral("k4"));
    QCOMPARE(clicked.count(), 1);
    QCOMPARE(menu.count(), 2);
    // A right click on a note also makes it the drag source.
    QCOMPARE(f.view.dragSourceKey(), QStringLiteral("k4"));
}

void TestNoteTreeView::doubleClickAsksForEdit()
{
    Fixture f;
    f.click("k4");
    QSignalSpy requested(&f.view, &NoteTreeView::commandRequested);
    QTest::mouseDClick(f.view.viewport(), Qt::LeftButton, {}, f.at("k4"));
    QCOMPARE(requested.count(), 1);
    QCOMPARE(requested.at(0).at(0).value<CommandId>(), CommandId::EditNote);
}

// QTEST_MAIN creates a full application object, which the shown widgets need.
QTEST_MAIN(TestNoteTreeView)
#include "tst_notetreeview.moc"
