// SPDX-License-Identifier: GPL-3.0-or-later
// The global hotkey on a real X server: presses sent by xdotool reach it whatever the lock
// keys, a combination another program holds is refused, and a combination the program gives
// up (changed or switched off, also through the settings) is free again for other programs.
#include "desktop/globalhotkey.h"
#include "desktop/hotkeybackend.h"
#include "settings/settings.h"
#include "settings/settingsstore.h"

#include <QGuiApplication>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <xcb/xcb.h>

#include <cstdlib>

namespace {

constexpr int Alt = 1, Control = 2, Shift = 4;
constexpr int VkT = 84, VkF9 = 120;

bool xdotool(const QStringList &arguments)
{
    QProcess p;
    p.start(QStringLiteral("xdotool"), arguments);
    return p.waitForFinished(10000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

// Another program on the same display, which may hold key combinations itself.
class OtherClient
{
public:
    OtherClient()
    {
        m_connection = xcb_connect(nullptr, nullptr);
        m_root = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data->root;
    }
    ~OtherClient() { xcb_disconnect(m_connection); }

    xcb_keycode_t keycode(xcb_keysym_t keysym) const
    {
        const xcb_setup_t *setup = xcb_get_setup(m_connection);
        const int count = setup->max_keycode - setup->min_keycode + 1;
        auto *reply = xcb_get_keyboard_mapping_reply(
            m_connection, xcb_get_keyboard_mapping(m_connection, setup->min_keycode, std::uint8_t(count)), nullptr);
        xcb_keycode_t found = 0;
        const xcb_keysym_t *syms = xcb_get_keyboard_mapping_keysyms(reply);
        for (int i = 0; i < count && !found; ++i) {
            if (syms[i * reply->keysyms_per_keycode] == keysym)
                found = xcb_keycode_t(setup->min_keycode + i);
        }
        std::free(reply);
        return found;
    }

    // Tries to take the combination (X modifier mask) for itself; true when it got it.
    bool grab(xcb_keysym_t keysym, std::uint16_t modifiers)
    {
        auto cookie = xcb_grab_key_checked(m_connection, 1, m_root, modifiers, keycode(keysym), XCB_GRAB_MODE_ASYNC,
                                           XCB_GRAB_MODE_ASYNC);
        if (xcb_generic_error_t *error = xcb_request_check(m_connection, cookie)) {
            std::free(error);
            return false;
        }
        xcb_ungrab_key(m_connection, keycode(keysym), m_root, modifiers);
        xcb_flush(m_connection);
        return true;
    }
    void hold(xcb_keysym_t keysym, std::uint16_t modifiers)
    {
        xcb_grab_key(m_connection, 1, m_root, modifiers, keycode(keysym), XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC);
        xcb_aux_sync();
    }

private:
    void xcb_aux_sync() { std::free(xcb_get_input_focus_reply(m_connection, xcb_get_input_focus(m_connection), nullptr)); }

    xcb_connection_t *m_connection = nullptr;
    xcb_window_t m_root = 0;
};

constexpr xcb_keysym_t KeysymT = 't';
constexpr xcb_keysym_t KeysymF9 = 0xffc6;
constexpr std::uint16_t XControlAlt = XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1;

} // namespace

class TestGlobalHotkeyX11 : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            QSKIP("needs the X server that scripts/test.sh starts");
    }

    // Control+Alt+T pressed as real keys reaches the hotkey once per press, with Num Lock or
    // Caps Lock on as well.
    void pressesReachTheHotkey()
    {
        GlobalHotkey hotkey(HotkeyBackend::forPlatform());
        QVERIFY(hotkey.isSupported());
        QVERIFY(hotkey.set(Control | Alt, VkT));
        QVERIFY(hotkey.isRegistered());
        QVERIFY(hotkey.isAvailable());
        QSignalSpy spy(&hotkey, &GlobalHotkey::activated);

        QVERIFY(xdotool({QStringLiteral("key"), QStringLiteral("ctrl+alt+t")}));
        QTRY_COMPARE_WITH_TIMEOUT(spy.count(), 1, 5000);
        for (const QString &lock : {QStringLiteral("Num_Lock"), QStringLiteral("Caps_Lock")}) {
            QVERIFY(xdotool({QStringLiteral("key"), lock}));
            QVERIFY(xdotool({QStringLiteral("key"), QStringLiteral("ctrl+alt+t")}));
            QVERIFY(xdotool({QStringLiteral("key"), lock}));
        }
        QTRY_COMPARE_WITH_TIMEOUT(spy.count(), 3, 5000);
        // Held down, the key repeats; it still counts once.
        QVERIFY(xdotool({QStringLiteral("keydown"), QStringLiteral("ctrl+alt+t")}));
        QTest::qWait(1500);
        QVERIFY(xdotool({QStringLiteral("keyup"), QStringLiteral("ctrl+alt+t")}));
        QTRY_COMPARE_WITH_TIMEOUT(spy.count(), 4, 5000);
        // Other combinations of the key are not the hotkey.
        QVERIFY(xdotool({QStringLiteral("key"), QStringLiteral("ctrl+t")}));
        QVERIFY(xdotool({QStringLiteral("key"), QStringLiteral("ctrl+alt+shift+t")}));
        QTest::qWait(300);
        QCOMPARE(spy.count(), 4);
    }

