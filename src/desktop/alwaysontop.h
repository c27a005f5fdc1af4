// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QPointer>
#include <QSet>

class CommandRegistry;
class QAction;
class QWidget;

// The main window's always-on-top state and the View menu's "&Always On Top" command (ticked
// while on).
//
// While the state is on, the main window sits in the window manager's top layer, except while
// another window of the program is shown (a dialog, a message box, the wizard, the help): then
// it steps out of the top layer so that the other window can appear above it, and steps back
// in when the last of them closes. The state itself is kept in memory; the application reads it
// at start and writes it back at exit.
class AlwaysOnTop : public QObject
{
    Q_OBJECT
public:
    // `window` must outlive this object.
    explicit AlwaysOnTop(QWidget &window, QObject *parent = nullptr);
    ~AlwaysOnTop() override;

    // Connects and shows the command; its tick follows the state.
    void bind(CommandRegistry &commands);

    bool isEnabled() const { return m_enabled; }
    // Sets the state, ticks the menu item and places the window (subject to the rule above).
    void setEnabled(bool on);

    // Whether the main window is in the top layer now.
    bool isTopmost() const;

    // Puts `window` into the top layer or takes it out, keeping its position and size and
    // without hiding it. Failures of the window system are ignored.
    static void setTopmost(QWidget *window, bool on);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void place();
    void forget(QObject *window);
    bool isOtherWindow(const QWidget *widget) const;

    QWidget &m_window;
    QAction *m_action = nullptr;
    bool m_enabled = false;
    // The program's other windows shown now.
    QSet<QObject *> m_shown;
};
