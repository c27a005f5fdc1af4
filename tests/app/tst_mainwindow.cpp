// SPDX-License-Identifier: GPL-3.0-or-later
// The main window as a real widget over a real collection: command state, menus, toolbar,
// tree keys, close and Esc, the splitter and the stored placement.
#include "app/mainwindow.h"

#include "app/commandstate.h"
#include "common/commandregistry.h"
#include "desktop/menuicons.h"
#include "editor/mainlayout.h"
#include "settings/settings.h"
#include "settings/settingsstore.h"
#include "storage/collection.h"
#include "storage/collectioncommands.h"
#include "storage/recentlist.h"
#include "tree/addeditnotedialog.h"
#include "tree/notetreemodel.h"
#include "tree/notetreeview.h"
#include "tree/treecommands.h"
#include "ui/iconbutton.h"

#include "scriptedprompts.h"

#include <QAction>
#include <QFile>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>

#include <algorithm>

namespace {

// A settings file of its own, read and written as "Section/Key".
struct FileSettings
{
    QTemporaryDir dir;
    SettingsStore store{dir.filePath(QStringLiteral("settings.ini"))};
    Settings settings{store};

    QString value(const QString &sectionKey) const
    {
        return store.read(sectionKey.section(QLatin1Char('/'), 0, 0), sectionKey.section(QLatin1Char('/'), 1));
    }
    void set(const QString &sectionKey, const QString &v)
    {
        QVERIFY(store.write(sectionKey.section(QLatin1Char('/'), 0, 0), sectionKey.section(QLatin1Char('/'), 1), v).ok());
    }
};

// The members are built in the order they are declared, so the tree exists before the collection
// and the window that take it, and the window exists before the tree commands that take its tree
// view; reordering them would hand out references to unbuilt objects.
struct Fixture
{
    // A directory of its own for the collection file, apart from the one that holds the settings
    // file.
    QTemporaryDir dir;
    FileSettings settings;
    NoteTreeModel tree;
    Collection collection{dir.filePath(QStringLiteral("curdb.tmp")), tree};
    RecentList recent{settings.settings};
    MainWindow window{tree, settings.settings};
    ScriptedPrompts prompts;
    ProgramPhase phase;
    TreeCommands commands{collection, tree, *window.treeView(), settings.settings, prompts, &window};
    CollectionCommands collectionCommands{collection, settings.settings, recent, prompts, phase};
    // The keys passed by each currentNoteChanged signal, in order, so a test can read the last
    // note shown.
    QStringList shown;

    Fixture()
    {
        // Any question the commands ask (for example, confirming a removal) is answered Yes unless
        // a test scripts another answer.
        prompts.otherwise = Prompts::Answer::Yes;
        {
            // The owners bind their commands as the application does; Exit is its own.
            CommandRegistry::Batch binding(window.commands());
            // Both owners and the Exit availability are set while the Batch is alive; its scope
            // ends at the closing brace, before the window is attached to the tree commands.
            commands.bind(window.commands());
            collectionCommands.bind(window.commands());
            window.commands().setAvailable(CommandId::Exit, true);
        }
        window.attachTreeCommands(commands);
        QObject::connect(&window, &MainWindow::currentNoteChanged, &window, [this](const QString &k) { shown << k; });
        // Opening with an empty path gives a collection whose single root has the key "k1", which
        // the tests below rely on.
        collection.open(QString(), false);
    }

    NoteTreeView *view() const { return window.treeView(); }
    QAction *action(CommandId id) { return window.commands().action(id); }
    QModelIndex node(const QString &key) const { return tree.indexOfKey(key); }
    // Adds a note under parentKey, or as a new root when parentKey is empty, and returns the new
    // note's key read back from the model.
    QString add(const QString &parentKey, const QString &name)
    {
        return tree.key(commands.addNote(parentKey.isEmpty() ? QModelIndex() : node(parentKey), name, 1, std::nullopt));
    }
    // Selects through selectQuietly, the same call the tests use to set up a selection without
    // clicking.
    void select(const QString &key) { view()->selectQuietly(node(key)); }
};

// Lists a menu's entries as their texts, with "-" for each separator, so a whole menu can be
// compared with one literal list.
QStringList captions(QMenu *menu)
{
    QStringList out;
    for (QAction *a : menu->actions())
        out << (a->isSeparator() ? QStringLiteral("-") : a->text());
    return out;
}

// Matches the caption exactly, mnemonic ampersand included ("&File", not "File"); returns null
// when no top-level menu has it.
QMenu *menuNamed(QMenuBar *bar, const QString &caption)
{
    for (QAction *a : bar->actions()) {
        if (a->text() == caption)
            return a->menu();
    }
    return nullptr;
}

// Builds the event by hand so that local and global positions agree; a press or move carries the
// left button as held, while a release carries no held buttons.
void sendMouse(QWidget *w, QEvent::Type type, QPoint pos)
{
    QMouseEvent e(type, pos, w->mapToGlobal(pos), Qt::LeftButton,
                  type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &e);
}

// Presses at (2, 10) inside the splitter bar, moves dx pixels sideways and releases there, all in
// the bar's own coordinates; a negative dx drags towards the tree.
void dragSplitter(MainLayout *layout, int dx)
{
    QWidget *bar = layout->splitter();
    sendMouse(bar, QEvent::MouseButtonPress, QPoint(2, 10));
    sendMouse(bar, QEvent::MouseMove, QPoint(2 + dx, 10));
    sendMouse(bar, QEvent::MouseButtonRelease, QPoint(2 + dx, 10));
}

} // namespace

