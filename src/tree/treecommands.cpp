// SPDX-License-Identifier: GPL-3.0-or-later
#include "tree/treecommands.h"

#include "common/commandregistry.h"
#include "common/modaldialogcounter.h"
#include "editor/notefile.h"
#include "export/notefilechooser.h"
#include "settings/settings.h"
#include "storage/collection.h"
#include "storage/recordstore.h"
#include "tree/notetreemodel.h"
#include "tree/notetreeview.h"

#include <QDateTime>

TreeCommands::TreeCommands(Collection &collection, NoteTreeModel &tree, NoteTreeView &view, Settings &settings,
                           Prompts &prompts, QWidget *dialogParent)
    : QObject(dialogParent),
      m_collection(collection),
      m_tree(tree),
      m_view(view),
      m_settings(settings),
      m_dialogParent(dialogParent),
      m_prompts(prompts)
{
    // The loader and chooser set here are only defaults; setFileLoader and setFileChooser replace
    // them, and prepareDialog hands the dialog whichever is current when it opens.
    m_loader = &NoteFile::readAsRtf;
    // A new NoteFileChooser is built on every call, so it reads the settings and prompts as they
    // are at that moment.
    m_chooser = [this] { return NoteFileChooser(m_settings, m_prompts).choose(); };
    // Only OK counts as accepted; closing or cancelling the dialog gives false.
    m_runDialog = [](AddEditNoteDialog &dialog) { return dialog.exec() == QDialog::Accepted; };
    // A drag ending in the view goes through dropNote, which moves the note and then asks for the
    // selected note to be shown.
    connect(&m_view, &NoteTreeView::noteDropped, this, &TreeCommands::dropNote);
}

void TreeCommands::bind(CommandRegistry &commands)
{
    commands.bind(CommandId::AddRootNote, this, &TreeCommands::addRootNote);
    commands.bind(CommandId::AddChildNote, this, &TreeCommands::addChildNote);
    commands.bind(CommandId::EditNote, this, &TreeCommands::editNote);
    commands.bind(CommandId::RemoveNote, this, &TreeCommands::removeNote);
    commands.bind(CommandId::MoveUp, this, &TreeCommands::moveUp);
    commands.bind(CommandId::MoveDown, this, &TreeCommands::moveDown);
    commands.bind(CommandId::ExpandAll, this, &TreeCommands::expandAll);
    commands.bind(CommandId::CollapseAll, this, &TreeCommands::collapseAll);
}

void TreeCommands::report(const Error &error)
{
    // Every failure in the tree commands is shown under this one caption.
    m_prompts.showError(QStringLiteral("Error while changing the note tree."), error);
}

bool TreeCommands::runDialog(AddEditNoteDialog &dialog)
{
    return m_runDialog(dialog);
}

// Called before each run of the Add or Edit dialog, so a chooser or loader set after construction
// takes effect on the next dialog; the last note file path is put back into the dialog.
void TreeCommands::prepareDialog(AddEditNoteDialog &dialog)
{
    dialog.setPrompts(&m_prompts);
    dialog.setFileChooser(m_chooser);
    dialog.setFileLoader(m_loader);
    dialog.setErrorHandler([this](const Error &error) { report(error); });
    dialog.setNoteFile(m_noteFile);
}

int TreeCommands::freeNoteUid() const
{
    // A record without a node (left by another program, or by a tree record that lost a
    // group) is kept: its number is not handed out.
    RecordStore *records = m_collection.records();
    // Without a record store, only the numbers used by tree nodes are checked.
    if (!records)
        return m_tree.newNoteUid();
    // The predicate tells the model which numbers a record already holds, so those are skipped as
    // well.
    return m_tree.newNoteUid([records](int uid) { return records->exists(uid); });
}

