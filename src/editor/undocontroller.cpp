// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/undocontroller.h"

#include "common/commandregistry.h"
#include "editor/richtextbox.h"


UndoController::UndoController(RichTextBox &box, QObject *parent) : QObject(parent), m_box(box)
{
    m_timer.setSingleShot(true);
    m_timer.setInterval(DefaultTypingDelay);
    connect(&m_timer, &QTimer::timeout, this, &UndoController::onTimeout);
    connect(&m_box, &RichTextBox::keyDown, this, [this](int key, Qt::KeyboardModifiers) { onKeyDown(key); });
    connect(&m_box, &RichTextBox::keyUp, this, &UndoController::onKeyUp);
    connect(&m_box, &RichTextBox::lostFocus, this, &UndoController::takeSnapshot);
    connect(&m_box, &RichTextBox::change, this, [this] {
        if (!m_restoring)
            m_changed = true;
    });
}

void UndoController::bind(CommandRegistry &commands)
{
    commands.bind(CommandId::Undo, this, &UndoController::undo);
    commands.bind(CommandId::Redo, this, &UndoController::redo);
    reportHistory();
}

void UndoController::startHistory()
{
    m_timer.stop();
    m_engine = UndoEngine(m_engine.maxUndo());
    m_pasteKeyDown = false;
    push();
    m_current = true;
}

void UndoController::flushPendingSnapshot()
{
    if (m_current)
        return;
    m_timer.stop();
    push();
}

void UndoController::takeSnapshot()
{
    push();
    m_current = true;
}

void UndoController::push()
{
    m_engine.push({m_box.textRTF(), m_box.selStart()});
    m_changed = false;
    reportHistory();
}

void UndoController::undo()
{
    if (m_box.isReadOnly()) // no note shown: nothing to restore into
        return;
    // Text typed since the last snapshot would otherwise be skipped and lost: it becomes the
    // newest snapshot, and Undo goes back from there.
    if (m_changed)
        takeSnapshot();
    if (const auto snapshot = m_engine.undo())
        restore(*snapshot);
    reportHistory();
}

void UndoController::redo()
{
    if (m_box.isReadOnly())
        return;
    if (m_changed)
        takeSnapshot();
    if (const auto snapshot = m_engine.redo())
        restore(*snapshot);
    reportHistory();
}

void UndoController::restore(const UndoEngine::Snapshot &snapshot)
{
    m_restoring = true;
    m_box.setTextRTF(snapshot.rtf);
    m_box.setSelStart(snapshot.caret);
    m_restoring = false;
    m_changed = false;
    m_box.ensureCursorVisible();
    m_box.setFocus(Qt::OtherFocusReason);
}

void UndoController::reportHistory()
{
    emit historyChanged(m_engine.canUndo(), m_engine.canRedo());
}

void UndoController::onKeyDown(int key)
{
    if (key == Qt::Key_V || key == Qt::Key_X)
        m_pasteKeyDown = true;
}

void UndoController::onKeyUp(int key, Qt::KeyboardModifiers modifiers)
{
    const bool pasteKey = key == Qt::Key_V || key == Qt::Key_X;
    // Ctrl released after V or X went down: a paste or cut by the box's own keys.
    if (key == Qt::Key_Control && m_pasteKeyDown) {
        takeSnapshot();
        return;
    }
    const Qt::KeyboardModifiers held =
        modifiers & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    if (key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Delete
        || (pasteKey && held == Qt::ControlModifier)) {
        takeSnapshot();
    } else {
        // Any other key: the snapshot waits until no key has come for a while.
        m_current = false;
        m_timer.start();
    }
    if (pasteKey)
        m_pasteKeyDown = false;
}

void UndoController::onTimeout()
{
    if (!m_current)
        takeSnapshot();
}
