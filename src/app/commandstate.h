// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QModelIndex>

class CommandRegistry;
class NoteTreeModel;

// The one pass that enables and disables the commands depending on the selected note and on
// the text area. Toolbar buttons follow their actions, so this sets the actions only.
namespace CommandState {

// Move Up / Move Down only when the selected note has a sibling before / after it; Add Child,
// Edit, Remove, Expand All, Collapse All, Export This Note and Import This Note only with a
// selected note; Find and Find & Replace
// only when the text area holds text. Add Root Note is always enabled.
void update(CommandRegistry &commands, const NoteTreeModel &tree, const QModelIndex &selected,
            bool textEmpty);

// The part that concerns searching (also run on every change of the text area).
void updateFindCommands(CommandRegistry &commands, bool textEmpty);

// Enables or disables the commands that need a selected note.
void setNodeCommandsEnabled(CommandRegistry &commands, bool enabled);

} // namespace CommandState
