// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/commandstate.h"

#include "common/commandregistry.h"
#include "editor/editorcommands.h"
#include "editor/formatbar.h"
#include "editor/undocontroller.h"
#include "search/findcommands.h"
#include "tree/notetreemodel.h"

#include <QAbstractItemView>
#include <QAction>
#include <QItemSelectionModel>
#include <QTextEdit>

#include <algorithm>
#include <iterator>

namespace {

// CommandState::apply maps a CommandSnapshot onto the registry's actions, and CommandStateTracker
// keeps one snapshot current. The tracker's take methods each refresh one part of the snapshot
// from signals: the tree's current note, whether the text is empty, and the selection with its
// format. Every handler ends in apply, so the actions follow at once. The selection's document,
// anchor and position are remembered, so a cursor move reported twice triggers only one walk over
// the format, and a text change clears that memory to force a new walk. FormatCommandIds lists the
// commands whose availability decides whether that walk runs at all.
constexpr CommandId FormatCommandIds[] = {CommandId::Bold,        CommandId::Italic,      CommandId::Underline,
                                        CommandId::StrikeThrough, CommandId::Bullet,    CommandId::LeftAlign,
                                        CommandId::CenterAlign, CommandId::RightAlign};

void tick(CommandRegistry &commands, CommandId id, const std::optional<bool> &on)
{
    // A mixed property (nullopt) shows unticked.
    commands.action(id)->setChecked(on.value_or(false));
}

} // namespace

namespace CommandState {

void apply(const CommandSnapshot &s, CommandRegistry &commands)
{
    const auto enable = [&](CommandId id, bool on) { commands.action(id)->setEnabled(on); };
    enable(CommandId::AddRootNote, true);
    // Export and import work on the shown note: without one, an imported text would reach no
    // record.
    for (CommandId id : {CommandId::AddChildNote, CommandId::EditNote, CommandId::RemoveNote,
                         CommandId::CollapseAll, CommandId::ExpandAll, CommandId::ExportNote,
                         CommandId::ImportNote})
        enable(id, s.noteSelected);
    enable(CommandId::MoveUp, s.noteSelected && s.hasPreviousSibling);
    enable(CommandId::MoveDown, s.noteSelected && s.hasNextSibling);

    enable(CommandId::Find, !s.textEmpty);
    enable(CommandId::FindReplace, !s.textEmpty);
    enable(CommandId::FindNext, s.searchFound);
    enable(CommandId::Cut, s.textSelected);
    enable(CommandId::Copy, s.textSelected);
    enable(CommandId::Undo, s.canUndo);
    enable(CommandId::Redo, s.canRedo);

    tick(commands, CommandId::Bold, s.charFormat.bold);
    tick(commands, CommandId::Italic, s.charFormat.italic);
    tick(commands, CommandId::Underline, s.charFormat.underline);
    tick(commands, CommandId::StrikeThrough, s.charFormat.strikeThru);
    // A mixed alignment skips this block. Value 2 ticks Center, 1 ticks Right, and any other value
    // ticks Left; for example, justified 3 ticks Left.
    if (const std::optional<int> alignment = s.paragraphFormat.alignment) {
        // Justified (3) is stored as left and shows as left.
        const CommandId ticked = *alignment == 2 ? CommandId::CenterAlign
            : *alignment == 1                    ? CommandId::RightAlign
                                                 : CommandId::LeftAlign;
        // The others are unticked first, so exactly one alignment stays ticked.
        for (CommandId id : {CommandId::LeftAlign, CommandId::CenterAlign, CommandId::RightAlign})
            if (id != ticked)
                tick(commands, id, false);
        tick(commands, ticked, true);
    }
}

} // namespace CommandState

CommandStateTracker::CommandStateTracker(CommandRegistry &commands, NoteTreeModel &tree,
                                         QAbstractItemView &treeView, QObject *parent)
    : QObject(parent), m_commands(commands), m_tree(tree), m_view(treeView)
{
    // The view gets its selection model with its model; the tracker comes after both.
    Q_ASSERT(m_view.selectionModel());
    // currentChanged is followed because takeTree reads currentIndex(), not the selection.
    connect(m_view.selectionModel(), &QItemSelectionModel::currentChanged, this, [this] {
        takeTree();
        apply();
    });
    // Row changes can move the current note among its siblings without changing it; a row inserted
    // before it gives it a previous sibling.
    const auto treeChanged = [this] {
        takeTree();
        apply();
    };
    connect(&m_tree, &QAbstractItemModel::rowsInserted, this, treeChanged);
    connect(&m_tree, &QAbstractItemModel::rowsRemoved, this, treeChanged);
    connect(&m_tree, &QAbstractItemModel::rowsMoved, this, treeChanged);
    connect(&m_tree, &QAbstractItemModel::modelReset, this, treeChanged);
    connect(&m_tree, &QAbstractItemModel::layoutChanged, this, treeChanged);
    // A format command made available is ticked from the selection at once.
    connect(&m_commands, &CommandRegistry::availabilityChanged, this, [this] {
        takeSelection();
        apply();
    });
    takeTree();
    apply();
}

