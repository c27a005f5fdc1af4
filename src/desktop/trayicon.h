// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>

#include <functional>

class CommandRegistry;
class QAction;
class QIcon;
class QMenu;
class QSystemTrayIcon;

// The program's icon in the system tray with its menu: "&Show" (the default item), "S&ettings",
// "&Help", "&About" and "&Exit". A left click shows the main window, a right click opens the
// menu. While one of the program's modal dialogs is open neither happens: the main window only
// comes forward, with a beep (two for a left click).
//
// The icon knows nothing of the window: it asks for it through its signals.
class TrayIcon : public QObject
{
    Q_OBJECT
public:
    // `modalDialogOpen` tells whether a modal dialog of the program is open now.
    TrayIcon(const QIcon &icon, std::function<bool()> modalDialogOpen, QObject *parent = nullptr);
    ~TrayIcon() override;

    // Settings, Help and About of the menu trigger these commands' actions; an item whose
    // command is not available is not shown.
    void bind(CommandRegistry &commands);

    // Puts the icon into the tray (it stays until hide()). Where the desktop has no tray
    // nothing shows; the icon appears when a tray turns up later.
    void show();
    void hide();
    bool isVisible() const;
    // Whether the desktop has a tray now (QSystemTrayIcon::isSystemTrayAvailable).
    static bool isTrayAvailable();

    // The tray menu (for tests and screenshots).
    QMenu *menu() const { return m_menu; }
    QSystemTrayIcon *systemTrayIcon() const { return m_tray; }

    // The clicks, as the tray reports them.
    void leftClick();
    void rightClick();

signals:
    // "&Show", a left click, or "S&ettings" (before its command runs): the main window is to be
    // shown, restored and given the focus.
    void showRequested();
    // A click while a modal dialog is open: the main window is to come forward (the beeps are
    // done here).
    void bringForwardRequested();
    // "&Exit": the exit sequence is to run at once.
    void exitRequested();

private:
    void bringForward();

    QSystemTrayIcon *m_tray = nullptr;
    QMenu *m_menu = nullptr;
    QAction *m_show = nullptr;
    QAction *m_settings = nullptr;
    QAction *m_help = nullptr;
    QAction *m_about = nullptr;
    QAction *m_exit = nullptr;
    std::function<bool()> m_modalDialogOpen;
};
