// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/undoengine.h"

#include <QtGlobal>

UndoEngine::UndoEngine(int maxUndo) : m_maxUndo(qMax(1, maxUndo))
{
}

void UndoEngine::setMaxUndo(int maxUndo)
{
    m_maxUndo = qMax(1, maxUndo);
}

void UndoEngine::push(Snapshot snapshot)
{
    // Trimming happens before the append: with maxUndo 10 and 11 held, the oldest goes and the
    // push leaves 11 again; after setMaxUndo(3) with 11 held, eight go and the push leaves 4.
    if (count() > m_maxUndo)
        m_stack.erase(m_stack.begin(), m_stack.begin() + (count() - m_maxUndo));
    m_stack.push_back(std::move(snapshot));
    m_position = count();
}

std::optional<UndoEngine::Snapshot> UndoEngine::undo()
{
    if (!canUndo())
        return std::nullopt;
    --m_position;
    return at(m_position);
}

std::optional<UndoEngine::Snapshot> UndoEngine::redo()
{
    if (!canRedo())
        return std::nullopt;
    ++m_position;
    return at(m_position);
}
