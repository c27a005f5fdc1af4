// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QIcon>

// The program's icon as dialogs show it: the application's window icon once one is set, else
// the notes picture the program ships with.
namespace AppIcon {

QIcon icon();

} // namespace AppIcon
