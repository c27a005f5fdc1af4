// SPDX-License-Identifier: GPL-3.0-or-later
// The input reader of note files (binary refusal, size limit) and the safe output writer of
// the command-line tool, on real files, a FIFO and devices.
#include "common/inputfile.h"
#include "common/outputfile.h"
#include "common/filebytes.h"
#include "common/filestate.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Uses stat, which follows symbolic links, and is true only when stat succeeds and the node is a
// character device; the writer tests use it to show that /dev/null and /dev/full were written into
// and not replaced by a regular file.
bool isCharacterDevice(const char *path)
{
    struct stat st {};
    return ::stat(path, &st) == 0 && S_ISCHR(st.st_mode);
}

} // namespace

class TestInputOutputFile : public QObject
{
    Q_OBJECT
private slots:
    // An empty refusal means the read must succeed and return the bytes unchanged; otherwise the
    // read must fail and its description must contain that text.
    void readsTextAndRefusesTheRest_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<qint64>("limit");
        QTest::addColumn<QString>("refusal"); // "" = read
        const qint64 big = InputFile::DefaultLimit;
        QTest::newRow("RTF") << QByteArray("{\\rtf1 hello}") << big << "";
        // Bytes 0xE9 and 0x80 are not ASCII but are no NUL either, so legacy single-byte text is
        // expected to be read.
        QTest::newRow("text, Windows-1252") << QByteArray("Caf\xe9 \x80 5") << big << "";
        QTest::newRow("empty") << QByteArray() << big << "";
        QTest::newRow("NUL at the start") << QByteArray("\0\0\0\0", 4) << big << "binary";
        // Together with the next row this fixes where NUL detection stops: a NUL at offset 8000
        // refuses the file, one at offset 9000 no longer does.
        QTest::newRow("NUL within 8 KB") << QByteArray(8000, 'a') + QByteArray(1, '\0') << big << "binary";
        QTest::newRow("NUL after 8 KB") << QByteArray(9000, 'a') + QByteArray(1, '\0') << big << "";
        QTest::newRow("PNG picture") << QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16) << big << "binary";
        // This header holds a NUL too, yet the refusal is expected to name the database, not to
        // call the file binary.
        QTest::newRow("SQLite database") << QByteArray("SQLite format 3\0\x10\0\x01\x01", 20) << big << "database";
        // The limit is inclusive: 1000 bytes pass a limit of 1000, and 1001 bytes fail with
        // "larger than".
        QTest::newRow("at the limit") << QByteArray(1000, 'x') << qint64(1000) << "";
        QTest::newRow("beyond the limit") << QByteArray(1001, 'x') << qint64(1000) << "larger than";
    }
    void readsTextAndRefusesTheRest()
    {
        QFETCH(QByteArray, content);
        QFETCH(qint64, limit);
        QFETCH(QString, refusal);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("in.rtf"));
        QVERIFY(putFile(path, content));
        const auto read = InputFile::read(path, limit);
        if (refusal.isEmpty()) {
            QVERIFY2(read.ok(), qPrintable(read.error().description));
            QCOMPARE(read.value(), content);
        } else {
            QVERIFY(!read.ok());
            QCOMPARE(read.error().code, ErrorCode::InvalidData);
            // Every refusal must begin with the path and ": " so the user sees which file was
            // refused.
            QVERIFY2(read.error().description.startsWith(path + ": "), qPrintable(read.error().description));
            QVERIFY2(read.error().description.contains(refusal), qPrintable(read.error().description));
        }
    }

    // An endless source stops at the limit instead of growing without bound.
    void endlessSourceStopsAtTheLimit()
    {
        // /dev/zero yields only NUL bytes, so it is expected to be refused as binary before the 1
        // MB limit is reached.
        const auto zero = InputFile::read(QStringLiteral("/dev/zero"), 1 << 20);
        QVERIFY(!zero.ok());
        QVERIFY(zero.error().description.contains(QStringLiteral("binary")));
        QTemporaryDir dir;
        const QString fifo = dir.filePath(QStringLiteral("fifo"));
        QVERIFY(::mkfifo(QFile::encodeName(fifo).constData(), 0600) == 0);
        // Held open for reading and writing, so that neither the writer's nor the reader's
        // open blocks (QProcess opens the redirection in this process, before starting).
        const int keepOpen = ::open(QFile::encodeName(fifo).constData(), O_RDWR | O_CLOEXEC);
        QVERIFY(keepOpen >= 0);
        QProcess yes;
        yes.setStandardOutputFile(fifo);
        yes.start(QStringLiteral("yes"), {QStringLiteral("endless")});
        QVERIFY(yes.waitForStarted());
        // yes never stops writing, so this returns only if the reader gives up by itself; 1 << 20
        // is 1048576 bytes, the "1 MB" of the expected message.
        const auto endless = InputFile::read(fifo, 1 << 20);
        // The writer is killed only after the read has returned, and the FIFO descriptor is closed
        // only once the writer is gone.
        yes.kill();
        yes.waitForFinished();
        ::close(keepOpen);
        QVERIFY(!endless.ok());
        QVERIFY2(endless.error().description.contains(QStringLiteral("larger than 1 MB")), qPrintable(endless.error().description));
    }

    void readFailuresNameTheFile()
    {
        QTemporaryDir dir;
        const auto missing = InputFile::read(dir.filePath(QStringLiteral("missing.rtf")));
        QCOMPARE(missing.error().code, ErrorCode::FileNotFound);
        // Reading a folder must fail with a description that starts with the folder's path.
        const auto folder = InputFile::read(dir.path());
        QVERIFY(!folder.ok());
        QVERIFY(folder.error().description.startsWith(dir.path()));
    }

    // A regular file is replaced whole, keeping its permission bits, and through a symbolic
    // link the file it names is replaced; special files are written into.
    void writesRegularFilesBesideAndRenames()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("out.txt"));
        QVERIFY(putFile(path, "old content"));
        // The mode is set to 0640 first so the test can show the replacement carries it over
        // rather than taking the default mode.
        QVERIFY(::chmod(QFile::encodeName(path).constData(), 0640) == 0);
        const FileState before = FileState::of(path);
        QVERIFY(OutputFile::write(path, "new").ok());
        const FileState after = FileState::of(path);
        QCOMPARE(fileBytes(path), QByteArray("new"));
        // A new inode shows the file was replaced by another one and not truncated and rewritten
        // in place.
        QVERIFY(after.inode != before.inode);
        QCOMPARE(after.mode, 0640u);
        // QDir::System also lists FIFOs and sockets, so only out.txt in the list proves no
        // temporary file was left beside it.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::System), QStringList{QStringLiteral("out.txt")});

        const QString link = dir.filePath(QStringLiteral("link.txt"));
        QVERIFY(QFile::link(path, link));
        QVERIFY(OutputFile::write(link, "through the link").ok());
        // The link must stay a link while the file it names receives the content.
        QVERIFY(QFileInfo(link).isSymLink());
        QCOMPARE(fileBytes(path), QByteArray("through the link"));

        QVERIFY(OutputFile::write(dir.filePath(QStringLiteral("new.txt")), "fresh").ok());
        QCOMPARE(fileBytes(dir.filePath(QStringLiteral("new.txt"))), QByteArray("fresh"));

        const auto intoFolder = OutputFile::write(dir.path(), "x");
        QVERIFY(!intoFolder.ok());
        // A missing parent folder must fail, and the error must name the full requested path.
        const auto nowhere = OutputFile::write(dir.filePath(QStringLiteral("no/such/folder.txt")), "x");
        QVERIFY(!nowhere.ok());
        QVERIFY(nowhere.error().description.startsWith(dir.filePath(QStringLiteral("no/such/folder.txt"))));
    }

    void writesIntoSpecialFiles()
    {
        QTemporaryDir dir;
        const QString fifo = dir.filePath(QStringLiteral("fifo"));
        QVERIFY(::mkfifo(QFile::encodeName(fifo).constData(), 0600) == 0);
        QProcess reader;
        // cat reads the FIFO until its writer closes it, so the later waitForFinished succeeds
        // only once the write has finished and closed its end.
        reader.start(QStringLiteral("cat"), {fifo});
        QVERIFY(reader.waitForStarted());
        QVERIFY(OutputFile::write(fifo, "through the pipe").ok());
        QVERIFY(reader.waitForFinished(10000));
        QCOMPARE(reader.readAllStandardOutput(), QByteArray("through the pipe"));
        struct stat st {};
        // The FIFO must still be a FIFO after the write, not a regular file put in its place.
        QVERIFY(::stat(QFile::encodeName(fifo).constData(), &st) == 0 && S_ISFIFO(st.st_mode));

        QVERIFY(OutputFile::write(QStringLiteral("/dev/null"), "nothing").ok());
        QVERIFY(isCharacterDevice("/dev/null"));
        const auto full = OutputFile::write(QStringLiteral("/dev/full"), "too much");
        QVERIFY(!full.ok());
        QVERIFY2(full.error().description.startsWith(QStringLiteral("/dev/full: ")), qPrintable(full.error().description));
        QVERIFY(isCharacterDevice("/dev/full"));
    }
};

// The main function needs no GUI application because these tests use only files and processes.
QTEST_GUILESS_MAIN(TestInputOutputFile)
#include "tst_inputoutputfile.moc"
