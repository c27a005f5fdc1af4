// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "common/commandid.h"

#include <QAction>
#include <QList>
#include <QObject>
#include <QString>

#include <array>


// One QAction per command, with its menu caption ("&" marks the access key), shortcut and
// object name (the menu item's name, e.g. "mnuAddRootList"). Menus, toolbar buttons, tree keys
// and the tray trigger these actions. Also holds the ten recent-collection actions of the File
// menu.
//
// Each command has one owner, which binds it (bind()): that connects the action to the owner's
// handler and makes the command available. Only available commands are placed in menus and on
// the toolbar (see MainMenus); until its owner binds it, a command's action exists but is not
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

    // Connects the command's action to `handler` of `receiver` (run when the command is
    // triggered; the handler takes no arguments) and makes the command available.
    template<typename Receiver, typename Handler>
    void bind(CommandId id, Receiver *receiver, Handler handler)
    {
        QObject::connect(action(id), &QAction::triggered, receiver, handler);
        setAvailable(id, true);
    }

    bool isAvailable(CommandId id) const { return m_available[size_t(id)]; }
    // Shows or hides a command in the menus and on the toolbar; bind() makes it available.
    // Emits availabilityChanged when the value changes.
    void setAvailable(CommandId id, bool available);

    // While one exists, availabilityChanged waits; it is emitted once when the last one ends
    // (when anything changed), so that binding many commands rebuilds the menus once.
    class Batch
    {
    public:
        explicit Batch(CommandRegistry &commands) : m_commands(commands) { ++m_commands.m_batches; }
        ~Batch()
        {
            if (--m_commands.m_batches == 0 && m_commands.m_pendingChange) {
                m_commands.m_pendingChange = false;
                emit m_commands.availabilityChanged();
            }
        }
        Batch(const Batch &) = delete;
        Batch &operator=(const Batch &) = delete;

    private:
        CommandRegistry &m_commands;
    };

    // The action of the command whose object name is `name` ("mnuMoveUp"), or null.
    QAction *actionByName(const QString &name) const;

signals:
    void availabilityChanged();

private:
    std::array<QAction *, CommandCount> m_actions{};
    std::array<QAction *, RecentCount> m_recent{};
    std::array<bool, CommandCount> m_available{};
    int m_batches = 0;
    bool m_pendingChange = false;
};