QModelIndex TreeCommands::addNote(const QModelIndex &parent, const QString &name, int image,
                                  const std::optional<QByteArray> &rtf)
{
    const int uid = freeNoteUid();
    // Zero means no number is free; nothing is written and no node is added.
    if (uid == 0)
        return {};
    // The record goes in before the node: the tree edit rewrites the tree record and may save
    // the collection at once ("AutoSave" 2), which replaces the store and must find the record.
    RecordStore *records = m_collection.records();
    if (records) {
        // A note without RTF gets an empty record. A failed write is reported, but the node is
        // still added.
        const Result<void> written = records->write(uid, rtf ? *rtf : QByteArray());
        if (!written)
            report(written.error());
    }
    // Row -1 puts the node after its last sibling, and the key is derived from the new number.
    const QModelIndex added = m_tree.addNode(parent, -1, NoteTreeModel::keyForUid(uid), name, image);
    // If the node could not be added, the record written above is removed again so the store holds
    // no record without a node.
    if (!added.isValid() && records)
        records->remove(uid);
    return added;
}

void TreeCommands::showAdd(bool root)
{
    // The scope lasts until this method returns, including the early returns below.
    ModalDialogCounter::Scope counted(m_counter);
    const QModelIndex parent = root ? QModelIndex() : m_view.currentIndex();
    // A child note needs a selected note to hang under; without one the command does nothing.
    if (!root && !parent.isValid())
        return;
    // This check runs before the dialog opens, so the user does not fill in a note that cannot be
    // added.
    if (freeNoteUid() == 0) {
        // Every note number is taken: adding would silently fail, so say so instead.
        m_prompts.warn(NoNumbersLeftMessage);
        return;
    }

    AddEditNoteDialog dialog(m_dialogParent);
    prepareDialog(dialog);
    const int caption = int(m_settings.number(Settings::Key::DefaultNoteCaption));
    const QString text = m_settings.text(Settings::Key::DefaultNoteText);
    // The proposed name combines the caption setting, the default text and the current time. The
    // preselected icon is the last one used for this kind of note.
    dialog.setupAdd(root, AddEditNoteDialog::defaultNoteName(caption, text, QDateTime::currentDateTime()),
                    root ? m_lastRootIcon : m_lastChildIcon);
    const bool accepted = runDialog(dialog);
    // The note file path is remembered even when the dialog is cancelled.
    m_noteFile = dialog.noteFile();
    if (accepted) {
        const int icon = dialog.selectedIcon();
        // The dialog's icon index is one lower than the tree's image number; for example, icon 2
        // is stored as image 3. editNote subtracts the one again.
        const QModelIndex added = addNote(parent, dialog.name(), icon + 1, dialog.loadedRtf());
        // The icon is remembered even if addNote returned an invalid index.
        if (root)
            m_lastRootIcon = icon;
        else
            m_lastChildIcon = icon;
        // The parent is expanded so the new child can be seen.
        if (!root)
            m_view.expand(parent);
        // A count of one after adding means the tree was empty before.
        if (root && added.isValid() && m_tree.count() == 1) {
            // The first note of an empty tree becomes the shown one.
            m_view.selectQuietly(added);
            emit showNoteRequested();
        }
    }
}

void TreeCommands::addRootNote()
{
    showAdd(true);
}

void TreeCommands::addChildNote()
{
    showAdd(false);
}

void TreeCommands::editNote()
{
    const QModelIndex current = m_view.currentIndex();
    if (!current.isValid())
        return;
    AddEditNoteDialog dialog(m_dialogParent);
    prepareDialog(dialog);
    // The image is turned back into the dialog's zero-based icon index.
    dialog.setupEdit(m_tree.text(current), m_tree.image(current) - 1);
    const bool accepted = runDialog(dialog);
    m_noteFile = dialog.noteFile();
    if (!accepted)
        return;
    // The note's text stays as it is, whatever the file box says.
    const QPersistentModelIndex node(current);
    // Only values that differ are written, so an unchanged field causes no model edit.
    if (m_tree.text(node) != dialog.name())
        m_tree.setText(node, dialog.name());
    if (m_tree.image(node) != dialog.selectedIcon() + 1)
        m_tree.setImage(node, dialog.selectedIcon() + 1);
}

