// SPDX-License-Identifier: GPL-3.0-or-later
// Telling whether another program changed a collection file: a real SQLite collection on disk,
// fingerprinted, then changed the ways files change in practice (sqlite3 writing a record, a
// copy renamed over it, a touch, a restore of the same bytes, deletion) and compared again.

#include "storage/filefingerprint.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>
#include <sys/time.h>

namespace {

// Starts the program, then gives it up to 30 seconds; a timeout, a crash or a non-zero exit code
// all count as failure. Standard error is printed so a missing or failing sqlite3 shows up in the
// test log.
bool run(const QString &program, const QStringList &args)
{
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(30000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        qWarning() << program << args << p.readAllStandardError();
        return false;
    }
    return true;
}

// Sets the file's modification time `seconds` ahead of what it is (bytes unchanged).
bool shiftTime(const QString &path, int seconds)
{
    struct stat st;
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return false;
    // Both times are rebuilt from whole seconds with zero microseconds, so the access time loses
    // its fraction. The modification time moves by `seconds` and also drops its fraction: 1000.7
    // shifted by 60 becomes 1060.0.
    struct timeval times[2] = {{st.st_atim.tv_sec, 0}, {st.st_mtim.tv_sec + seconds, 0}};
    return ::utimes(QFile::encodeName(path).constData(), times) == 0;
}

} // namespace

class TestFileFingerprint : public QObject
{
    Q_OBJECT

private slots:
    // The digest must not depend on how the bytes are split across add() calls. The 100000 bytes
    // go in as pieces starting at 0, 32765, 65530 and 98295. The last piece is 100000 - 98295 =
    // 1705 bytes, which qMin keeps from reading past the end.
    void hashDoesNotDependOnPieces()
    {
        QByteArray data;
        for (int i = 0; i < 100000; ++i)
            data.append(char(i * 7919 % 251));
        ContentHasher whole;
        whole.add(data.constData(), data.size());
        ContentHasher pieces;
        for (qint64 at = 0; at < data.size(); at += 32765)
            pieces.add(data.constData() + at, qMin<qint64>(32765, data.size() - at));
        QCOMPARE(pieces.digest(), whole.digest());
        // Flipping the lowest bit of one byte in the middle must change the digest.
        data[50000] = char(data[50000] ^ 1);
        ContentHasher flipped;
        flipped.add(data.constData(), data.size());
        QVERIFY(flipped.digest() != whole.digest());
    }

