// SPDX-License-Identifier: GPL-3.0-or-later
// Tree commands on a real collection (working copy on disk): adding, editing, removing and
// moving notes, and what reaches the records and the tree record.
#include "app/commandstate.h"
#include "common/commandregistry.h"
#include "common/modaldialogcounter.h"
#include "settings/settings.h"
#include "settings/settingsstore.h"
#include "storage/collection.h"
#include "storage/recordstore.h"
#include "tree/addeditnotedialog.h"
#include "tree/icongrid.h"
#include "tree/notetreemodel.h"
#include "tree/notetreeview.h"
#include "tree/treecommands.h"

#include "scriptedprompts.h"

#include <QAction>
#include <QCheckBox>
#include <QFile>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Members are built in declaration order, and the order matters. The temporary directory exists
// before the collection and the settings store take paths inside it. The tree exists before the
// collection, the view setup and the commands, which take it by reference. Destruction runs in
// reverse, so the commands go first and the directory, with its files, goes last.
struct Fixture
{
    QTemporaryDir dir;
    NoteTreeModel tree;
    Collection collection{dir.filePath(QStringLiteral("curdb.tmp")), tree};
    NoteTreeView view;
    SettingsStore store{dir.filePath(QStringLiteral("settings.ini"))};
    Settings settings{store};
    ScriptedPrompts prompts;
    TreeCommands commands{collection, tree, view, settings, prompts, nullptr};
    CommandRegistry registry;
    // The tracker is created in the constructor body, after the view has been given its model.
    std::unique_ptr<CommandStateTracker> tracker;
    // Both helpers filter what the scripted prompts said by kind: "warn" for warnings and "ask"
    // for questions.
    QStringList warnings() const { return prompts.saidAs(QStringLiteral("warn")); }
    QStringList questions() const { return prompts.saidAs(QStringLiteral("ask")); }

    // The prompts answer Yes unless a test changes them, so confirmations such as the removal
    // question go ahead.
    Fixture()
    {
        view.setNoteModel(&tree);
        tracker = std::make_unique<CommandStateTracker>(registry, tree, view);
        prompts.otherwise = Prompts::Answer::Yes;
    }

    // What the command state was last decided from (it follows the tree and the selection).
    const CommandSnapshot &state() const { return tracker->snapshot(); }

    // After opening, the tree holds one root k1 named "Notes" with icon index 0. The tests below
    // count on that note.
    bool open()
    {
        return collection.open(QString(), false).ok();
    }

    QModelIndex node(const QString &key) const { return tree.indexOfKey(key); }

    // Adds a note with a record holding `text` (RTF) under `parentKey` ("" = root).
    QString add(const QString &parentKey, const QString &name, const QByteArray &text = {})
    {
        // A null text (the default argument) means the note gets no record text, and nullopt is
        // passed. A non-null empty QByteArray would instead be passed as text. The icon index is
        // always 2.
        const QModelIndex parent = parentKey.isEmpty() ? QModelIndex() : node(parentKey);
        const QModelIndex added = commands.addNote(parent, name, 2,
                                                   text.isNull() ? std::nullopt : std::optional<QByteArray>(text));
        return tree.key(added);
    }

    // This reads straight from the collection's record store, so it shows what was written there
    // rather than what the model holds.
    RecordStore::Record record(int uid) { return collection.records()->read(uid).value(); }

    // The tree record lives under RecordStore::TreeUid. The tests compare it, decoded as UTF-8,
    // with the model's toTreeRecord().
    QByteArray treeRecord() { return record(RecordStore::TreeUid).data; }

    QStringList childKeys(const QString &parentKey) const
    {
        const QModelIndex parent = parentKey.isEmpty() ? QModelIndex() : node(parentKey);
        QStringList keys;
        for (int r = 0; r < tree.rowCount(parent); ++r)
            keys << tree.key(tree.index(r, 0, parent));
        return keys;
    }

    // After moves and drops the tests require that no key in the tree contains '*'.
    bool anyMarker() const
    {
        bool found = false;
        tree.forEachNode([&](const QModelIndex &i) { found = found || tree.key(i).contains(QLatin1Char('*')); });
        return found;
    }

    // Answers the dialog with these values.
    void answerDialog(const QString &name, int icon, bool ok = true)
    {
        // The runner captures by value, so it stays valid after answerDialog returns. Returning ok
        // stands for accepting or cancelling the dialog. The icon is a grid index: grid index 5
        // gives tree image 6 (see addRootNote).
        commands.setDialogRunner([=](AddEditNoteDialog &d) {
            d.nameEdit()->setText(name);
            d.iconGrid()->setSelectedIcon(icon);
            return ok;
        });
    }
};

} // namespace

