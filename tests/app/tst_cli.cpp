// SPDX-License-Identifier: GPL-3.0-or-later
// quillmark-cli run as a real process on real files.

#include "programtest.h"

#include <QCryptographicHash>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {

const QString cli = QStringLiteral(QM_BINARY_DIR "/src/quillmark-cli");
const QString fixtures = QStringLiteral(QM_FIXTURES "/cli/");

struct Run
{
    int status = -1;
    QByteArray out, err;
};

Run run(const QStringList &args)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("QT_QPA_PLATFORM")); // the tool must pick a headless one itself
    p.setProcessEnvironment(env);
    p.start(cli, args);
    Run r;
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit)
        return r;
    r.status = p.exitCode();
    r.out = p.readAllStandardOutput();
    r.err = p.readAllStandardError();
    return r;
}

QByteArray digest(const QString &path)
{
    return QCryptographicHash::hash(ProgramTest::fileBytes(path), QCryptographicHash::Sha256);
}

} // namespace

class TestCli : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    QString m_collection; // for "search": Work, Work -> Plans, Home, Home -> Tab<TAB>name

private slots:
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

    void rtfFromLibreOfficeToText()
    {
        const Run r = run({"convert", "--to", "txt", fixtures + "libreoffice-note.rtf"});
        QCOMPARE(r.status, 0);
        QCOMPARE(r.err, QByteArray());
        QCOMPARE(r.out, QByteArray("Shopping & errands for Monday: see www.example.org <soon>\r\n"
                                   "Milk\r\nBread\r\nCentred red\r\n"
                                   "Two spaces and underlined text."));
    }

    void rtfToHtmlFile()
    {
        QTemporaryDir dir;
        const QString out = dir.filePath("note.html");
        const Run r = run({"convert", fixtures + "libreoffice-note.rtf", "--to", "html", "-o", out});
        QCOMPARE(r.status, 0);
        QCOMPARE(r.out, QByteArray());
        QFile f(out);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray html = f.readAll();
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
        QCOMPARE(run({"convert", "--to", "rtf", fixtures + "ansi-note.txt", "-o", rtf}).status, 0);
        const Run r = run({"convert", "--to", "txt", rtf});
        QCOMPARE(r.status, 0);
        QCOMPARE(QString::fromUtf8(r.out),
                 QStringLiteral("Café list\r\n\r\n  indented € price\r\nlast line"));
        const Run html = run({"convert", "--to", "html", fixtures + "ansi-note.txt"});
        QVERIFY(html.out.contains("<br>\r\n\r\n<br>\r\n\r\n&nbsp;&nbsp;indented"));
    }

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
        QTest::newRow("no input") << QStringList{"convert", "--to", "txt"} << 2;
        QTest::newRow("no command") << QStringList{} << 2;
    }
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
    }

    // quillmark-cli search: one line per note, path and snippet, in tree order; exit status
    // like grep's; the collection file neither written nor touched.
    void search_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("out");

        QTest::newRow("tree order, paths, one line each")
            << QStringList{"@file", "garden"} << 0
            << QByteArray("Work\tGarden party on Monday.\n"
                          "Work -> Plans\tPlan the garden beds; cut the hedge\n"
                          "Home\tCafé list, gardening gloves\n"
                          "Home -> Tab name\tNothing here but a Garden\n");
        QTest::newRow("match case") << QStringList{"@file", "Garden", "--case"} << 0
                                    << QByteArray("Work\tGarden party on Monday.\n"
                                                  "Home -> Tab name\tNothing here but a Garden\n");
        QTest::newRow("whole word, options first")
            << QStringList{"--word", "@file", "garden"} << 0
            << QByteArray("Work\tGarden party on Monday.\n"
                          "Work -> Plans\tPlan the garden beds; cut the hedge\n"
                          "Home -> Tab name\tNothing here but a Garden\n");
        QTest::newRow("accent, any case") << QStringList{"@file", "CAFÉ"} << 0
                                          << QByteArray("Home\tCafé list, gardening gloves\n");
        QTest::newRow("no match") << QStringList{"@file", "zebra"} << 1 << QByteArray();
        QTest::newRow("query after --") << QStringList{"@file", "--", "--case"} << 1 << QByteArray();
    }

    void search()
    {
        QFETCH(QStringList, args);
        QFETCH(int, status);
        QFETCH(QByteArray, out);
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
