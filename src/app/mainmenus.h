// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class CommandRegistry;
class QMenu;
class QMenuBar;

// The menu bar of the main window, built from one table of menus and items. Items whose
// command is not available yet are left out (with the separators they would leave doubled),
// and so are menus left empty; making a command available and building again adds it at its
// place.
namespace MainMenus {

struct Built
{
    QMenu *treeMenu = nullptr; // "&Tree", also the tree's context menu
};

// Clears `bar` and fills it. `recentMenu` ("&Recent Projects", holding the ten recent entries)
// is placed in the File menu.
Built build(QMenuBar *bar, CommandRegistry &commands, QMenu *recentMenu);

} // namespace MainMenus
