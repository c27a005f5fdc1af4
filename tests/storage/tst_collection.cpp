// SPDX-License-Identifier: GPL-3.0-or-later
// The collection life cycle on real SQLite files: new, open, save, save as, compaction,
// broken and foreign files, and the working copy's lock.
#include "common/fileutil.h"
#include "common/filestate.h"
#include "storage/collection.h"
#include "tree/notetreemodel.h"

#include <QCryptographicHash>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>
#include <unistd.h>

namespace {

QByteArray fileHash(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

// Runs SQL through the sqlite3 command-line tool: our files must be plain SQLite files.
QString sqliteTool(const QString &db, const QString &sql)
{
    QProcess p;
    p.start(QStringLiteral("sqlite3"), {db, sql});
    p.waitForFinished();
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

const QChar US(0x1F);
const QChar GS(0x1D);

QString group(const QString &key, const QString &text, int image, const QString &parent)
{
    return key + US + text + US + QString::number(image) + US + parent + GS;
}

// Writes a collection file at `path` whose tree record is `treeRecord` and which holds a note
// record "{\rtf1 note N}" for every N in `notes`, through the record store itself.
bool writeCollectionFile(const QString &path, const QString &treeRecord, const QList<int> &notes)
{
    QTemporaryDir scratch;
    auto store = RecordStore::create(scratch.filePath(QStringLiteral("build.tmp")));
    if (!store || !store.value()->writeTree(treeRecord.toUtf8()))
        return false;
    for (int uid : notes) {
        if (!store.value()->write(uid, "{\\rtf1 note " + QByteArray::number(uid) + "}"))
            return false;
    }
    return store.value()->compactInto(path).ok();
}

void writeRawFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

} // namespace

class TestCollection : public QObject
{
    Q_OBJECT
    QTemporaryDir m_dir;
    QString wc() const { return m_dir.filePath(QStringLiteral("curdb.tmp")); }

private slots:
    void init()
    {
        QVERIFY(m_dir.isValid());
        RecordStore::removeDatabaseFiles(wc());
        if (QStandardPaths::findExecutable(QStringLiteral("sqlite3")).isEmpty())
            QSKIP("the sqlite3 tool is not installed");
    }

    void newCollectionHasOneNote()
    {
        NoteTreeModel tree;
        Collection c(wc(), tree);
        QVERIFY(c.open(Collection::Untitled, false).ok());
        QVERIFY(c.isUntitled());
        QVERIFY(!c.isChanged());
        QCOMPARE(tree.count(), 1);
        QCOMPARE(tree.text(tree.firstRoot()), QStringLiteral("Notes"));
        QCOMPARE(tree.image(tree.firstRoot()), 1);

        const QString saved = m_dir.filePath(QStringLiteral("new.qmk"));
        QVERIFY(c.saveAs(saved).ok());
        QCOMPARE(sqliteTool(saved, "SELECT UID || '=' || ifnull(Data, 'NULL') FROM Quillmark ORDER BY UID"),
                 QStringLiteral("-1=1.00\n0=k1\x1FNotes\x1F" "1\x1F" "0\x1D\n1=NULL"));
    }

    void editsReachWorkingCopyAndSaveReplacesFile()
    {
        NoteTreeModel tree;
        Collection c(wc(), tree);
        QVERIFY(c.open({}, false).ok());
        QSignalSpy edited(&c, &Collection::edited);
        const QString path = m_dir.filePath(QStringLiteral("round.qmk"));
        QVERIFY(c.saveAs(path).ok());

        tree.addNode({}, -1, QStringLiteral("k2"), QStringLiteral("Second"), 5);
        QVERIFY(c.isChanged());
        QVERIFY(c.writeNote(2, QByteArrayLiteral("{\\rtf1 hello}")).ok());
        QCOMPARE(edited.count(), 2);
        // The working copy holds the change at once, while the file does not yet.
        QCOMPARE(sqliteTool(path, "SELECT count(*) FROM Quillmark"), QStringLiteral("3"));

        QVERIFY(c.save().ok());
        QVERIFY(!c.isChanged());
        QCOMPARE(sqliteTool(path, "SELECT Data FROM Quillmark WHERE UID=2"), QStringLiteral("{\\rtf1 hello}"));
        QCOMPARE(sqliteTool(path, "SELECT Data FROM Quillmark WHERE UID=-1"), QStringLiteral("1.00"));
        QCOMPARE(sqliteTool(path, "PRAGMA integrity_check"), QStringLiteral("ok"));
        // One self-contained file: no journal files beside it, no temporary files left.
        QCOMPARE(QDir(m_dir.path()).entryList({"round.qmk*"}, QDir::Files), QStringList{"round.qmk"});

        // Still editable after the save (the working copy was reopened).
        QVERIFY(c.writeNote(2, QByteArrayLiteral("{\\rtf1 again}")).ok());
        QVERIFY(c.close().ok());
        QVERIFY(!QFile::exists(wc()) && !QFile::exists(wc() + "-wal") && !QFile::exists(wc() + "-shm"));

        NoteTreeModel tree2;
        Collection reopened(wc(), tree2);
        QVERIFY(reopened.open(path, false).ok());
        QCOMPARE(tree2.text(tree2.indexOfKey("k2")), QStringLiteral("Second"));
        QCOMPARE(reopened.records()->read(2)->data, QByteArrayLiteral("{\\rtf1 hello}"));
    }

    void saveAsCopiesEveryChange()
    {
        NoteTreeModel tree;
        Collection c(wc(), tree);
        QVERIFY(c.open({}, false).ok());
        // Enough pages that a write-ahead log would hold most of them.
        const QByteArray big(400000, 'x');
        for (int uid = 1; uid <= 20; ++uid)
            QVERIFY(c.writeNote(uid, big + QByteArray::number(uid)).ok());
        const QString path = m_dir.filePath(QStringLiteral("copy.qmk"));
        QVERIFY(c.saveAs(path).ok());
        QCOMPARE(c.path(), path);
        QCOMPARE(sqliteTool(path, "SELECT count(*), sum(length(Data)) FROM Quillmark WHERE UID>0"),
                 QStringLiteral("20|8000031"));
    }

    // Every way of replacing a collection file (Save, Save As over it, compaction) keeps its
    // permission bits: a read-only file stays read-only, a private one private.
    void replacementKeepsPermissions_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("how");
        for (int mode : {0444, 0400, 0600, 0640, 0664}) {
            for (const char *how : {"save", "save as", "compaction"})
                QTest::newRow(qPrintable(QStringLiteral("%1 %2").arg(mode, 4, 8, QLatin1Char('0')).arg(QLatin1String(how))))
                    << mode << QString::fromLatin1(how);
        }
    }
    void replacementKeepsPermissions()
    {
        QFETCH(int, mode);
        QFETCH(QString, how);
        NoteTreeModel tree;
        Collection c(wc(), tree);
        QVERIFY(c.open({}, false).ok());
        const QString path = m_dir.filePath(QStringLiteral("mode-%1.qmk").arg(QTest::currentDataTag()).replace(' ', '-'));
        QFile::remove(path);
        for (int uid = 2; uid <= 30; ++uid)
            QVERIFY(c.writeNote(uid, QByteArray(3000, 'n')).ok());
        QVERIFY(c.saveAs(path).ok());
        if (how == "compaction") {
            sqliteTool(path, "DELETE FROM Quillmark WHERE UID > 10"); // free pages to compact away
            // Opened with them: a file changed by another program after it was opened is not
            // compacted (tst_changedondisk).
            QVERIFY(c.open(path, false).ok());
        }
        QVERIFY(::chmod(QFile::encodeName(path).constData(), mode_t(mode)) == 0);
        const FileState before = FileState::of(path);
        tree.setText(tree.firstRoot(), QStringLiteral("Renamed"));
        if (how == "save")
            QVERIFY(c.save().ok());
        else if (how == "save as")
            QVERIFY(c.saveAs(path).ok());
        else
            QVERIFY(c.close().ok());
        const FileState after = FileState::of(path);
        QVERIFY(after.inode != before.inode); // replaced, not written in place
        QCOMPARE(QString::number(after.mode, 8), QString::number(mode, 8));
        QCOMPARE(sqliteTool(path, "PRAGMA integrity_check"), QStringLiteral("ok"));
        if (how != "compaction")
            QVERIFY(sqliteTool(path, "SELECT Data FROM Quillmark WHERE UID=0").contains("Renamed"));
    }

    // A collection reached through a symbolic link: saving and compacting write the file the
    // link points to; the link stays a link.
    void savesThroughSymbolicLink()
    {
        NoteTreeModel tree;
        Collection c(wc(), tree);
        QVERIFY(c.open({}, false).ok());
        QDir(m_dir.path()).mkdir(QStringLiteral("real"));
        const QString target = m_dir.filePath(QStringLiteral("real/target.qmk"));
        QVERIFY(c.saveAs(target).ok());
        const QString link = m_dir.filePath(QStringLiteral("link.qmk"));
        QVERIFY(QFile::link(target, link));

        QVERIFY(c.open(link, false).ok());
        tree.setText(tree.firstRoot(), QStringLiteral("Through the link"));
        QVERIFY(c.save().ok());
        QVERIFY(QFileInfo(link).isSymLink());
        QVERIFY(sqliteTool(target, "SELECT Data FROM Quillmark WHERE UID=0").contains("Through the link"));

        QVERIFY(c.saveAs(link).ok());
        QVERIFY(c.close().ok());
        QVERIFY(QFileInfo(link).isSymLink());
        QVERIFY(sqliteTool(target, "SELECT Data FROM Quillmark WHERE UID=0").contains("Through the link"));
        QCOMPARE(QDir(m_dir.path()).entryList({"link.qmk*"}, QDir::Files | QDir::System), QStringList{"link.qmk"});
    }

    void unwritableFolderKeepsOldFile()
    {
        // A folder that refuses new files. Without write permission for ordinary users; as
        // root (which ignores permissions) the folder is made immutable with chattr.
        QTemporaryDir sub;
        NoteTreeModel tree;
        Collection c(wc(), tree);
        QVERIFY(c.open({}, false).ok());
        const QString path = sub.filePath(QStringLiteral("locked.qmk"));
        QVERIFY(c.saveAs(path).ok());
        const QByteArray before = fileHash(path);
        tree.setText(tree.firstRoot(), QStringLiteral("Unsaved"));

        const bool root = ::geteuid() == 0;
        if (root) {
            if (QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("+i"), sub.path()}) != 0)
                QSKIP("chattr is not available to make the folder unwritable");
        } else {
            QVERIFY(QFile::setPermissions(sub.path(), QFile::ReadOwner | QFile::ExeOwner));
        }
        const auto result = c.save();
        if (root)
            QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("-i"), sub.path()});
        else
            QFile::setPermissions(sub.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

        QVERIFY(!result.ok());
        QVERIFY(!result.error().description.isEmpty());
        QCOMPARE(fileHash(path), before);
        QVERIFY(c.isChanged());
        QVERIFY(QDir(sub.path()).entryList({"locked.qmk.*"}, QDir::Files).isEmpty());
        // The working copy still holds the change and can be saved elsewhere.
        QVERIFY(c.saveAs(m_dir.filePath(QStringLiteral("elsewhere.qmk"))).ok());
    }

    void refusesFilesItCannotOpen_data()
    {
        QTest::addColumn<QByteArray>("sql");   // builds the file with sqlite3 when not empty
        QTest::addColumn<QByteArray>("bytes"); // else the raw file content
        QTest::newRow("random bytes") << QByteArray() << QByteArray("\x13\x37 not a database at all", 24);
        QTest::newRow("empty file") << QByteArray() << QByteArray();
        QTest::newRow("truncated database") << QByteArray() << QByteArray("SQLite format 3\0\x10\0", 19);
        QTest::newRow("other table") << QByteArray("CREATE TABLE Other (a, b);") << QByteArray();
        QTest::newRow("no tree record") << QByteArray("CREATE TABLE Quillmark (UID INTEGER, Data TEXT);") << QByteArray();
        QTest::newRow("null tree record") << QByteArray("CREATE TABLE Quillmark (UID INTEGER, Data TEXT); INSERT INTO Quillmark VALUES (0, NULL);") << QByteArray();
        QTest::newRow("unknown parent") << QByteArray("CREATE TABLE Quillmark (UID INTEGER, Data TEXT); INSERT INTO Quillmark VALUES (0, 'k1' || char(31) || 'A' || char(31) || '1' || char(31) || 'k5' || char(29));") << QByteArray();
    }
    void refusesFilesItCannotOpen()
    {
        QFETCH(QByteArray, sql);
        QFETCH(QByteArray, bytes);
        const QString path = m_dir.filePath(QStringLiteral("broken-%1.qmk").arg(QTest::currentDataTag()).replace(' ', '-'));
        if (sql.isEmpty())
            writeRawFile(path, bytes);
        else
            sqliteTool(path, QString::fromUtf8(sql));
        const QByteArray before = fileHash(path);

        NoteTreeModel tree;
        Collection c(wc(), tree);
        const auto result = c.open(path, false);
        QVERIFY(!result.ok());
        QVERIFY(!c.isOpen());
        QVERIFY(tree.isEmpty());
        QCOMPARE(fileHash(path), before);
        // The program goes on with a new collection.
        QVERIFY(c.open(Collection::Untitled, false).ok());
        QCOMPARE(tree.count(), 1);
        QVERIFY(c.close().ok());
        QCOMPARE(fileHash(path), before);
    }

    // A tree record whose keys are not note keys, or that does not parse to its end, is
    // refused with a description naming the fault; the file is not touched.
    void refusesDamagedTreeRecords_data()
    {
        QTest::addColumn<QString>("treeRecord");
        QTest::addColumn<QList<int>>("notes");
        QTest::addColumn<QString>("named");
        const QString k1 = group("k1", "One", 1, "0");
        QTest::newRow("k0") << k1 + group("k0", "Zero", 1, "0") << QList<int>{1} << "\"k0\"";
        QTest::newRow("kabc") << k1 + group("kabc", "Letters", 1, "k1") << QList<int>{1} << "\"kabc\"";
        QTest::newRow("k-1") << k1 + group("k-1", "Minus", 1, "0") << QList<int>{1} << "\"k-1\"";
        // k02 would not keep note 2 from a new note, which would overwrite its text.
        QTest::newRow("k02") << k1 + group("k02", "Leading zero", 1, "0") << QList<int>{1, 2} << "\"k02\"";
        QTest::newRow("k03") << k1 + group("k03", "Three", 1, "0") + group("k3", "Other three", 1, "0") << QList<int>{1, 3} << "\"k03\"";
        QString many;
        QList<int> manyNotes;
        for (int uid = 1; uid <= 40000; ++uid)
            many += group(QStringLiteral("k%1").arg(uid), QStringLiteral("n"), 1, "0");
        QTest::newRow("40,000 groups") << many << QList<int>{1, 2} << "\"k32768\"";
        QTest::newRow("xyz") << QStringLiteral("xyz") << QList<int>{1} << "complete group";
        QString thousand;
        QList<int> thousandNotes;
        for (int uid = 1; uid <= 1000; ++uid) {
            thousand += group(QStringLiteral("k%1").arg(uid), QStringLiteral("Note %1").arg(uid), 2, "0");
            thousandNotes << uid;
        }
        QTest::newRow("1,000 notes cut in half") << thousand.left(thousand.size() / 2) << thousandNotes << "complete group";
    }
    void refusesDamagedTreeRecords()
    {
        QFETCH(QString, treeRecord);
        QFETCH(QList<int>, notes);
        QFETCH(QString, named);
        const QString path = m_dir.filePath(QStringLiteral("damaged.qmk"));
        QFile::remove(path);
        QVERIFY(writeCollectionFile(path, treeRecord, notes));
        const FileState before = FileState::of(path);

        NoteTreeModel tree;
        Collection c(wc(), tree);
        const auto result = c.open(path, false);
        QVERIFY(!result.ok());
        QCOMPARE(result.error().code, ErrorCode::InvalidData);
        QVERIFY2(result.error().description.contains(named), qPrintable(result.error().description));
        QVERIFY(!c.isOpen());
        QVERIFY(tree.isEmpty());
        QVERIFY(!QFileInfo::exists(wc()));
        QCOMPARE(FileState::of(path), before);
    }

    // Only note records take a note's text: the tree and version records, and numbers outside
    // 1 to 32767, are refused, and nothing is written.
    void recordStoreWritesOnlyNoteRecords()
    {
        auto created = RecordStore::create(wc());
        QVERIFY(created.ok());
        RecordStore &store = *created.value();
        QVERIFY(store.writeTree(group("k1", "Notes", 1, "0").toUtf8()).ok());
        for (int uid : {0, -1, -2, 32768, 65536}) {
            const auto written = store.write(uid, "{\\rtf1 typed}");
            QVERIFY(!written.ok());
            QCOMPARE(written.error().code, ErrorCode::InvalidData);
            QVERIFY(!store.remove(uid).ok());
        }
        QVERIFY(!store.remove(QList<int>{1, 0}).ok());
        QCOMPARE(store.read(RecordStore::TreeUid)->data, group("k1", "Notes", 1, "0").toUtf8());
        QCOMPARE(store.read(RecordStore::VersionUid)->data, QByteArray("1.00"));
        QVERIFY(store.read(1)->exists);
        QVERIFY(!store.read(32768)->exists);
        QVERIFY(store.write(32767, "{\\rtf1 last}").ok());
    }

    // Large records written while the log is checkpointed on the store's own thread: every
    // write reads back at once, the store's full checkpoint is never refused as busy, and the
    // closed store leaves one file holding the last version of each record.
    void largeWritesWithTheLogCheckpointedBeside()
    {
        QByteArray last[5];
        {
            auto created = RecordStore::create(wc());
            QVERIFY(created.ok());
            RecordStore &store = *created.value();
            for (int i = 0; i < 40; ++i) {
                const int uid = 1 + i % 4;
                last[uid] = "{\\rtf1 " + QByteArray::number(i) + ' ' + QByteArray(1000000, char('a' + i % 26)) + '}';
                QVERIFY(store.write(uid, last[uid]).ok());
                QCOMPARE(store.read(uid)->data, last[uid]);
                if (i % 10 == 9)
                    QVERIFY(store.checkpoint().ok());
            }
        }
        QVERIFY(!QFileInfo::exists(wc() + QStringLiteral("-wal")));
        QCOMPARE(sqliteTool(wc(), "PRAGMA integrity_check"), QStringLiteral("ok"));
        auto reopened = RecordStore::open(wc());
        QVERIFY(reopened.ok());
        for (int uid = 1; uid <= 4; ++uid)
            QCOMPARE(reopened.value()->read(uid)->data, last[uid]);
    }

    void opensCollectionsMadeByOtherTools()
    {
        // Plain columns (no key), no application id, records in an odd order.
        const QString path = m_dir.filePath(QStringLiteral("foreign.qmk"));
        sqliteTool(path, QStringLiteral(
            "CREATE TABLE Quillmark (UID INTEGER, Data TEXT);"
            "INSERT INTO Quillmark VALUES (2, '{\\rtf1 two}');"
            "INSERT INTO Quillmark VALUES (-1, '1.00');"
            "INSERT INTO Quillmark VALUES (0, 'k1' || char(31) || 'One' || char(31) || '2' || char(31) || '0' || char(29) || 'k2' || char(31) || 'Two' || char(31) || '24' || char(31) || 'k1' || char(29));"));
        NoteTreeModel tree;
        Collection c(wc(), tree);
        QVERIFY(c.open(path, false).ok());
        QCOMPARE(tree.count(), 2);
        QCOMPARE(c.records()->read(2)->data, QByteArrayLiteral("{\\rtf1 two}"));
        QVERIFY(!c.records()->read(1)->exists);
        QVERIFY(c.writeNote(1, "{\\rtf1 one}").ok());
        QVERIFY(c.save().ok());
        QCOMPARE(sqliteTool(path, "SELECT Data FROM Quillmark WHERE UID=1"), QStringLiteral("{\\rtf1 one}"));
    }

    void workingCopyHeldByAnotherCopyIsReported()
    {
        NoteTreeModel tree1, tree2;
        Collection first(wc(), tree1);
        QVERIFY(first.open({}, false).ok());
        QVERIFY(first.writeNote(1, "{\\rtf1 mine}").ok());
        Collection second(wc(), tree2);
        const auto result = second.open({}, false);
        QVERIFY(!result.ok());
        QCOMPARE(result.error().code, ErrorCode::FileInUse);
        // The first copy's working copy is intact.
        QCOMPARE(first.records()->read(1)->data, QByteArrayLiteral("{\\rtf1 mine}"));
    }

    void changesLeftByACrashAreOfferedBack()
    {
        const QString path = m_dir.filePath(QStringLiteral("crashed.qmk"));
        {
            NoteTreeModel tree;
            Collection c(wc(), tree);
            QVERIFY(c.open({}, false).ok());
            QVERIFY(c.saveAs(path).ok());
            QVERIFY(!Collection::leftOverChanges(wc())); // saved: nothing to offer
            QVERIFY(c.writeNote(1, "{\\rtf1 typed before the crash}").ok());
            // While it runs, its working copy is not "left over".
            QVERIFY(!Collection::leftOverChanges(wc()));
            // The object goes away without the exit sequence, as in a crash.
        }
        QCOMPARE(Collection::leftOverChanges(wc()), std::optional<QString>(path));
        NoteTreeModel tree;
        Collection c(wc(), tree);
        QVERIFY(c.recover().ok());
        QCOMPARE(c.path(), path);
        QVERIFY(c.isChanged());
        QCOMPARE(c.records()->read(1)->data, QByteArrayLiteral("{\\rtf1 typed before the crash}"));
        QVERIFY(c.save().ok());
        QVERIFY(!Collection::leftOverChanges(wc()));
        QCOMPARE(sqliteTool(path, "SELECT Data FROM Quillmark WHERE UID=1"), QStringLiteral("{\\rtf1 typed before the crash}"));
        // Opening normally discards what is left.
        QVERIFY(c.writeNote(1, "{\\rtf1 again}").ok());
        QVERIFY(c.open(path, false).ok());
        QVERIFY(!QFile::exists(wc() + ".unsaved"));
    }

    void openCompactsThePreviousFile()
    {
        NoteTreeModel tree;
        Collection c(wc(), tree);
        QVERIFY(c.open({}, false).ok());
        const QString a = m_dir.filePath(QStringLiteral("a.qmk"));
        const QString b = m_dir.filePath(QStringLiteral("b.qmk"));
        QVERIFY(c.saveAs(b).ok());
        QVERIFY(c.saveAs(a).ok());
        QVERIFY(c.writeNote(1, "{\\rtf1 unsaved}").ok());
        // Open another collection: the change is dropped, the first file stays as saved.
        QVERIFY(c.open(b, true).ok());
        QCOMPARE(c.path(), b);
        QCOMPARE(sqliteTool(a, "SELECT ifnull(Data, 'NULL') FROM Quillmark WHERE UID=1"), QStringLiteral("NULL"));
        QCOMPARE(sqliteTool(a, "PRAGMA integrity_check"), QStringLiteral("ok"));
    }

    // Closing a collection (exit, or opening another) compacts its file only when that changes
    // anything: a file in the current format without free pages keeps its bytes, inode and
    // time, with or without unsaved changes that were dropped.
    void closeCompactsOnlyWhenItHelps_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("edited"); // unsaved changes dropped at close
        QTest::addColumn<bool>("rewritten");
        QTest::newRow("saved by this program") << "ours" << false << false;
        QTest::newRow("saved by this program, changes dropped") << "ours" << true << false;
        QTest::newRow("with free pages") << "free pages" << false << true;
        QTest::newRow("made by another tool") << "foreign" << false << true;
        QTest::newRow("write-ahead log format") << "wal" << false << true;
    }
    void closeCompactsOnlyWhenItHelps()
    {
        QFETCH(QString, kind);
        QFETCH(bool, edited);
        QFETCH(bool, rewritten);
        const QString path = m_dir.filePath(QStringLiteral("close-%1.qmk").arg(QTest::currentDataTag()).replace(' ', '-'));
        {
            NoteTreeModel tree;
            Collection c(wc(), tree);
            QVERIFY(c.open({}, false).ok());
            for (int uid = 2; uid <= 40; ++uid)
                QVERIFY(c.writeNote(uid, QByteArray(3000, 'n')).ok());
            QVERIFY(c.saveAs(path).ok());
            QVERIFY(c.close().ok());
        }
        if (kind == "free pages")
            sqliteTool(path, "DELETE FROM Quillmark WHERE UID > 20");
        else if (kind == "foreign")
            sqliteTool(path, "PRAGMA application_id=0");
        else if (kind == "wal")
            sqliteTool(path, "PRAGMA journal_mode=WAL");
        QCOMPARE(sqliteTool(path, "PRAGMA integrity_check"), QStringLiteral("ok"));
        const FileState before = FileState::of(path);

        NoteTreeModel tree;
        Collection c(wc(), tree);
        QVERIFY(c.open(path, false).ok());
        if (edited)
            QVERIFY(c.writeNote(1, "{\\rtf1 dropped}").ok());
        QVERIFY(c.close().ok());
        const FileState after = FileState::of(path);
        if (rewritten) {
            QVERIFY(after.inode != before.inode);
            QCOMPARE(sqliteTool(path, "PRAGMA freelist_count"), QStringLiteral("0"));
        } else {
            QCOMPARE(after, before);
        }
        QVERIFY(!sqliteTool(path, "SELECT ifnull(Data, 'NULL') FROM Quillmark WHERE UID=1").contains("dropped"));
    }

    // A save in the background reads a snapshot of the working copy through a connection of
    // its own while this thread keeps writing through the store: each saved file is a complete
    // collection, never two saves run at once, and the collection counts as saved only when no
    // write came after the snapshot. (A use of the store from the worker would end the
    // process: see tst_savecrash.)
    void backgroundSaveWhileEditing()
    {
        NoteTreeModel tree;
        Collection c(wc(), tree);
        QVERIFY(c.open({}, false).ok());
        for (int uid = 2; uid <= 30; ++uid)
            tree.addNode({}, -1, NoteTreeModel::keyForUid(uid), QStringLiteral("n%1").arg(uid), 1);
        for (int uid = 1; uid <= 30; ++uid)
            QVERIFY(c.writeNote(uid, "{\\rtf1 start}" + QByteArray(20000, 's')).ok());
        const QString path = m_dir.filePath(QStringLiteral("background.qmk"));
        QFile::remove(path);
        QVERIFY(c.saveAs(path).ok());
        QList<bool> finished;
        connect(&c, &Collection::backgroundSaveFinished, this, [&](const Result<void> &r) { finished << r.ok(); });

        int editsDuringSaves = 0;
        QByteArray last;
        for (int round = 0; round < 12; ++round) {
            QVERIFY(c.writeNote(1 + round, "{\\rtf1 before " + QByteArray::number(round) + "}").ok());
            QVERIFY(c.startBackgroundSave().ok());
            QVERIFY(c.isSavingInBackground());
            QVERIFY(!c.startBackgroundSave().ok()); // never two at once
            int edits = 0;
            while (c.isSavingInBackground() && edits < 5000) {
                last = "{\\rtf1 round " + QByteArray::number(round) + " edit " + QByteArray::number(edits) + "}" + QByteArray(20000, 'e');
                QVERIFY(c.writeNote(1 + edits % 30, last).ok());
                ++edits;
                QCoreApplication::processEvents();
            }
            c.waitForSave();
            QCOMPARE(finished.size(), round + 1);
            QVERIFY(finished.last());
            QCOMPARE(c.isChanged(), edits > 0);
            editsDuringSaves += edits;
            QCOMPARE(sqliteTool(path, "PRAGMA integrity_check"), QStringLiteral("ok"));
            QCOMPARE(sqliteTool(path, "SELECT count(*) FROM Quillmark WHERE UID BETWEEN 1 AND 30 AND (Data LIKE '{\\rtf1 %')"),
                     QStringLiteral("30"));
            QVERIFY(sqliteTool(path, "SELECT Data FROM Quillmark WHERE UID=" + QString::number(1 + round)).startsWith(QStringLiteral("{\\rtf1 ")));
        }
        QVERIFY2(editsDuringSaves > 0, "no edit happened while a save ran");
        // A last save after the last edit: the file holds everything.
        QVERIFY(c.startBackgroundSave().ok());
        c.waitForSave();
        QVERIFY(!c.isChanged());
        for (int uid = 1; uid <= 30; ++uid)
            QCOMPARE(sqliteTool(path, "SELECT Data FROM Quillmark WHERE UID=" + QString::number(uid)).toUtf8(),
                     c.records()->read(uid)->data);
        // The working copy was never replaced under the store: it is still the one open.
        QVERIFY(c.writeNote(1, "{\\rtf1 still open}").ok());
        QVERIFY(c.close().ok());
    }

    void copiesFilesInChunksExactly_data()
    {
        QTest::addColumn<int>("size");
        for (int size : {0, 1, 32764, 32765, 32766, 100000})
            QTest::newRow(QByteArray::number(size).constData()) << size;
    }
    void copiesFilesInChunksExactly()
    {
        QFETCH(int, size);
        QByteArray bytes(size, Qt::Uninitialized);
        for (int i = 0; i < size; ++i)
            bytes[i] = char(i * 7 + i / 251);
        const QString src = m_dir.filePath(QStringLiteral("src.bin"));
        const QString dst = m_dir.filePath(QStringLiteral("dst.bin"));
        writeRawFile(src, bytes);
        writeRawFile(dst, "old content that is longer than some of the sources");
        QFile::setPermissions(dst, QFile::ReadOwner);
        QVERIFY(FileUtil::copyFileInChunks(src, dst, 32765).ok());
        QFile f(dst);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), bytes);
        const auto failed = FileUtil::copyFileInChunks(src, m_dir.filePath("missing-folder/x.bin"), 32765);
        QVERIFY(!failed.ok());
        QVERIFY(failed.error().description.startsWith(QStringLiteral("Unable to save database to ")));
    }
};

QTEST_GUILESS_MAIN(TestCollection)
#include "tst_collection.moc"
