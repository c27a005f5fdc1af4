// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/settingsstore.h"

#include "settings/settings.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <climits>
#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Returns a fixed marker instead of an empty array when the file can't be opened, so a missing
// file never matches an expected empty content by accident.
QByteArray fileBytes(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QByteArray("<unreadable>");
    return f.readAll();
}

bool putFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    // True only when the open succeeds and every byte was written; Truncate makes shorter content
    // fully replace a longer file.
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

ino_t inodeOf(const QString &path)
{
    struct stat st {};
    // Gives 0 when stat fails; callers check for 0 first so a failed stat is not taken for a
    // changed inode.
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_ino : 0;
}

} // namespace

class TestSettingsStore : public QObject
{
    Q_OBJECT

private slots:
    // QtTest runs this before every test function and data row; the folder lives for the whole
    // class, so removing the file gives each case an empty start.
    void init()
    {
        QVERIFY(m_dir.isValid());
        m_path = m_dir.filePath(QStringLiteral("settings.ini"));
        QFile::remove(m_path);
    }

    void toNumber_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("number");
        QTest::addColumn<int>("rounded");
        // Parsing skips leading blanks, takes an optional sign, digits and a dot with an optional
        // fraction, and stops at the first other character; it has no exponent and no comma.
        // Rounding goes half away from zero and clamps to int, so "-.25x" gives -0.25 and then 0,
        // and "99999999999" gives INT_MAX.
        QTest::newRow("empty") << "" << 0.0 << 0;
        QTest::newRow("word") << "default" << 0.0 << 0;
        QTest::newRow("trailing letters") << "12abc" << 12.0 << 12;
        QTest::newRow("fraction rounds up") << "203.6667" << 203.6667 << 204;
        QTest::newRow("half away from zero") << "2.5" << 2.5 << 3;
        QTest::newRow("negative half") << "-2.5" << -2.5 << -3;
        QTest::newRow("leading blanks") << " \t 42" << 42.0 << 42;
        QTest::newRow("plus sign") << "+7" << 7.0 << 7;
        QTest::newRow("bare fraction") << "-.25x" << -0.25 << 0;
        QTest::newRow("dot without fraction") << "5." << 5.0 << 5;
        QTest::newRow("sign only") << "-" << 0.0 << 0;
        QTest::newRow("dot only") << "." << 0.0 << 0;
        QTest::newRow("comma is not a decimal point") << "1,5" << 1.0 << 1;
        QTest::newRow("no exponent") << "1e3" << 1.0 << 1;
        QTest::newRow("letters first") << "abc12" << 0.0 << 0;
        QTest::newRow("blank inside") << "- 5" << 0.0 << 0;
        QTest::newRow("system colour") << "-2147483630" << -2147483630.0 << -2147483630;
        QTest::newRow("rgb colour") << "16777215" << 16777215.0 << 16777215;
        QTest::newRow("too large clamps") << "99999999999" << 99999999999.0 << INT_MAX;
        QTest::newRow("too small clamps") << "-99999999999" << -99999999999.0 << INT_MIN;
    }

    void toNumber()
    {
        QFETCH(QString, text);
        QFETCH(double, number);
        QFETCH(int, rounded);
        QCOMPARE(SettingsStore::toNumber(text), number);
        QCOMPARE(SettingsStore::toInt(text), rounded);
    }

    void namesIgnoreCaseAndKeepFirstSpelling()
    {
        SettingsStore store(m_path);
        // The first write creates the file, so later spellings must find this section and key.
        QVERIFY(store.write(QStringLiteral("WindowPos"), QStringLiteral("frmMainX"), QStringLiteral("10")).ok());
        QCOMPARE(store.read(QStringLiteral("WINDOWPOS"), QStringLiteral("FRMMAINX")), QStringLiteral("10"));
        // Different case hits the same line; the file keeps "WindowPos" and "frmMainX" as first
        // written.
        QVERIFY(store.write(QStringLiteral("windowpos"), QStringLiteral("FRMMAINX"), QStringLiteral("20")).ok());
        QCOMPARE(fileBytes(m_path), QByteArray("[WindowPos]\nfrmMainX=20\n"));
        QCOMPARE(store.read(QStringLiteral("WindowPos"), QStringLiteral("frmMainY")), QString());
        QCOMPARE(store.read(QStringLiteral("NoSuchSection"), QStringLiteral("frmMainX")), QString());
    }

    void orderOfFirstWriting()
    {
        SettingsStore store(m_path);
        const QString r = QStringLiteral("Recent");
        const QString g = QStringLiteral("General");
        QVERIFY(store.write(r, QStringLiteral("B"), QStringLiteral("1")).ok());
        QVERIFY(store.write(g, QStringLiteral("Z"), QStringLiteral("2")).ok());
        QVERIFY(store.write(r, QStringLiteral("A"), QStringLiteral("3")).ok());
        QVERIFY(store.write(g, QStringLiteral("Y"), QString()).ok());
        QVERIFY(store.write(r, QStringLiteral("B"), QStringLiteral("4")).ok());
        // Sections and keys stay in the order they were first written: rewriting B keeps it first
        // in Recent, and an empty value is still written as "Y=".
        QCOMPARE(fileBytes(m_path), QByteArray("[Recent]\nB=4\nA=3\n[General]\nZ=2\nY=\n"));
    }

    // Hand-made files: foreign lines stay byte for byte, the file's line ending is kept.
    void editsInPlace_data()
    {
        QTest::addColumn<QByteArray>("before");
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QByteArray>("after");

        // CR LF file with a comment above each section, a spaced key and a blank line, so each row
        // checks that these survive byte for byte.
        const QByteArray crlf = "; kept comment\r\n[General]\r\nUnknown = x\r\nAutoSave=0\r\n\r\n"
                                "; about export\r\n[Export]\r\nLastDir=/tmp/\r\n";
        QTest::newRow("replace keeps CR LF and neighbours")
            << crlf << "general" << "autosave" << "2"
            << QByteArray("; kept comment\r\n[General]\r\nUnknown = x\r\nAutoSave=2\r\n\r\n"
                          "; about export\r\n[Export]\r\nLastDir=/tmp/\r\n");
        QTest::newRow("new key after last key of its section")
            << crlf << "General" << "AlwaysOnTop" << "1"
            << QByteArray("; kept comment\r\n[General]\r\nUnknown = x\r\nAutoSave=0\r\nAlwaysOnTop=1\r\n\r\n"
                          "; about export\r\n[Export]\r\nLastDir=/tmp/\r\n");
        QTest::newRow("new section at the end in CR LF")
            << crlf << "Recent" << "RecentProject1" << "/home/u/a b.qmk"
            << crlf + "[Recent]\r\nRecentProject1=/home/u/a b.qmk\r\n";
        // The key is found after trimming, and its leading blanks and old spelling stay; the text
        // after '=' is replaced whole, which drops the blank before 8.
        QTest::newRow("spaced key keeps its spelling")
            << QByteArray("[General]\n  treefontsize = 8\n") << "General" << "TreeFontSize" << "12"
            << QByteArray("[General]\n  treefontsize =12\n");
        // A last line without a break gets one before the new key, so the two never run together.
        QTest::newRow("last line without line break")
            << QByteArray("[General]\nA=1") << "General" << "B" << "2"
            << QByteArray("[General]\nA=1\nB=2\n");
        QTest::newRow("new section after unterminated line")
            << QByteArray("[General]\nA=1") << "Export" << "B" << "2"
            << QByteArray("[General]\nA=1\n[Export]\nB=2\n");
        // "[s]" matches "S" too, but only the first matching section is edited.
        QTest::newRow("first of two equal sections")
            << QByteArray("[S]\nA=1\n[T]\n[s]\nA=9\n") << "S" << "A" << "5"
            << QByteArray("[S]\nA=5\n[T]\n[s]\nA=9\n");
        // A key above every header belongs to no section, so S gets its own A.
        QTest::newRow("key above any section is not in a section")
            << QByteArray("A=1\n[S]\n") << "S" << "A" << "2"
            << QByteArray("A=1\n[S]\nA=2\n");
        // A commented line is not a key: the new key goes right after the header, ahead of the
        // comment.
        QTest::newRow("comment that looks like a key")
            << QByteArray("[S]\n;A=1\n") << "S" << "A" << "2"
            << QByteArray("[S]\nA=2\n;A=1\n");
        QTest::newRow("section without keys")
            << QByteArray("[S]\n; note\n[T]\nX=1\n") << "S" << "A" << "2"
            << QByteArray("[S]\nA=2\n; note\n[T]\nX=1\n");
        // The leading byte-order mark stays, and the value is stored as UTF-8.
        QTest::newRow("utf-8 value")
            << QByteArray("\xEF\xBB\xBF[S]\nA=1\n") << "S" << "A" << QString::fromUtf8("/home/ü/ノート.qmk")
            << QByteArray("\xEF\xBB\xBF[S]\nA=") + QString::fromUtf8("/home/ü/ノート.qmk").toUtf8() + "\n";
    }

    void editsInPlace()
    {
        QFETCH(QByteArray, before);
        QFETCH(QString, section);
        QFETCH(QString, key);
        QFETCH(QString, value);
        QFETCH(QByteArray, after);
        QVERIFY(putFile(m_path, before));
        SettingsStore store(m_path);
        QVERIFY(store.write(section, key, value).ok());
        QCOMPARE(fileBytes(m_path), after);
        // Reads back with changed case to show the written value is found whatever the case of its
        // names.
        QCOMPARE(store.read(section.toUpper(), key.toLower()), value);
    }

    // Files put together at random from the kinds of lines a settings file holds: after any
    // write, that key reads the new value and every other key reads what it read before.
    void writeChangesOnlyItsKey()
    {
        // Includes broken lines (empty section name, no '=', unclosed bracket, mixed case, blanks)
        // so the store must skip them without losing neighbours.
        const QList<QByteArray> fragments{
            "[General]", "[general]", "[Recent]", " [ Export ] ", "[]", "AutoSave=1", "autosave = 2",
            "TreeWidth=203.5", "RecentProject1=/a b/c.qmk", "LastDir=/tmp/", "; comment", "# comment",
            "", "   ", "no equals sign", "=orphan", "[Broken", "Format=RTF"};
        const QStringList sections{"General", "Recent", "Export", "NoteLoad"};
        const QStringList keys{"AutoSave", "TreeWidth", "RecentProject1", "LastDir", "Format"};
        // A fixed seed makes every round reproducible; the failure message prints the file
        // content.
        QRandomGenerator random(4711);
        for (int round = 0; round < 120; ++round) {
            QByteArray content;
            // Between 0 and 11 lines, so an empty file is among the cases.
            const int lines = random.bounded(12);
            const QByteArray eol = random.bounded(2) ? "\r\n" : "\n";
            for (int i = 0; i < lines; ++i) {
                content += fragments.at(random.bounded(fragments.size()));
                // The last line sometimes has no line break, which writes must handle.
                if (i + 1 < lines || random.bounded(2))
                    content += eol;
            }
            QVERIFY(putFile(m_path, content));
            SettingsStore store(m_path);
            // Snapshot of every section and key pair before the write, keyed as section/key.
            QHash<QString, QString> before;
            for (const QString &sec : sections)
                for (const QString &key : keys)
                    before.insert(sec + QLatin1Char('/') + key, store.read(sec, key));

            const QString sec = sections.at(random.bounded(sections.size()));
            const QString key = keys.at(random.bounded(keys.size()));
            const QString value = QStringLiteral("v%1").arg(round);
            QVERIFY(store.write(sec, key, value).ok());
            for (const QString &s2 : sections) {
                for (const QString &k2 : keys) {
                    // Only the pair just written may change; every other pair must read as in the
                    // snapshot.
                    const QString expected = (s2 == sec && k2 == key) ? value : before.value(s2 + QLatin1Char('/') + k2);
                    if (store.read(s2, k2) != expected)
                        QFAIL(qPrintable(QStringLiteral("round %1: %2/%3 after writing %4/%5 in\n%6")
                                             .arg(round).arg(s2, k2, sec, key, QString::fromUtf8(content))));
                }
            }
        }
    }

    void readTrimsAndTakesFirst_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("value");
        // Values are trimmed on both sides, including tab and the CR of a CR LF line.
        QTest::newRow("blanks around value") << QByteArray("[S]\nK =  a b \t\r\n") << "a b";
        QTest::newRow("first of two keys") << QByteArray("[S]\nK=1\nk=2\n") << "1";
        QTest::newRow("value with equals sign") << QByteArray("[S]\nK=a=b\n") << "a=b";
        // An empty value still counts as found, so the later [T] value is not used.
        QTest::newRow("empty value") << QByteArray("[S]\nK=\n[T]\nK=x\n") << "";
        QTest::newRow("other section only") << QByteArray("[T]\nK=x\n") << "";
        QTest::newRow("quotes are part of the value") << QByteArray("[S]\nK=\"x\"\n") << "\"x\"";
    }

    void readTrimsAndTakesFirst()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, value);
        QVERIFY(putFile(m_path, content));
        // Asks for section "s" against a file with "[S]", so every row also checks case-free
        // section matching.
        QCOMPARE(SettingsStore(m_path).read(QStringLiteral("s"), QStringLiteral("K")), value);
    }

    void handEditSeenByNextRead()
    {
        SettingsStore store(m_path);
        // The defaults include FontSize=9, which the next line relies on.
        QVERIFY(Settings(store).createDefaults().ok());
        QCOMPARE(store.read(QStringLiteral("General"), QStringLiteral("FontSize")), QStringLiteral("9"));
        QByteArray bytes = fileBytes(m_path);
        bytes.replace("FontSize=9", "FontSize=14");
        QVERIFY(putFile(m_path, bytes));
        // The hand edit shows up at once, so reads go to the file rather than to a cache.
        QCOMPARE(store.readInt(QStringLiteral("General"), QStringLiteral("FontSize")), 14);
        // A write keeps the hand edit: it starts from the file, not from anything remembered.
        QVERIFY(store.write(QStringLiteral("General"), QStringLiteral("AutoSave"), QStringLiteral("1")).ok());
        QVERIFY(fileBytes(m_path).contains("FontSize=14\n"));
    }

    void writeReplacesFileAtomically()
    {
        SettingsStore store(m_path);
        QVERIFY(Settings(store).createDefaults().ok());
        const ino_t before = inodeOf(m_path);
        QVERIFY(before != 0);
        QVERIFY(store.write(QStringLiteral("General"), QStringLiteral("AutoSave"), QStringLiteral("2")).ok());
        // A changed inode shows the new content came from another file renamed over the path.
        QVERIFY(inodeOf(m_path) != before); // a new file was renamed over the old one
        // Hidden and System are included so that a leftover temporary dot-file would also be
        // listed.
        QCOMPARE(QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System),
                 QStringList{QStringLiteral("settings.ini")});
    }

    // A write that fails half way (the file size limit makes the new file's write fail) leaves
    // the old file whole and no temporary file behind. Works for root too.
    void failedWriteLeavesOldFile()
    {
        const QByteArray old = "[General]\nAutoSave=0\n";
        QVERIFY(putFile(m_path, old));
        SettingsStore store(m_path);
        QSignalSpy spy(&store, &SettingsStore::changed);

        struct rlimit saved {};
        QVERIFY(::getrlimit(RLIMIT_FSIZE, &saved) == 0);
        // With SIGXFSZ ignored, going over the size limit makes the write call fail instead of
        // ending the test process.
        const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        struct rlimit small = saved;
        // 64 bytes is above the old file but far below the new content with its 200 x's, so the
        // new file's write fails part way.
        small.rlim_cur = 64;
        QVERIFY(::setrlimit(RLIMIT_FSIZE, &small) == 0);
        const Result<void> result = store.write(QStringLiteral("General"), QStringLiteral("DefaultDB"),
                                                QString(200, QLatin1Char('x')));
        ::setrlimit(RLIMIT_FSIZE, &saved);
        std::signal(SIGXFSZ, oldHandler);

        QVERIFY(!result.ok());
        QVERIFY(!result.error().description.isEmpty());
        QCOMPARE(fileBytes(m_path), old);
        // A failed write must not emit changed.
        QCOMPARE(spy.count(), 0);
        QCOMPARE(QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System),
                 QStringList{QStringLiteral("settings.ini")});
    }

    void readOnlyFolderGivesError()
    {
        // Root ignores folder permissions, so the write would succeed and the test would mean
        // nothing.
        if (::geteuid() == 0)
            QSKIP("root writes into read-only folders");
        const QByteArray old = "[General]\nAutoSave=0\n";
        QVERIFY(putFile(m_path, old));
        // Without write permission on the folder, no new file can be made beside the old one.
        QFile::setPermissions(m_dir.path(), QFile::ReadOwner | QFile::ExeOwner);
        const Result<void> result = SettingsStore(m_path).write(QStringLiteral("General"),
                                                                QStringLiteral("AutoSave"), QStringLiteral("1"));
        // Write permission is restored before the checks so the temporary folder can still be
        // removed.
        QFile::setPermissions(m_dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QVERIFY(!result.ok());
        QCOMPARE(fileBytes(m_path), old);
    }

    // A line break would smuggle another key (or section) into the file.
    void refusesWhatTheFormCannotHold_data()
    {
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        // Each row would break the line layout: a line break adds a line, '=' splits the key, a
        // bracket ends the section header early.
        QTest::newRow("value with LF") << "Recent" << "RecentProject1" << "/a\nAutoSave=2";
        QTest::newRow("value with CR") << "Recent" << "RecentProject1" << "/a\r";
        QTest::newRow("key with equals") << "General" << "A=B" << "1";
        QTest::newRow("empty key") << "General" << " " << "1";
        QTest::newRow("section with bracket") << "Gen]eral" << "A" << "1";
        QTest::newRow("section with LF") << "General\n[X" << "A" << "1";
    }

    void refusesWhatTheFormCannotHold()
    {
        QFETCH(QString, section);
        QFETCH(QString, key);
        QFETCH(QString, value);
        const QByteArray old = "[General]\nAutoSave=0\n";
        QVERIFY(putFile(m_path, old));
        const Result<void> result = SettingsStore(m_path).write(section, key, value);
        QVERIFY(!result.ok());
        // Bad input is refused as InvalidData before the file is touched.
        QCOMPARE(result.error().code, ErrorCode::InvalidData);
        QCOMPARE(fileBytes(m_path), old);
    }

    void unreadableFileIsNeverOverwritten()
    {
        // A folder at the file's path exists but can't be read as a file.
        QVERIFY(QDir().mkpath(m_path)); // a folder where the file should be cannot be read
        SettingsStore store(m_path);
        // readChecked reports the failure, while plain read gives an empty string.
        QVERIFY(!store.readChecked(QStringLiteral("General"), QStringLiteral("AutoSave")).ok());
        QCOMPARE(store.read(QStringLiteral("General"), QStringLiteral("AutoSave")), QString());
        QVERIFY(!store.write(QStringLiteral("General"), QStringLiteral("AutoSave"), QStringLiteral("1")).ok());
        // The failed write must not replace the folder with a new file.
        QVERIFY(QDir(m_path).exists());
        // Removed here because init's QFile::remove can't delete a folder.
        QDir(m_path).removeRecursively();
    }

private:
    // One temporary folder for the whole class, removed when the test object is destroyed.
    QTemporaryDir m_dir;
    QString m_path;
};

// Runs the tests without a GUI application object.
QTEST_GUILESS_MAIN(TestSettingsStore)
#include "tst_settingsstore.moc"
