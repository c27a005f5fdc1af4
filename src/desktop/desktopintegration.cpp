// SPDX-License-Identifier: GPL-3.0-or-later
#include "desktop/desktopintegration.h"

#include "common/commandregistry.h"
#include "common/modaldialogcounter.h"
#include "desktop/autostart.h"
#include "desktop/filetyperegistration.h"
#include "desktop/globalhotkey.h"
#include "desktop/hotkeybackend.h"
#include "desktop/sessionend.h"
#include "desktop/trayicon.h"
#include "desktop/windowvisibility.h"
#include "settings/settings.h"

#include <QApplication>
#include <QWidget>

using Key = Settings::Key;

DesktopIntegration::DesktopIntegration(QWidget &window, Settings &settings, const ModalDialogCounter &modalDialogs,
                                       QObject *parent)
    : QObject(parent), m_window(window), m_settings(settings), m_modalDialogs(modalDialogs)
{
    const QString program = QCoreApplication::applicationFilePath();
    // The tray's availability is passed as a function, so the window's visibility asks at each
    // minimise rather than once here.
    m_visibility = std::make_unique<WindowVisibility>(window, &TrayIcon::isTrayAvailable);
    // The tray is owned through m_tray and dies with this object, so the captured `this` stays
    // valid for each call.
    m_tray = std::make_unique<TrayIcon>(QApplication::windowIcon(), [this] { return modalDialogOpen(); });
    m_hotkey = std::make_unique<GlobalHotkey>(HotkeyBackend::forPlatform());
    m_autostart = std::make_unique<Autostart>(program);
    m_fileType = std::make_unique<FileTypeRegistration>(program);
    m_sessionEnd = std::make_unique<SessionEnd>();

    // Tray and hotkey both go through showMainWindow, the one routine that brings the window back.
    connect(m_tray.get(), &TrayIcon::showRequested, this, &DesktopIntegration::showMainWindow);
    connect(m_tray.get(), &TrayIcon::bringForwardRequested, m_visibility.get(), &WindowVisibility::bringForward);
    connect(m_tray.get(), &TrayIcon::exitRequested, this, &DesktopIntegration::exitRequested);
    // While the exit sequence runs, a hotkey press is dropped, so the window is not shown again
    // under it.
    connect(m_hotkey.get(), &GlobalHotkey::activated, this, [this] {
        if (!m_closing)
            showMainWindow();
    });
    // Session signals are only forwarded; the application decides what to keep and when to end.
    connect(m_sessionEnd.get(), &SessionEnd::commitDataRequested, this, &DesktopIntegration::commitDataRequested);
    connect(m_sessionEnd.get(), &SessionEnd::ending, this, &DesktopIntegration::sessionEnding);
}

DesktopIntegration::~DesktopIntegration() = default;

bool DesktopIntegration::modalDialogOpen() const
{
    // Any modal window counts, message boxes included: the tray must not start a command
    // under a question that waits for its answer.
    return m_modalDialogs.count() > 0 || QApplication::activeModalWidget() != nullptr;
}

void DesktopIntegration::bind(CommandRegistry &commands)
{
    m_tray->bind(commands);
    // "&Hide To Systray" takes the same path as Esc and the close box.
    commands.bind(CommandId::HideToSystray, this, &DesktopIntegration::minimizeWindow);
}

void DesktopIntegration::setFirstShowAfterHiddenStart(std::function<void()> callback)
{
    m_visibility->setFirstShowAfterHiddenStart(std::move(callback));
}

// The hotkey follows its own three keys inside GlobalHotkey::follow. Here only RunOnStartup is
// applied, once now and again on each of its changes.
void DesktopIntegration::followSettings()
{
    m_hotkey->follow(m_settings);
    // The integer goes through as it is; Autostart::apply treats any value other than 1 or 2 as
    // Off.
    m_autostart->apply(m_settings.integer(Key::RunOnStartup));
    connect(&m_settings, &Settings::changed, this, [this](Key key) {
        if (key == Key::RunOnStartup)
            m_autostart->apply(m_settings.integer(Key::RunOnStartup));
    });
}

void DesktopIntegration::showAtStart(bool hidden)
{
    m_visibility->showAtStart(hidden);
}

void DesktopIntegration::registerFileType()
{
    m_fileType->update();
}

void DesktopIntegration::addTrayIcon()
{
    m_tray->show();
}

void DesktopIntegration::showMainWindow()
{
    m_visibility->show();
}

void DesktopIntegration::minimizeWindow()
{
    // Minimise mode 0 passes true (to the tray when there is one); any other value passes false.
    m_visibility->minimize(m_settings.integer(Key::MinimizeMode) == 0);
}

void DesktopIntegration::windowMinimized()
{
    // Same rule as minimizeWindow, for a minimise that has already happened, such as one by the
    // window manager.
    m_visibility->minimized(m_settings.integer(Key::MinimizeMode) == 0);
}

void DesktopIntegration::removeTrayIcon()
{
    m_tray->hide();
}

void DesktopIntegration::removeHotkey()
{
    // release() also resets the stored combination to -1.
    m_hotkey->release();
}