class TestMainWindow : public QObject
{
    Q_OBJECT
private slots:
    void commandState_data();
    void commandState();
    void findCommandsFollowText();
    void treeKeysRunEnabledCommands();
    void doubleClickEditsSelectedNote();
    void clickShowsNote();
    void menus();
    void menusGrowWithAvailableCommands();
    void toolbar();
    void toolbarPassesFocusOn();
    void rightClickOpensTreeMenu();
    void closeEscAndAltF4();
    void splitterLimits();
    void narrowWindowNarrowsTree();
    void placement_data();
    void placement();
    void placementSaved();
    void menuIcons();
};

void TestMainWindow::commandState_data()
{
    // One root (k1) always exists; each further root is added under the empty parent key.
    QTest::addColumn<int>("roots");     // number of roots (k1 and added ones)
    // With -2 a child is added to k1 and k1 is then removed, which leaves the tree empty; with -1
    // the selection is cleared.
    QTest::addColumn<int>("selectRow"); // -1: nothing selected; -2: empty tree
    QTest::addColumn<bool>("nodeCommands");
    QTest::addColumn<bool>("up");
    QTest::addColumn<bool>("down");

    QTest::newRow("empty tree") << 1 << -2 << false << false << false;
    // With no selection, every command tied to one note is off, while Add Root Note stays on.
    QTest::newRow("nothing selected") << 3 << -1 << false << false << false;
    QTest::newRow("single root") << 1 << 0 << true << false << false;
    // Move Up needs a sibling above and Move Down one below: row 0 of 3 can only go down, row 2
    // only up, row 1 both ways.
    QTest::newRow("first of three") << 3 << 0 << true << false << true;
    QTest::newRow("middle of three") << 3 << 1 << true << true << true;
    QTest::newRow("last of three") << 3 << 2 << true << true << false;
}

void TestMainWindow::commandState()
{
    QFETCH(int, roots);
    QFETCH(int, selectRow);
    QFETCH(bool, nodeCommands);
    QFETCH(bool, up);
    QFETCH(bool, down);

    Fixture f;
    for (int i = 1; i < roots; ++i)
        f.add(QString(), QStringLiteral("root"));
    // Removing k1 also removes its child, so the tree ends with no notes at all.
    if (selectRow == -2) {
        // Remove the root that holds every note.
        f.add(QStringLiteral("k1"), QStringLiteral("child"));
        f.view()->selectQuietly(f.node(QStringLiteral("k1")));
        f.commands.removeNote();
        QVERIFY(f.tree.isEmpty());
    } else if (selectRow >= 0) {
        f.select(f.tree.key(f.tree.index(selectRow, 0)));
    } else {
        f.view()->selectQuietly({});
    }

    // Adding a root never depends on the selection, so it is checked outside the data table.
    QVERIFY(f.action(CommandId::AddRootNote)->isEnabled());
    QVERIFY(f.window.toolbarButton(QStringLiteral("ROOTLISTPLUS"))->isEnabled());
    for (CommandId id : {CommandId::AddChildNote, CommandId::EditNote, CommandId::RemoveNote,
                         CommandId::ExpandAll, CommandId::CollapseAll, CommandId::ExportNote, CommandId::ImportNote})
        QCOMPARE(f.action(id)->isEnabled(), nodeCommands);
    // These toolbar tags belong to the same commands as the list above, one for one and in the
    // same order, so each button follows the enabled state of its action.
    for (const char *tag : {"CHILDLISTPLUS", "ITEMEDIT", "ITEMREMOVE", "TVEXPAND", "TVCOLLAPSE", "SAVETHISDOCAS",
                            "OPENTHISNOTEFROMFILE"})
        QCOMPARE(f.window.toolbarButton(QLatin1String(tag))->isEnabled(), nodeCommands);
    // Print & Export says itself when there is nothing to export.
    QVERIFY(f.action(CommandId::PrintExport)->isEnabled());
    QCOMPARE(f.action(CommandId::MoveUp)->isEnabled(), up);
    QCOMPARE(f.action(CommandId::MoveDown)->isEnabled(), down);
    QCOMPARE(f.window.toolbarButton(QStringLiteral("ITEMUP"))->isEnabled(), up);
    QCOMPARE(f.window.toolbarButton(QStringLiteral("ITEMDOWN"))->isEnabled(), down);
}