bool TreeCommands::deleteNote(int uid)
{
    const QModelIndex node = m_tree.indexOfKey(NoteTreeModel::keyForUid(uid));
    // An unknown number removes nothing and returns false.
    if (!node.isValid())
        return false;
    QList<int> uids;
    for (const QString &key : m_tree.subtreeKeys(node)) {
        // Keys that give no note number (0) are skipped.
        if (const int u = NoteTreeModel::uidFromKey(key))
            uids.append(u);
    }
    if (RecordStore *records = m_collection.records()) {
        // Records are removed before the tree is touched; on failure the subtree stays, so tree
        // and store still agree.
        const Result<void> removed = records->remove(uids);
        if (!removed) {
            report(removed.error());
            return false;
        }
    }
    // The view is kept quiet while the node goes; removeNote asks for the selected note to be
    // shown afterwards.
    NoteTreeView::Quiet quiet(m_view);
    m_tree.removeNode(node);
    return true;
}

void TreeCommands::removeNote()
{
    // The last remaining note cannot be removed.
    if (m_tree.count() == 1) {
        m_prompts.warn(QStringLiteral("The collection must contain at least one note."));
        return;
    }
    const QModelIndex current = m_view.currentIndex();
    if (current.isValid()) {
        // The wording depends on whether the note has children.
        const QString question = m_tree.childCount(current) == 0
            ? QStringLiteral("Do you really want to delete this note?")
            : QStringLiteral("Do you really want to delete this note and all notes under it?");
        if (m_prompts.ask(question))
            deleteNote(NoteTreeModel::uidFromKey(m_tree.key(current)));
    }
    // This is emitted even when nothing was removed, since the selection may have moved.
    emit showNoteRequested();
}

void TreeCommands::placeMoved(const QModelIndex &moved)
{
    // The moved notes come back collapsed, and the moved note is the selected one.
    m_view.collapseSubtree(moved);
    m_view.selectQuietly(moved);
}

bool TreeCommands::moveNote(const QModelIndex &node, Direction direction)
{
    if (!node.isValid())
        return false;
    const int row = node.row();
    const int siblings = m_tree.rowCount(node.parent());
    // There is no neighbour above row 0 or below the last row. For example, with 3 siblings, Down
    // from row 2 returns false.
    if (direction == Direction::Up ? row == 0 : row >= siblings - 1)
        return false;
    const QString key = m_tree.key(node);
    // The destination row is counted before the node is taken out. Down from row 1 passes 3, which
    // lands it after the old row 2; Up from row 1 passes 0.
    if (!m_tree.moveNode(node, node.parent(), direction == Direction::Up ? row - 1 : row + 2))
        return false;
    // The index is looked up again by key, because the one passed in no longer points at the moved
    // node.
    placeMoved(m_tree.indexOfKey(key));
    return true;
}

void TreeCommands::moveUp()
{
    moveNote(m_view.currentIndex(), Direction::Up);
}

void TreeCommands::moveDown()
{
    moveNote(m_view.currentIndex(), Direction::Down);
}

bool TreeCommands::moveNoteUnder(const QString &sourceKey, const QString &targetKey)
{
    const QModelIndex source = m_tree.indexOfKey(sourceKey);
    if (!source.isValid())
        return false;
    QModelIndex target;
    // An empty key leaves the target invalid, which means the root level.
    if (!targetKey.isEmpty()) {
        target = m_tree.indexOfKey(targetKey);
        // An unknown target is refused, and so is the note itself or any note below it, since that
        // would hang the note under its own subtree.
        if (!target.isValid() || target == source || m_tree.isAncestorOf(source, target))
            return false;
    }
    // Row -1 makes the note the last child of the target.
    if (!m_tree.moveNode(source, target, -1))
        return false;
    placeMoved(m_tree.indexOfKey(sourceKey));
    return true;
}

void TreeCommands::dropNote(const QString &sourceKey, const QString &targetKey)
{
    // The result is ignored; the selected note is shown again either way.
    moveNoteUnder(sourceKey, targetKey);
    emit showNoteRequested();
}

void TreeCommands::expandAll()
{
    // Expanding or collapsing every note can change the selection, so the shown note is asked for
    // again.
    m_view.expandAllNotes();
    emit showNoteRequested();
}

void TreeCommands::collapseAll()
{
    m_view.collapseAllNotes();
    emit showNoteRequested();
}
