// SPDX-License-Identifier: GPL-3.0-or-later
// Every writer of the program on a disk that refuses the write: the process's file-size limit
// (RLIMIT_FSIZE, with SIGXFSZ ignored) makes each write past a few bytes fail with EFBIG as a
// full disk does, and /dev/full refuses every byte. The old file must stay byte for byte, no
// temporary file may stay beside it, and the failure must be reported.
#include "common/fileutil.h"
#include "export/printexportdocument.h"
#include "settings/settings.h"
#include "settings/settingsstore.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <functional>
#include <sys/resource.h>

namespace {

const QByteArray OldContent = "[General]\nold=kept\n";

// Limits the size of files this process may write while it lives.
class FileSizeLimit
{
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &m_saved);
        rlimit limit = m_saved;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() { setrlimit(RLIMIT_FSIZE, &m_saved); }

private:
    rlimit m_saved{};
};

QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// Large enough to need more than one write (and more than Qt's buffer) of any writer.
QByteArray bigText()
{
    QByteArray b;
    for (int i = 0; i < 4000; ++i)
        b += "line " + QByteArray::number(i) + " of a long text\n";
    return b;
}

} // namespace

class TestFileWriters : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { std::signal(SIGXFSZ, SIG_IGN); }

    void fullDiskKeepsTheOldFile_data()
    {
        QTest::addColumn<QString>("writer");
        QTest::newRow("writeFileAtomically, bytes") << "bytes";
        QTest::newRow("writeFileAtomically, filled") << "fill";
        QTest::newRow("settings file") << "settings";
        QTest::newRow("Print & Export document") << "document";
    }
    void fullDiskKeepsTheOldFile()
    {
        QFETCH(QString, writer);
        QTemporaryDir dir;
        const QString target = dir.filePath(QStringLiteral("settings.ini"));
        QVERIFY(writeFile(target, OldContent));
        const QByteArray big = bigText();
        SettingsStore store(target);
        Settings settings(store);

        const QList<PrintExportDocument::Note> notes{{1, QStringLiteral("Plans"), false}};
        const PrintExportDocument::ReadNote read = [&](int) -> Result<RecordStore::Record> {
            RecordStore::Record r;
            r.exists = true;
            r.data = "{\\rtf1\\ansi " + QByteArray(big).replace('\n', ' ') + "}";
            return r;
        };
        std::function<Result<void>()> write;
        if (writer == QLatin1String("bytes")) {
            write = [&] { return FileUtil::writeFileAtomically(target, big); };
        } else if (writer == QLatin1String("fill")) {
            write = [&] {
                return FileUtil::writeFileAtomically(target, [&](QIODevice &out) -> Result<void> {
                    for (int i = 0; i < 20; ++i)
                        if (out.write(big.left(200)) != 200)
                            return Error{ErrorCode::FileIo, out.errorString()};
                    return {};
                });
            };
        } else if (writer == QLatin1String("settings")) {
            write = [&] { return store.write(QStringLiteral("General"), QStringLiteral("new"), QString::fromLatin1(big.left(8000).replace('\n', ' '))); };
        } else {
            write = [&] { return PrintExportDocument::writeFile(target, notes, read, {}); };
        }

        Result<void> result;
        {
            FileSizeLimit limit(64);
            result = write();
        }
        QVERIFY2(!result.ok(), qPrintable(writer));
        QVERIFY(!result.error().description.isEmpty());
        QCOMPARE(readAll(target), OldContent);
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"settings.ini"});

        // With room again the same writer succeeds.
        QVERIFY(write().ok());
        QVERIFY(readAll(target) != OldContent);
    }

    // A device that is no regular file is written to directly; one that refuses every byte
    // reports it.
    void devFullIsReported()
    {
        if (!QFile::exists(QStringLiteral("/dev/full")))
            QSKIP("no /dev/full");
        const Result<void> r = FileUtil::writeFileAtomically(QStringLiteral("/dev/full"), bigText());
        QVERIFY(!r.ok());
        QCOMPARE(r.error().code, ErrorCode::FileIo);
    }

    // quillmark-cli's output files: convert and export, the old file kept on a full disk and
    // exit status 1 with a one-line message.
    void cliOutputOnFullDisk_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::newRow("convert to txt") << QStringList{"convert", "--to", "txt"};
        QTest::newRow("convert to rtf") << QStringList{"convert", "--to", "rtf"};
        QTest::newRow("convert to html") << QStringList{"convert", "--to", "html"};
    }
    void cliOutputOnFullDisk()
    {
        QFETCH(QStringList, args);
        QTemporaryDir dir;
        const QString target = dir.filePath(QStringLiteral("out.txt"));
        QVERIFY(writeFile(target, OldContent));
        const QString input = dir.filePath(QStringLiteral("in.txt")); // written before the limit
        QVERIFY(writeFile(input, bigText()));
        args << input << QStringLiteral("-o");
        // The shell ignores SIGXFSZ and limits files to 1 KB; both carry over to the tool.
        QProcess p;
        QStringList shell{QStringLiteral("-c"), QStringLiteral("trap '' XFSZ; ulimit -f 1; exec \"$0\" \"$@\""),
                          QStringLiteral(QM_BINARY_DIR "/src/quillmark-cli")};
        p.start(QStringLiteral("bash"), shell + args + QStringList{target});
        QVERIFY(p.waitForFinished(120000));
        QCOMPARE(p.exitStatus(), QProcess::NormalExit);
        QCOMPARE(p.exitCode(), 1);
        QVERIFY(p.readAllStandardError().startsWith("quillmark-cli: cannot write"));
        QCOMPARE(readAll(target), OldContent);
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), (QStringList{"in.txt", "out.txt"}));
    }
};

QTEST_MAIN(TestFileWriters)
#include "tst_filewriters.moc"
