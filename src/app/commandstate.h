// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "editor/formatstate.h"

#include <QModelIndex>
#include <QObject>
#include <QPointer>

class CommandRegistry;
class EditorCommands;
class FindCommands;
class NoteTreeModel;
class QAbstractItemView;
class QTextEdit;

// What the enabled and checked states of the commands are decided from, taken at one moment.
struct CommandSnapshot
{
    bool noteSelected = false;
    bool hasPreviousSibling = false; // the selected note is not the first of its siblings
    bool hasNextSibling = false;     // ... not the last
    bool textEmpty = true;           // the text area holds no text
    bool textSelected = false;       // the text area's selection is not empty
    bool canUndo = false;
    bool canRedo = false;
    bool searchFound = false;        // the last search found its text (Find Next can go on)
    // The format of the text area's selection (mixed properties are nullopt): the toggles,
    // font name and size, alignment and bullet. Taken only while a format command is
    // available.
    FormatState::CharState charFormat;
    FormatState::ParagraphState paragraphFormat;
};

namespace CommandState {

// Sets the enabled and checked states of the commands from a snapshot (toolbar buttons follow
// their actions):
// - Add Root Note is always enabled; Add Child Note, Edit, Remove, Expand All, Collapse All,
//   Export This Note and Import This Note need a selected note; Move Up / Move Down a sibling
//   before / after it.
// - Find and Find & Replace need text; Find Next a last search that found its text; Cut and
//   Copy a selection; Undo and Redo follow the history.
// - Bold, Italic, Underline and Strike Through are ticked exactly when the whole selection has
//   that property; of Left, Center and Right Alignment the one of the selection's alignment is
//   ticked (justified text shows as left, as which it is stored), and a mixed alignment leaves
//   the ticks as they were.
void apply(const CommandSnapshot &snapshot, CommandRegistry &commands);

} // namespace CommandState

// Keeps the command state current. It takes the snapshot again from the signals of what it is
// taken from (the tree view's selection, the tree model's rows, the text area's text and
// selection, the undo history, the editor's format commands, the last search) and applies it
// at once, so no command needs to ask for it.
//
// Non-owning: the registry, the model and the view must outlive the tracker; the text area may
// be replaced (setTextArea) or deleted. The view must show the model before the tracker is
// made (it follows the view's selection model).
class CommandStateTracker : public QObject
{
    Q_OBJECT
public:
    CommandStateTracker(CommandRegistry &commands, NoteTreeModel &tree, QAbstractItemView &treeView,
                        QObject *parent = nullptr);

    // Follows this text area from now on (null: no text).
    void setTextArea(QTextEdit *textArea);

    // Follows the editing commands: their undo history, the format changes they make (the
    // selection's format is taken again), and shows the format on their format bar.
    // Non-owning: `editor` must outlive the tracker or be unbound first.
    void follow(EditorCommands &editor);
    // Follows the searches of the find commands (Find Next).
    void follow(FindCommands &find);

    const CommandSnapshot &snapshot() const { return m_snapshot; }

public slots:
    // What the undo history allows now (the note editor's history reports its changes here).
    void setUndoState(bool canUndo, bool canRedo);
    // Whether the last search found its text.
    void setSearchFound(bool found);
    // Takes the text area's selection and its format again (after a command changed the
    // format without moving the selection).
    void retakeSelection();

signals:
    // The selection's format was taken (only while a format command is available).
    void selectionFormatTaken(const FormatState::CharState &chars, const FormatState::ParagraphState &paragraphs);

private:
    void takeTree();
    void takeText();
    void takeSelection();
    // The cursor moved or the selection changed: takes the selection unless it is where it was.
    void selectionMoved();
    void apply();

    CommandRegistry &m_commands;
    NoteTreeModel &m_tree;
    QAbstractItemView &m_view;
    QPointer<QTextEdit> m_text;
    CommandSnapshot m_snapshot;
    // Where the selection was taken last (a move reported twice is taken once).
    const void *m_takenDocument = nullptr;
    int m_takenAnchor = -1;
    int m_takenPosition = -1;
};
