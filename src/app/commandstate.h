// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "editor/formatstate.h"

#include <QModelIndex>
#include <QObject>
#include <QPointer>

class CommandRegistry;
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
    // The format of the text area's selection (mixed properties are nullopt). Taken only
    // while a format command is available.
    FormatState::CharState charFormat;
    FormatState::ParagraphState paragraphFormat;
};

namespace CommandState {

// Sets the enabled and checked states of the commands from a snapshot (toolbar buttons follow
// their actions):
// - Add Root Note is always enabled; Add Child Note, Edit, Remove, Expand All, Collapse All,
//   Export This Note and Import This Note need a selected note; Move Up / Move Down a sibling
//   before / after it.
// - Find and Find & Replace need text; Cut and Copy a selection; Undo and Redo follow the
//   history.
// - Bold, Italic, Underline and Strike Through are ticked exactly when the whole selection has
//   that property; of Left, Center and Right Alignment the one of the selection's alignment is
//   ticked, and a mixed alignment leaves the ticks as they were.
void apply(const CommandSnapshot &snapshot, CommandRegistry &commands);

} // namespace CommandState

// Keeps the command state current. It takes the snapshot again from the signals of what it is
// taken from (the tree view's selection, the tree model's rows, the text area's text and
// selection, the undo history) and applies it at once, so no command needs to ask for it.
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

    const CommandSnapshot &snapshot() const { return m_snapshot; }

public slots:
    // What the undo history allows now (the note editor's history reports its changes here).
    void setUndoState(bool canUndo, bool canRedo);

private:
    void takeTree();
    void takeText();
    void takeSelection();
    void apply();

    CommandRegistry &m_commands;
    NoteTreeModel &m_tree;
    QAbstractItemView &m_view;
    QPointer<QTextEdit> m_text;
    CommandSnapshot m_snapshot;
};
