// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/editcontextmenu.h"

#include "common/commandregistry.h"

#include <QAction>

namespace {

// One line of the menu; a row whose name is null stands for a separator.
struct Row
{
    CommandId id;
    const char *name;
    const char *caption; // the text after the tab is shown as the item's key
};

// Rows are listed in menu order. The CommandId::Count row has no name, so it only puts a separator
// between Redo and Copy, and no action is looked up for it.
constexpr Row Rows[] = {
    {CommandId::Undo, "mnuUndo", "&Undo\tCtrl+Z"},
    {CommandId::Redo, "mnuRedo", "&Redo\tCtrl+Y"},
    {CommandId::Count, nullptr, nullptr},
    {CommandId::Copy, "mnuCopy", "&Copy\tCtrl+C"},
    {CommandId::Cut, "mnuCut", "&Cut\tCtrl+X"},
    {CommandId::Paste, "mnuPaste", "&Paste\tCtrl+V"},
};

} // namespace

EditContextMenu::EditContextMenu(CommandRegistry &commands, QWidget *parent) : QMenu(parent)
{
    setObjectName(QStringLiteral("mnuRTFContext"));
    for (const Row &row : Rows) {
        if (!row.name) {
            addSeparator();
            continue;
        }
        // Each item is a separate action with the command's icon and its own caption; triggering
        // the item triggers the command.
        QAction *command = commands.action(row.id);
        QAction *item = addAction(command->icon(), QString::fromLatin1(row.caption));
        item->setObjectName(QString::fromLatin1(row.name));
        connect(item, &QAction::triggered, command, &QAction::trigger);
        m_items.push_back({item, command, row.id});
    }
}

void EditContextMenu::popupAt(const QPoint &globalPos)
{
    // Enabled states are copied only here, when the menu opens, not while it stays open.
    for (const Item &i : m_items)
        i.item->setEnabled(i.command->isEnabled());
    popup(globalPos);
}

QAction *EditContextMenu::item(CommandId id) const
{
    for (const Item &i : m_items) {
        if (i.id == id)
            return i.item;
    }
    // Separators are not stored, so an id with no item, such as Count, gives null.
    return nullptr;
}
