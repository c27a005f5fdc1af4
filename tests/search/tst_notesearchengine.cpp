// SPDX-License-Identifier: GPL-3.0-or-later
// Search across every note, checked against a plain scan: for a table of queries, the notes the
// engine lists (in tree order) must be exactly the notes in which the text area's own find
// finds the text, read one by one from the working copy. The collection is a real SQLite file
// with notes written by LibreOffice, AbiWord and pandoc and by hand; the index is a real file.
// The table runs again after notes were edited, added and removed behind the built index, after
// another program changed the collection file, and on a damaged index file.

#include "../app/programtest.h"

#include "editor/richtextbox.h"
#include "search/notesearchengine.h"
#include "search/searchindex.h"
#include "storage/collection.h"
#include "storage/recordstore.h"
#include "tree/notetreemodel.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace {

QByteArray fixture(const QString &name)
{
    QFile f(QStringLiteral(QM_FIXTURES "/") + name);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

struct Fixture
{
    QTemporaryDir dir;
    NoteTreeModel tree;
    Collection collection{dir.filePath(QStringLiteral("curdb.tmp")), tree};
    std::unique_ptr<NoteSearchEngine> engine;
    QStringList badSnippets; // hits whose snippet marks something else than the query
    QStringList unfinished;  // searches that never reported their end

    QString file() const { return dir.filePath(QStringLiteral("notes.qmk")); }
    QString indexPath() const { return dir.filePath(QStringLiteral("searchindex.db")); }

    // Notes of every kind the search must read alike, saved to a file and opened from it.
    bool build()
    {
        using ProgramTest::noteRtf;
        const QString work = QStringLiteral("k1"), plans = QStringLiteral("k2"), home = QStringLiteral("k4");
        return collection.open(Collection::Untitled, false)
            && ProgramTest::addNotes(
                tree, collection,
                {{QString(), 1, QStringLiteral("Work"), fixture(QStringLiteral("search/libreoffice-notes.rtf"))},
                 {work, 2, QStringLiteral("Plans"), fixture(QStringLiteral("search/abiword-notes.rtf"))},
                 {plans, 3, QStringLiteral("Deep"), fixture(QStringLiteral("rtf/pandoc.rtf"))},
                 {QString(), 4, QStringLiteral("Home"),
                  noteRtf("hel{\\b lo} wor{\\i ld} and Hello again\\line second\\~line; cafe\\u769? "
                          "decomposed, caf\\'e9 composed, \\u-3998?\\u-8800? meeting")},
                 {home, 5, QStringLiteral("Never edited"), std::nullopt},
                 {home, 6, QStringLiteral("Emptied"), QByteArray("")},
                 {home, 7, QStringLiteral("Plain text"), QByteArray("plain text with café,\r\nNew York and meeting notes")},
                 {QString(), 8, QStringLiteral("More"), fixture(QStringLiteral("rtf/libreoffice.rtf"))},
                 {QString(), 9, QStringLiteral("AbiWord"), fixture(QStringLiteral("rtf/abiword.rtf"))},
                 {QString(), 10, QStringLiteral("Rich edit"), fixture(QStringLiteral("rtf/richedit.rtf"))}})
            && collection.saveAs(file()) && collection.open(file(), false);
    }

    // The engine on the collection, its index built.
    void startIndexedEngine()
    {
        startEngine();
        engine->startIndexing();
        QTRY_VERIFY_WITH_TIMEOUT(engine->isIndexReady(), 60000);
    }

    void startEngine()
    {
        engine = std::make_unique<NoteSearchEngine>(collection, indexPath());
    }

    // The notes the engine lists, in the order it lists them; each hit's snippet must mark a
    // piece of text that equals the query under the query's rules.
    QList<int> search(const SearchQuery &query)
    {
        QSignalSpy hits(engine.get(), &NoteSearchEngine::hitsFound);
        QSignalSpy done(engine.get(), &NoteSearchEngine::searchFinished);
        const int id = engine->search(query);
        QList<int> uids;
        const auto finished = [&] {
            for (const QList<QVariant> &args : done) {
                if (args.at(0).toInt() == id)
                    return true;
            }
            return false;
        };
        QElapsedTimer clock;
        clock.start();
        while (!finished() && clock.elapsed() < 60000)
            QTest::qWait(10);
        if (!finished())
            unfinished << query.text;
        for (const QList<QVariant> &args : hits) {
            if (args.at(0).toInt() != id)
                continue;
            for (const SearchHit &hit : args.at(1).value<QList<SearchHit>>()) {
                uids << hit.uid;
                if (!hit.hasSnippet) {
                    badSnippets << QStringLiteral("%1: none").arg(hit.uid);
                    continue;
                }
                const QString marked = hit.snippet.text.mid(hit.snippet.matchStart, hit.snippet.matchLength);
                // (A snippet shows a tab as a blank.)
                const QString wanted = QString(query.text).replace(QLatin1Char('\t'), QLatin1Char(' '));
                if (marked.compare(wanted, query.matchCase ? Qt::CaseSensitive : Qt::CaseInsensitive) != 0)
                    badSnippets << QStringLiteral("%1: %2").arg(hit.uid).arg(marked);
            }
        }
        return uids;
    }

    // The plain scan: every note of the tree in order, read from the working copy into the
    // text area, searched with the text area's own find.
    QList<int> scan(const SearchQuery &query)
    {
        QList<int> uids;
        RichTextBox box;
        tree.forEachNode([&](const QModelIndex &node) {
            const int uid = NoteTreeModel::uidFromKey(tree.key(node));
            const auto record = collection.records()->read(uid);
            if (!record || !record->exists)
                return;
            box.setTextRTF(record->isNull ? QByteArray() : record->data);
            if (box.find(query.text, 0, query.findOptions()) >= 0)
                uids << uid;
        });
        return uids;
    }
};

// Queries over accents, case, words split by formatting runs, whole words and scripts; each
// runs with every combination of match case and whole word.
const QStringList Queries = {
    QStringLiteral("café"), QStringLiteral("CAFÉ"), QStringLiteral("cafe"), QStringLiteral("cafe\u0301"),
    QStringLiteral("garden"), QStringLiteral("Garden"), QStringLiteral("hello"), QStringLiteral("world"),
    QStringLiteral("words across runs"), QStringLiteral("crème brûlée"), QStringLiteral("straße"),
    QStringLiteral("STRASSE"), QStringLiteral("σίσυφος"), QStringLiteral("new york"), QStringLiteral("second line"),
    QStringLiteral("coöperation"), QStringLiteral("word"), QStringLiteral("sword"), QStringLiteral("bullet"),
    QStringLiteral("cell one\tcell"), QStringLiteral("re-entry"), QStringLiteral("2"), QStringLiteral("e"),
    QStringLiteral("日本語"), QStringLiteral("😀"), QStringLiteral("meeting"), QStringLiteral("zebra"),
    QStringLiteral("no such text anywhere"), QStringLiteral(" "),
};

} // namespace

