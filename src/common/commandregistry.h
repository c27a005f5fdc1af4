// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "common/commandid.h"

#include <QList>
#include <QObject>
#include <QString>

#include <array>

class QAction;

// One QAction per command, with its menu caption ("&" marks the access key), shortcut and
// object name (the menu item's name, e.g. "mnuAddRootList"). Menus, toolbar buttons, tree keys
// and the tray trigger these actions; the subsystem that owns a command connects its
// `triggered` signal. Also holds the ten recent-collection actions of the File menu.
//
// A command is "available" once some subsystem implements it; only available commands are
// placed in menus and on the toolbar (see MainMenus). Until then the action exists but is not
// shown anywhere.
class CommandRegistry : public QObject
{
    Q_OBJECT
public:
    static constexpr int RecentCount = 10;

    explicit CommandRegistry(QObject *parent = nullptr);

    QAction *action(CommandId id) const { return m_actions[size_t(id)]; }
    // The recent-collection entries 0..9 (captions "(none)" and disabled at first).
    QAction *recentAction(int index) const { return m_recent[size_t(index)]; }
    QList<QAction *> recentActions() const;

    bool isAvailable(CommandId id) const { return m_available[size_t(id)]; }
    // Marks a command as implemented, so the menus and the toolbar show it. Emits
    // availabilityChanged when the value changes.
    void setAvailable(CommandId id, bool available);

    // The action of the command whose object name is `name` ("mnuMoveUp"), or null.
    QAction *actionByName(const QString &name) const;

signals:
    void availabilityChanged();

private:
    std::array<QAction *, CommandCount> m_actions{};
    std::array<QAction *, RecentCount> m_recent{};
    std::array<bool, CommandCount> m_available{};
};
