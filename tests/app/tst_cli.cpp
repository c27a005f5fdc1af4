// SPDX-License-Identifier: GPL-3.0-or-later
// quillmark-cli run as a real process on real files.

#include "clirun.h"
#include "common/filebytes.h"
#include "common/filestate.h"
#include "programtest.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

namespace {

// Fixture file names are appended directly to this path, so it keeps a trailing slash.
const QString fixtures = QStringLiteral(QM_FIXTURES "/cli/");

using CliRun::Run;
using CliRun::run;

// `line` run by the shell, with "CLI" standing for the tool.
Run runShell(const QString &line)
{
    // Every "CLI" in the line becomes the tool's path, and the line runs through "sh -c". For
    // example, "yes | CLI convert --to txt -" runs the tool at the end of a pipe. The status seen
    // is the shell's, which is that of the pipeline's last command.
    return run({QStringLiteral("-c"), QString(line).replace(QLatin1String("CLI"), CliRun::Program)}, 120000, {},
               QStringLiteral("sh"));
}

QByteArray digest(const QString &path)
{
    // A hash of the whole file, compared before and after a run to show its bytes did not change.
    return QCryptographicHash::hash(fileBytes(path), QCryptographicHash::Sha256);
}

} // namespace

class TestCli : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    // Built once in initTestCase and shared by every search row. Each search run must leave it
    // exactly as it was, or later rows would test a different file.
    QString m_collection; // for "search": Work, Work -> Plans, Home, Home -> Tab<TAB>name

