// SPDX-License-Identifier: GPL-3.0-or-later
// "quillmark-cli search" run as a real process on real collection files: its lines, its exit
// status, and that it never writes the collection file.

#include "storage/collection.h"
#include "tree/notetreemodel.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Path of the built command-line program, fixed at compile time through QM_BINARY_DIR.
const QString cli = QStringLiteral(QM_BINARY_DIR "/src/quillmark-cli");

// status stays -1 when the program did not finish normally in time, so every status comparison
// then fails.
struct Run
{
    int status = -1;
    QByteArray out, err;
};

// Runs the program with "search" before the given arguments and waits up to 60 seconds;
// QT_QPA_PLATFORM is removed from the child's environment so the test's own setting is not passed
// on.
Run run(const QStringList &args)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    p.setProcessEnvironment(env);
    p.start(cli, QStringList{QStringLiteral("search")} + args);
    Run r;
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit)
        return r;
    r.status = p.exitCode();
    r.out = p.readAllStandardOutput();
    r.err = p.readAllStandardError();
    return r;
}

// Minimal RTF note: one font, \fs18 (9pt, since RTF sizes are half points), the body and a closing
// paragraph mark.
QByteArray rtf(const QByteArray &body)
{
    return "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Trebuchet MS;}}\\f0\\fs18 " + body + "\\par}";
}

// Work / Work -> Plans / Home / Home -> Tab<TAB>name; the tree order differs from the UIDs'.
bool makeCollection(const QString &path)
{
    // The working file lives in a scratch folder that is removed on return, after saveAs has
    // written the collection to path.
    QTemporaryDir scratch;
    NoteTreeModel tree;
    Collection c(scratch.filePath(QStringLiteral("curdb.tmp")), tree);
    if (!c.open(Collection::Untitled, false))
        return false;
    tree.setText(tree.firstRoot(), QStringLiteral("Work"));
    // Home goes in at position 0 of the top level, so it is listed before Work although its UID is
    // 3.
    const QModelIndex home = tree.addNode({}, 0, NoteTreeModel::keyForUid(3), QStringLiteral("Home"), 1);
    tree.addNode(tree.indexOfKey(QStringLiteral("k1")), -1, NoteTreeModel::keyForUid(2), QStringLiteral("Plans"), 1);
    tree.addNode(home, -1, NoteTreeModel::keyForUid(4), QStringLiteral("Tab\tname"), 1);
    // The chain stops at the first failure. Note 2 splits "garden" with a bold group and holds a
    // \tab, which the expected lines show as one word and a space.
    return c.writeNote(1, rtf("Garden party on Monday.\\par A second garden paragraph."))
           && c.writeNote(2, rtf("Plan the gar{\\b den} beds;\\tab cut the hedge"))
           && c.writeNote(3, rtf("Caf\\'e9 list, gardening gloves"))
           && c.writeNote(4, rtf("Nothing here but a Garden")) && c.saveAs(path);
}

// Hash of the file's whole content, taken before and after each run to show the file is unchanged.
QByteArray digest(const QString &path)
{
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

} // namespace

// The collection is made once in initTestCase and shared by every row of both tests.
class TestCliSearch : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    QString m_file;

private slots:
    void initTestCase()
    {
        m_file = m_dir.filePath(QStringLiteral("notes.qmk"));
        QVERIFY(makeCollection(m_file));
    }

    void lines_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("out");

        // One line per matching note, in tree order: its path, a tab and text from the note, with
        // tabs in names and bodies shown as spaces; Work gives a single line although both its
        // paragraphs match.
        QTest::newRow("tree order, paths, one line each")
            << QStringList{"@file", "garden"} << 0
            << QByteArray("Home\tCafé list, gardening gloves\n"
                          "Home -> Tab name\tNothing here but a Garden\n"
                          "Work\tGarden party on Monday.\n"
                          "Work -> Plans\tPlan the garden beds; cut the hedge\n");
        // With --case, "gardening" and the lowercase "garden" in Plans no longer match.
        QTest::newRow("match case") << QStringList{"@file", "Garden", "--case"} << 0
                                    << QByteArray("Home -> Tab name\tNothing here but a Garden\n"
                                                  "Work\tGarden party on Monday.\n");
        // --word drops "gardening"; options may also come before the file.
        QTest::newRow("whole word, options first") << QStringList{"--word", "@file", "garden"} << 0
                                                   << QByteArray("Home -> Tab name\tNothing here but a Garden\n"
                                                                 "Work\tGarden party on Monday.\n"
                                                                 "Work -> Plans\tPlan the garden beds; cut the hedge\n");
        // The accented letter matches regardless of case.
        QTest::newRow("accent") << QStringList{"@file", "CAFÉ"} << 0 << QByteArray("Home\tCafé list, gardening gloves\n");
        // Status 1 means nothing matched, with empty output.
        QTest::newRow("no match") << QStringList{"@file", "zebra"} << 1 << QByteArray();
        // After -- the text --case is the query, not an option, and it matches nothing.
        QTest::newRow("query after --") << QStringList{"@file", "--", "--case"} << 1 << QByteArray();
    }

    void lines()
    {
        QFETCH(QStringList, args);
        QFETCH(int, status);
        QFETCH(QByteArray, out);
        const QByteArray before = digest(m_file);
        const QDateTime modified = QFileInfo(m_file).lastModified();
        args.replaceInStrings(QStringLiteral("@file"), m_file);
        const Run r = run(args);
        // Standard error must stay empty even when nothing matches.
        QCOMPARE(r.err, QByteArray());
        QCOMPARE(r.out, out);
        QCOMPARE(r.status, status);
        // Never written, nothing left beside it.
        QCOMPARE(digest(m_file), before);
        QCOMPARE(QFileInfo(m_file).lastModified(), modified);
        QCOMPARE(QDir(m_dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("notes.qmk")});
    }

    // Every row must end with status 2, no standard output and a single standard-error line
    // beginning as given.
    void failures_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QByteArray>("errStart");
        const QString missing = QStringLiteral("/nonexistent/notes.qmk");
        QTest::newRow("no query") << QStringList{"@file"} << QByteArray("usage: quillmark-cli search");
        QTest::newRow("empty query") << QStringList{"@file", ""} << QByteArray("usage: quillmark-cli search");
        QTest::newRow("unknown option") << QStringList{"@file", "x", "--regex"} << QByteArray("usage: quillmark-cli search");
        QTest::newRow("two queries") << QStringList{"@file", "x", "y"} << QByteArray("usage: quillmark-cli search");
        QTest::newRow("missing file") << QStringList{missing, "x"} << QByteArray("quillmark-cli: cannot read /nonexistent");
        QTest::newRow("not a collection") << QStringList{"@text", "x"} << QByteArray("quillmark-cli: cannot read ");
    }

    void failures()
    {
        QFETCH(QStringList, args);
        QFETCH(QByteArray, errStart);
        // A plain text file is made for each row; only the "not a collection" row uses it.
        QTemporaryDir dir;
        const QString text = dir.filePath(QStringLiteral("notes.txt"));
        QFile f(text);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("just some text, no database\n");
        f.close();
        args.replaceInStrings(QStringLiteral("@file"), m_file);
        args.replaceInStrings(QStringLiteral("@text"), text);
        const Run r = run(args);
        QCOMPARE(r.status, 2);
        QCOMPARE(r.out, QByteArray());
        QVERIFY2(r.err.startsWith(errStart), r.err.constData());
        QCOMPARE(r.err.count('\n'), 1);
    }
};

QTEST_MAIN(TestCliSearch)
#include "tst_clisearch.moc"