void TestMainWindow::findCommandsFollowText()
{
    Fixture f;
    f.window.show();
    // An empty text area leaves Find, Find & Replace and the Search button all off.
    QVERIFY(!f.action(CommandId::Find)->isEnabled());
    QVERIFY(!f.action(CommandId::FindReplace)->isEnabled());
    QVERIFY(!f.window.toolbarButton(QStringLiteral("FIND"))->isEnabled());
    // One typed character is enough to turn the find commands on.
    QTest::keyClick(f.window.textArea(), Qt::Key_A);
    QVERIFY(f.action(CommandId::Find)->isEnabled());
    QVERIFY(f.action(CommandId::FindReplace)->isEnabled());
    QVERIFY(f.window.toolbarButton(QStringLiteral("FIND"))->isEnabled());

    // A replaced text area is followed as well.
    auto *box = new QTextEdit;
    // After the swap, the empty new box turns Find off again, and its own text turns it back on;
    // text in the old area no longer counts.
    f.window.setTextArea(box);
    QVERIFY(!f.action(CommandId::Find)->isEnabled());
    box->setPlainText(QStringLiteral("x"));
    QVERIFY(f.action(CommandId::Find)->isEnabled());
}

void TestMainWindow::treeKeysRunEnabledCommands()
{
    Fixture f;
    const QString b = f.add(QString(), QStringLiteral("B"));
    const QString c = f.add(QString(), QStringLiteral("C"));
    f.window.show();
    f.window.activateWindow();
    // Keys reach the tree's shortcuts only while the window is active, so the test waits for that
    // first.
    QVERIFY(QTest::qWaitForWindowActive(&f.window));
    f.select(b);
    // Roots start as k1, B, C in the order they were added.
    const QStringList before{QStringLiteral("k1"), b, c};
    const auto roots = [&] {
        QStringList keys;
        for (int r = 0; r < f.tree.rowCount(); ++r)
            keys << f.tree.key(f.tree.index(r, 0));
        return keys;
    };

    // Ctrl+Shift+Up moves nothing and leaves the current note as it was, so only Ctrl without
    // Shift reaches Move Up.
    QTest::keyClick(f.view(), Qt::Key_Up, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(roots(), before);
    QCOMPARE(f.view()->currentKey(), b);
    // B at row 1 moves up to row 0 and stays current.
    QTest::keyClick(f.view(), Qt::Key_Up, Qt::ControlModifier);
    QCOMPARE(roots(), (QStringList{b, QStringLiteral("k1"), c}));
    QCOMPARE(f.view()->currentKey(), b);
    // B is now the first root, so Move Up is off and a second Ctrl+Up must change nothing.
    QVERIFY(!f.action(CommandId::MoveUp)->isEnabled());
    QTest::keyClick(f.view(), Qt::Key_Up, Qt::ControlModifier); // disabled: nothing
    QCOMPARE(roots(), (QStringList{b, QStringLiteral("k1"), c}));
    // The menu shortcut reaches the same command.
    QTest::keyClick(f.view(), Qt::Key_W, Qt::ControlModifier);
    QCOMPARE(roots(), (QStringList{QStringLiteral("k1"), b, c}));
}

void TestMainWindow::doubleClickEditsSelectedNote()
{
    Fixture f;
    const QString b = f.add(QString(), QStringLiteral("Bee"));
    f.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f.window));
    QString editedName;
    // The runner stands in for showing the dialog; it keeps the name an Edit dialog opens with and
    // returns false.
    f.commands.setDialogRunner([&](AddEditNoteDialog &d) {
        if (d.mode() == AddEditNoteDialog::Mode::Edit)
            editedName = d.name();
        return false;
    });
    const QPoint at = f.view()->visualRect(f.node(b)).center();
    // The single click makes Bee current, then the double click on the same place asks to edit it.
    QTest::mouseClick(f.view()->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(f.view()->viewport(), Qt::LeftButton, {}, at);
    QCOMPARE(editedName, QStringLiteral("Bee"));
}