class TestTreeCommands : public QObject
{
    Q_OBJECT
private slots:
    void addRootNote();
    void addChildToCollapsedNote();
    void addRemembersIconsPerKind();
    void addWithoutFreeNumberWarns();
    void addKeepsRecordsWithoutNode();
    void addFromFileStoresTheText();
    void addUnderSaveAfterEveryChange();
    void editChangesNameAndIconOnly();
    void removeAsksAndDeletesSubtreeRecords();
    void removeAnsweredNoKeepsEverything();
    void removeOnlyNoteIsRefused();
    void moveUpCarriesSubtree();
    void moveAtTheEdgesDoesNothing();
    void dropRules_data();
    void dropRules();
    void dropShowsMovedNote();
};

// The tree holds k1 and k2, with k2 selected and no note after it. The new root is appended as k3.
// Its name keeps the leading blanks, and its image is 6 from grid index 5. Record 3 exists but is
// null because no text was given. The stored tree record matches the model, and the collection
// counts as changed.
void TestTreeCommands::addRootNote()
{
    Fixture f;
    QVERIFY(f.open());
    f.add(QString(), QStringLiteral("Second"));
    f.view.selectQuietly(f.node(QStringLiteral("k2")));
    QVERIFY(!f.state().hasNextSibling);
    f.answerDialog(QStringLiteral("  Spaced"), 5);
    f.commands.addRootNote();

    QCOMPARE(f.childKeys(QString()), (QStringList{QStringLiteral("k1"), QStringLiteral("k2"), QStringLiteral("k3")}));
    const QModelIndex added = f.node(QStringLiteral("k3"));
    QCOMPARE(f.tree.text(added), QStringLiteral("  Spaced")); // stored untrimmed
    QCOMPARE(f.tree.image(added), 6);
    const RecordStore::Record rec = f.record(3);
    QVERIFY(rec.exists);
    QVERIFY(rec.isNull);
    QCOMPARE(QString::fromUtf8(f.treeRecord()), f.tree.toTreeRecord());
    QVERIFY(f.collection.isChanged());
    QCOMPARE(f.view.currentKey(), QStringLiteral("k2")); // adding keeps the selection
    QVERIFY(f.state().hasNextSibling); // ... and the command state follows: a note after it
}

// The child is appended as k3 under the collapsed k1. k1 is expanded to show it, the selection
// stays on k1, and record 3 is written.
void TestTreeCommands::addChildToCollapsedNote()
{
    Fixture f;
    QVERIFY(f.open());
    f.add(QStringLiteral("k1"), QStringLiteral("Old child"));
    f.view.collapse(f.node(QStringLiteral("k1")));
    f.view.selectQuietly(f.node(QStringLiteral("k1")));
    f.answerDialog(QStringLiteral("Child"), 2);
    f.commands.addChildNote();

    QCOMPARE(f.childKeys(QStringLiteral("k1")), (QStringList{QStringLiteral("k2"), QStringLiteral("k3")}));
    QVERIFY(f.view.isExpanded(f.node(QStringLiteral("k1"))));
    QCOMPARE(f.view.currentKey(), QStringLiteral("k1"));
    QVERIFY(f.record(3).exists);
}

// Trace: the first child dialog preselects index 2 and the runner picks 7. The next child starts
// at 7 and picks 8, and the third starts at 8 and picks 9. The first root starts at 0 and picks
// 10, and the next root starts at 10. So k4, the third child, has image 10 (index 9 plus 1). The
// counter reads 1 while each dialog is open and 0 afterwards.
void TestTreeCommands::addRemembersIconsPerKind()
{
    Fixture f;
    QVERIFY(f.open());
    f.view.selectQuietly(f.node(QStringLiteral("k1")));
    ModalDialogCounter counter;
    f.commands.setModalDialogCounter(&counter);
    QList<int> preselected;
    QList<int> countsWhileOpen;
    int next = 7;
    f.commands.setDialogRunner([&](AddEditNoteDialog &d) {
        preselected << d.iconGrid()->selectedIcon();
        countsWhileOpen << counter.count();
        d.iconGrid()->setSelectedIcon(next++);
        return true;
    });
    f.commands.addChildNote();
    f.commands.addChildNote();
    f.commands.addChildNote();
    f.commands.addRootNote();
    f.commands.addRootNote();
    // The first child starts at icon 3 (index 2), the first root at icon 1; later ones take
    // the icon chosen the time before for their kind.
    QCOMPARE(preselected, (QList<int>{2, 7, 8, 0, 10}));
    QCOMPARE(countsWhileOpen, (QList<int>{1, 1, 1, 1, 1}));
    QCOMPARE(counter.count(), 0);
    QCOMPARE(f.tree.image(f.node(QStringLiteral("k4"))), 10);
}

