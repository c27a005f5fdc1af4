// SPDX-License-Identifier: GPL-3.0-or-later
#include "desktop/windowvisibility.h"

#include <QWidget>

WindowVisibility::WindowVisibility(QWidget &window, std::function<bool()> trayAvailable, QObject *parent)
    : QObject(parent), m_window(window), m_trayAvailable(std::move(trayAvailable))
{
    m_trayWatch.setInterval(1000);
    connect(&m_trayWatch, &QTimer::timeout, this, &WindowVisibility::checkTray);
}

void WindowVisibility::showAtStart(bool hidden)
{
    if (!hidden) {
        m_window.show();
        return;
    }
    m_startedHidden = true;
    m_hidden = true;
    m_hiddenFor.start();
    if (!m_trayAvailable()) {
        // Maybe the tray is not up yet: look again shortly before giving up on it.
        m_waitingForTray = true;
        m_trayWatch.start(250);
        return;
    }
    m_trayWatch.start(1000);
}

void WindowVisibility::hideToTray()
{
    if (m_hidden && !m_window.isVisible())
        return;
    m_hidden = true;
    m_hiddenFor.start();
    m_window.hide();
    m_trayWatch.start(1000);
}

void WindowVisibility::checkTray()
{
    if (!m_hidden) {
        m_trayWatch.stop();
        return;
    }
    if (m_trayAvailable()) {
        m_waitingForTray = false;
        m_trayWatch.setInterval(1000);
        return;
    }
    // A hidden start waits for the panel a little; a tray that went away leaves the window
    // on the taskbar at once.
    if (m_waitingForTray && m_hiddenFor.elapsed() < m_trayGraceMs)
        return;
    showOnTaskbar();
}

void WindowVisibility::showOnTaskbar()
{
    m_trayWatch.stop();
    m_waitingForTray = false;
    m_hidden = false;
    if (m_startedHidden && m_firstShow) {
        m_firstShow();
        m_firstShow = nullptr;
    }
    m_startedHidden = false;
    m_window.showMinimized();
}

void WindowVisibility::show()
{
    m_trayWatch.stop();
    m_waitingForTray = false;
    m_hidden = false;
    if (m_startedHidden) {
        m_startedHidden = false;
        if (m_firstShow) {
            m_firstShow();
            m_firstShow = nullptr;
        }
    }
    // Out of the minimised state before the window is mapped again, so it comes back as it
    // was, not as an icon.
    m_window.setWindowState(m_window.windowState() & ~Qt::WindowMinimized);
    m_window.show();
    m_window.raise();
    m_window.activateWindow();
}

void WindowVisibility::bringForward()
{
    if (!m_window.isVisible())
        return;
    m_window.raise();
    m_window.activateWindow();
}

void WindowVisibility::minimize(bool toTray)
{
    if (!toTray || !m_trayAvailable()) {
        m_window.showMinimized();
        return;
    }
    // Hidden without being iconified first: an iconified window that is then unmapped stays
    // on the taskbar with some window managers. The window still counts as minimised and is
    // told so (what follows a minimise runs); the window system is not asked to iconify it.
    hideToTray();
    m_window.overrideWindowState(m_window.windowState() | Qt::WindowMinimized);
}

void WindowVisibility::minimized(bool toTray)
{
    if (toTray && m_trayAvailable())
        hideToTray();
}
