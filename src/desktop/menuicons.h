// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "common/commandid.h"

#include <QString>

class CommandRegistry;

// The pictures in front of menu items. Keys name the picture ("SAVE"); several commands share
// one (Save Collection and Export This Note both show "SAVE"). Items not listed (Save As,
// recent entries, Always On Top, Find Next, the insert items) have no picture.
namespace MenuIcons {

// Resource path of the picture with that key, "" for an unknown key.
QString picturePath(const QString &key);
// The picture key of a command, "" when its menu item has none.
QString keyFor(CommandId id);
// Sets the picture of every listed command's action (once, at start-up).
void apply(CommandRegistry &commands);

} // namespace MenuIcons