// All numbers from 1 to MaxUid are filled directly in the model, and the collection is never
// opened. addRootNote then warns with NoNumbersLeftMessage before any dialog is shown, and adds
// nothing. A direct addNote also returns an invalid index.
void TestTreeCommands::addWithoutFreeNumberWarns()
{
    // The model alone, with no collection open: a collection of 32,767 notes would take long
    // to write note by note.
    QTemporaryDir dir;
    NoteTreeModel tree;
    Collection unopened(dir.filePath(QStringLiteral("curdb.tmp")), tree);
    NoteTreeView view;
    view.setNoteModel(&tree);
    SettingsStore store(dir.filePath(QStringLiteral("settings.ini")));
    Settings settings(store);
    ScriptedPrompts prompts;
    prompts.otherwise = Prompts::Answer::Yes;
    TreeCommands commands(unopened, tree, view, settings, prompts, nullptr);
    bool dialogShown = false;
    // The assignment returns true, so the runner would accept if it were ever called.
    commands.setDialogRunner([&](AddEditNoteDialog &) { return dialogShown = true; });

    for (int uid = 1; uid <= NoteTreeModel::MaxUid; ++uid)
        tree.addNode({}, -1, NoteTreeModel::keyForUid(uid), QStringLiteral("n"), 1);
    commands.addRootNote();
    QCOMPARE(tree.count(), NoteTreeModel::MaxUid);
    QVERIFY(!dialogShown);
    QCOMPARE(prompts.saidAs(QStringLiteral("warn")), QStringList{TreeCommands::NoNumbersLeftMessage});
    QVERIFY(!commands.addNote({}, QStringLiteral("x"), 1, std::nullopt).isValid());
}

// A record that no node names (another program left it, or a tree record lost its group) is
// never taken by a new note: the new note gets the next number free in the tree and the store.
void TestTreeCommands::addKeepsRecordsWithoutNode()
{
    // Records 2 and 3 are written to the store with no nodes naming them, while the tree holds
    // only k1. The new note skips both numbers and becomes k4, and the two orphan records keep
    // their text.
    Fixture f;
    QVERIFY(f.open());
    QVERIFY(f.collection.records()->write(2, "{\\rtf1 orphan two}").ok());
    QVERIFY(f.collection.records()->write(3, "{\\rtf1 orphan three}").ok());
    QCOMPARE(f.add(QString(), QStringLiteral("New"), "{\\rtf1 new}"), QStringLiteral("k4"));
    QCOMPARE(f.record(2).data, QByteArray("{\\rtf1 orphan two}"));
    QCOMPARE(f.record(3).data, QByteArray("{\\rtf1 orphan three}"));
    QCOMPARE(f.record(4).data, QByteArray("{\\rtf1 new}"));
}

// With "AutoSave" 2 every tree edit saves the collection, which replaces the working copy's
// store: the new note's record must be in the store before that save, not written afterwards.
void TestTreeCommands::addUnderSaveAfterEveryChange()
{
    // saveAs gives the collection a file. Connecting edited to save then saves on every edit, so
    // the collection is unchanged right after the add. The saved file is opened on its own to
    // prove that record 2 reached it with its text.
    Fixture f;
    QVERIFY(f.open());
    const QString file = f.dir.filePath(QStringLiteral("saved.qmk"));
    QVERIFY(f.collection.saveAs(file).ok());
    QObject::connect(&f.collection, &Collection::edited, &f.collection, [&f] { QVERIFY(f.collection.save().ok()); });
    const QString key = f.add(QString(), QStringLiteral("Saved at once"), "{\\rtf1 kept}");
    QCOMPARE(key, QStringLiteral("k2"));
    QVERIFY(!f.collection.isChanged());

    auto saved = RecordStore::open(file);
    QVERIFY(saved.ok());
    const RecordStore::Record rec = saved.value()->read(2).value();
    QVERIFY(rec.exists);
    QCOMPARE(rec.data, QByteArray("{\\rtf1 kept}"));
}