void TestMainWindow::clickShowsNote()
{
    Fixture f;
    const QString b = f.add(QString(), QStringLiteral("B"));
    f.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f.window));
    QTest::mouseClick(f.view()->viewport(), Qt::LeftButton, {}, f.view()->visualRect(f.node(b)).center());
    // A click makes the clicked note current and sends its key through currentNoteChanged.
    QCOMPARE(f.shown.last(), b);
    // B is the second root, so there is a root above it and Move Up turns on.
    QVERIFY(f.action(CommandId::MoveUp)->isEnabled());
    f.action(CommandId::CollapseAll)->trigger();
    // Collapsing every branch keeps B, a root, as the note shown.
    QCOMPARE(f.shown.last(), b);
}

void TestMainWindow::menus()
{
    Fixture f;
    QMenuBar *bar = f.window.menuBar();
    QStringList top;
    for (QAction *a : bar->actions())
        top << a->text();
    // With only the default commands available, the bar holds just File and Tree.
    QCOMPARE(top, (QStringList{QStringLiteral("&File"), QStringLiteral("&Tree")}));

    QCOMPARE(captions(menuNamed(bar, QStringLiteral("&File"))),
             (QStringList{"&New Collection", "&Open Collection", "&Save Collection", "&Save Collcetion As..", "-",
                          "&Recent Projects", "&Set This Collection Default", "-", "E&xit"}));
    QCOMPARE(captions(f.window.treeMenu()),
             (QStringList{"&Add Root Note", "&Add Child Note", "-", "&Edit Note Name && Icon", "&Remove Note", "-",
                          "&Move Up", "&Move Down", "-", "&Collapse All", "&Expand All"}));

    // Shortcuts are compared as PortableText, which spells them the same on every platform.
    const QList<QPair<CommandId, QString>> shortcuts{
        {CommandId::OpenCollection, "Ctrl+O"}, {CommandId::SaveCollection, "Ctrl+S"},
        {CommandId::AddRootNote, "Ctrl+N"},    {CommandId::AddChildNote, "Ctrl+M"},
        {CommandId::MoveUp, "Ctrl+Q"},         {CommandId::MoveDown, "Ctrl+W"},
        {CommandId::PrintExport, "Ctrl+P"},    {CommandId::Settings, "Ctrl+E"},
        {CommandId::FindNext, "F3"},           {CommandId::Help, "F1"},
    };
    for (const auto &[id, keys] : shortcuts)
        QCOMPARE(f.action(id)->shortcut().toString(QKeySequence::PortableText), keys);
    // New Collection has a menu entry but no shortcut.
    QVERIFY(f.action(CommandId::NewCollection)->shortcut().isEmpty());

    QMenu *recent = f.window.recentMenu();
    QCOMPARE(recent->title(), QStringLiteral("&Recent Projects"));
    // The recent menu holds ten slots from the start; with no recent collections each one reads
    // "(none)" and is disabled.
    QCOMPARE(recent->actions().size(), 10);
    for (QAction *a : recent->actions()) {
        QCOMPARE(a->text(), QStringLiteral("(none)"));
        QVERIFY(!a->isEnabled());
    }
    // The menu's first slot is the registry's own recent action 0, not a copy.
    QCOMPARE(recent->actions().first(), f.window.commands().recentAction(0));
}

void TestMainWindow::menusGrowWithAvailableCommands()
{
    Fixture f;
    CommandRegistry &commands = f.window.commands();
    // Making a command available adds its menu entry and toolbar button without rebuilding the
    // window.
    commands.setAvailable(CommandId::Settings, true);
    commands.setAvailable(CommandId::Bold, true);
    QMenuBar *bar = f.window.menuBar();
    // Skipping the first seven entries starts the list at the separator after Set This Collection
    // Default; Settings then gets its own group before Exit.
    QCOMPARE(captions(menuNamed(bar, QStringLiteral("&File"))).mid(7),
             (QStringList{"-", "&Settings..", "-", "E&xit"}));
    QStringList top;
    for (QAction *a : bar->actions())
        top << a->text();
    // Bold being available brings a whole Format menu, placed after Tree.
    QCOMPARE(top, (QStringList{"&File", "&Tree", "F&ormat"}));
    QVERIFY(f.window.toolbarButton(QStringLiteral("SETTINGS"))->isVisibleTo(&f.window));
    // Help is still unavailable, so its button stays hidden.
    QVERIFY(!f.window.toolbarButton(QStringLiteral("HELP"))->isVisibleTo(&f.window));
    // The tree menu is still the one the right click opens.
    QCOMPARE(f.window.treeMenu()->title(), QStringLiteral("&Tree"));
}