class TestNoteSearchEngine : public QObject
{
    Q_OBJECT

    void compareAll(Fixture &f)
    {
        for (const QString &text : Queries) {
            for (int options = 0; options < 4; ++options) {
                const SearchQuery q{text, bool(options & 1), bool(options & 2)};
                const QList<int> expected = f.scan(q);
                const QList<int> found = f.search(q);
                QVERIFY2(found == expected, qPrintable(QStringLiteral("\"%1\" case %2 word %3: found %4, scan %5")
                                                           .arg(text)
                                                           .arg(q.matchCase)
                                                           .arg(q.wholeWord)
                                                           .arg(QDebug::toString(found), QDebug::toString(expected))));
            }
        }
        QCOMPARE(f.badSnippets, QStringList());
        QCOMPARE(f.unfinished, QStringList());
    }

private slots:
    void sameAsPlainScan()
    {
        Fixture f;
        QVERIFY(f.build());
        f.startEngine();
        // Searching before the index exists waits for it.
        QVERIFY(!f.engine->isIndexReady());
        QCOMPARE(f.search({QStringLiteral("garden"), false, false}), f.scan({QStringLiteral("garden"), false, false}));
        QVERIFY(f.engine->isIndexReady());
        compareAll(f);
        QVERIFY(!f.scan({QStringLiteral("words across runs"), false, false}).isEmpty()); // the table finds things
    }

