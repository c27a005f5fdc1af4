// SPDX-License-Identifier: GPL-3.0-or-later
#include "desktop/x11hotkeybackend.h"

#include <QCoreApplication>
#include <QGuiApplication>

#include <cstdlib>

namespace {

constexpr std::uint32_t XK_Num_Lock = 0xff7f;
// Modifier bits a press may carry besides the combination's: the lock keys.
constexpr std::uint16_t ModifierBits = 0xff;

} // namespace

std::unique_ptr<HotkeyBackend> HotkeyBackend::forPlatform()
{
    auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (!x11 || !x11->connection())
        return nullptr;
    return std::make_unique<X11HotkeyBackend>(x11->connection());
}

X11HotkeyBackend::X11HotkeyBackend(xcb_connection_t *connection) : m_connection(connection)
{
    const xcb_setup_t *setup = xcb_get_setup(m_connection);
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(setup);
    if (it.rem > 0)
        m_root = it.data->root;
}

X11HotkeyBackend::~X11HotkeyBackend()
{
    release();
}

std::vector<xcb_keycode_t> X11HotkeyBackend::keycodesFor(std::uint32_t keysym) const
{
    std::vector<xcb_keycode_t> found;
    const xcb_setup_t *setup = xcb_get_setup(m_connection);
    const int first = setup->min_keycode;
    const int count = setup->max_keycode - setup->min_keycode + 1;
    xcb_get_keyboard_mapping_reply_t *reply = xcb_get_keyboard_mapping_reply(
        m_connection, xcb_get_keyboard_mapping(m_connection, xcb_keycode_t(first), std::uint8_t(count)), nullptr);
    if (!reply)
        return found;
    const xcb_keysym_t *syms = xcb_get_keyboard_mapping_keysyms(reply);
    const int perCode = reply->keysyms_per_keycode;
    for (int i = 0; i < count; ++i) {
        // The first two columns: the symbol without and with Shift.
        for (int col = 0; col < perCode && col < 2; ++col) {
            if (syms[i * perCode + col] == keysym) {
                found.push_back(xcb_keycode_t(first + i));
                break;
            }
        }
    }
    std::free(reply);
    return found;
}

std::uint16_t X11HotkeyBackend::numLockMask() const
{
    const std::vector<xcb_keycode_t> numLock = keycodesFor(XK_Num_Lock);
    if (numLock.empty())
        return 0;
    xcb_get_modifier_mapping_reply_t *reply =
        xcb_get_modifier_mapping_reply(m_connection, xcb_get_modifier_mapping(m_connection), nullptr);
    if (!reply)
        return 0;
    std::uint16_t mask = 0;
    const xcb_keycode_t *codes = xcb_get_modifier_mapping_keycodes(reply);
    const int perModifier = reply->keycodes_per_modifier;
    for (int modifier = 0; modifier < 8; ++modifier) {
        for (int j = 0; j < perModifier; ++j) {
            const xcb_keycode_t code = codes[modifier * perModifier + j];
            for (xcb_keycode_t n : numLock) {
                if (code != 0 && code == n)
                    mask |= std::uint16_t(1u << modifier);
            }
        }
    }
    std::free(reply);
    return mask;
}

bool X11HotkeyBackend::grab(std::uint32_t keysym, std::uint16_t modifiers)
{
    release();
    if (!m_root)
        return false;
    const std::vector<xcb_keycode_t> codes = keycodesFor(keysym);
    if (codes.empty())
        return false;
    m_keycode = codes.front();
    m_modifiers = modifiers;
    const std::uint16_t numLock = numLockMask();
    m_ignored = std::uint16_t(XCB_MOD_MASK_LOCK | numLock);

    std::vector<std::uint16_t> variants{0, XCB_MOD_MASK_LOCK};
    if (numLock) {
        variants.push_back(numLock);
        variants.push_back(std::uint16_t(numLock | XCB_MOD_MASK_LOCK));
    }
    for (std::uint16_t extra : variants) {
        const std::uint16_t mask = std::uint16_t(modifiers | extra);
        // The checked request: an unchecked grab that another client holds fails silently.
        // Not owner events: while the grab is active every key event comes to the root window,
        // even with one of the program's own windows focused (the hotkey is the program's
        // everywhere, and its release must be seen to count the next press).
        xcb_void_cookie_t cookie = xcb_grab_key_checked(m_connection, 0, m_root, mask, m_keycode,
                                                        XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC);
        if (xcb_generic_error_t *error = xcb_request_check(m_connection, cookie)) {
            std::free(error);
            ungrabAll();
            return false;
        }
        m_grabbed.push_back(mask);
    }
    m_down = false;
    if (!m_filterInstalled) {
        QCoreApplication::instance()->installNativeEventFilter(this);
        m_filterInstalled = true;
    }
    return true;
}

void X11HotkeyBackend::ungrabAll()
{
    for (std::uint16_t mask : m_grabbed)
        xcb_ungrab_key(m_connection, m_keycode, m_root, mask);
    if (!m_grabbed.empty())
        xcb_flush(m_connection);
    m_grabbed.clear();
}

void X11HotkeyBackend::release()
{
    ungrabAll();
    if (m_filterInstalled) {
        if (QCoreApplication *app = QCoreApplication::instance())
            app->removeNativeEventFilter(this);
        m_filterInstalled = false;
    }
    m_keycode = 0;
    m_down = false;
}

bool X11HotkeyBackend::nativeEventFilter(const QByteArray &eventType, void *message, qintptr *)
{
    if (m_grabbed.empty() || eventType != "xcb_generic_event_t")
        return false;
    auto *event = static_cast<xcb_generic_event_t *>(message);
    const std::uint8_t type = event->response_type & 0x7f;
    if (type != XCB_KEY_PRESS && type != XCB_KEY_RELEASE)
        return false;
    auto *key = reinterpret_cast<xcb_key_press_event_t *>(event);
    if (key->detail != m_keycode)
        return false;
    // The release may come after the modifiers were let go: any release of the key ends it.
    if (type == XCB_KEY_RELEASE) {
        m_down = false;
        m_releaseTime = key->time;
        return false;
    }
    if (key->event != m_root || (key->state & ModifierBits & ~m_ignored) != m_modifiers)
        return false;
    // Auto-repeat sends presses while the key is held (with a release of the same time in
    // between unless the server reports repeats as such): only the first press counts.
    const bool repeat = m_down || (m_releaseTime != 0 && key->time == m_releaseTime);
    m_down = true;
    if (!repeat && onPressed) {
        // Reported once Qt has taken the press's time as the user's last action (it does so
        // for events no filter keeps, and has no window for the root): the window brought up
        // then may take the focus.
        QMetaObject::invokeMethod(QCoreApplication::instance(), [callback = onPressed] { callback(); },
                                  Qt::QueuedConnection);
    }
    return false;
}