void TestMainWindow::toolbar()
{
    Fixture f;
    // Position, tag and tooltip of one button, kept together so all three can be sorted at once.
    struct Seen
    {
        QRect rect;
        QString tag;
        QString tip;
    };
    QList<Seen> seen;
    for (IconButton *b : f.window.findChildren<IconButton *>())
        seen << Seen{b->geometry(), b->tag(), b->toolTip()};
    // Sorting by top, then left, puts the buttons in reading order row by row, whatever order
    // findChildren returned them in.
    std::sort(seen.begin(), seen.end(), [](const Seen &a, const Seen &b) {
        return std::make_pair(a.rect.top(), a.rect.left()) < std::make_pair(b.rect.top(), b.rect.left());
    });
    QStringList tags, tips;
    for (const Seen &s : seen) {
        tags << s.tag;
        tips << s.tip;
    }
    // The tag list and the tooltip list below match position by position.
    QCOMPARE(tags, (QStringList{"NEW", "OPENFILE", "SAVEFILE", "FIND", "PRINT", "OPENTHISNOTEFROMFILE", "SAVETHISDOCAS",
                                "SETTINGS", "HELP", "ROOTLISTPLUS", "CHILDLISTPLUS", "TVEXPAND", "TVCOLLAPSE", "ITEMUP",
                                "ITEMDOWN", "ITEMEDIT", "ITEMREMOVE"}));
    QCOMPARE(tips, (QStringList{"New Database", "Open Database", "Save Database", "Search", "Print & Export",
                                "Load This Note From File", "Save This Note To File", "Settings", "Help",
                                "Add Root Note", "Add Child Note", "Expand Tree", "Collapse Tree", "Move Up",
                                "Move Down", "Edit Note", "Delete Note"}));
    // Commands not built yet keep their place but are not shown.
    QVERIFY(f.window.toolbarButton(QStringLiteral("NEW"))->isVisibleTo(&f.window));
    // Print & Export is not among the default available commands, so its button is hidden even
    // though its place is kept.
    QVERIFY(!f.window.toolbarButton(QStringLiteral("PRINT"))->isVisibleTo(&f.window));

    // A button runs its command.
    QSignalSpy added(&f.tree, &NoteTreeModel::treeEdited);
    // The runner accepts the Add dialog without showing it.
    f.commands.setDialogRunner([](AddEditNoteDialog &) { return true; });
    f.window.toolbarButton(QStringLiteral("ROOTLISTPLUS"))->click();
    // k1 and the new root make two notes.
    QCOMPARE(f.tree.count(), 2);
}

void TestMainWindow::toolbarPassesFocusOn()
{
    Fixture f;
    // Focus is set before showing, so the text area is the first focus owner and the tree has
    // never held focus.
    f.window.textArea()->setFocus();
    f.window.show();
    f.window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&f.window));
    QVERIFY(!f.view()->hadFocus());
    IconButton *button = f.window.toolbarButton(QStringLiteral("ROOTLISTPLUS"));
    button->setFocus(Qt::TabFocusReason);
    // A button given Tab focus passes it on: to the text area while the tree has never had focus.
    QCOMPARE(QApplication::focusWidget(), f.window.textArea()); // the tree never had it
    f.view()->setFocus(Qt::OtherFocusReason);
    f.window.textArea()->setFocus(Qt::OtherFocusReason);
    button->setFocus(Qt::TabFocusReason);
    // Once the tree has held focus, even if the text area took it afterwards, the button passes
    // focus to the tree.
    QCOMPARE(QApplication::focusWidget(), f.view());
}

void TestMainWindow::rightClickOpensTreeMenu()
{
    Fixture f;
    f.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f.window));
    // A right click on k1 makes k1 current and opens the tree menu; QTRY waits for the menu to
    // appear.
    QTest::mouseClick(f.view()->viewport(), Qt::RightButton, {}, f.view()->visualRect(f.node("k1")).center());
    QTRY_VERIFY(f.window.treeMenu()->isVisible());
    QCOMPARE(f.view()->currentKey(), QStringLiteral("k1"));
    // Closed by hand so the popup does not outlive the fixture.
    f.window.treeMenu()->close();
}

