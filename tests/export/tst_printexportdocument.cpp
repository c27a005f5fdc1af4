// SPDX-License-Identifier: GPL-3.0-or-later
// The Print & Export document as written to disk from a real collection: its exact lines,
// the order of the notes, headings, bodies and separators, the streaming with progress and
// stop, and a file that is replaced only by a complete document.
#include "export/printexportdocument.h"

#include "exporttestutil.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QProcess>
#include <QSet>
#include <QtTest>

#include <sys/stat.h>

using namespace ExportTest;

namespace {

// Fixed clock passed to the writer as options.now, so the time and date in the footer are known in
// advance.
const QDateTime Now(QDate(2024, 3, 5), QTime(14, 7, 9));

// Expected closing bytes of every document: a 9px div after two line breaks holding the time, a
// space and the date, each in the system locale's short format, then the end tags and a CRLF; the
// test therefore holds only if the writer formats Now with that same locale.
QByteArray footer()
{
    const QLocale locale = QLocale::system();
    return "<div style=\"font-size: 9px\"><br /><br />"
        + (locale.toString(Now.time(), QLocale::ShortFormat) + ' ' + locale.toString(Now.date(), QLocale::ShortFormat))
              .toUtf8()
        + "</div></body></html>\r\n";
}

// The predicate only answers whether a node's key is in the set, so which notes come out and in
// what order is left to notesOf; duplicate keys collapse in the set.
QList<PrintExportDocument::Note> notesFor(const NoteTreeModel &tree, const QStringList &checkedKeys, bool fullPath)
{
    const QSet<QString> keys(checkedKeys.begin(), checkedKeys.end());
    return PrintExportDocument::notesOf(
        tree, [&](const QModelIndex &index) { return keys.contains(tree.key(index)); }, fullPath);
}

} // namespace

class TestPrintExportDocument : public QObject
{
    Q_OBJECT
private slots:
    void documentLines_data();
    void documentLines();
    void progressAndStop();
    void unfinishedWriteKeepsTheOldFile_data();
    void unfinishedWriteKeepsTheOldFile();
    void replacesThroughLinksAndKeepsPermissions();
    void writesIntoAFifo();
    void unwritableTarget();
};

// The final false given to noteLines follows whether the note is the tree's last node (k5), not
// whether it is the last one written: the second row ends on "Never edited", built without it.
void TestPrintExportDocument::documentLines_data()
{
    QTest::addColumn<QStringList>("checked");
    QTest::addColumn<bool>("fullPath");
    QTest::addColumn<QString>("size");
    QTest::addColumn<QByteArray>("expected"); // everything between the head line and the footer

    const QByteArray work = fragment("Work plans"), plans = fragment("Plans text"),
                     qa = fragment("Question &amp; &lt;answer&gt;"), last = fragment("Last words");

    QTest::newRow("all, names, last node checked")
        << QStringList{"k1", "k2", "k3", "k4", "k5"} << false << "H2"
        << noteLines("H2", "Work", work) + noteLines("H2", "Plans", plans)
               + noteLines("H2", "Q&amp;A &lt;draft&gt;", qa) + noteLines("H2", "Never edited", "(empty)")
               + noteLines("H2", "Last", last, false);
    // With fullPath the heading joins the ancestors with an escaped " -> ", naming Plans (k2) even
    // though it is not checked.
    QTest::newRow("full path, last node not checked")
        << QStringList{"k1", "k3", "k4"} << true << "H4"
        << noteLines("H4", "Work", work) + noteLines("H4", "Work -&gt; Plans -&gt; Q&amp;A &lt;draft&gt;", qa)
               + noteLines("H4", "Never edited", "(empty)");
    QTest::newRow("only the last node") << QStringList{"k5"} << true << "H1" << noteLines("H1", "Last", last, false);
    // With no notes the file still gets the first line and the footer.
    QTest::newRow("nothing checked") << QStringList{} << false << "H2" << QByteArray();
}

// Writes the selected notes, reading each record through records().read, and compares the whole
// file byte for byte: a fixed first line, the expected notes, then footer().
void TestPrintExportDocument::documentLines()
{
    QFETCH(QStringList, checked);
    QFETCH(bool, fullPath);
    QFETCH(QString, size);
    QFETCH(QByteArray, expected);

    SmallCollection c;
    const QString path = c.dir.filePath("out.html");
    PrintExportDocument::Options options;
    options.headingSize = size;
    options.now = Now;
    const auto written = PrintExportDocument::writeFile(
        path, notesFor(c.tree, checked, fullPath), [&](int uid) { return c.records().read(uid); }, options);
    QVERIFY2(written, qPrintable(written.error().description));
    QCOMPARE(fileBytes(path), "\xEF\xBB\xBF<html><head><title>Quillmark Export</title></head><body bgcolor=\"white\">\r\n"
                                  + expected + footer());
}

