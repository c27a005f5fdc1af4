// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/settings.h"

#include "settings/settingsstore.h"
#include "settings/colorvalue.h"

#include <QFile>
#include <QPalette>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using Key = Settings::Key;

// Drives Settings over a SettingsStore backed by an ini file in a fresh temporary directory.
// Values are written through Settings or straight into the store, then read back through the other
// side and from the file's bytes. The checks cover the exact defaults file, the section and name
// each key maps to, typed accessors for numbers, switches and colours, system colour references
// kept as written, and the ten recent-project keys. Settings is built on the store, so the store
// is made first.
class TestSettings : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls init before each test function, so every test gets an empty settings file and
    // new objects.
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
        m_store = std::make_unique<SettingsStore>(m_dir->filePath(QStringLiteral("settings.ini")));
        m_settings = std::make_unique<Settings>(*m_store);
    }

    void defaultsFileIsExact()
    {
        QSignalSpy spy(m_store.get(), &SettingsStore::changed);
        QVERIFY(m_settings->createDefaults().ok());
        // The file a first start writes, byte for byte (shared with the program's own test).
        QFile written(m_store->iniPath()), expected(QStringLiteral(QM_FIXTURES "/settings/defaults.ini"));
        QVERIFY(written.open(QIODevice::ReadOnly));
        QVERIFY(expected.open(QIODevice::ReadOnly));
        QCOMPARE(written.readAll(), expected.readAll());
        // The store reports 20 changes while the defaults are written, and HotkeyKey reads back as
        // the number 84.
        QCOMPARE(spy.count(), 20);
        QCOMPARE(m_store->readInt(QStringLiteral("General"), QStringLiteral("HotkeyKey")), 84);
        // AlwaysOnTop is not among the defaults, so reading it gives an empty string.
        QCOMPARE(m_store->read(QStringLiteral("General"), QStringLiteral("AlwaysOnTop")), QString());
        // Each key of the file is declared with its default; the others have none.
        QCOMPARE(Settings::defaultOf(Key::NotesExportFormat), std::optional<QString>(QStringLiteral("RTF")));
        QCOMPARE(Settings::defaultOf(Key::ExpandTree), std::optional<QString>(QStringLiteral("0")));
        QVERIFY(!Settings::defaultOf(Key::AlwaysOnTop));
    }

    void keysLandInTheirSections_data()
    {
        QTest::addColumn<Key>("key");
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("name");
        QTest::newRow("auto save") << Key::AutoSave << "General" << "AutoSave";
        QTest::newRow("splitter") << Key::RTFBoxLeft << "General" << "RTFBoxLeft";
        QTest::newRow("window x") << Key::MainWindowX << "WindowPos" << "frmMainX";
        QTest::newRow("maximised") << Key::MainWindowWasMaximized << "WindowPos" << "frmMainWasMaximized";
        QTest::newRow("height") << Key::MainWindowHeight << "WindowSize" << "frmMainHeight";
        QTest::newRow("export dir") << Key::ExportLastDir << "Export" << "LastDir";
        QTest::newRow("note export format") << Key::NoteExportFormat << "NoteExport" << "Format";
        QTest::newRow("last key") << Key::NoteLoadLastDir << "NoteLoad" << "LastDir";
    }

    // Each key reaches the file under its own section and name, and the store's change signal
    // comes back as that key.
    void keysLandInTheirSections()
    {
        QFETCH(Key, key);
        QFETCH(QString, section);
        QFETCH(QString, name);
        QSignalSpy spy(m_settings.get(), &Settings::changed);
        QVERIFY(m_settings->setText(key, QStringLiteral("v")).ok());
        QCOMPARE(m_store->read(section, name), QStringLiteral("v"));
        QCOMPARE(spy.count(), 1);
        QCOMPARE(spy.at(0).at(0).value<Key>(), key);

        // A direct store write with the section upper-cased and the name lower-cased still reaches
        // the same key. Lookup therefore ignores case in both directions, and Settings reports a
        // change it did not make itself.
        QVERIFY(m_store->write(section.toUpper(), name.toLower(), QStringLiteral("w")).ok());
        QCOMPARE(spy.count(), 2);
        QCOMPARE(spy.at(1).at(0).value<Key>(), key);
        QCOMPARE(m_settings->text(key), QStringLiteral("w"));
    }

    void typedValues()
    {
        QVERIFY(m_settings->setNumber(Key::TreeWidth, 203.6667).ok());
        QCOMPARE(m_settings->text(Key::TreeWidth), QStringLiteral("203.6667"));
        // The text keeps the number as given, while integer rounds it: 203.6667 becomes 204.
        QCOMPARE(m_settings->integer(Key::TreeWidth), 204);
        QVERIFY(m_settings->setNumber(Key::TreeWidth, 123456789.0).ok());
        // 123456789 cannot be held exactly in single precision; the nearest float is 123456792,
        // written out in full digits.
        QCOMPARE(m_settings->text(Key::TreeWidth), QStringLiteral("123456792")); // single precision, no exponent

        QVERIFY(!m_settings->isOn(Key::AlwaysOnTop)); // absent
        QVERIFY(m_settings->setOn(Key::AlwaysOnTop, true).ok());
        QCOMPARE(m_settings->text(Key::AlwaysOnTop), QStringLiteral("1"));
        QVERIFY(m_settings->isOn(Key::AlwaysOnTop));
        QVERIFY(m_settings->setText(Key::AlwaysOnTop, QStringLiteral("2")).ok());
        // Only the text 1 counts as on; 2 reads as off.
        QVERIFY(!m_settings->isOn(Key::AlwaysOnTop));

        QCOMPARE(m_settings->colour(Key::TextAreaBackColor), std::nullopt); // absent
        QVERIFY(m_settings->setColour(Key::TextAreaBackColor, std::nullopt).ok());
        // Clearing a colour writes the word default rather than removing the key, and that word
        // reads back as no colour.
        QCOMPARE(m_settings->text(Key::TextAreaBackColor), QStringLiteral("default"));
        QCOMPARE(m_settings->colour(Key::TextAreaBackColor), std::nullopt);
        QVERIFY(m_settings->setColour(Key::TextAreaBackColor, -2147483630).ok());
        // A system reference is stored and returned as the raw negative number.
        QCOMPARE(m_settings->colour(Key::TextAreaBackColor), std::optional<int>(-2147483630));
    }

    // Colour settings as files from other systems hold them: system colour references take
    // their palette role's colour, never the black their low bytes would give.
    void colourSettingsWithSystemColours_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<int>("role"); // -1: a plain colour
        QTest::addColumn<int>("plain");
        QTest::newRow("window background") << "-2147483643" << int(QPalette::Base) << 0;
        QTest::newRow("window text") << "-2147483640" << int(QPalette::Text) << 0;
        QTest::newRow("button text") << "-2147483630" << int(QPalette::ButtonText) << 0;
        QTest::newRow("scroll bar") << "-2147483648" << int(QPalette::Button) << 0;
        QTest::newRow("menu") << "-2147483644" << int(QPalette::Window) << 0;
        QTest::newRow("highlight") << "-2147483635" << int(QPalette::Highlight) << 0;
        QTest::newRow("highlighted text") << "-2147483634" << int(QPalette::HighlightedText) << 0;
        QTest::newRow("grey text") << "-2147483631" << int(QPalette::PlaceholderText) << 0;
        QTest::newRow("tooltip background") << "-2147483624" << int(QPalette::ToolTipBase) << 0;
        QTest::newRow("unknown index") << "-2147483600" << int(QPalette::Window) << 0;
        QTest::newRow("plain red") << "255" << -1 << 0x0000ff;
        QTest::newRow("plain blue") << "16711680" << -1 << 0xff0000;
        QTest::newRow("black") << "0" << -1 << 0;
    }

    void colourSettingsWithSystemColours()
    {
        QFETCH(QString, stored);
        QFETCH(int, role);
        QFETCH(int, plain);
        // A palette whose every role has a colour of its own.
        QPalette palette;
        for (int r = 0; r < QPalette::NColorRoles; ++r)
            palette.setColor(QPalette::Active, QPalette::ColorRole(r), QColor::fromHsv(r * 13 % 360, 200, 50 + r * 7));
        QVERIFY(m_settings->setText(Key::TextAreaBackColor, stored).ok());
        const std::optional<int> number = m_settings->colour(Key::TextAreaBackColor);
        QVERIFY(number);
        QCOMPARE(ColorValue::isSystem(*number), role >= 0);
        // For plain numbers the expected colour unpacks red from the low byte, green from the next
        // and blue from the third, so 255 is red and 16711680 is blue.
        const QColor expected = role >= 0 ? palette.color(QPalette::ColorRole(role)) : QColor(plain & 0xff, (plain >> 8) & 0xff, plain >> 16);
        QCOMPARE(ColorValue::toColor(*number, palette), expected);
        QCOMPARE(ColorValue::resolved(*number, palette), ColorValue::fromColor(expected));
        // The reference itself is kept as written, for writing it back.
        QCOMPARE(*number, stored.toInt());
    }

    void recentProjectsAreTenKeys()
    {
        QSignalSpy spy(m_settings.get(), &Settings::recentProjectsChanged);
        QVERIFY(m_settings->setRecentProjects({QStringLiteral("/a.qmk"), QStringLiteral("/b.qmk")}).ok());
        // The whole list causes a single recentProjectsChanged signal, not one per key.
        QCOMPARE(spy.count(), 1);
        QCOMPARE(m_store->read(QStringLiteral("Recent"), QStringLiteral("RecentProject2")), QStringLiteral("/b.qmk"));
        QCOMPARE(m_settings->recentProject(1), QStringLiteral("/a.qmk"));
        // recentProject counts from 1. A slot past the given list and an index beyond ten both
        // read as empty.
        QCOMPARE(m_settings->recentProject(3), QString());
        QCOMPARE(m_settings->recentProject(11), QString());
        QFile ini(m_store->iniPath());
        QVERIFY(ini.open(QIODevice::ReadOnly));
        // All ten keys are written, the unused ones empty, in numeric order under a single Recent
        // section.
        QCOMPARE(ini.readAll(), QByteArray("[Recent]\nRecentProject1=/a.qmk\nRecentProject2=/b.qmk\n"
                                           "RecentProject3=\nRecentProject4=\nRecentProject5=\n"
                                           "RecentProject6=\nRecentProject7=\nRecentProject8=\n"
                                           "RecentProject9=\nRecentProject10=\n"));
    }

private:
    // Declared in this order so that destruction runs settings, then store, then directory, each
    // object going before what it is built on.
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<SettingsStore> m_store;
    std::unique_ptr<Settings> m_settings;
};

// These tests create no widgets, so a core application without a GUI is enough.
QTEST_GUILESS_MAIN(TestSettings)
#include "tst_settings.moc"
