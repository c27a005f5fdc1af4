// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

#include <functional>

class QWidget;

// Where the main window is: shown, minimised on the taskbar, or hidden with only the tray icon
// left (minimised with minimise mode "to the tray", or started with "minimized"). Show brings
// it back from either.
//
// A hidden window is never left beyond reach: without a tray (none on this desktop, or it went
// away) the window waits minimised on the taskbar instead. A start hidden at log-in may come
// before the panel with the tray: the tray gets a few seconds to turn up first.
class WindowVisibility : public QObject
{
    Q_OBJECT
public:
    // How long a hidden start waits for a tray to appear, by default.
    static constexpr int TrayGraceMs = 10000;

    // `window`: the main window (not owned). `trayAvailable`: whether the desktop has a tray now.
    WindowVisibility(QWidget &window, std::function<bool()> trayAvailable, QObject *parent = nullptr);

    // Runs once, just before the window is first shown after a hidden start (the maximised
    // state of the last run comes back then).
    void setFirstShowAfterHiddenStart(std::function<void()> callback) { m_firstShow = std::move(callback); }

    // How long a hidden start waits for a tray to appear (tests shorten it).
    void setTrayGrace(int ms) { m_trayGraceMs = ms; }

    // Start-up: shows the window, or keeps it hidden for a start with "minimized".
    void showAtStart(bool hidden);
    // Show: visible, restored from minimised, in the foreground, with the focus.
    void show();
    // A click on the tray while a modal dialog is open: a visible window comes to the front.
    void bringForward();
    // Minimises the window: with `toTray` (minimise mode "0") and a tray it is hidden at once
    // (it still counts as minimised, so what follows a minimise runs), else it goes onto the
    // taskbar.
    void minimize(bool toTray);
    // The window was minimised (by minimize() or by the window manager): with `toTray` and a
    // tray, it is hidden.
    void minimized(bool toTray);

    // True while only the tray icon is left of the window.
    bool isHidden() const { return m_hidden; }

private:
    void hideToTray();
    void checkTray();
    void showOnTaskbar();

    QWidget &m_window;
    std::function<bool()> m_trayAvailable;
    std::function<void()> m_firstShow;
    bool m_startedHidden = false;
    bool m_hidden = false;
    bool m_waitingForTray = false;
    int m_trayGraceMs = TrayGraceMs;
    QTimer m_trayWatch;
    QElapsedTimer m_hiddenFor;
};