    // The expected DiskChange is stored as int because the column is declared int; changesOnDisk
    // casts the result of compareWithDisk the same way before comparing.
    void changesOnDisk_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<int>("expected");
        QTest::newRow("nothing") << "nothing" << int(DiskChange::Unchanged);
        QTest::newRow("touched") << "touch" << int(DiskChange::Unchanged);
        QTest::newRow("same bytes renamed over it") << "copy over" << int(DiskChange::Unchanged);
        QTest::newRow("record written by sqlite3") << "sqlite3 update" << int(DiskChange::Changed);
        QTest::newRow("one byte, same size") << "flip byte" << int(DiskChange::Changed);
        QTest::newRow("another version renamed over it") << "other over" << int(DiskChange::Changed);
        QTest::newRow("deleted") << "delete" << int(DiskChange::Missing);
        QTest::newRow("a folder in its place") << "folder" << int(DiskChange::Changed);
    }

    void changesOnDisk()
    {
        QFETCH(QString, change);
        QFETCH(int, expected);
        // Each row gets its own directory. The collection is built by the sqlite3 command-line
        // program, which must be on the PATH, so the file is a real database written by another
        // process.
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("notes.qmk"));
        const QString other = dir.filePath(QStringLiteral("other.qmk"));
        const QString sql = QStringLiteral("CREATE TABLE Quillmark (UID INTEGER PRIMARY KEY, Data TEXT);"
                                           "INSERT INTO Quillmark VALUES (-1, '1.00'), (0, 'tree'), "
                                           "(1, '{\\rtf1 garden}');");
        QVERIFY(run(QStringLiteral("sqlite3"), {file, sql}));
        auto seen = FileFingerprint::of(file);
        QVERIFY(seen.ok());
        // The size recorded in the fingerprint is the size of the file on disk.
        QCOMPARE(seen->size, QFileInfo(file).size());

        if (change == QLatin1String("touch")) {
            // Only the modification time moves; the bytes stay the same. The expected Unchanged
            // means a differing stat alone must not count as a change; the content decides.
            QVERIFY(shiftTime(file, 60));
        } else if (change == QLatin1String("copy over")) {
            // A byte-identical copy with a later time is renamed over the original. The path then
            // names a different file with a new time but the same content, which must still count
            // as Unchanged.
            QVERIFY(QFile::copy(file, other));
            QVERIFY(shiftTime(other, 60));
            QVERIFY(::rename(QFile::encodeName(other).constData(), QFile::encodeName(file).constData()) == 0);
        } else if (change == QLatin1String("sqlite3 update")) {
            // sqlite3 rewrites record 1 in place through its own connection.
            QVERIFY(run(QStringLiteral("sqlite3"),
                        {file, QStringLiteral("UPDATE Quillmark SET Data='{\\rtf1 their edit}' WHERE UID=1;")}));
        } else if (change == QLatin1String("flip byte")) {
            QFile f(file);
            QVERIFY(f.open(QIODevice::ReadWrite));
            QByteArray bytes = f.readAll();
            // The search is for the record text inside the database bytes. The check at > 0 guards
            // against a missing match (-1). Replacing 'g' with 'G' keeps the file size, so only
            // the content can reveal this change.
            const qsizetype at = bytes.indexOf("garden");
            QVERIFY(at > 0);
            bytes[at] = 'G';
            QVERIFY(f.seek(0));
            QCOMPARE(f.write(bytes), bytes.size());
            f.close();
            QVERIFY(shiftTime(file, 60)); // a coarse file system could keep the time
        } else if (change == QLatin1String("other over")) {
            // A separate database is built from the same SQL plus one more row, then renamed over
            // the original. The result is a different file with different content.
            QVERIFY(run(QStringLiteral("sqlite3"), {other, sql + QStringLiteral("INSERT INTO Quillmark VALUES (2, 'x');")}));
            QVERIFY(::rename(QFile::encodeName(other).constData(), QFile::encodeName(file).constData()) == 0);
        } else if (change == QLatin1String("delete")) {
            // A missing path must be reported as Missing, not as Changed.
            QVERIFY(QFile::remove(file));
        } else if (change == QLatin1String("folder")) {
            // A directory with the file's name is reported as Changed, unlike a plain deletion.
            QVERIFY(QFile::remove(file));
            QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("notes.qmk")));
        }

        // compareWithDisk fills `now` with the fingerprint it read from disk.
        FileFingerprint now;
        QCOMPARE(int(compareWithDisk(seen.value(), file, &now)), expected);
        // The learnt fingerprint is only checked for rows expected to be Unchanged.
        if (expected == int(DiskChange::Unchanged)) {
            // What the check learnt makes the next one a stat again, and it agrees with a fresh read.
            auto fresh = FileFingerprint::of(file);
            QVERIFY(fresh.ok());
            QVERIFY(now.sameStat(fresh.value()));
            QCOMPARE(now.hash, fresh->hash);
            QCOMPARE(int(compareWithDisk(now, file)), int(DiskChange::Unchanged));
        }
    }

    // A collection reached through a symbolic link is the file it points to.
    void followsLinks()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("real.qmk"));
        const QString link = dir.filePath(QStringLiteral("link.qmk"));
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("content");
        f.close();
        // QFile::link creates a symbolic link to `file`; the fingerprint taken through it must
        // match the target's stat and hash.
        QVERIFY(QFile::link(file, link));
        auto viaLink = FileFingerprint::of(link);
        auto direct = FileFingerprint::of(file);
        QVERIFY(viaLink.ok() && direct.ok());
        QVERIFY(viaLink->sameStat(direct.value()));
        QCOMPARE(viaLink->hash, direct->hash);
        // A directory yields no fingerprint, and neither does a path that does not exist.
        QVERIFY(!FileFingerprint::of(dir.path()).ok());
        QVERIFY(!FileFingerprint::of(dir.filePath(QStringLiteral("missing"))).ok());
    }
};

QTEST_MAIN(TestFileFingerprint)
#include "tst_filefingerprint.moc"
