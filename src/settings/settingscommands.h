// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>

#include <functional>

class CommandRegistry;
class ModalDialogCounter;
class Settings;
class SettingsDialog;
class QWidget;

// The "&Settings.." command (Ctrl+E, the toolbar's Settings button, the tray menu): opens the
// Settings dialog modally over the main window and counts it as an open modal dialog meanwhile.
class SettingsCommands : public QObject
{
    Q_OBJECT
public:
    // `settings` and `window` must outlive this object; `counter` may be null.
    SettingsCommands(Settings &settings, QWidget &window, ModalDialogCounter *counter, QObject *parent = nullptr);

    // Connects the command and shows it in the menu and on the toolbar.
    void bind(CommandRegistry &commands);

    // Whether the stored hotkey works on this desktop (passed on to the dialog's General page).
    void setHotkeyAvailability(std::function<bool()> available) { m_hotkeyAvailable = std::move(available); }
    // Called with each dialog before it is shown (tests answer it from here).
    void setDialogHook(std::function<void(SettingsDialog &)> hook) { m_hook = std::move(hook); }

    // Runs the dialog; true when it was closed with OK.
    bool openDialog();

private:
    Settings &m_settings;
    QWidget &m_window;
    ModalDialogCounter *m_counter;
    std::function<bool()> m_hotkeyAvailable;
    std::function<void(SettingsDialog &)> m_hook;
};
