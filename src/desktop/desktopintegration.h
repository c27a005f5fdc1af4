// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>

#include <functional>
#include <memory>

class Autostart;
class CommandRegistry;
class FileTypeRegistration;
class GlobalHotkey;
class ModalDialogCounter;
class QWidget;
class SessionEnd;
class Settings;
class TrayIcon;
class WindowVisibility;

// The program's place on the desktop, in one object the application wires up: the tray icon
// and its menu, where the main window goes when it is minimised or closed, the global hotkey,
// the start with the session, the collection file type, and the end of the session. Each part
// is an object of its own; this one connects them to the main window and the settings, and
// follows the settings when they change ("HotkeyUsed", "HotkeyMod", "HotkeyKey",
// "RunOnStartup").
class DesktopIntegration : public QObject
{
    Q_OBJECT
public:
    // `window`, `settings` and `modalDialogs` must outlive this object.
    DesktopIntegration(QWidget &window, Settings &settings, const ModalDialogCounter &modalDialogs,
                       QObject *parent = nullptr);
    ~DesktopIntegration() override;

    // The tray menu's Settings, Help and About trigger those commands; "&Hide To Systray"
    // minimises the window.
    void bind(CommandRegistry &commands);
    // Runs once, just before the window is first shown after a hidden start.
    void setFirstShowAfterHiddenStart(std::function<void()> callback);

    // Start-up steps, in this order.
    // Registers the hotkey and makes the autostart entries match the settings, and from then on
    // follows Settings::changed for both (nothing needs applying again).
    void followSettings();
    // Shows the main window, or leaves it hidden for a start with "minimized".
    void showAtStart(bool hidden);
    // Registers the collection file type for this user with the present program path.
    void registerFileType();
    void addTrayIcon();

    // Show: the one routine that brings the main window back (tray, hotkey, second start).
    void showMainWindow();
    // Minimises the main window as the user asked (Esc, the close box, "&Hide To Systray"):
    // hidden in the tray with minimise mode "0" and a tray, else onto the taskbar.
    void minimizeWindow();
    // The main window was minimised (also by the window manager): with minimise mode "0" and a
    // tray it is hidden.
    void windowMinimized();

    // The exit sequence has begun: the hotkey does nothing until endClosing(false).
    void beginClosing() { m_closing = true; }
    void endClosing() { m_closing = false; }
    // The exit sequence's last steps: the tray icon goes, the hotkey is released.
    void removeTrayIcon();
    void removeHotkey();

    GlobalHotkey &hotkey() { return *m_hotkey; }
    TrayIcon &trayIcon() { return *m_tray; }
    WindowVisibility &visibility() { return *m_visibility; }
    FileTypeRegistration &fileType() { return *m_fileType; }

signals:
    // The tray menu's "&Exit": the exit sequence is to run at once.
    void exitRequested();
    // The session manager asks to keep the data (the session may still go on).
    void commitDataRequested();
    // The session ends the program: keep what can be kept and end, without asking.
    void sessionEnding();

private:
    bool modalDialogOpen() const;

    QWidget &m_window;
    Settings &m_settings;
    const ModalDialogCounter &m_modalDialogs;
    std::unique_ptr<WindowVisibility> m_visibility;
    std::unique_ptr<TrayIcon> m_tray;
    std::unique_ptr<GlobalHotkey> m_hotkey;
    std::unique_ptr<Autostart> m_autostart;
    std::unique_ptr<FileTypeRegistration> m_fileType;
    std::unique_ptr<SessionEnd> m_sessionEnd;
    bool m_closing = false;
};