private slots:
    // "k1" and "k2" are the keys of notes 1 and 2, so Plans goes under Work and "Tab name" under
    // Home. The RTF holds a formatting group inside a word, an escaped accented character and a
    // tab, which the snippets must turn back into plain text.
    void initTestCase()
    {
        using ProgramTest::noteRtf;
        m_collection = m_dir.filePath(QStringLiteral("notes.qmk"));
        // The tree order (1, 3, 2, 4) is not the order of the note numbers.
        QVERIFY(ProgramTest::writeCollection(
            m_collection,
            {{QString(), 1, QStringLiteral("Work"), noteRtf("Garden party on Monday.\\par A second garden paragraph.")},
             {QString(), 2, QStringLiteral("Home"), noteRtf("Caf\\'e9 list, gardening gloves")},
             {QStringLiteral("k1"), 3, QStringLiteral("Plans"), noteRtf("Plan the gar{\\b den} beds;\\tab cut the hedge")},
             {QStringLiteral("k2"), 4, QStringLiteral("Tab\tname"), noteRtf("Nothing here but a Garden")}}));
    }

    // Paragraphs come out separated by CR LF, and the last paragraph has no line break after it.
    // Nothing goes to standard error on success.
    void rtfFromLibreOfficeToText()
    {
        const Run r = run({"convert", "--to", "txt", fixtures + "libreoffice-note.rtf"});
        QCOMPARE(r.status, 0);
        QCOMPARE(r.err, QByteArray());
        QCOMPARE(r.out, QByteArray("Shopping & errands for Monday: see www.example.org <soon>\r\n"
                                   "Milk\r\nBread\r\nCentred red\r\n"
                                   "Two spaces and underlined text."));
    }

    // With -o the HTML goes to the file and standard output stays empty. The checks cover escaped
    // '&' and '<', bold, italic, underline, the colour, centred alignment and bullets as
    // "&#8226;&nbsp;". Paragraphs are opened with "<p align=...>" but never closed.
    void rtfToHtmlFile()
    {
        QTemporaryDir dir;
        const QString out = dir.filePath("note.html");
        const Run r = run({"convert", fixtures + "libreoffice-note.rtf", "--to", "html", "-o", out});
        QCOMPARE(r.status, 0);
        QCOMPARE(r.out, QByteArray());
        const QByteArray html = fileBytes(out);
        QVERIFY(html.startsWith("<p align=left></font><font face=\""));
        QVERIFY(html.contains("Shopping &amp; errands for <b>Monday</b>: see <i>www.example.org"
                              "</i> &lt;soon&gt;<br>\r\n"));
        QVERIFY(html.contains("<span>&#8226;&nbsp;Milk</span><br>\r\n\r\n"
                              "<span>&#8226;&nbsp;Bread</span><br>\r\n"));
        QVERIFY(html.contains("<p align=center></font><font face="));
        QVERIFY(html.contains("color=#FF0000>Centred red<br>"));
        QVERIFY(html.contains("<u>underlined</u> text.<br>\r\n"));
        QVERIFY(!html.contains("</p>"));
    }

    // The input converted to RTF and then to HTML must equal the input converted straight to HTML.
    // This shows the written RTF loses nothing that the HTML output renders.
    void rtfRoundTrip()
    {
        QTemporaryDir dir;
        const QString rtf = dir.filePath("again.rtf");
        QCOMPARE(run({"convert", "--to", "rtf", fixtures + "libreoffice-note.rtf", "-o", rtf}).status, 0);
        const Run html1 = run({"convert", "--to", "html", fixtures + "libreoffice-note.rtf"});
        const Run html2 = run({"convert", "--to", "html", rtf});
        QCOMPARE(html2.status, 0);
        QVERIFY(!html1.out.isEmpty());
        QCOMPARE(html2.out, html1.out); // our RTF keeps everything the HTML shows
    }

    void textFileIn()
    {
        // Windows-1252 bytes with CR LF read as text; written back as UTF-8 with CR LF.
        QTemporaryDir dir;
        const QString rtf = dir.filePath("ansi.rtf");
        // The text file goes in through an RTF made by the tool, so the text output below shows
        // what that RTF kept.
        QCOMPARE(run({"convert", "--to", "rtf", fixtures + "ansi-note.txt", "-o", rtf}).status, 0);
        const Run r = run({"convert", "--to", "txt", rtf});
        QCOMPARE(r.status, 0);
        QCOMPARE(QString::fromUtf8(r.out),
                 QStringLiteral("Café list\r\n\r\n  indented € price\r\nlast line"));
        const Run html = run({"convert", "--to", "html", fixtures + "ansi-note.txt"});
        // Each empty line becomes a "<br>" of its own, and leading spaces become "&nbsp;".
        QVERIFY(html.out.contains("<br>\r\n\r\n<br>\r\n\r\n&nbsp;&nbsp;indented"));
    }

    // Status 1 is expected when reading or writing fails or the input is not a note, and 2 for a
    // wrong command line: an unknown format, no input file or no command.
    void failures_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("status");
        QTest::newRow("missing input") << QStringList{"convert", "--to", "txt", "/nonexistent/x.rtf"} << 1;
        QTest::newRow("folder as input") << QStringList{"convert", "--to", "txt", QM_FIXTURES} << 1;
        QTest::newRow("unwritable output")
            << QStringList{"convert", "--to", "txt", fixtures + "ansi-note.txt", "-o",
                           "/nonexistent/out.txt"} << 1;
        QTest::newRow("unknown format") << QStringList{"convert", "--to", "pdf", fixtures + "ansi-note.txt"} << 2;
        // /dev/zero never ends and holds only zero bytes; it must be refused with status 1 rather
        // than read forever.
        QTest::newRow("zeros") << QStringList{"convert", "--to", "txt", "/dev/zero"} << 1;
        QTest::newRow("binary file") << QStringList{"convert", "--to", "txt", QM_BINARY_DIR "/src/quillmark-cli"} << 1;
        QTest::newRow("into a folder") << QStringList{"convert", "--to", "txt", fixtures + "ansi-note.txt", "-o", QM_FIXTURES} << 1;
        // Writing into /dev/full fails with no space left, so this row checks that a failed write
        // is reported.
        QTest::newRow("full device") << QStringList{"convert", "--to", "txt", fixtures + "ansi-note.txt", "-o", "/dev/full"} << 1;
        QTest::newRow("no input") << QStringList{"convert", "--to", "txt"} << 2;
        QTest::newRow("no command") << QStringList{} << 2;
    }
    // Every failure leaves standard output empty and prints exactly one line on standard error.
    // Read and write failures start that line with "quillmark-cli: cannot ".
    void failures()
    {
        QFETCH(QStringList, args);
        QFETCH(int, status);
        const Run r = run(args);
        QCOMPARE(r.status, status);
        QCOMPARE(r.out, QByteArray());
        QCOMPARE(r.err.count('\n'), 1); // one line
        if (status == 1)
            QVERIFY(r.err.startsWith("quillmark-cli: cannot "));
        // Devices stay devices.
        QVERIFY(QFileInfo(QStringLiteral("/dev/full")).exists() && !QFileInfo(QStringLiteral("/dev/full")).isFile());
    }

    // A collection (an SQLite file) is no note file: refused with one line, not "converted"
    // into garbage.
    void refusesACollection()
    {
        QTemporaryDir dir;
        const QString collection = dir.filePath("notes.qmk");
        QProcess sqlite;
        // The sqlite3 tool makes a minimal database with the table a collection uses, so the
        // refusal is based on the file's content and not on its name.
        sqlite.start(QStringLiteral("sqlite3"), {collection, QStringLiteral("CREATE TABLE Quillmark (UID INTEGER PRIMARY KEY, Data TEXT); INSERT INTO Quillmark VALUES (1, 'text');")});
        QVERIFY(sqlite.waitForFinished(10000) && sqlite.exitCode() == 0);
        const Run r = run({"convert", "--to", "txt", collection, "-o", dir.filePath("out.txt")});
        QCOMPARE(r.status, 1);
        QCOMPARE(r.err, "quillmark-cli: cannot read " + collection.toUtf8() + ": it is a database (a collection file?), not RTF or text\n");
        // Refusing the input also means no output file is created.
        QVERIFY(!QFileInfo::exists(dir.filePath("out.txt")));
    }

    // Input that never ends stops at the size limit with a clear message.
    void endlessInputStopsAtTheLimit()
    {
        // "yes" writes "y" lines without end into the tool's standard input ("-"). The tool stops
        // at 256 MB with status 1, and since it is the pipeline's last command, its status is the
        // shell's.
        const Run r = runShell(QStringLiteral("yes | CLI convert --to txt -"));
        QCOMPARE(r.status, 1);
        QCOMPARE(r.out, QByteArray());
        QCOMPARE(r.err, QByteArray("quillmark-cli: cannot read standard input: it is larger than 256 MB, the most a note file may hold\n"));
    }

    // Output into something that is not a regular file is written into it, never replaced;
    // "-" is standard output.
    void outputIntoSpecialFiles_data()
    {
        QTest::addColumn<QString>("out");
        QTest::newRow("-") << "-";
        QTest::newRow("/dev/stdout") << "/dev/stdout";
        QTest::newRow("/dev/null") << "/dev/null";
        // "@fifo" is replaced in the test by the path of a named pipe made there.
        QTest::newRow("FIFO") << "@fifo";
    }
    void outputIntoSpecialFiles()
    {
        QFETCH(QString, out);
        QTemporaryDir dir;
        QProcess reader;
        if (out == "@fifo") {
            out = dir.filePath("fifo");
            // The reader has to start before the conversion, because opening a FIFO for writing
            // blocks until some process opens it for reading.
            QVERIFY(::mkfifo(QFile::encodeName(out).constData(), 0600) == 0);
            reader.start(QStringLiteral("cat"), {out});
            QVERIFY(reader.waitForStarted());
        }
        const Run r = run({"convert", "--to", "txt", fixtures + "ansi-note.txt", "-o", out});
        QCOMPARE(r.status, 0);
        QCOMPARE(r.err, QByteArray());
        const QByteArray text = QStringLiteral("Café list\r\n\r\n  indented € price\r\nlast line").toUtf8();
        if (out == "-" || out == "/dev/stdout") {
            // For "-" and /dev/stdout the text arrives on the captured standard output.
            QCOMPARE(r.out, text);
        } else if (out.endsWith("fifo")) {
            QVERIFY(reader.waitForFinished(10000));
            QCOMPARE(reader.readAllStandardOutput(), text);
            struct stat st {};
            // Besides the text arriving through the pipe, the path must still be a FIFO
            // afterwards, not a regular file put in its place.
            QVERIFY(::stat(QFile::encodeName(out).constData(), &st) == 0 && S_ISFIFO(st.st_mode));
        } else {
            QCOMPARE(r.out, QByteArray());
            // The text went into /dev/null and is lost, but /dev/null must not have become a
            // regular file.
            QVERIFY(!QFileInfo(out).isFile());
        }
    }

    // /dev/stdout while standard output is a file: written into that file (after what the
    // shell's ">>" left in it), never replacing it.
    void standardOutputFileIsWrittenInto()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath("out.txt");
        QVERIFY(putFile(file, "before\n"));
        const FileState before = FileState::of(file);
        // Here the third argument of run appends the tool's standard output to the file, so
        // /dev/stdout inside the tool refers to that file.
        QCOMPARE(run({"convert", "--to", "txt", fixtures + "ansi-note.txt", "-o", "/dev/stdout"}, 120000, file).status, 0);
        // The same inode shows the file was written into, not replaced by a new one.
        QCOMPARE(FileState::of(file).inode, before.inode);
        QCOMPARE(fileBytes(file), "before\n" + QStringLiteral("Café list\r\n\r\n  indented € price\r\nlast line").toUtf8());
        // No temporary file is left beside the output.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{"out.txt"});
    }

    // A regular output file is replaced only once the new one is complete, and keeps its
    // permission bits.
    void outputFileReplacedWhole()
    {
        QTemporaryDir dir;
        const QString out = dir.filePath("out.txt");
        QVERIFY(putFile(out, "old"));
        // A non-default mode is set so that keeping the permission bits can be seen after the file
        // is replaced.
        QVERIFY(::chmod(QFile::encodeName(out).constData(), 0600) == 0);
        const FileState before = FileState::of(out);
        QCOMPARE(run({"convert", "--to", "txt", fixtures + "ansi-note.txt", "-o", out}).status, 0);
        const FileState after = FileState::of(out);
        // A new inode shows a complete new file was put in place of the old one instead of being
        // written over it.
        QVERIFY(after.inode != before.inode);
        QCOMPARE(after.mode, 0600u);
        // Only the output remains, so the temporary file used for the replacement did not stay
        // behind.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{"out.txt"});
    }

    void helpAndUsage()
    {
        // Help goes to standard output with status 0, and "convert -h" prints the same text.
        const Run help = run({"--help"});
        QCOMPARE(help.status, 0);
        QCOMPARE(help.err, QByteArray());
        QVERIFY(help.out.startsWith("usage: quillmark-cli convert --to rtf|txt|html IN [-o OUT]\n"));
        QCOMPARE(run({"convert", "-h"}).out, help.out);
        const Run pdf = run({"convert", "--to", "pdf", fixtures + "ansi-note.txt"});
        QCOMPARE(pdf.status, 2);
        // The failure message includes standard error, so a mismatch shows what the tool actually
        // printed.
        QVERIFY2(pdf.err.startsWith("quillmark-cli: unknown format \"pdf\" for --to; use rtf, txt or html"), pdf.err.constData());
    }

    // quillmark-cli search: one line per note, path and snippet, in tree order; exit status
    // like grep's; the collection file neither written nor touched.
    void search_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("out");

        // Each line is the note's path, joined with " -> ", then a tab, then the snippet. The tab
        // inside the note name comes out as a space, so the tab still separates the two fields.
        // Work matches in both its paragraphs yet gives one line. Plans shows "garden" rebuilt
        // across the bold group and its tab turned into a space.
        QTest::newRow("tree order, paths, one line each")
            << QStringList{"@file", "garden"} << 0
            << QByteArray("Work\tGarden party on Monday.\n"
                          "Work -> Plans\tPlan the garden beds; cut the hedge\n"
                          "Home\tCafé list, gardening gloves\n"
                          "Home -> Tab name\tNothing here but a Garden\n");
        // With --case, only the notes holding "Garden" with a capital letter match.
        QTest::newRow("match case") << QStringList{"@file", "Garden", "--case"} << 0
                                    << QByteArray("Work\tGarden party on Monday.\n"
                                                  "Home -> Tab name\tNothing here but a Garden\n");
        // With --word, "gardening" is no whole word, so Home drops out. Options may also come
        // before the file.
        QTest::newRow("whole word, options first")
            << QStringList{"--word", "@file", "garden"} << 0
            << QByteArray("Work\tGarden party on Monday.\n"
                          "Work -> Plans\tPlan the garden beds; cut the hedge\n"
                          "Home -> Tab name\tNothing here but a Garden\n");
        // The uppercase accented query matches "Café", which is stored as an RTF escape. The match
        // ignores case beyond ASCII too.
        QTest::newRow("accent, any case") << QStringList{"@file", "CAFÉ"} << 0
                                          << QByteArray("Home\tCafé list, gardening gloves\n");
        // As with grep, no match gives status 1 and prints nothing.
        QTest::newRow("no match") << QStringList{"@file", "zebra"} << 1 << QByteArray();
        // After "--", even an option-like word is taken as the query, so "--case" and "--help"
        // here are searched for, and not found.
        QTest::newRow("query after --") << QStringList{"@file", "--", "--case"} << 1 << QByteArray();
        QTest::newRow("--help after -- is a query") << QStringList{"@file", "--", "--help"} << 1 << QByteArray();
    }

    void search()
    {
        QFETCH(QStringList, args);
        QFETCH(int, status);
        QFETCH(QByteArray, out);
        // The hash and the modification time are taken before the run. Afterwards the folder must
        // hold only the collection, so no journal or other side file was left next to it.
        const QByteArray before = digest(m_collection);
        const QDateTime modified = QFileInfo(m_collection).lastModified();
        args.replaceInStrings(QStringLiteral("@file"), m_collection);
        const Run r = run(QStringList{QStringLiteral("search")} + args);
        QCOMPARE(r.err, QByteArray());
        QCOMPARE(r.out, out);
        QCOMPARE(r.status, status);
        QCOMPARE(digest(m_collection), before);
        QCOMPARE(QFileInfo(m_collection).lastModified(), modified);
        QCOMPARE(QDir(m_dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("notes.qmk")});
    }

    void searchFailures_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QByteArray>("errStart");
        // Search reports command-line errors and unreadable files alike with status 2, unlike
        // convert, which uses 1 for read failures. Each case gives a single line on standard
        // error.
        QTest::newRow("no query") << QStringList{"@file"} << QByteArray("usage: quillmark-cli search");
        QTest::newRow("empty query") << QStringList{"@file", ""} << QByteArray("usage: quillmark-cli search");
        QTest::newRow("unknown option") << QStringList{"@file", "x", "--regex"} << QByteArray("usage: quillmark-cli search");
        QTest::newRow("two queries") << QStringList{"@file", "x", "y"} << QByteArray("usage: quillmark-cli search");
        QTest::newRow("missing file") << QStringList{"/nonexistent/notes.qmk", "x"}
                                      << QByteArray("quillmark-cli: cannot read /nonexistent/notes.qmk");
        QTest::newRow("not a collection") << QStringList{fixtures + "ansi-note.txt", "x"}
                                          << QByteArray("quillmark-cli: cannot read ");
    }

    void searchFailures()
    {
        QFETCH(QStringList, args);
        QFETCH(QByteArray, errStart);
        // "@file" stands for the shared collection's path, which is only known once initTestCase
        // has run.
        args.replaceInStrings(QStringLiteral("@file"), m_collection);
        const Run r = run(QStringList{QStringLiteral("search")} + args);
        QCOMPARE(r.status, 2);
        QCOMPARE(r.out, QByteArray());
        QVERIFY2(r.err.startsWith(errStart), r.err.constData());
        QCOMPARE(r.err.count('\n'), 1);
    }
};

QTEST_MAIN(TestCli)
#include "tst_cli.moc"