    // A combination given up goes back to the desktop: changed to another one, switched off,
    // or switched off through the settings. Its presses no longer reach the program.
    void releasedCombinationIsFree_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("changed") << "changed";
        QTest::newRow("switched off") << "off";
        QTest::newRow("changed in the settings") << "settings changed";
        QTest::newRow("switched off in the settings") << "settings off";
    }

    void releasedCombinationIsFree()
    {
        QFETCH(QString, how);
        QTemporaryDir dir;
        SettingsStore store(dir.filePath(QStringLiteral("settings.ini")));
        Settings settings(store);
        QVERIFY(settings.createDefaults().ok());
        OtherClient other;

        GlobalHotkey hotkey(HotkeyBackend::forPlatform());
        hotkey.follow(settings); // the defaults: Control+Alt+T in use
        QVERIFY(hotkey.isRegistered());
        QVERIFY(!other.grab(KeysymT, XControlAlt));
        QSignalSpy spy(&hotkey, &GlobalHotkey::activated);

        if (how == QLatin1String("changed")) {
            QVERIFY(hotkey.set(Control | Shift, VkF9));
        } else if (how == QLatin1String("off")) {
            hotkey.release();
        } else if (how == QLatin1String("settings changed")) {
            QVERIFY(settings.setInteger(Settings::Key::HotkeyMod, Control | Shift).ok());
            QVERIFY(settings.setInteger(Settings::Key::HotkeyKey, VkF9).ok());
        } else {
            QVERIFY(settings.setOn(Settings::Key::HotkeyUsed, false).ok());
        }
        QTRY_VERIFY_WITH_TIMEOUT(other.grab(KeysymT, XControlAlt), 5000);
        QVERIFY(xdotool({QStringLiteral("key"), QStringLiteral("ctrl+alt+t")}));
        QTest::qWait(300);
        QCOMPARE(spy.count(), 0);

        const bool changed = how.contains(QLatin1String("changed"));
        QCOMPARE(hotkey.isRegistered(), changed);
        QVERIFY(hotkey.isAvailable());
        if (changed) {
            QVERIFY(!other.grab(KeysymF9, XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_SHIFT));
            QVERIFY(xdotool({QStringLiteral("key"), QStringLiteral("ctrl+shift+F9")}));
            QTRY_COMPARE_WITH_TIMEOUT(spy.count(), 1, 5000);
        }
    }

    // A combination another program holds cannot be registered: the hotkey says it is not
    // available, and becomes available once another combination is chosen.
    void combinationHeldElsewhere()
    {
        OtherClient other;
        other.hold(KeysymT, XControlAlt);
        GlobalHotkey hotkey(HotkeyBackend::forPlatform());
        QSignalSpy availability(&hotkey, &GlobalHotkey::availabilityChanged);
        QVERIFY(!hotkey.set(Control | Alt, VkT));
        QVERIFY(!hotkey.isRegistered());
        QVERIFY(!hotkey.isAvailable());
        QCOMPARE(availability.count(), 1);
        QCOMPARE(availability.last().at(0).toBool(), false);

        QVERIFY(hotkey.set(Control | Alt, VkF9));
        QVERIFY(hotkey.isAvailable());
        QCOMPARE(availability.count(), 2);
    }

    // Key codes without a key in the settings' table are not registered.
    void keyCodesWithoutKey_data()
    {
        QTest::addColumn<int>("code");
        QTest::newRow("none") << 0;
        QTest::newRow("unknown") << 200;
        QTest::newRow("negative") << -5;
    }

    void keyCodesWithoutKey()
    {
        QFETCH(int, code);
        GlobalHotkey hotkey(HotkeyBackend::forPlatform());
        QVERIFY(!hotkey.set(Control | Alt, code));
        QVERIFY(!hotkey.isAvailable());
    }
};

QTEST_MAIN(TestGlobalHotkeyX11)
#include "tst_globalhotkey_x11.moc"