// The runner ticks "from file", browses (which takes the path from the file chooser) and accepts.
// The plain text is stored as RTF with its braces escaped: "Hello {world}" becomes "Hello
// \{world\}".
void TestTreeCommands::addFromFileStoresTheText()
{
    Fixture f;
    QVERIFY(f.open());
    const QString path = f.dir.filePath(QStringLiteral("source.txt"));
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("Hello {world}\n");
    }
    f.commands.setFileChooser([path] { return path; });
    f.commands.setDialogRunner([](AddEditNoteDialog &d) {
        d.fromFileBox()->setChecked(true);
        d.browse();
        d.accept();
        return d.result() == QDialog::Accepted;
    });
    f.commands.addRootNote();
    const RecordStore::Record rec = f.record(2);
    QVERIFY(rec.exists);
    QVERIFY(!rec.isNull);
    QVERIFY(rec.data.startsWith("{\\rtf"));
    QVERIFY(rec.data.contains("Hello \\{world\\}"));
    QCOMPARE(f.commands.noteFile(), path); // kept for the next use of the dialog
}

// The dialog opens with k1's current name "Notes" and icon index 0. The runner picks index 20,
// which gives image 21, and also chooses a file. Editing still leaves record 1's text as it was:
// only the name and the icon change, and the stored tree record follows them.
void TestTreeCommands::editChangesNameAndIconOnly()
{
    Fixture f;
    QVERIFY(f.open());
    QVERIFY(f.collection.writeNote(1, "{\\rtf1 original}").ok());
    const QString path = f.dir.filePath(QStringLiteral("other.rtf"));
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("{\\rtf1 replacement}");
    }
    f.view.selectQuietly(f.node(QStringLiteral("k1")));
    f.commands.setFileChooser([path] { return path; });
    QString shownName;
    int shownIcon = -1;
    f.commands.setDialogRunner([&](AddEditNoteDialog &d) {
        shownName = d.name();
        shownIcon = d.selectedIcon();
        d.nameEdit()->setText(QStringLiteral("Renamed"));
        d.iconGrid()->setSelectedIcon(20);
        d.fromFileBox()->setChecked(true);
        d.browse();
        d.accept();
        return d.result() == QDialog::Accepted;
    });
    f.commands.editNote();
    QCOMPARE(shownName, QStringLiteral("Notes"));
    QCOMPARE(shownIcon, 0);
    QCOMPARE(f.tree.text(f.node(QStringLiteral("k1"))), QStringLiteral("Renamed"));
    QCOMPARE(f.tree.image(f.node(QStringLiteral("k1"))), 21);
    QCOMPARE(f.record(1).data, QByteArray("{\\rtf1 original}"));
    QCOMPARE(QString::fromUtf8(f.treeRecord()), f.tree.toTreeRecord());
}

// Tree: k1, then A (k2) holding B (k3, which holds C k4) and D (k5, with no text). Removing A asks
// the long question because A has children. It removes all four nodes and their records, keeps k1
// and record 1, frees number 2 again, and asks once for a note to be shown.
void TestTreeCommands::removeAsksAndDeletesSubtreeRecords()
{
    Fixture f;
    QVERIFY(f.open());
    const QString a = f.add(QString(), QStringLiteral("A"), "{\\rtf1 a}");
    const QString b = f.add(a, QStringLiteral("B"), "{\\rtf1 b}");
    const QString c = f.add(b, QStringLiteral("C"), "{\\rtf1 c}");
    const QString d = f.add(a, QStringLiteral("D"));
    f.view.selectQuietly(f.node(a));
    QSignalSpy show(&f.commands, &TreeCommands::showNoteRequested);
    f.commands.removeNote();

    QCOMPARE(f.questions(), QStringList{QStringLiteral("Do you really want to delete this note and all notes under it?")});
    QCOMPARE(f.tree.count(), 1);
    for (const QString &key : {a, b, c, d})
        QVERIFY2(!f.record(NoteTreeModel::uidFromKey(key)).exists, qPrintable(key));
    QVERIFY(f.record(1).exists);
    QCOMPARE(f.tree.newNoteUid(), 2); // the numbers are free again
    QCOMPARE(QString::fromUtf8(f.treeRecord()), f.tree.toTreeRecord());
    QCOMPARE(show.count(), 1);

    // A leaf gets the short question. The note the tree selects instead is only shown, not
    // expanded as a click would.
    f.add(QStringLiteral("k1"), QStringLiteral("Under one"));
    const QString leaf = f.add(QString(), QStringLiteral("Leaf"));
    f.view.selectQuietly(f.node(leaf));
    f.commands.removeNote();
    QCOMPARE(f.questions().last(), QStringLiteral("Do you really want to delete this note?"));
    QCOMPARE(f.view.currentKey(), QStringLiteral("k1"));
    QVERIFY(!f.view.isExpanded(f.node(QStringLiteral("k1"))));
}

