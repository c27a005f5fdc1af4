// SPDX-License-Identifier: GPL-3.0-or-later
// The collection life cycle on real SQLite files: new, open, save, save as, compaction,
// broken and foreign files, and the working copy's lock.
#include "common/fileutil.h"
#include "storage/collection.h"
#include "tree/notetreemodel.h"

#include <QCryptographicHash>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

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

    void replacesReadOnlyFile()
    {
        NoteTreeModel tree;
        Collection c(wc(), tree);
        QVERIFY(c.open({}, false).ok());
        const QString path = m_dir.filePath(QStringLiteral("ro.qmk"));
        QVERIFY(c.saveAs(path).ok());
        QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadGroup));
        tree.setText(tree.firstRoot(), QStringLiteral("Renamed"));
        QVERIFY(c.save().ok());
        QVERIFY(sqliteTool(path, "SELECT Data FROM Quillmark WHERE UID=0").contains("Renamed"));
        // The new file keeps who may read it; only the owner's write permission is added.
        QCOMPARE(QFile::permissions(path) & ~(QFile::ReadUser | QFile::WriteUser | QFile::ExeUser),
                 QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup);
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
