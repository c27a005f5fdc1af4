// SPDX-License-Identifier: GPL-3.0-or-later
// Drag and drop in the tree on a real X server, driven by xdotool: drops on a note and on
// empty space move the note; a drag cancelled with Escape, released outside the tree or
// dropped onto the note's own subtree moves nothing.
#include "settings/settings.h"
#include "settings/settingsstore.h"
#include "storage/collection.h"
#include "tree/notetreemodel.h"
#include "tree/notetreeview.h"
#include "tree/treecommands.h"

#include "scriptedprompts.h"

#include <QHBoxLayout>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>

namespace {

// k1 { k2 }, k3, k4
struct Fixture
{
    // Declared first because members are built in declaration order, and the collection and
    // settings members below take their file paths from this directory.
    QTemporaryDir dir;
    NoteTreeModel tree;
    // Built after the tree because it is handed the model; its file lives inside the temporary
    // directory.
    Collection unopened{dir.filePath(QStringLiteral("curdb.tmp")), tree}; // the model alone
    SettingsStore store{dir.filePath(QStringLiteral("settings.ini"))};
    Settings settings{store};
    QWidget window;
    // Created with new because the layout built in the constructor reparents the view and the text
    // edit to the window, which then deletes them.
    NoteTreeView *view = new NoteTreeView;
    QTextEdit *text = new QTextEdit;
    ScriptedPrompts prompts;
    // Declared last so that the collection, model, view, settings and prompts it is handed already
    // exist.
    TreeCommands commands{unopened, tree, *view, settings, prompts, &window};

    Fixture()
    {
        const QModelIndex k1 = tree.addNode({}, -1, QStringLiteral("k1"), QStringLiteral("one"), 1);
        tree.addNode(k1, -1, QStringLiteral("k2"), QStringLiteral("two"), 1);
        tree.addNode({}, -1, QStringLiteral("k3"), QStringLiteral("three"), 1);
        tree.addNode({}, -1, QStringLiteral("k4"), QStringLiteral("four"), 1);
        view->setNoteModel(&tree);
        // Auto-collapse is turned off and every row expanded so that the child k2 stays visible
        // and has a real rectangle for global() to aim at.
        view->setAutoCollapse(false);
        view->expandAll();
        auto *layout = new QHBoxLayout(&window);
        layout->addWidget(view);
        layout->addWidget(text);
        window.resize(500, 300);
        // The window is placed, shown and activated because xdotool moves the real pointer in
        // screen coordinates, and each test waits for it to become active before dragging.
        window.move(100, 100);
        window.show();
        window.activateWindow();
    }

    // Takes the centre of the row's rectangle in viewport coordinates and maps it to screen
    // coordinates, which is what xdotool needs.
    QPoint global(const char *key) const
    {
        return view->viewport()->mapToGlobal(view->visualRect(tree.indexOfKey(QString::fromLatin1(key))).center());
    }
    // Picks a point halfway across and 10 pixels above the viewport's bottom edge, meant to fall
    // below the four rows so that the drop lands on no note.
    QPoint emptySpace() const { return view->viewport()->mapToGlobal(QPoint(view->viewport()->width() / 2, view->viewport()->height() - 10)); }
    QString parentOf(const char *key) const { return tree.key(tree.indexOfKey(QString::fromLatin1(key)).parent()); }
    // Lists the top-level keys in row order, so the tests can check both which notes are roots and
    // their order.
    QStringList roots() const
    {
        QStringList keys;
        for (int r = 0; r < tree.rowCount(); ++r)
            keys << tree.key(tree.index(r, 0));
        return keys;
    }
};

QStringList moveTo(const QPoint &p)
{
    // After each move xdotool sleeps 0.2 seconds so that the application can handle the move
    // before the next command.
    return {QStringLiteral("mousemove"), QString::number(p.x()), QString::number(p.y()), QStringLiteral("sleep"), QStringLiteral("0.2")};
}

// Presses on `from`, drags over `steps` and then runs `end` (e.g. mouseup).
bool drag(const QPoint &from, const QList<QPoint> &steps, const QStringList &end)
{
    QStringList args = moveTo(from);
    args << QStringLiteral("mousedown") << QStringLiteral("1");
    // The two short moves of 12 and 20 pixels below the press point give the view pointer movement
    // after the press, so the drag starts before the pointer reaches the first step.
    args << moveTo(from + QPoint(0, 12)) << moveTo(from + QPoint(0, 20));
    for (const QPoint &p : steps)
        args << moveTo(p) << moveTo(p + QPoint(1, 0));
    args << end;
    QProcess xdotool;
    xdotool.start(QStringLiteral("xdotool"), args);
    if (!xdotool.waitForStarted())
        return false;
    // The drag runs its own event loop; keep ours turning until xdotool is done.
    QElapsedTimer timer;
    timer.start();
    // Waits at most 15 seconds, turning the event loop every 50 ms.
    while (xdotool.state() != QProcess::NotRunning && timer.elapsed() < 15000)
        QTest::qWait(50);
    // A further 300 ms lets the application finish handling the drop before the caller inspects
    // the tree.
    QTest::qWait(300);
    // Fails the test unless xdotool ended normally with exit code 0.
    return xdotool.exitStatus() == QProcess::NormalExit && xdotool.exitCode() == 0;
}

const QStringList Release{QStringLiteral("mouseup"), QStringLiteral("1")};

} // namespace