void TestMainWindow::closeEscAndAltF4()
{
    Fixture f;
    f.window.show();
    f.window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&f.window));
    QSignalSpy close(&f.window, &MainWindow::closeRequested);
    QSignalSpy exit(&f.window, &MainWindow::exitRequested);
    QSignalSpy minimize(&f.window, &MainWindow::minimizeRequested);
    // While closing is not allowed, close() is refused and only emits closeRequested; the window
    // stays shown.
    QVERIFY(!f.window.close());
    QCOMPARE(close.count(), 1);
    QVERIFY(f.window.isVisible());
    // Alt+F4 is taken as Exit, which is a signal of its own apart from closeRequested.
    QTest::keyClick(f.view(), Qt::Key_F4, Qt::AltModifier);
    QCOMPARE(exit.count(), 1);
    // Esc asks for the window to be minimised; where it goes is the application's choice.
    QTest::keyClick(f.view(), Qt::Key_Escape);
    QCOMPARE(minimize.count(), 1);
    // Once allowed, close() succeeds.
    f.window.setClosingAllowed(true);
    QVERIFY(f.window.close());
}

void TestMainWindow::splitterLimits()
{
    Fixture f;
    f.window.resize(900, 600);
    f.window.show();
    MainLayout *layout = f.window.mainLayout();
    // The tree starts 203 pixels wide in a 900 x 600 window.
    QCOMPARE(layout->treeWidth(), 203);

    // Dragging 500 pixels left stops at the minimum of 202, and the stored width is 202.
    dragSplitter(layout, -500);
    QCOMPARE(layout->treeWidth(), MainLayout::MinTreeWidth);
    // The text area begins 7 pixels after the tree's right edge and the splitter 1 pixel after it.
    QCOMPARE(layout->textLeft(), MainLayout::TreeLeft + 202 + 7);
    QCOMPARE(layout->splitterLeft(), MainLayout::TreeLeft + 202 + 1);
    QCOMPARE(f.settings.value("General/TreeWidth"), QStringLiteral("202"));

    // Dragging far right stops where 190 pixels of the outer width are left; the text area then
    // gets those 190 minus 25.
    dragSplitter(layout, 3000);
    QCOMPARE(layout->treeWidth(), layout->outerWidth() - 190);
    QCOMPARE(layout->textWidth(), layout->outerWidth() - layout->treeWidth() - 25);
    // Besides the tree width, the text area's left edge is stored and is also where the real
    // widget sits.
    QCOMPARE(f.settings.value("General/RTFBoxLeft"), QString::number(layout->textLeft()));
    QCOMPARE(f.window.textArea()->geometry().left(), layout->textLeft());

    dragSplitter(layout, -100);
    const int w = layout->treeWidth();
    QCOMPARE(f.window.treeView()->width(), w);
    // After a drag inside the limits, the real tree and text area take the layout's widths: the
    // text area gets outerWidth - w - 25.
    QCOMPARE(f.window.textArea()->width(), layout->outerWidth() - w - 25);

    // Stored positions come back at the next start.
    Fixture g;
    // The second fixture's fresh settings file is replaced by a copy of the first one's, as if the
    // program started again with the same file.
    QFile::remove(g.settings.store.iniPath());
    QVERIFY(QFile::copy(f.settings.store.iniPath(), g.settings.store.iniPath()));
    g.window.resize(900, 600);
    // The stored splitter is applied once the window has the same size as the first, so the same
    // limits hold.
    g.window.applySplitterSettings();
    g.window.show();
    // The comparisons below hold only after the layout has its final width, which comes after the
    // show.
    QTRY_COMPARE(g.window.mainLayout()->width(), layout->width());
    QCOMPARE(g.window.mainLayout()->treeWidth(), w);
    QCOMPARE(g.window.mainLayout()->textLeft(), layout->textLeft());
}

void TestMainWindow::narrowWindowNarrowsTree()
{
    Fixture f;
    f.window.resize(900, 600);
    f.window.show();
    MainLayout *layout = f.window.mainLayout();
    dragSplitter(layout, 400);
    // Tree widths above 500 only fit the 900 pixel window, so the shrink below has to narrow the
    // tree.
    QVERIFY(layout->treeWidth() > 500);
    f.window.resize(600, 400);
    QTRY_COMPARE(layout->width(), 600);
    // At width 600 the tree shrinks so the text area keeps the least room: 190 - 25 = 165 pixels.
    QCOMPARE(layout->treeWidth(), layout->outerWidth() - 190);
    QCOMPARE(layout->textWidth(), 165);
    // The window cannot be made smaller than 575 x 300.
    QCOMPARE(f.window.minimumSize(), QSize(575, 300));
}

