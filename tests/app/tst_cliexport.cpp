// SPDX-License-Identifier: GPL-3.0-or-later
// quillmark-cli export run as a real process on a collection file written by the program's
// own storage: the document, its options, the exit statuses, and a collection file that is
// never written.
#include "../export/exporttestutil.h"
#include "clirun.h"
#include "common/filestate.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QtTest>

using namespace ExportTest;

namespace {

using CliRun::run;

// Everything between the head line and the footer.
QByteArray notesPart(const QByteArray &doc)
{
    // When the text has no CR LF, indexOf gives -1 and start becomes 1, which the check below
    // treats as not a document; otherwise start points just past the head line.
    const int start = doc.indexOf("\r\n") + 2;
    // The footer is found from the end, so a note whose text contains the same div cannot cut the
    // part short; -1 when the footer is missing.
    const int end = doc.lastIndexOf("<div style=\"font-size: 9px\">");
    // A fixed placeholder, rather than an empty array, makes a broken document fail the comparison
    // with a readable value.
    return start < 2 || end < start ? QByteArray("<not a document>") : doc.mid(start, end - start);
}

// A collection file with the small collection, saved through the program's storage.
struct CollectionFile : SmallCollection
{
    // The file sits in the collection's own folder, so companions() and the placeholders in
    // failures() look in the same place.
    QString path = dir.filePath(QStringLiteral("notes.qmk"));
    CollectionFile()
    {
        // qFatal ends the whole test program, since no test can run without the file.
        if (!collection.saveAs(path))
            qFatal("cannot save the collection");
        // Closed before any command-line run, so the test holds nothing open while the separate
        // process reads the file.
        collection.close();
    }
    QByteArray digest() const
    {
        // A SHA-256 of the file's bytes, taken before and after a run, shows that the run did not
        // change the file.
        return QCryptographicHash::hash(fileBytes(path), QCryptographicHash::Sha256);
    }
    QStringList companions() const
    {
        // Hidden files are included; an empty list after a run means the run left nothing named
        // notes.qmk-* beside the collection.
        return QDir(dir.path()).entryList({QStringLiteral("notes.qmk-*")}, QDir::Files | QDir::Hidden);
    }
};

} // namespace

class TestCliExport : public QObject
{
    Q_OBJECT
private slots:
    void document_data();
    void document();
    void toStandardOutput();
    void failures_data();
    void failures();
};

// Each row gives the options added after -o and the exact bytes expected between the head line and
// the footer.
void TestCliExport::document_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QByteArray>("notes");

    // The note bodies do not depend on the options, so both rows share these fragments.
    const QByteArray work = fragment("Work plans"), plans = fragment("Plans text"),
                     qa = fragment("Question &amp; &lt;answer&gt;"), last = fragment("Last words");
    // Default run: each name alone under H2, with markup in names escaped, "(empty)" for the note
    // never edited, and false passed only for the last note.
    QTest::newRow("names, H2") << QStringList{}
                               << noteLines("H2", "Work", work) + noteLines("H2", "Plans", plans)
                                      + noteLines("H2", "Q&amp;A &lt;draft&gt;", qa)
                                      + noteLines("H2", "Never edited", "(empty)") + noteLines("H2", "Last", last, false);
    // --full-path joins the ancestors' names with an escaped "->", and the lowercase value h5
    // still gives H5 tags.
    QTest::newRow("full path, h5") << QStringList{"--full-path", "--heading", "h5"}
                                   << noteLines("H5", "Work", work) + noteLines("H5", "Work -&gt; Plans", plans)
                                          + noteLines("H5", "Work -&gt; Plans -&gt; Q&amp;A &lt;draft&gt;", qa)
                                          + noteLines("H5", "Never edited", "(empty)")
                                          + noteLines("H5", "Last", last, false);
}

void TestCliExport::document()
{
    QFETCH(QStringList, options);
    QFETCH(QByteArray, notes);
    CollectionFile c;
    const QByteArray before = c.digest();
    const QString out = c.dir.filePath("out.html");
    // The output file is filled with "old" first, so an export that did not replace it fails the
    // startsWith check.
    QVERIFY(putFile(out, "old"));

    const CliRun::Run r = run(QStringList{"export", c.path, "-o", out} + options);
    QCOMPARE(r.err, QByteArray());
    QCOMPARE(r.status, 0);
    QCOMPARE(r.out, QByteArray());
    const QByteArray doc = fileBytes(out);
    // The document starts with the UTF-8 byte order mark (EF BB BF), and its lines end in CR LF.
    QVERIFY(doc.startsWith("\xEF\xBB\xBF<html><head><title>Quillmark Export</title></head><body bgcolor=\"white\">\r\n"));
    QVERIFY(doc.endsWith("</div></body></html>\r\n"));
    QCOMPARE(notesPart(doc), notes);

    // The collection is only read.
    QCOMPARE(c.digest(), before);
    QCOMPARE(c.companions(), QStringList{});
}