void CommandStateTracker::setTextArea(QTextEdit *textArea)
{
    // Drops every connection from the old text area to this tracker, so a replaced area no longer
    // updates the snapshot.
    if (m_text)
        disconnect(m_text, nullptr, this, nullptr);
    m_text = textArea;
    if (m_text) {
        connect(m_text, &QTextEdit::textChanged, this, [this] {
            takeText();
            // A null taken document never equals the current one, so the next selectionMoved walks
            // the format again even at the same cursor.
            m_takenDocument = nullptr; // the format under the selection may have changed
            apply();
        });
        // A document the text area takes in place of its own moves the cursor too.
        connect(m_text, &QTextEdit::cursorPositionChanged, this, [this] {
            // The text's emptiness is taken here too, because a document the area takes in place
            // of its own may have different text.
            takeText();
            selectionMoved();
        });
        connect(m_text, &QTextEdit::selectionChanged, this, &CommandStateTracker::selectionMoved);
    }
    // The new area, or none, is reflected at once rather than at its first signal.
    takeText();
    takeSelection();
    apply();
}

void CommandStateTracker::setUndoState(bool canUndo, bool canRedo)
{
    m_snapshot.canUndo = canUndo;
    m_snapshot.canRedo = canRedo;
    apply();
}

void CommandStateTracker::follow(EditorCommands &editor)
{
    UndoController &undo = editor.undo();
    connect(&undo, &UndoController::historyChanged, this, &CommandStateTracker::setUndoState);
    connect(&editor, &EditorCommands::formatChanged, this, &CommandStateTracker::retakeSelection);
    if (FormatBar *bar = editor.formatBar())
        connect(this, &CommandStateTracker::selectionFormatTaken, bar, &FormatBar::showFormat);
    // The history is seeded from its current state, because historyChanged reports only later
    // changes.
    m_snapshot.canUndo = undo.history().canUndo();
    m_snapshot.canRedo = undo.history().canRedo();
    retakeSelection();
}

void CommandStateTracker::follow(FindCommands &find)
{
    connect(&find, &FindCommands::searched, this, &CommandStateTracker::setSearchFound);
}

void CommandStateTracker::setSearchFound(bool found)
{
    m_snapshot.searchFound = found;
    apply();
}

void CommandStateTracker::retakeSelection()
{
    takeSelection();
    apply();
}

void CommandStateTracker::selectionMoved()
{
    if (m_text) {
        const QTextCursor cursor = m_text->textCursor();
        // With the same document, anchor and position, only apply runs and the format walk is
        // skipped.
        if (m_text->document() == m_takenDocument && cursor.anchor() == m_takenAnchor
            && cursor.position() == m_takenPosition) {
            apply();
            return;
        }
    }
    takeSelection();
    apply();
}

void CommandStateTracker::takeTree()
{
    const QModelIndex selected = m_view.currentIndex();
    // An index from another model counts as no note.
    m_snapshot.noteSelected = selected.isValid() && selected.model() == &m_tree;
    m_snapshot.hasPreviousSibling = m_snapshot.noteSelected && selected.row() > 0;
    // For example, row 2 of 3 siblings gives 2 < 3 - 1, which is false, so there is no next
    // sibling.
    m_snapshot.hasNextSibling =
        m_snapshot.noteSelected && selected.row() < m_tree.rowCount(selected.parent()) - 1;
}

void CommandStateTracker::takeText()
{
    // With no text area, the text counts as empty, which disables Find.
    m_snapshot.textEmpty = !m_text || m_text->document()->isEmpty();
}

void CommandStateTracker::takeSelection()
{
    // Recorded before the early return, with -1 positions when there is no area.
    m_takenDocument = m_text ? m_text->document() : nullptr;
    m_takenAnchor = m_text ? m_text->textCursor().anchor() : -1;
    m_takenPosition = m_text ? m_text->textCursor().position() : -1;
    if (!m_text) {
        m_snapshot.textSelected = false;
        m_snapshot.charFormat = {};
        m_snapshot.paragraphFormat = {};
        return;
    }
    const QTextCursor cursor = m_text->textCursor();
    m_snapshot.textSelected = cursor.hasSelection();
    // The walk over the selection's format runs is paid only while a command shows its result.
    const bool formatShown = std::any_of(std::begin(FormatCommandIds), std::end(FormatCommandIds),
                                         [this](CommandId id) { return m_commands.isAvailable(id); });
    // When no format command is available, the format is cleared, so apply shows every toggle
    // unticked and the format bar gets no update.
    if (formatShown) {
        m_snapshot.charFormat = FormatState::charState(
            cursor, m_text->document()->defaultFont(),
            FormatState::Bold | FormatState::Italic | FormatState::Underline | FormatState::StrikeThru
                | FormatState::FontName | FormatState::FontSize);
        m_snapshot.paragraphFormat = FormatState::paragraphState(cursor, FormatState::Alignment | FormatState::Bullet);
        emit selectionFormatTaken(m_snapshot.charFormat, m_snapshot.paragraphFormat);
    } else {
        m_snapshot.charFormat = {};
        m_snapshot.paragraphFormat = {};
    }
}

void CommandStateTracker::apply()
{
    CommandState::apply(m_snapshot, m_commands);
}