void TestMainWindow::placement_data()
{
    QTest::addColumn<QStringList>("stored"); // X, Y, WasMaximized, Width, Height ("" = absent)
    QTest::addColumn<QRect>("screen");       // available area
    QTest::addColumn<QMargins>("frame");
    QTest::addColumn<QRect>("expected");     // top left with the frame, inner size
    QTest::addColumn<bool>("maximized");
    // Window so far at (100, 100), 700 x 500.
    const QRect screen(0, 0, 1280, 1024);
    const QMargins none;
    // Centred from the current size: ((1280 - 700) / 2, (1024 - 500) / 2) = (290, 262); the stored
    // size is not used when no position is stored.
    QTest::newRow("nothing stored: centred") << QStringList{"", "", "", "800", "600"} << screen << none << QRect(290, 262, 700, 500) << false;
    QTest::newRow("normal") << QStringList{"30", "40", "0", "800", "600"} << screen << none << QRect(30, 40, 800, 600) << false;
    // A top of 0 centres the stored size: ((1280 - 800) / 2, (1024 - 600) / 2) = (240, 212).
    QTest::newRow("top 0 centres") << QStringList{"30", "0", "0", "800", "600"} << screen << none << QRect(240, 212, 800, 600) << false;
    QTest::newRow("negative left, top 0") << QStringList{"-5", "0", "", "", ""} << screen << none << QRect(290, 262, 700, 500) << false;
    QTest::newRow("negative left, positive top centres") << QStringList{"-5", "40", "", "", ""} << screen << none << QRect(290, 262, 700, 500) << false;
    QTest::newRow("negative top centres") << QStringList{"30", "-5", "", "", ""} << screen << none << QRect(290, 262, 700, 500) << false;
    // A left past the screen is pulled in so the 800 wide window ends at the right edge: 1280 -
    // 800 = 480.
    QTest::newRow("left beyond the screen") << QStringList{"2000", "100", "", "800", ""} << screen << none << QRect(480, 100, 800, 500) << false;
    QTest::newRow("top too low") << QStringList{"10", "900", "", "", "600"} << screen << none << QRect(10, 358, 700, 600) << false;
    QTest::newRow("maximised") << QStringList{"30", "40", "1", "800", "600"} << screen << none << QRect(30, 40, 800, 600) << true;
    // With the window manager's frame (4 px borders, 28 px title bar), the framed window is
    // what is centred and kept on the screen.
    const QMargins frame(4, 28, 4, 4);
    // The framed size is 708 x 532, centred at ((1280 - 708) / 2, (1024 - 532) / 2) = (286, 246).
    QTest::newRow("framed, centred") << QStringList{"", "", "", "", ""} << screen << frame << QRect(286, 246, 700, 500) << false;
    QTest::newRow("framed, normal") << QStringList{"30", "40", "0", "800", "600"} << screen << frame << QRect(30, 40, 800, 600) << false;
    // The frame's borders count on the right edge: 1280 - 700 - 4 - 4 = 572.
    QTest::newRow("framed, against the right edge") << QStringList{"2000", "100", "", "", ""} << screen << frame << QRect(572, 100, 700, 500) << false;
    QTest::newRow("framed, top too low") << QStringList{"10", "900", "", "", ""} << screen << frame << QRect(10, 426, 700, 500) << false;
    // A screen at twice the scale (1280 x 1024 pixels, 640 x 512 of the scaled screen, a panel
    // of 15 at the bottom): the design size and a size stored on a larger screen both shrink
    // to fit, and the window stays inside.
    const QRect scaled(0, 0, 640, 497);
    // The size shrinks to what fits with the frame: 640 - 8 = 632 wide and 497 - 32 = 465 high, at
    // the origin.
    QTest::newRow("scale 2, first start") << QStringList{"", "", "", "", ""} << scaled << frame << QRect(0, 0, 632, 465) << false;
    QTest::newRow("scale 2, large stored size") << QStringList{"100", "80", "0", "1200", "900"} << scaled << frame << QRect(0, 0, 632, 465) << false;
    QTest::newRow("scale 2, fits") << QStringList{"20", "40", "0", "580", "320"} << scaled << frame << QRect(20, 40, 580, 320) << false;
    // Moved left until the framed window ends at the right edge: 640 - 580 - 8 = 52.
    QTest::newRow("scale 2, too far right") << QStringList{"300", "40", "0", "580", "320"} << scaled << frame << QRect(52, 40, 580, 320) << false;
    // Centring counts from the available area's own left edge: 48 + (1232 - 700) / 2 = 314.
    QTest::newRow("available area not at the origin") << QStringList{"", "", "", "", ""} << QRect(48, 0, 1232, 1024) << none << QRect(314, 262, 700, 500) << false;
}