// With the answer No, both notes and record 2 stay. showNoteRequested is still emitted once.
void TestTreeCommands::removeAnsweredNoKeepsEverything()
{
    Fixture f;
    QVERIFY(f.open());
    const QString a = f.add(QString(), QStringLiteral("A"), "{\\rtf1 a}");
    f.view.selectQuietly(f.node(a));
    f.prompts.otherwise = Prompts::Answer::No;
    QSignalSpy show(&f.commands, &TreeCommands::showNoteRequested);
    f.commands.removeNote();
    QCOMPARE(f.tree.count(), 2);
    QVERIFY(f.record(2).exists);
    QCOMPARE(show.count(), 1); // the note is shown again anyway
}

// Removing the only note is refused with a warning, and no question is asked. After a child is
// added under k1, which stays selected, removing k1 takes both notes, and the tree record becomes
// "empty".
void TestTreeCommands::removeOnlyNoteIsRefused()
{
    Fixture f;
    QVERIFY(f.open());
    f.view.selectQuietly(f.node(QStringLiteral("k1")));
    f.commands.removeNote();
    QCOMPARE(f.warnings(), QStringList{QStringLiteral("The collection must contain at least one note.")});
    QVERIFY(f.questions().isEmpty());
    QCOMPARE(f.tree.count(), 1);

    // One root holding every other note may go: the tree is then empty.
    f.add(QStringLiteral("k1"), QStringLiteral("Child"));
    f.commands.removeNote();
    QVERIFY(f.tree.isEmpty());
    QCOMPARE(f.treeRecord(), QByteArray("empty"));
}

// Tree: k1, then A (k2) holding B (k3, which holds C k4) and D (k5). After expandAll, moving A up
// puts it before k1 with its whole subtree in order. A stays selected, A and B end collapsed, C's
// record is untouched, and the stored tree record is rewritten to match the model. moveDown then
// restores the order.
void TestTreeCommands::moveUpCarriesSubtree()
{
    Fixture f;
    QVERIFY(f.open());
    const QString a = f.add(QString(), QStringLiteral("A"), "{\\rtf1 a}");
    const QString b = f.add(a, QStringLiteral("B"), "{\\rtf1 b}");
    const QString c = f.add(b, QStringLiteral("C"), "{\\rtf1 c}");
    const QString d = f.add(a, QStringLiteral("D"), "{\\rtf1 d}");
    f.view.expandAll();
    f.view.selectQuietly(f.node(a));
    const QByteArray before = f.treeRecord();
    f.commands.moveUp();

    QCOMPARE(f.childKeys(QString()), (QStringList{a, QStringLiteral("k1")}));
    QCOMPARE(f.childKeys(a), (QStringList{b, d}));
    QCOMPARE(f.childKeys(b), QStringList{c});
    QCOMPARE(f.tree.text(f.node(c)), QStringLiteral("C"));
    QCOMPARE(f.view.currentKey(), a);
    for (const QString &key : {a, b})
        QVERIFY2(!f.view.isExpanded(f.node(key)), qPrintable(key));
    QCOMPARE(f.record(NoteTreeModel::uidFromKey(c)).data, QByteArray("{\\rtf1 c}"));
    QVERIFY(f.treeRecord() != before);
    QCOMPARE(QString::fromUtf8(f.treeRecord()), f.tree.toTreeRecord());
    QVERIFY(!f.anyMarker());

    f.commands.moveDown();
    QCOMPARE(f.childKeys(QString()), (QStringList{QStringLiteral("k1"), a}));
}

// moveNote returns false for the first root moved up and for the last root moved down, and the
// order stays as it was.
void TestTreeCommands::moveAtTheEdgesDoesNothing()
{
    Fixture f;
    QVERIFY(f.open());
    const QString a = f.add(QString(), QStringLiteral("A"));
    QVERIFY(!f.commands.moveNote(f.node(QStringLiteral("k1")), TreeCommands::Direction::Up));
    QVERIFY(!f.commands.moveNote(f.node(a), TreeCommands::Direction::Down));
    QCOMPARE(f.childKeys(QString()), (QStringList{QStringLiteral("k1"), a}));
}