    // Notes edited, added and removed after the index was built are searched as they are now.
    void followsEveryWrite()
    {
        Fixture f;
        QVERIFY(f.build());
        f.startIndexedEngine();
        QVERIFY(f.engine->isIndexReady());

        QVERIFY(f.collection.writeNote(4, ProgramTest::noteRtf("now about a ze{\\b bra}, no longer greeting anyone")));
        const QModelIndex plans = f.tree.indexOfKey(QStringLiteral("k2"));
        const QStringList removed = f.tree.removeNode(plans); // Plans and Deep, with their records
        QVERIFY(f.collection.records()->remove(QList<int>{2, 3}));
        QCOMPARE(removed.size(), 2);
        f.tree.addNode({}, -1, NoteTreeModel::keyForUid(11), QStringLiteral("New"), 1);
        QVERIFY(f.collection.writeNote(11, ProgramTest::noteRtf("a new zebra note about the garden")));
        f.tree.addNode({}, -1, NoteTreeModel::keyForUid(2), QStringLiteral("Reused number"), 1);
        QVERIFY(f.collection.writeNote(2, ProgramTest::noteRtf("CAFÉ reused")));

        QCOMPARE(f.search({QStringLiteral("zebra"), false, false}), (QList<int>{4, 11}));
        QCOMPARE(f.search({QStringLiteral("hello"), false, false}), f.scan({QStringLiteral("hello"), false, false}));
        compareAll(f);
    }

    // The index outlives the program: opened again it is reused, and a collection that another
    // program changed in between is searched as it is now.
    void indexReusedAndReconciled()
    {
        Fixture f;
        QVERIFY(f.build());
        f.startIndexedEngine();
        QVERIFY(f.engine->isIndexReady());
        f.engine.reset();
        f.collection.close();

        // Another writer changes one note and removes another while the program is gone.
        QProcess sqlite;
        sqlite.start(QStringLiteral("sqlite3"),
                     {f.file(), QStringLiteral("UPDATE Quillmark SET Data='{\\rtf1 giraffe garden}' WHERE UID=8;"
                                               "DELETE FROM Quillmark WHERE UID=10;")});
        QVERIFY(sqlite.waitForFinished(10000));
        QCOMPARE(sqlite.exitCode(), 0);

        QVERIFY(f.collection.open(f.file(), false));
        f.startEngine();
        QCOMPARE(f.search({QStringLiteral("giraffe"), false, false}), QList<int>{8});
        compareAll(f);
    }

    // A damaged or foreign index file is replaced, not trusted.
    void damagedIndexRebuilt_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("garbage") << QByteArray("this is not a database at all").repeated(200);
        QTest::newRow("empty") << QByteArray();
    }

    void damagedIndexRebuilt()
    {
        QFETCH(QByteArray, content);
        Fixture f;
        QVERIFY(f.build());
        QFile index(f.indexPath());
        QVERIFY(index.open(QIODevice::WriteOnly));
        index.write(content);
        index.close();
        f.startEngine();
        QCOMPARE(f.search({QStringLiteral("garden"), false, false}), f.scan({QStringLiteral("garden"), false, false}));
    }

    // Another collection opened while results are listed: the engine drops them and says so.
    void anotherCollectionInvalidates()
    {
        Fixture f;
        QVERIFY(f.build());
        f.startEngine();
        QVERIFY(!f.search({QStringLiteral("garden"), false, false}).isEmpty());
        QSignalSpy invalidated(f.engine.get(), &NoteSearchEngine::resultsInvalidated);
        QVERIFY(f.collection.open(Collection::Untitled, false));
        QCOMPARE(invalidated.size(), 1);
        QCOMPARE(f.search({QStringLiteral("garden"), false, false}), QList<int>());
        QCOMPARE(f.unfinished, QStringList());
        QCOMPARE(invalidated.size(), 1);
    }
};

QTEST_MAIN(TestNoteSearchEngine)
#include "tst_notesearchengine.moc"
