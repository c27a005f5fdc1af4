// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "common/commandid.h"

#include <QMenu>

#include <vector>

class CommandRegistry;

// The text area's context menu ("mnuRTFContext"): Undo, Redo, Copy, Cut and Paste, each running
// the main window's command of the same name, with the box's own keys shown beside them.
class EditContextMenu : public QMenu
{
    Q_OBJECT
public:
    // `commands` must outlive the menu.
    explicit EditContextMenu(CommandRegistry &commands, QWidget *parent = nullptr);

    // Takes over the enabled state of the commands, then pops up at `globalPos`.
    void popupAt(const QPoint &globalPos);
    // The item that runs `id`, or null.
    QAction *item(CommandId id) const;

private:
    struct Item
    {
        QAction *item;
        QAction *command;
        CommandId id;
    };
    std::vector<Item> m_items;
};