void TestTreeCommands::dropRules_data()
{
    // Tree: k1 { k2 { k3 }, k4 }, k5 { k6 }
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("target");
    QTest::addColumn<bool>("moved");
    QTest::addColumn<QString>("newParent");
    QTest::addColumn<QStringList>("newSiblings");

    // moved is what moveNoteUnder returns. newParent "" means the top level, and newSiblings lists
    // that parent's children afterwards. A note cannot be dropped onto itself or below itself, and
    // an unknown key is refused. A drop onto its own parent makes it the last child. Empty space
    // makes it the last root; for k5, which is already last, the drop still reports a move.
    QTest::newRow("onto itself") << "k2" << "k2" << false << "k1" << QStringList{"k2", "k4"};
    QTest::newRow("onto its child") << "k2" << "k3" << false << "k1" << QStringList{"k2", "k4"};
    QTest::newRow("root onto its grandchild") << "k1" << "k3" << false << "" << QStringList{"k1", "k5"};
    QTest::newRow("onto its own parent") << "k2" << "k1" << true << "k1" << QStringList{"k4", "k2"};
    QTest::newRow("onto another root's child") << "k2" << "k6" << true << "k6" << QStringList{"k2"};
    QTest::newRow("empty space") << "k3" << "" << true << "" << QStringList{"k1", "k5", "k3"};
    QTest::newRow("last root onto empty space") << "k5" << "" << true << "" << QStringList{"k1", "k5"};
    QTest::newRow("unknown source") << "k9" << "k1" << false << "" << QStringList{"k1", "k5"};
}

// The adds build k1 { k2 { k3 }, k4 }, k5 { k6 } in this order, and only k2 and k3 get text. Every
// case must keep all six notes, leave no '*' key, store a matching tree record and keep record 3's
// text. A moved note ends selected and collapsed.
void TestTreeCommands::dropRules()
{
    QFETCH(QString, source);
    QFETCH(QString, target);
    QFETCH(bool, moved);
    QFETCH(QString, newParent);
    QFETCH(QStringList, newSiblings);

    Fixture f;
    QVERIFY(f.open());
    f.add(QStringLiteral("k1"), QStringLiteral("two"), "{\\rtf1 2}");
    f.add(QStringLiteral("k2"), QStringLiteral("three"), "{\\rtf1 3}");
    f.add(QStringLiteral("k1"), QStringLiteral("four"));
    f.add(QString(), QStringLiteral("five"));
    f.add(QStringLiteral("k5"), QStringLiteral("six"));
    f.view.expandAll();

    QCOMPARE(f.commands.moveNoteUnder(source, target), moved);
    QCOMPARE(f.childKeys(newParent), newSiblings);
    QCOMPARE(f.tree.count(), 6);
    QVERIFY(!f.anyMarker());
    QCOMPARE(QString::fromUtf8(f.treeRecord()), f.tree.toTreeRecord());
    if (moved) {
        QCOMPARE(f.view.currentKey(), source);
        QVERIFY(!f.view.isExpanded(f.node(source)));
    }
    QCOMPARE(f.record(3).data, QByteArray("{\\rtf1 3}"));
}

// Tree: k1, then A (k2) holding B (k3). Emitting the view's noteDropped signal goes through the
// commands' handling, so B becomes k1's only child. B is selected and shown once, k1 is expanded,
// and the command state now sees a note with no siblings.
void TestTreeCommands::dropShowsMovedNote()
{
    Fixture f;
    QVERIFY(f.open());
    const QString a = f.add(QString(), QStringLiteral("A"));
    const QString b = f.add(a, QStringLiteral("B"));
    f.view.selectQuietly(f.node(QStringLiteral("k1")));
    QSignalSpy show(&f.commands, &TreeCommands::showNoteRequested);
    QVERIFY(f.state().hasNextSibling);
    emit f.view.noteDropped(b, QStringLiteral("k1"));
    QCOMPARE(f.childKeys(QStringLiteral("k1")), QStringList{b});
    QCOMPARE(f.view.currentKey(), b);
    QVERIFY(f.view.isExpanded(f.node(QStringLiteral("k1"))));
    QCOMPARE(show.count(), 1);
    // The command state follows the moved note: the only child of k1.
    QVERIFY(f.state().noteSelected);
    QVERIFY(!f.state().hasPreviousSibling);
    QVERIFY(!f.state().hasNextSibling);
}

// QTEST_MAIN creates a full application object, which the views and dialogs need.
QTEST_MAIN(TestTreeCommands)
#include "tst_treecommands.moc"
