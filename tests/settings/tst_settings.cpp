// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/settings.h"

#include "settings/settingsstore.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using Key = Settings::Key;

class TestSettings : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
        m_store = std::make_unique<SettingsStore>(m_dir->filePath(QStringLiteral("settings.ini")));
        m_settings = std::make_unique<Settings>(*m_store);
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

        QVERIFY(m_store->write(section.toUpper(), name.toLower(), QStringLiteral("w")).ok());
        QCOMPARE(spy.count(), 2);
        QCOMPARE(spy.at(1).at(0).value<Key>(), key);
        QCOMPARE(m_settings->text(key), QStringLiteral("w"));
    }

    void typedValues()
    {
        QVERIFY(m_settings->setNumber(Key::TreeWidth, 203.6667).ok());
        QCOMPARE(m_settings->text(Key::TreeWidth), QStringLiteral("203.6667"));
        QCOMPARE(m_settings->integer(Key::TreeWidth), 204);
        QVERIFY(m_settings->setNumber(Key::TreeWidth, 123456789.0).ok());
        QCOMPARE(m_settings->text(Key::TreeWidth), QStringLiteral("123456792")); // single precision, no exponent

        QVERIFY(!m_settings->isOn(Key::AlwaysOnTop)); // absent
        QVERIFY(m_settings->setOn(Key::AlwaysOnTop, true).ok());
        QCOMPARE(m_settings->text(Key::AlwaysOnTop), QStringLiteral("1"));
        QVERIFY(m_settings->isOn(Key::AlwaysOnTop));
        QVERIFY(m_settings->setText(Key::AlwaysOnTop, QStringLiteral("2")).ok());
        QVERIFY(!m_settings->isOn(Key::AlwaysOnTop));

        QCOMPARE(m_settings->colour(Key::TextAreaBackColor), std::nullopt); // absent
        QVERIFY(m_settings->setColour(Key::TextAreaBackColor, std::nullopt).ok());
        QCOMPARE(m_settings->text(Key::TextAreaBackColor), QStringLiteral("default"));
        QCOMPARE(m_settings->colour(Key::TextAreaBackColor), std::nullopt);
        QVERIFY(m_settings->setColour(Key::TextAreaBackColor, -2147483630).ok());
        QCOMPARE(m_settings->colour(Key::TextAreaBackColor), std::optional<int>(-2147483630));
    }

    void recentProjectsAreTenKeys()
    {
        QSignalSpy spy(m_settings.get(), &Settings::recentProjectsChanged);
        QVERIFY(m_settings->setRecentProjects({QStringLiteral("/a.qmk"), QStringLiteral("/b.qmk")}).ok());
        QCOMPARE(spy.count(), 1);
        QCOMPARE(m_store->read(QStringLiteral("Recent"), QStringLiteral("RecentProject2")), QStringLiteral("/b.qmk"));
        QCOMPARE(m_settings->recentProject(1), QStringLiteral("/a.qmk"));
        QCOMPARE(m_settings->recentProject(3), QString());
        QCOMPARE(m_settings->recentProject(11), QString());
        QFile ini(m_store->iniPath());
        QVERIFY(ini.open(QIODevice::ReadOnly));
        QCOMPARE(ini.readAll(), QByteArray("[Recent]\nRecentProject1=/a.qmk\nRecentProject2=/b.qmk\n"
                                           "RecentProject3=\nRecentProject4=\nRecentProject5=\n"
                                           "RecentProject6=\nRecentProject7=\nRecentProject8=\n"
                                           "RecentProject9=\nRecentProject10=\n"));
    }

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<SettingsStore> m_store;
    std::unique_ptr<Settings> m_settings;
};

QTEST_GUILESS_MAIN(TestSettings)
#include "tst_settings.moc"
