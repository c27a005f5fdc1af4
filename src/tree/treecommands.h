// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "common/error.h"
#include "common/prompts.h"
#include "tree/addeditnotedialog.h"

#include <QModelIndex>
#include <QObject>

#include <functional>
#include <optional>

class Collection;
class CommandRegistry;
class ModalDialogCounter;
class NoteTreeModel;
class NoteTreeView;
class RecordStore;
class Settings;

// The commands of the tree: add, edit and remove notes, move them up and down or under another
// note by drag and drop, expand and collapse all. Tree edits go through the NoteTreeModel's
// mutators (the collection rewrites its tree record when the model reports an edit); note
// records are written and deleted in the collection's record store.
//
// After the commands that move the selection by themselves (adding the first note, removing,
// dropping, expanding and collapsing all) showNoteRequested asks for the selected note to be
// shown. The command state follows the model and the selection on its own.
class TreeCommands : public QObject
{
    Q_OBJECT
public:
    enum class Direction { Up, Down };

    // Non-owning: everything passed must outlive the commands. `settings` gives the default
    // name of a new note and the folder of the note file chooser; `prompts` says everything to
    // the user (failures as "Error while changing the note tree."); the Add / Edit Note dialog
    // opens over `dialogParent`.
    TreeCommands(Collection &collection, NoteTreeModel &tree, NoteTreeView &view, Settings &settings,
                 Prompts &prompts, QWidget *dialogParent);

    // Binds the eight tree commands (Add Root / Child Note, Edit, Remove, Move Up / Down,
    // Expand / Collapse All).
    void bind(CommandRegistry &commands);

    // Optional collaborators; defaults: the note file chooser through the prompts,
    // NoteFile::readAsRtf, no counter.
    void setFileChooser(AddEditNoteDialog::FileChooser chooser) { m_chooser = std::move(chooser); }
    void setFileLoader(AddEditNoteDialog::FileLoader loader) { m_loader = std::move(loader); }
    void setModalDialogCounter(ModalDialogCounter *counter) { m_counter = counter; }
    // Runs the prepared dialog; true for OK. Default: exec(). Tests fill the dialog instead.
    void setDialogRunner(std::function<bool(AddEditNoteDialog &)> runner) { m_runDialog = std::move(runner); }

    // Commands.
    void addRootNote();
    void addChildNote();
    void editNote();
    void removeNote();
    void moveUp();
    void moveDown();
    void expandAll();
    void collapseAll();
    // The end of a drag: `targetKey` "" drops on empty space (the note becomes the last root).
    void dropNote(const QString &sourceKey, const QString &targetKey);

    // Building blocks (no dialogs, no questions).
    // Adds a note as the last child of `parent` (invalid: the last root) with its record
    // (`rtf` or NULL). Invalid index when every note number is in use or the store failed.
    QModelIndex addNote(const QModelIndex &parent, const QString &name, int image,
                        const std::optional<QByteArray> &rtf);
    // Removes the note with that UID, everything below it and all their records.
    bool deleteNote(int uid);
    // Swaps the note with its neighbour; false when there is none.
    bool moveNote(const QModelIndex &node, Direction direction);
    // Hangs `source` with its subtree under `targetKey` ("" = last root). False, and nothing
    // moves, for a drop on the note itself or below it.
    bool moveNoteUnder(const QString &sourceKey, const QString &targetKey);

    // Remembered between uses of the dialog, for this run of the program only.
    int lastRootIcon() const { return m_lastRootIcon; }
    int lastChildIcon() const { return m_lastChildIcon; }
    QString noteFile() const { return m_noteFile; }

    static inline const QString NoNumbersLeftMessage = QStringLiteral(
        "The collection already holds 32767 notes, the most it can hold. Remove a note before adding another.");

signals:
    void showNoteRequested();

private:
    void showAdd(bool root);
    bool runDialog(AddEditNoteDialog &dialog);
    void prepareDialog(AddEditNoteDialog &dialog);
    void report(const Error &error);
    void placeMoved(const QModelIndex &moved);
    // The number for a new note: used by no node and by no record of the store; 0 when none
    // is left.
    int freeNoteUid() const;

    Collection &m_collection;
    NoteTreeModel &m_tree;
    NoteTreeView &m_view;
    Settings &m_settings;
    QWidget *m_dialogParent;
    Prompts &m_prompts;
    AddEditNoteDialog::FileChooser m_chooser;
    AddEditNoteDialog::FileLoader m_loader;
    std::function<bool(AddEditNoteDialog &)> m_runDialog;
    ModalDialogCounter *m_counter = nullptr;

    int m_lastRootIcon = 0;
    int m_lastChildIcon = 2;
    QString m_noteFile;
};
