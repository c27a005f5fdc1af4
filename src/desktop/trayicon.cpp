// SPDX-License-Identifier: GPL-3.0-or-later
#include "desktop/trayicon.h"

#include "common/commandregistry.h"
#include "desktop/menuicons.h"

#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QMenu>
#include <QSystemTrayIcon>

TrayIcon::TrayIcon(const QIcon &icon, std::function<bool()> modalDialogOpen, QObject *parent)
    : QObject(parent), m_modalDialogOpen(std::move(modalDialogOpen))
{
    // The menu has no parent, so it is a top-level popup. The destructor deletes it.
    m_menu = new QMenu;
    m_menu->setObjectName(QStringLiteral("pmSystray"));
    // name becomes the object name, caption the text (with its & accelerator) and picture a
    // MenuIcons key. An empty key leaves the item without an icon; any other key is loaded with a
    // plain QIcon from its resource path.
    auto item = [this](const char *name, const char *caption, const char *picture) {
        QAction *action = m_menu->addAction(QString::fromUtf8(caption));
        action->setObjectName(QString::fromLatin1(name));
        if (*picture)
            action->setIcon(QIcon(MenuIcons::picturePath(QString::fromLatin1(picture))));
        return action;
    };
    m_show = item("mnuShow", "&Show", "");
    // The default action may get a visual cue, depending on the style.
    m_menu->setDefaultAction(m_show);
    m_menu->addSeparator();
    m_settings = item("mnuSettings", "S&ettings", "WRENCH");
    m_menu->addSeparator();
    m_help = item("mnuHelp", "&Help", "HELP");
    m_about = item("mnuAbout", "&About", "INFO");
    m_menu->addSeparator();
    m_exit = item("mnuExit", "&Exit", "EXIT");
    // Show and Exit only emit signals. Settings, Help and About are connected to the registry's
    // actions in bind.
    connect(m_show, &QAction::triggered, this, &TrayIcon::showRequested);
    connect(m_exit, &QAction::triggered, this, &TrayIcon::exitRequested);

    m_tray = new QSystemTrayIcon(icon, this);
    m_tray->setToolTip(QStringLiteral("Quillmark"));
    // A single click and the second release of a double click both count as a left click. The
    // context request opens the menu. Middle clicks and unknown reasons are ignored.
    connect(m_tray, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        switch (reason) {
        case QSystemTrayIcon::Trigger:
        case QSystemTrayIcon::DoubleClick: // the second release of a double click
            leftClick();
            break;
        case QSystemTrayIcon::Context:
            rightClick();
            break;
        default:
            break;
        }
    });
}

TrayIcon::~TrayIcon()
{
    delete m_menu;
}

void TrayIcon::bind(CommandRegistry &commands)
{
    QAction *settings = commands.action(CommandId::Settings);
    // showRequested is emitted first, so the main window appears even when Settings is disabled
    // and nothing else happens.
    connect(m_settings, &QAction::triggered, this, [this, settings] {
        emit showRequested();
        if (settings->isEnabled())
            settings->trigger();
    });
    // Help and About forward to the registry's actions, so the tray runs the same handlers as the
    // main menu.
    connect(m_help, &QAction::triggered, commands.action(CommandId::Help), &QAction::trigger);
    connect(m_about, &QAction::triggered, commands.action(CommandId::About), &QAction::trigger);
    // The lambda captures the registry by reference, so the registry must outlive this object. It
    // runs now and on every availabilityChanged, hiding the tray items whose commands are
    // unavailable.
    auto sync = [this, &commands] {
        m_settings->setVisible(commands.isAvailable(CommandId::Settings));
        m_help->setVisible(commands.isAvailable(CommandId::Help));
        m_about->setVisible(commands.isAvailable(CommandId::About));
    };
    connect(&commands, &CommandRegistry::availabilityChanged, this, sync);
    sync();
}

void TrayIcon::show()
{
    m_tray->show();
}

void TrayIcon::hide()
{
    // The menu is closed first, so an open menu does not stay on screen after its icon is gone.
    m_menu->close();
    m_tray->hide();
}

bool TrayIcon::isVisible() const
{
    return m_tray->isVisible();
}

bool TrayIcon::isTrayAvailable()
{
    return QSystemTrayIcon::isSystemTrayAvailable();
}

void TrayIcon::bringForward()
{
    // Beeps, then asks for the window holding the modal dialog to be brought forward.
    QApplication::beep();
    emit bringForwardRequested();
}

void TrayIcon::leftClick()
{
    // With no modal dialog open, a left click shows the main window. Otherwise it brings the
    // dialog's window forward instead.
    if (!m_modalDialogOpen()) {
        emit showRequested();
        return;
    }
    bringForward();
    QApplication::beep();
}

void TrayIcon::rightClick()
{
    // While a modal dialog is open, the menu is withheld and the dialog's window is brought
    // forward.
    if (m_modalDialogOpen()) {
        bringForward();
        return;
    }
    // A menu that is already showing is not popped up again.
    if (m_menu->isVisible())
        return;
    m_menu->popup(QCursor::pos());
    // After popping up at the cursor, the menu is activated so that it takes the keyboard.
    m_menu->activateWindow();
}
