// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/commandstate.h"

#include "common/commandregistry.h"
#include "tree/notetreemodel.h"

#include <QAction>

namespace CommandState {

void updateFindCommands(CommandRegistry &commands, bool textEmpty)
{
    commands.action(CommandId::Find)->setEnabled(!textEmpty);
    commands.action(CommandId::FindReplace)->setEnabled(!textEmpty);
}

void setNodeCommandsEnabled(CommandRegistry &commands, bool enabled)
{
    for (CommandId id : {CommandId::AddChildNote, CommandId::EditNote, CommandId::RemoveNote,
                         CommandId::CollapseAll, CommandId::ExpandAll})
        commands.action(id)->setEnabled(enabled);
}

void update(CommandRegistry &commands, const NoteTreeModel &tree, const QModelIndex &selected,
            bool textEmpty)
{
    QAction *up = commands.action(CommandId::MoveUp);
    QAction *down = commands.action(CommandId::MoveDown);
    up->setEnabled(false);
    down->setEnabled(false);
    commands.action(CommandId::AddRootNote)->setEnabled(true);
    updateFindCommands(commands, textEmpty);

    if (!selected.isValid() || selected.model() != &tree) {
        setNodeCommandsEnabled(commands, false);
        return;
    }
    setNodeCommandsEnabled(commands, true);
    const int siblings = tree.rowCount(selected.parent());
    up->setEnabled(selected.row() > 0);
    down->setEnabled(selected.row() < siblings - 1);
}

} // namespace CommandState