void TestCliExport::toStandardOutput()
{
    CollectionFile c;
    const CliRun::Run plain = run({"export", c.path});
    QCOMPARE(plain.status, 0);
    // The joined form --heading=H1 and "-o -" must both behave like the plain run that writes to
    // standard output.
    const CliRun::Run dash = run({"export", "--heading=H1", c.path, "-o", "-"});
    QCOMPARE(dash.status, 0);
    QVERIFY(plain.out.contains("<font face=\"verdana\"><H2>Last</H2></font>\r\n"));
    QVERIFY(dash.out.contains("<font face=\"verdana\"><H1>Last</H1></font>\r\n"));
    // H1 and H2 tags have the same length, so the two bodies must match in size even though their
    // headings differ.
    QCOMPARE(notesPart(plain.out).size(), notesPart(dash.out).size());

    // /dev/stdout while standard output is a file: written into that file, never replacing it.
    const QString file = c.dir.filePath(QStringLiteral("out.html"));
    QVERIFY(putFile(file, "before\n"));
    const FileState before = FileState::of(file);
    QCOMPARE(run({"export", c.path, "-o", "/dev/stdout"}, 120000, file).status, 0);
    // The same inode shows that the file was written into and not replaced by a new file.
    QCOMPARE(FileState::of(file).inode, before.inode);
    const QByteArray written = fileBytes(file);
    QVERIFY(written.startsWith("before\n"));
    // mid(7) skips the 7 bytes of "before\n".
    QCOMPARE(notesPart(written.mid(7)), notesPart(plain.out));
}

void TestCliExport::failures_data()
{
    // Status 2 marks a usage error and status 1 a failure at run time, as the checks in failures()
    // show.
    QTest::addColumn<QStringList>("args"); // "@" stands for the collection, "%" for the folder
    QTest::addColumn<int>("status");
    QTest::newRow("no collection") << QStringList{"export"} << 2;
    QTest::newRow("two collections") << QStringList{"export", "@", "@"} << 2;
    QTest::newRow("unknown option") << QStringList{"export", "@", "--fast"} << 2;
    QTest::newRow("heading H7") << QStringList{"export", "@", "--heading", "H7"} << 2;
    QTest::newRow("heading without value") << QStringList{"export", "@", "--heading"} << 2;
    QTest::newRow("-o without value") << QStringList{"export", "@", "-o"} << 2;
    QTest::newRow("missing collection") << QStringList{"export", "%/gone.qmk"} << 1;
    QTest::newRow("folder as collection") << QStringList{"export", "%"} << 1;
    QTest::newRow("not a collection") << QStringList{"export", "%/settings.ini"} << 1;
    QTest::newRow("unwritable output") << QStringList{"export", "@", "-o", "%/no/such/out.html"} << 1;
    QTest::newRow("folder as output") << QStringList{"export", "@", "-o", "%"} << 1;
}

void TestCliExport::failures()
{
    QFETCH(QStringList, args);
    QFETCH(int, status);
    CollectionFile c;
    // A real file that is not a collection, used by the "not a collection" row.
    QVERIFY(putFile(c.dir.filePath("settings.ini"), "[General]\r\nAutoSave=0\r\n"));
    const QByteArray before = c.digest();
    for (QString &a : args) {
        if (a == "@")
            a = c.path;
        // "@" replaces a whole argument, while "%" is replaced inside one, so "%/gone.qmk" becomes
        // the folder's path followed by "/gone.qmk".
        a.replace('%', c.dir.path());
    }
    const CliRun::Run r = run(args);
    QCOMPARE(r.status, status);
    QCOMPARE(r.out, QByteArray());
    // The error text must be exactly one line, whatever the failure.
    QCOMPARE(r.err.count('\n'), 1); // one line
    if (status == 1)
        QVERIFY2(r.err.startsWith("quillmark-cli: cannot "), r.err.constData());
    else
        QVERIFY2(r.err.startsWith("usage: quillmark-cli export"), r.err.constData());
    QCOMPARE(c.digest(), before);
    QCOMPARE(c.companions(), QStringList{});
}

QTEST_MAIN(TestCliExport)
#include "tst_cliexport.moc"
