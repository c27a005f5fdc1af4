// SPDX-License-Identifier: GPL-3.0-or-later
#include "storage/recentlist.h"

#include "settings/settings.h"
#include "settings/settingsstore.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

class TestRecentList : public QObject
{
    Q_OBJECT

private slots:
    // Each test gets a fresh temporary directory with its own ini file. Settings is built over the
    // store, so the store must exist first.
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
        m_store = std::make_unique<SettingsStore>(m_dir->filePath(QStringLiteral("settings.ini")));
        m_settings = std::make_unique<Settings>(*m_store);
    }

    // Teardown runs in reverse order of construction: Settings goes before the store it uses, and
    // the directory goes last, once nothing still refers to files in it.
    void cleanup()
    {
        m_settings.reset();
        m_store.reset();
        m_dir.reset();
    }

    // Slots are numbered from 1, and each add puts its path in slot 1. After eleven adds, slot 1
    // holds files[10] and files[0] has been pushed past slot 10. The stored slots matching paths()
    // shows each add writes through to the settings.
    void eleventhEntryDropsTheOldest()
    {
        RecentList list(*m_settings);
        list.load();
        const QStringList files = makeFiles(11);
        for (const QString &f : files)
            QVERIFY(list.add(f).ok());
        QCOMPARE(list.path(1), files.at(10));
        QCOMPARE(list.path(10), files.at(1)); // what was slot 9
        QVERIFY(!list.paths().contains(files.at(0)));
        QCOMPARE(storedSlots(), list.paths());
    }

    void readdingSlotFourMovesItFirst()
    {
        RecentList list(*m_settings);
        list.load();
        const QStringList files = makeFiles(10);
        for (const QString &f : files)
            QVERIFY(list.add(f).ok());
        const QStringList before = list.paths(); // slot n holds files[10 - n]
        QCOMPARE(before.at(3), files.at(6));

        // Moving an entry that is already listed must emit changed exactly once.
        QSignalSpy spy(&list, &RecentList::changed);
        QVERIFY(list.add(files.at(6)).ok());
        QCOMPARE(spy.count(), 1);
        const QStringList after = list.paths();
        // files[6] was at index 3 (slot 4). It moves to the front, the three entries above it
        // shift down one place, and everything below stays put.
        QCOMPARE(after.at(0), files.at(6));
        QCOMPARE(after.mid(1, 3), before.mid(0, 3)); // slots 1..3 moved down by one
        QCOMPARE(after.mid(4), before.mid(4));       // slots 5..10 kept their places
        QCOMPARE(storedSlots(), after);
    }

    // Letter case makes a different file here, so both stay listed.
    void pathsCompareWithLetterCase()
    {
        const QString upper = makeFile(QStringLiteral("Notes.qmk"));
        const QString lower = makeFile(QStringLiteral("notes.qmk"));
        RecentList list(*m_settings);
        list.load();
        QVERIFY(list.add(upper).ok());
        QVERIFY(list.add(lower).ok());
        QVERIFY(list.add(upper).ok());
        // Re-adding `upper` moves it back to the front. `lower` stays as a separate entry, and the
        // third slot remains empty.
        QCOMPARE(list.paths().mid(0, 3), (QStringList{upper, lower, QString()}));
    }

    void loadCompactsDeletedFilesWithoutGaps()
    {
        const QStringList files = makeFiles(7);
        QStringList stored = files;
        // The stored list is padded with empty strings to the full slot count, as the settings
        // hold it.
        while (stored.size() < RecentList::SlotCount)
            stored.append(QString());
        QVERIFY(m_settings->setRecentProjects(stored).ok());
        QVERIFY(QFile::remove(files.at(1))); // slot 2
        QVERIFY(QFile::remove(files.at(4))); // slot 5

        RecentList list(*m_settings);
        QSignalSpy spy(&list, &RecentList::changed);
        // load drops the two slots whose files are gone and emits changed once. The five survivors
        // move up with no gaps, and the last five slots are empty.
        list.load();
        QCOMPARE(spy.count(), 1);
        const QStringList expected{files.at(0), files.at(2), files.at(3), files.at(5), files.at(6),
                                   {}, {}, {}, {}, {}};
        QCOMPARE(list.paths(), expected);
        QCOMPARE(storedSlots(), stored); // loading writes nothing

        // Only save writes the compacted list back. The ini check that follows shows that an empty
        // slot is still written, as a key with an empty value.
        QVERIFY(list.save().ok());
        QCOMPARE(storedSlots(), expected);
        QFile ini(m_store->iniPath());
        QVERIFY(ini.open(QIODevice::ReadOnly));
        QVERIFY(ini.readAll().contains("RecentProject10=\n"));
    }

    // A path that names no file (the untitled collection, a file deleted meanwhile) is never
    // entered: the list keeps what it held and writes nothing.
    void pathWithoutFileIsNotEntered()
    {
        const QString real = makeFile(QStringLiteral("real.qmk"));
        RecentList list(*m_settings);
        list.load();
        QVERIFY(list.add(real).ok());
        // The ini bytes are snapshotted after the real add, to prove the rejected adds below
        // change nothing in the file.
        const QByteArray written = iniBytes();
        for (const QString &path : {QStringLiteral("(untitled)"), m_dir->filePath(QStringLiteral("gone.qmk")), QString()}) {
            QVERIFY(list.add(path).ok());
            // The list holds the one real file followed by SlotCount - 1 empty slots.
            QCOMPARE(list.paths(), (QStringList{real} + QStringList(RecentList::SlotCount - 1, QString())));
        }
        QCOMPARE(iniBytes(), written);
    }

    void emptyListReadsNone()
    {
        RecentList list(*m_settings);
        list.load();
        QVERIFY(!list.hasAny());
        for (int slot = 1; slot <= RecentList::SlotCount; ++slot) {
            QVERIFY(!list.isFilled(slot));
            QCOMPARE(list.caption(slot), QStringLiteral("(none)"));
        }
        // Slot numbers outside 1 to 10 return an empty path.
        QCOMPARE(list.path(0), QString());
        QCOMPARE(list.path(11), QString());

        const QString f = makeFile(QStringLiteral("a.qmk"));
        QVERIFY(list.add(f).ok());
        QVERIFY(list.hasAny());
        // A filled slot's caption is the shortened full path.
        QCOMPARE(list.caption(1), RecentList::shortenCaption(f));
        QCOMPARE(list.caption(2), QStringLiteral("(none)"));
    }

    void shortenCaption_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("caption");
        // The rows show the rule. Text of up to 25 characters stays whole. Longer text keeps its
        // last 22 characters with blanks trimmed at both ends, behind "...". For example, the
        // 30-character row 4 has its last 22 characters "er/some folder/ x.qmk " trimmed to 21.
        QTest::newRow("25 characters whole") << "/home/user/notes/abcd.qmk" << "/home/user/notes/abcd.qmk";
        QTest::newRow("26 characters cut") << "/home/user/notes/abcde.qmk" << "...e/user/notes/abcde.qmk";
        QTest::newRow("blank at the cut trimmed") << "/home/user/my notes/collection1.qmk" << "...notes/collection1.qmk";
        QTest::newRow("trailing blank trimmed") << "/home/user/some folder/ x.qmk " << "...er/some folder/ x.qmk";
        QTest::newRow("empty") << "" << "";
    }

    void shortenCaption()
    {
        QFETCH(QString, text);
        QFETCH(QString, caption);
        QCOMPARE(RecentList::shortenCaption(text), caption);
    }

    void splitPath_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("name");
        // The folder part keeps its trailing slash. A path without a slash has an empty folder,
        // and a path ending in a slash has an empty name.
        QTest::newRow("full path") << "/home/u/a.qmk" << "/home/u/" << "a.qmk";
        QTest::newRow("no slash") << "a.qmk" << "" << "a.qmk";
        QTest::newRow("folder only") << "/home/u/" << "/home/u/" << "";
    }

    void splitPath()
    {
        QFETCH(QString, path);
        QFETCH(QString, folder);
        QFETCH(QString, name);
        const RecentList::PathParts parts = RecentList::splitPath(path);
        QCOMPARE(parts.folder, folder);
        QCOMPARE(parts.name, name);
    }

