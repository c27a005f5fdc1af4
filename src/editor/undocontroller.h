// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "editor/undoengine.h"

#include <QObject>
#include <QTimer>

class CommandRegistry;
class RichTextBox;

// Undo and Redo of the text area: keeps the shown note's UndoEngine and decides when a
// snapshot is taken. The box's own undo stays off; this is the only undo there is.
//
// Snapshot points: a note is shown (a new history holding it as shown); the release of Space,
// Enter or Delete; the paste keys (V or X released with exactly Ctrl held, or Ctrl released
// while V or X is down); the text area losing the focus; typingDelay() after the release of
// any other key (each such key restarts the wait); and around the formatting, cut and paste
// commands, which call flushPendingSnapshot() and takeSnapshot(). Undo and Redo restore a
// snapshot's RTF and caret; the restore is an ordinary change of the box, so it reaches the
// note's record.
//
// Non-owning: the box must outlive the controller.
class UndoController : public QObject
{
    Q_OBJECT
public:
    static constexpr int DefaultTypingDelay = 3000; // milliseconds

    explicit UndoController(RichTextBox &box, QObject *parent = nullptr);

    // Connects Undo and Redo and marks them available. Whether they can run now is reported by
    // historyChanged (the command state follows it).
    void bind(CommandRegistry &commands);

    // A note was shown: a fresh history with the note as shown in it.
    void startHistory();

    // Before a command changes the text: the snapshot of a typed edit that still waits for one.
    void flushPendingSnapshot();
    // After a command changed the text: a snapshot now, nothing left waiting.
    void takeSnapshot();

    // Restore the previous / next snapshot and give the box the focus. An edit that changed
    // the text since the last snapshot is taken into the history first, so it can be redone.
    void undo();
    void redo();

    // True when no typed edit waits for a snapshot.
    bool isSnapshotCurrent() const { return m_current; }
    const UndoEngine &history() const { return m_engine; }

    int typingDelay() const { return m_timer.interval(); }
    void setTypingDelay(int milliseconds) { m_timer.setInterval(milliseconds); }

signals:
    // The history changed (a snapshot, an undo, a redo or a new history), and with it whether
    // Undo and Redo can run; also once from bind().
    void historyChanged(bool canUndo, bool canRedo);

private:
    void push();
    void restore(const UndoEngine::Snapshot &snapshot);
    void reportHistory();
    void onKeyDown(int key);
    void onKeyUp(int key, Qt::KeyboardModifiers modifiers);
    void onTimeout();

    RichTextBox &m_box;
    UndoEngine m_engine;
    QTimer m_timer;
    bool m_current = true;      // no typed edit waits for a snapshot
    bool m_changed = false;     // the text changed since the last snapshot or restore
    bool m_restoring = false;
    bool m_pasteKeyDown = false;
};
