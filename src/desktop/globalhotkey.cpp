// SPDX-License-Identifier: GPL-3.0-or-later
#include "desktop/globalhotkey.h"

#include "desktop/hotkeybackend.h"
#include "desktop/hotkeykeys.h"
#include "settings/settings.h"

#include <QPointer>
#include <QTimer>

GlobalHotkey::GlobalHotkey(std::unique_ptr<HotkeyBackend> backend, QObject *parent)
    : QObject(parent), m_backend(std::move(backend))
{
    if (m_backend)
        m_backend->onPressed = [self = QPointer<GlobalHotkey>(this)] {
            if (self && self->m_registered)
                emit self->activated();
        };
}

GlobalHotkey::~GlobalHotkey()
{
    release();
}

bool GlobalHotkey::isAvailable() const
{
    // With a backend, only a wanted but unregistered combination makes this false. After release()
    // (not wanted) it is true even though nothing is held.
    return m_backend && (!m_wanted || m_registered);
}

void GlobalHotkey::setRegistered(bool registered, bool wanted)
{
    const bool before = isAvailable();
    m_registered = registered;
    m_wanted = wanted;
    // The signal fires only when the availability actually flips.
    if (isAvailable() != before)
        emit availabilityChanged(isAvailable());
}

bool GlobalHotkey::set(int modifiers, int virtualKey)
{
    // The combination already held returns at once, with no backend call.
    if (m_registered && modifiers == m_modifiers && virtualKey == m_virtualKey)
        return true;
    // The old combination goes back to the desktop before the new one is taken.
    if (m_registered && m_backend)
        m_backend->release();
    // The requested values are stored even if the grab fails, and the state records "not
    // registered", so a later set() with the same values tries again.
    m_registered = false;
    m_modifiers = modifiers;
    m_virtualKey = virtualKey;
    // A keysym of 0 means the code has no key; then no grab is tried and set() returns false.
    const std::uint32_t keysym = HotkeyKeys::keysymFor(virtualKey);
    const bool ok = m_backend && keysym != 0 && m_backend->grab(keysym, HotkeyKeys::x11ModifiersFor(modifiers));
    setRegistered(ok, true);
    return ok;
}

void GlobalHotkey::release()
{
    if (m_registered && m_backend)
        m_backend->release();
    m_modifiers = m_virtualKey = -1;
    setRegistered(false, false);
}

void GlobalHotkey::follow(Settings &settings)
{
    m_settings = &settings;
    connect(&settings, &Settings::changed, this, [this](Settings::Key key) {
        using K = Settings::Key;
        if (key != K::HotkeyUsed && key != K::HotkeyMod && key != K::HotkeyKey)
            return;
        // The three keys are written one after the other: apply them together, once.
        if (m_applyPending)
            return;
        m_applyPending = true;
        // The zero-delay timer runs after all three keys have been written. The flag is cleared
        // before applying, so a change made during applySettings schedules one more pass.
        QTimer::singleShot(0, this, [this] {
            m_applyPending = false;
            applySettings();
        });
    });
    applySettings();
}

void GlobalHotkey::applySettings()
{
    if (!m_settings)
        return;
    using K = Settings::Key;
    // "HotkeyUsed" is read with number() and compared with 1, so any value of 1 or more turns the
    // hotkey on.
    if (m_settings->number(K::HotkeyUsed) >= 1)
        set(m_settings->integer(K::HotkeyMod), m_settings->integer(K::HotkeyKey));
    else
        release();
}