private:
    // Creates an empty file in the test directory and returns its path, or an empty string if it
    // cannot be opened.
    QString makeFile(const QString &name)
    {
        const QString path = m_dir->filePath(name);
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly))
            return {};
        return path;
    }

    // Creates collection1.qmk up to collection<count>.qmk in order, so files[i] holds number i +
    // 1.
    QStringList makeFiles(int count)
    {
        QStringList files;
        for (int i = 1; i <= count; ++i)
            files.append(makeFile(QStringLiteral("collection%1.qmk").arg(i)));
        return files;
    }

    // The ten slots as the settings file holds them now.
    QStringList storedSlots() const
    {
        QStringList stored;
        for (int slot = 1; slot <= RecentList::SlotCount; ++slot)
            stored.append(m_settings->recentProject(slot));
        return stored;
    }

    // Returns a fixed marker when the ini file cannot be opened, so before-and-after comparisons
    // still work when nothing has been written yet.
    QByteArray iniBytes() const
    {
        QFile ini(m_store->iniPath());
        return ini.open(QIODevice::ReadOnly) ? ini.readAll() : QByteArray("<missing>");
    }

    // Declared in construction order, so destruction also runs from settings back to the directory
    // if cleanup does not run.
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<SettingsStore> m_store;
    std::unique_ptr<Settings> m_settings;
};

QTEST_GUILESS_MAIN(TestRecentList)
#include "tst_recentlist.moc"
