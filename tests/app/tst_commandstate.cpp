// SPDX-License-Identifier: GPL-3.0-or-later
// The command state follows the text area, its selection and the undo history by itself: a
// real rich-text box, typed into and given whole notes, over a registry of real actions.
#include "app/commandstate.h"

#include "common/commandregistry.h"
#include "editor/richtextbox.h"
#include "tree/notetreemodel.h"
#include "tree/notetreeview.h"

#include <QAction>
#include <QTest>

namespace {

struct Fixture
{
    CommandRegistry commands;
    NoteTreeModel tree;
    NoteTreeView view;
    RichTextBox box;
    std::unique_ptr<CommandStateTracker> tracker;

    Fixture()
    {
        view.setNoteModel(&tree);
        tracker = std::make_unique<CommandStateTracker>(commands, tree, view);
        tracker->setTextArea(&box);
        box.show();
    }

    bool enabled(CommandId id) const { return commands.action(id)->isEnabled(); }
    bool ticked(CommandId id) const { return commands.action(id)->isChecked(); }
    void select(int start, int length)
    {
        box.setSelStart(start);
        box.setSelLength(length);
    }
};

} // namespace

class TestCommandState : public QObject
{
    Q_OBJECT
private slots:
    // Find and Find & Replace need text, whether typed, set, or read in as a whole note (the
    // box then takes a new document).
    void findFollowsTheText()
    {
        Fixture f;
        QVERIFY(!f.enabled(CommandId::Find));
        QVERIFY(!f.enabled(CommandId::FindReplace));
        QTest::keyClick(&f.box, Qt::Key_A);
        QVERIFY(f.enabled(CommandId::Find));
        QVERIFY(f.enabled(CommandId::FindReplace));
        QTest::keyClick(&f.box, Qt::Key_Backspace);
        QVERIFY(!f.enabled(CommandId::Find));

        f.box.setTextRTF(QByteArrayLiteral("{\\rtf1 a note}"));
        QVERIFY(f.enabled(CommandId::Find));
        QVERIFY(!f.tracker->snapshot().textEmpty);
        f.box.setTextRTF({});
        QVERIFY(!f.enabled(CommandId::Find));
        f.box.setText(QStringLiteral("x"));
        QVERIFY(f.enabled(CommandId::Find));
    }

    void cutAndCopyFollowTheSelection()
    {
        Fixture f;
        f.box.setText(QStringLiteral("some text"));
        QVERIFY(!f.enabled(CommandId::Cut));
        QVERIFY(!f.enabled(CommandId::Copy));
        QVERIFY(f.enabled(CommandId::Paste));
        f.select(0, 4);
        QVERIFY(f.enabled(CommandId::Cut));
        QVERIFY(f.enabled(CommandId::Copy));
        QTest::keyClick(&f.box, Qt::Key_Right);
        QVERIFY(!f.enabled(CommandId::Copy));
    }

    void undoFollowsTheHistory()
    {
        Fixture f;
        QVERIFY(!f.enabled(CommandId::Undo));
        QVERIFY(!f.enabled(CommandId::Redo));
        f.tracker->setUndoState(true, false);
        QVERIFY(f.enabled(CommandId::Undo));
        QVERIFY(!f.enabled(CommandId::Redo));
        f.tracker->setUndoState(false, true);
        QVERIFY(!f.enabled(CommandId::Undo));
        QVERIFY(f.enabled(CommandId::Redo));
    }

    // Once the format commands are there, their ticks show the selection's format: a property
    // of the whole selection is ticked, a mixed one is not; a mixed alignment keeps the ticks.
    void formatTicksFollowTheSelection()
    {
        Fixture f;
        f.box.setText(QStringLiteral("plain bold\ncentred"));
        f.select(6, 4);
        f.box.setSelBold(true);
        f.select(11, 7);
        f.box.setSelAlignment(2);
        for (CommandId id : {CommandId::Bold, CommandId::LeftAlign, CommandId::CenterAlign, CommandId::RightAlign}) {
            f.commands.action(id)->setCheckable(true);
            f.commands.setAvailable(id, true);
        }
        QVERIFY(f.ticked(CommandId::CenterAlign)); // taken at once when the commands come
        QVERIFY(!f.ticked(CommandId::Bold));

        f.select(6, 4);
        QVERIFY(f.ticked(CommandId::Bold));
        QVERIFY(f.ticked(CommandId::LeftAlign));
        QVERIFY(!f.ticked(CommandId::CenterAlign));
        f.select(0, 10); // plain and bold
        QVERIFY(!f.ticked(CommandId::Bold));
        f.select(6, 10); // a left and a centred paragraph
        QVERIFY(f.ticked(CommandId::LeftAlign));
        QVERIFY(!f.ticked(CommandId::CenterAlign));
        QVERIFY(!f.ticked(CommandId::RightAlign));
    }

    // The tree part: a collection opened (a model reset) leaves nothing selected.
    void modelResetClearsTheSelection()
    {
        Fixture f;
        f.tree.addNode({}, -1, NoteTreeModel::keyForUid(1), QStringLiteral("one"), 1);
        f.tree.addNode({}, -1, NoteTreeModel::keyForUid(2), QStringLiteral("two"), 1);
        f.view.selectQuietly(f.tree.indexOfKey(QStringLiteral("k1")));
        QVERIFY(f.enabled(CommandId::RemoveNote));
        QVERIFY(f.enabled(CommandId::MoveDown));
        QVERIFY(!f.enabled(CommandId::MoveUp));
        QVERIFY(f.tree.loadTreeRecord(f.tree.toTreeRecord()).ok());
        QVERIFY(!f.view.currentIndex().isValid());
        QVERIFY(!f.enabled(CommandId::RemoveNote));
        QVERIFY(!f.enabled(CommandId::MoveDown));
        QVERIFY(f.enabled(CommandId::AddRootNote));
    }
};

QTEST_MAIN(TestCommandState)
#include "tst_commandstate.moc"
