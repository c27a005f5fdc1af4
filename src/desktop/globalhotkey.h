// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>

#include <memory>

class HotkeyBackend;
class Settings;

// The system-wide key combination that brings the main window up from anywhere. It follows
// the settings "HotkeyUsed", "HotkeyMod" and "HotkeyKey": registered at start-up when in use,
// registered anew when they change (the old combination is released first), released when the
// hotkey is switched off and when the program ends.
//
// Where the desktop has no global key grabs (Wayland) or the combination is held by another
// program, the hotkey does nothing and everything else works; isAvailable() tells.
class GlobalHotkey : public QObject
{
    Q_OBJECT
public:
    // `backend`: the platform part (null: no global hotkeys here). Taken over.
    explicit GlobalHotkey(std::unique_ptr<HotkeyBackend> backend, QObject *parent = nullptr);
    ~GlobalHotkey() override;

    // Registers the combination of a settings modifier sum (Alt 1, Control 2, Shift 4) and a
    // Windows virtual-key code, releasing the one held before. Registering the combination
    // already held changes nothing. False when it cannot be registered (no global hotkeys on
    // this desktop, a key code without a key, the combination held by another program).
    bool set(int modifiers, int virtualKey);
    // Releases the combination held, if any.
    void release();

    // Registers what the settings say now, and again after each change of the three keys
    // (several changes in a row are applied once). `settings` must outlive this object.
    void follow(Settings &settings);

    // True while a combination is held.
    bool isRegistered() const { return m_registered; }
    // False when the desktop offers no global hotkeys, or the hotkey is in use but its
    // combination could not be registered: the settings dialog then says it is not available.
    bool isAvailable() const;
    // Whether this desktop offers global hotkeys at all.
    bool isSupported() const { return m_backend != nullptr; }

signals:
    // The combination was pressed.
    void activated();
    // isAvailable() changed.
    void availabilityChanged(bool available);

private:
    // Applies the settings now: set() when "HotkeyUsed" is 1 or more, release() otherwise.
    void applySettings();
    void setRegistered(bool registered, bool wanted);

    std::unique_ptr<HotkeyBackend> m_backend;
    Settings *m_settings = nullptr;
    bool m_registered = false;
    bool m_wanted = false; // the last request asked for a combination
    int m_modifiers = -1;
    int m_virtualKey = -1;
    bool m_applyPending = false;
};