void TestMainWindow::placement()
{
    QFETCH(QStringList, stored);
    QFETCH(QRect, screen);
    QFETCH(QMargins, frame);
    QFETCH(QRect, expected);
    QFETCH(bool, maximized);
    FileSettings s;
    const QStringList keys{"WindowPos/frmMainX", "WindowPos/frmMainY", "WindowPos/frmMainWasMaximized",
                           "WindowSize/frmMainWidth", "WindowSize/frmMainHeight"};
    for (int i = 0; i < keys.size(); ++i) {
        // Empty cells are not written, so those keys are absent rather than stored empty.
        if (!stored.at(i).isEmpty())
            s.set(keys.at(i), stored.at(i));
    }
    // Computes the placement from settings alone, without showing a window; (100, 100, 700, 500)
    // is the window's geometry so far.
    const WindowPlacement::Placement p = WindowPlacement::compute(s.settings, Settings::MainWindowPlacement,
                                                                  QRect(100, 100, 700, 500), screen, frame);
    QCOMPARE(p.geometry, expected);
    QCOMPARE(p.maximized, maximized);
    // Whatever the row, the framed window lies inside the available area.
    QVERIFY(screen.contains(QRect(p.geometry.topLeft(), p.geometry.size().grownBy(frame))));
}

void TestMainWindow::placementSaved()
{
    Fixture f;
    f.window.resize(640, 480);
    f.window.move(50, 60);
    f.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f.window));
    // The normal geometry before any maximising, to compare with what is stored later.
    const QRect normal(f.window.pos(), f.window.size());
    f.window.savePlacement(false);
    QCOMPARE(f.settings.value("WindowPos/frmMainX"), QString::number(normal.x()));
    QCOMPARE(f.settings.value("WindowPos/frmMainY"), QString::number(normal.y()));
    QCOMPARE(f.settings.value("WindowPos/frmMainWasMaximized"), QStringLiteral("0"));
    QCOMPARE(f.settings.value("WindowSize/frmMainWidth"), QStringLiteral("640"));
    QCOMPARE(f.settings.value("WindowSize/frmMainHeight"), QStringLiteral("480"));
    // Writing a placement also writes Format as 1.
    QCOMPARE(f.settings.value("WindowPos/Format"), QStringLiteral("1"));

    // While tracking, maximising is written at once.
    f.window.setPlacementTracking(true);
    f.window.showMaximized();
    QTRY_COMPARE(f.settings.value("WindowPos/frmMainWasMaximized"), QStringLiteral("1"));
    // ... with the normal window's position, not the maximised one's.
    QTRY_VERIFY(QRect(f.window.pos(), f.window.size()) != normal);
    // Saving while maximised writes the normal window's position and size, not the maximised
    // geometry.
    f.window.savePlacement(true);
    QCOMPARE(f.settings.value("WindowPos/frmMainX"), QString::number(normal.x()));
    QCOMPARE(f.settings.value("WindowPos/frmMainY"), QString::number(normal.y()));
    QCOMPARE(f.settings.value("WindowSize/frmMainWidth"), QStringLiteral("640"));
}

void TestMainWindow::menuIcons()
{
    // Some commands share a picture: exporting a note looks like saving the collection, importing
    // like opening it, Help like the Wizard.
    QCOMPARE(MenuIcons::keyFor(CommandId::ExportNote), MenuIcons::keyFor(CommandId::SaveCollection));
    QCOMPARE(MenuIcons::keyFor(CommandId::ImportNote), MenuIcons::keyFor(CommandId::OpenCollection));
    QCOMPARE(MenuIcons::keyFor(CommandId::Help), MenuIcons::keyFor(CommandId::Wizard));
    for (CommandId none : {CommandId::SaveCollectionAs, CommandId::AlwaysOnTop, CommandId::FindNext,
                           CommandId::FindReplace, CommandId::InsertTime})
        QVERIFY(MenuIcons::keyFor(none).isEmpty());

    Fixture f;
    // Every command id from 0 to CommandCount - 1 is checked: an action has an icon exactly when
    // its command has a key, and each key's picture file exists.
    for (int i = 0; i < CommandCount; ++i) {
        const QString key = MenuIcons::keyFor(CommandId(i));
        QAction *a = f.action(CommandId(i));
        QCOMPARE(a->icon().isNull(), key.isEmpty());
        if (!key.isEmpty())
            QVERIFY2(QFile::exists(MenuIcons::picturePath(key)), qPrintable(key));
    }
    // The recent slots take no icon.
    QVERIFY(f.window.commands().recentAction(0)->icon().isNull());
}

QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
