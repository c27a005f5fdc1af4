// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/mainmenus.h"

#include "common/commandregistry.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

#include <optional>
#include <vector>

namespace MainMenus {

namespace {

// An entry: a command, a separator (nullopt) or the recent submenu.
struct Entry
{
    // What an entry stands for; `id` is read only for Command entries and stays CommandId::Count
    // for the other two kinds.
    enum Kind { Command, Separator, Recent } kind;
    CommandId id = CommandId::Count;
};

// One menu of the bar: `name` becomes the QMenu's object name, `caption` its title with its &
// mnemonic.
struct Menu
{
    const char *name;
    const char *caption;
    std::vector<Entry> entries;
};

Entry cmd(CommandId id) { return {Entry::Command, id}; }
// Separator and recent entries are built by aggregate initialisation, so their id keeps its
// default.
const Entry Sep{Entry::Separator};
const Entry RecentEntry{Entry::Recent};

// Built once, on the first call; the order of menus and of entries here is the order on the bar
// and in each menu.
const std::vector<Menu> &table()
{
    using C = CommandId;
    static const std::vector<Menu> menus = {
        {"mmnuFile", "&File",
         {cmd(C::NewCollection), cmd(C::OpenCollection), cmd(C::SaveCollection), cmd(C::SaveCollectionAs), Sep,
          RecentEntry, cmd(C::SetDefaultCollection), Sep, cmd(C::PrintExport), Sep, cmd(C::Settings), Sep,
          cmd(C::HideToSystray), cmd(C::Exit)}},
        {"mnuEdit", "&Edit",
         {cmd(C::Undo), cmd(C::Redo), Sep, cmd(C::Cut), cmd(C::Paste), cmd(C::Copy), Sep, cmd(C::Find),
          cmd(C::FindNext), cmd(C::FindReplace), cmd(C::SearchAllNotes), Sep, cmd(C::InsertTime), cmd(C::InsertDate),
          cmd(C::InsertTimeAndDate)}},
        {"mnuView", "&View", {cmd(C::AlwaysOnTop)}},
        {"mmnuLists", "&Tree",
         {cmd(C::AddRootNote), cmd(C::AddChildNote), Sep, cmd(C::EditNote), cmd(C::RemoveNote), Sep,
          cmd(C::MoveUp), cmd(C::MoveDown), Sep, cmd(C::CollapseAll), cmd(C::ExpandAll)}},
        {"mmnuTasks", "&Note", {cmd(C::ExportNote), cmd(C::ImportNote)}},
        {"mnuFormat", "F&ormat",
         {cmd(C::Bold), cmd(C::Italic), cmd(C::Underline), cmd(C::StrikeThrough), cmd(C::Bullet), Sep,
          cmd(C::Color), cmd(C::Font), Sep, cmd(C::LeftAlign), cmd(C::CenterAlign), cmd(C::RightAlign), Sep,
          cmd(C::IndentLeft), cmd(C::IndentRight)}},
        {"mmnuHelp", "&Help",
         {cmd(C::Help), cmd(C::Wizard), cmd(C::SendEmailToSupport), cmd(C::Website), Sep, cmd(C::About)}},
    };
    return menus;
}

} // namespace

Built build(QMenuBar *bar, CommandRegistry &commands, QMenu *recentMenu)
{
    // Menus are rebuilt whole; the old ones go, the shared actions and the recent menu stay.
    for (QAction *a : bar->actions()) {
        // Old menus are deleted later rather than at once, since one may still be open or be
        // handling an event; the recent menu is left alive because it is put back below.
        if (QMenu *m = a->menu()) {
            if (m != recentMenu)
                m->deleteLater();
        }
    }
    // Only removes the bar's actions; the command actions belong to the registry and are reused by
    // the new menus.
    bar->clear();

    Built built;
    for (const Menu &menu : table()) {
        std::vector<QAction *> items; // nullptr: separator
        for (const Entry &e : menu.entries) {
            // A separator is added only after a real item, so none leads a menu and two never
            // follow each other. Example: [unavailable command, Sep, Cut] gives just [Cut].
            if (e.kind == Entry::Separator) {
                if (!items.empty() && items.back())
                    items.push_back(nullptr);
            } else if (e.kind == Entry::Recent) {
                items.push_back(recentMenu->menuAction());
            } else if (commands.isAvailable(e.id)) {
                items.push_back(commands.action(e.id));
            }
        }
        // Separators left at the end by unavailable commands are dropped.
        while (!items.empty() && !items.back())
            items.pop_back();
        // A menu with no available item is left off the bar; then treeMenu stays null when it is
        // the Tree menu.
        if (items.empty())
            continue;
        auto *m = new QMenu(QString::fromUtf8(menu.caption), bar);
        m->setObjectName(QString::fromLatin1(menu.name));
        for (QAction *a : items) {
            if (a)
                m->addAction(a);
            else
                m->addSeparator();
        }
        bar->addMenu(m);
        // The tree menu is recognised by its object name, not by its place in the table.
        if (QLatin1String(menu.name) == QLatin1String("mmnuLists"))
            built.treeMenu = m;
    }
    return built;
}

} // namespace MainMenus
