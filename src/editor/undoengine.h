// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>

#include <optional>
#include <vector>

// The note editor's undo history: whole-note snapshots (the note's RTF and the caret), oldest
// first. Widget-free: the owner takes a snapshot from the text area, pushes it, and restores
// what undo() and redo() hand back.
//
// Positions are 1-based as the history counts them: position() is the snapshot the text area
// shows, 0 in a new history. A push always appends at the end and moves the position there:
// states left behind by undo() are not dropped, so undo() reaches them again after the next
// push. Before appending, the oldest snapshots are dropped while more than maxUndo() are held,
// so the history holds at most maxUndo() + 1 snapshots and maxUndo() steps can be undone.
// Equal consecutive snapshots are kept as they are.
class UndoEngine
{
public:
    static constexpr int DefaultMaxUndo = 10;

    struct Snapshot
    {
        QByteArray rtf;
        int caret = 0; // document position of the caret (the selection's start)
    };

    explicit UndoEngine(int maxUndo = DefaultMaxUndo);

    int maxUndo() const { return m_maxUndo; }
    void setMaxUndo(int maxUndo); // at least 1

    void push(Snapshot snapshot);

    // The snapshot before the current one, or nullopt at the first (or in an empty history);
    // the position moves down to it.
    std::optional<Snapshot> undo();
    // The snapshot after the current one, or nullopt when there is none; the position moves up
    // to it. Every later snapshot can be redone, also in a full history.
    std::optional<Snapshot> redo();

    bool canUndo() const { return m_position > 1; }
    bool canRedo() const { return m_position < count(); }

    int position() const { return m_position; }
    int count() const { return int(m_stack.size()); }
    // Snapshot at 1-based position `index` (1 .. count()).
    const Snapshot &at(int index) const { return m_stack[size_t(index - 1)]; }

private:
    std::vector<Snapshot> m_stack;
    int m_position = 0;
    int m_maxUndo;
};