// The progress function always returns true, so nothing stops; it only records the (done, total)
// pairs for the five notes.
void TestPrintExportDocument::progressAndStop()
{
    SmallCollection c;
    const QString path = c.dir.filePath("out.html");
    QList<QPair<int, int>> calls;
    PrintExportDocument::Options options;
    options.progress = [&](int done, int total) {
        calls.append({done, total});
        return true;
    };
    QVERIFY(PrintExportDocument::writeFile(path, notesFor(c.tree, {"k1", "k2", "k3", "k4", "k5"}, false),
                                           [&](int uid) { return c.records().read(uid); }, options));
    // Before each note, and once at the end.
    QCOMPARE(calls, (QList<QPair<int, int>>{{0, 5}, {1, 5}, {2, 5}, {3, 5}, {4, 5}, {5, 5}}));
}

// Two ways a write can end early, each with the error code writeFile must return.
void TestPrintExportDocument::unfinishedWriteKeepsTheOldFile_data()
{
    QTest::addColumn<bool>("stopped"); // stopped by the progress function, else the store fails
    QTest::addColumn<int>("code");
    QTest::newRow("stopped before the third note") << true << ErrorCode::Cancelled;
    QTest::newRow("store fails at the second note") << false << ErrorCode::Database;
}

void TestPrintExportDocument::unfinishedWriteKeepsTheOldFile()
{
    QFETCH(bool, stopped);
    QFETCH(int, code);
    SmallCollection c;
    const QString path = c.dir.filePath("out.html");
    QVERIFY(putFile(path, "old document"));
    PrintExportDocument::Options options;
    if (stopped)
        options.progress = [](int done, int) { return done < 2; };
    // Fails only for uid 2, so the first note has already been read and written when the error
    // comes.
    const auto read = [&](int uid) -> Result<RecordStore::Record> {
        if (!stopped && uid == 2)
            return Error{ErrorCode::Database, QStringLiteral("disk I/O error")};
        return c.records().read(uid);
    };
    const auto written =
        PrintExportDocument::writeFile(path, notesFor(c.tree, {"k1", "k2", "k3", "k4", "k5"}, false), read, options);
    QVERIFY(!written);
    QCOMPARE(written.error().code, code);
    // The earlier content survives, and the listing shows no leftover file starting with out.html
    // beside it.
    QCOMPARE(fileBytes(path), QByteArray("old document"));
    QCOMPARE(QDir(c.dir.path()).entryList({"out.html*"}, QDir::Files), QStringList{"out.html"});
}

// Writing through a symlink must change the file it points to, leave the link a link and keep the
// owner-only read and write bits on the target.
void TestPrintExportDocument::replacesThroughLinksAndKeepsPermissions()
{
    SmallCollection c;
    const QString real = c.dir.filePath("real.html");
    const QString link = c.dir.filePath("link.html");
    QVERIFY(putFile(real, "old"));
    QVERIFY(QFile::setPermissions(real, QFile::ReadOwner | QFile::WriteOwner));
    QVERIFY(QFile::link(real, link));
    QVERIFY(PrintExportDocument::writeFile(link, notesFor(c.tree, {"k5"}, false),
                                           [&](int uid) { return c.records().read(uid); }, {}));
    QVERIFY(QFileInfo(link).isSymLink());
    QVERIFY(fileBytes(real).contains("Last words"));
    // Owner, group and others (the "user" bits depend on who runs the test).
    const QFile::Permissions mask = QFile::Permissions(0x7077);
    QCOMPARE(QFile::permissions(real) & mask, QFile::ReadOwner | QFile::WriteOwner);
}

void TestPrintExportDocument::writesIntoAFifo()
{
    // A target that is not a regular file is written to, never renamed over.
    SmallCollection c;
    const QString fifo = c.dir.filePath("pipe");
    QVERIFY(::mkfifo(QFile::encodeName(fifo).constData(), 0600) == 0);
    QProcess reader;
    // cat starts first because opening a FIFO for writing blocks until a reader has it open; cat
    // copies what arrives to its standard output.
    reader.start(QStringLiteral("cat"), {fifo});
    QVERIFY(reader.waitForStarted());
    QVERIFY(PrintExportDocument::writeFile(fifo, notesFor(c.tree, {"k5"}, false),
                                           [&](int uid) { return c.records().read(uid); }, {}));
    // cat exits once the writer closes its end, so finishing within 30 seconds shows the document
    // was written and closed.
    QVERIFY(reader.waitForFinished(30000));
    QVERIFY(reader.readAllStandardOutput().contains("Last words"));
    struct stat st;
    // The path must still be a FIFO afterwards, not a regular file renamed into its place.
    QVERIFY(::stat(QFile::encodeName(fifo).constData(), &st) == 0 && S_ISFIFO(st.st_mode));
}

// Both calls pass no notes, so any failure comes from the target: a missing folder must give
// FileNotFound, and a directory must fail with no particular code checked.
void TestPrintExportDocument::unwritableTarget()
{
    SmallCollection c;
    const auto missingFolder = PrintExportDocument::writeFile(c.dir.filePath("no/such/out.html"), {},
                                                              [&](int uid) { return c.records().read(uid); }, {});
    QVERIFY(!missingFolder);
    QCOMPARE(missingFolder.error().code, ErrorCode::FileNotFound);
    const auto folder = PrintExportDocument::writeFile(c.dir.path(), {}, [&](int uid) { return c.records().read(uid); }, {});
    QVERIFY(!folder);
}

QTEST_MAIN(TestPrintExportDocument)
#include "tst_printexportdocument.moc"