class TestTreeDrag : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void dropOnNote();
    void dropOnEmptySpace();
    void dropOnOwnChild();
    void escapeCancels();
    void releaseOutsideTree();
};

void TestTreeDrag::initTestCase()
{
    // Without xdotool nothing can drive the pointer, so every test in the class is skipped.
    if (QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty())
        QSKIP("xdotool is needed");
}

void TestTreeDrag::dropOnNote()
{
    Fixture f;
    QVERIFY(QTest::qWaitForWindowActive(&f.window));
    QVERIFY(drag(f.global("k3"), {f.global("k1")}, Release));
    QCOMPARE(f.parentOf("k3"), QStringLiteral("k1"));
    QCOMPARE(f.view->currentKey(), QStringLiteral("k3"));
}

void TestTreeDrag::dropOnEmptySpace()
{
    Fixture f;
    QVERIFY(QTest::qWaitForWindowActive(&f.window));
    QVERIFY(drag(f.global("k2"), {f.emptySpace()}, Release));
    // The child k2, dropped on empty space, leaves k1 and becomes the last root: k1, k3, k4, k2.
    QCOMPARE(f.roots(), (QStringList{"k1", "k3", "k4", "k2"}));
}

void TestTreeDrag::dropOnOwnChild()
{
    Fixture f;
    QVERIFY(QTest::qWaitForWindowActive(&f.window));
    // Drags k1 onto its own child k2; both checks show that nothing moved.
    QVERIFY(drag(f.global("k1"), {f.global("k2")}, Release));
    QCOMPARE(f.roots(), (QStringList{"k1", "k3", "k4"}));
    QCOMPARE(f.parentOf("k2"), QStringLiteral("k1"));
}

void TestTreeDrag::escapeCancels()
{
    Fixture f;
    QVERIFY(QTest::qWaitForWindowActive(&f.window));
    QVERIFY(drag(f.global("k3"), {f.global("k1")},
                 {QStringLiteral("key"), QStringLiteral("Escape"), QStringLiteral("sleep"), QStringLiteral("0.2"),
                  QStringLiteral("mouseup"), QStringLiteral("1")}));
    QCOMPARE(f.roots(), (QStringList{"k1", "k3", "k4"}));
    // After the cancel, no note remains marked as the drop target.
    QVERIFY(f.view->dropTargetKey().isEmpty());
}

void TestTreeDrag::releaseOutsideTree()
{
    Fixture f;
    QVERIFY(QTest::qWaitForWindowActive(&f.window));
    const QPoint inText = f.text->mapToGlobal(f.text->rect().center());
    // The pointer passes over k1 before reaching the text edit, so it is over a possible target
    // before it leaves the tree.
    QVERIFY(drag(f.global("k3"), {f.global("k1"), inText}, Release));
    QCOMPARE(f.roots(), (QStringList{"k1", "k3", "k4"}));
    // Releasing over the text edit inserts nothing into it.
    QCOMPARE(f.text->toPlainText(), QString());
}

QTEST_MAIN(TestTreeDrag)
#include "tst_treedrag_x11.moc"
