// SPDX-License-Identifier: GPL-3.0-or-later
// The search index file: what it narrows a query to, how it follows changed notes, and that a
// file it cannot trust is replaced.

#include "search/notematcher.h"
#include "search/searchindex.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {

// The candidates whenever the index can narrow at all.
std::optional<std::vector<int>> candidates(SearchIndex &index, const QString &text)
{
    auto r = index.candidates(SearchQuery{text, false, false}, 1, 1e9);
    if (!r)
        qWarning() << r.error().description;
    return r ? r.value() : std::nullopt;
}

QByteArray sqlite(const QString &file, const QString &sql)
{
    QProcess p;
    p.start(QStringLiteral("sqlite3"), {file, sql});
    p.waitForFinished(10000);
    return p.readAllStandardOutput().trimmed();
}

} // namespace

class TestSearchIndex : public QObject
{
    Q_OBJECT

private slots:
    // The candidates of a query hold every note whose text holds it, in any case.
    void narrowsToCandidates_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<QList<int>>("mustHold"); // notes that hold the text
        QTest::addColumn<bool>("narrows");        // nothing: every note may match

        QTest::newRow("word") << QStringLiteral("garden") << QList<int>{1, 3} << true;
        QTest::newRow("other case") << QStringLiteral("GARDEN") << QList<int>{1, 3} << true;
        QTest::newRow("accented capital") << QStringLiteral("CAFÉ") << QList<int>{2} << true;
        QTest::newRow("capital sharp s") << QStringLiteral("STRAẞE") << QList<int>{2} << true;
        QTest::newRow("kelvin sign") << QStringLiteral("300 \u212A") << QList<int>{3} << true;
        QTest::newRow("across a paragraph's words") << QStringLiteral("en par") << QList<int>{1, 3} << true;
        QTest::newRow("quote in the query") << QStringLiteral("say \"hi\"") << QList<int>{3} << true;
        QTest::newRow("emoji") << QStringLiteral("a😀b") << QList<int>{3} << true;
        QTest::newRow("two characters") << QStringLiteral("ga") << QList<int>{1, 3} << false;
        QTest::newRow("long query") << QStringLiteral("the garden party in the old town square under trees")
                                    << QList<int>{3} << true;
    }

    void narrowsToCandidates()
    {
        QFETCH(QString, query);
        QFETCH(QList<int>, mustHold);
        QFETCH(bool, narrows);
        QTemporaryDir dir;
        auto opened = SearchIndex::open(dir.filePath(QStringLiteral("index.db")));
        QVERIFY(opened);
        SearchIndex &index = *opened.value();
        QVERIFY(index.hasTextIndex());
        QVERIFY(index.begin());
        QVERIFY(index.put(1, 11, QStringLiteral("Garden party\nen parade")));
        QVERIFY(index.put(2, 12, QStringLiteral("Café, straße")));
        QVERIFY(index.put(3, 13, QStringLiteral("the garden party in the old town square under trees; 300 k; "
                                                "say \"hi\"; a😀b")));
        QVERIFY(index.put(4, 14, QStringLiteral("nothing of the sort")));
        QVERIFY(index.put(5, 15, QString()));
        QVERIFY(index.commit());

        const auto found = candidates(index, query);
        QCOMPARE(found.has_value(), narrows);
        if (found) {
            for (int uid : mustHold)
                QVERIFY2(std::binary_search(found->begin(), found->end(), uid), qPrintable(QString::number(uid)));
            QVERIFY(!std::binary_search(found->begin(), found->end(), 4));
        }
        // The notes that hold the text, exactly; from the candidates or from all notes alike.
        const SearchQuery q{query, false, false};
        QCOMPARE(index.notesContaining(q).value(), std::vector<int>(mustHold.cbegin(), mustHold.cend()));
        if (found)
            QCOMPARE(index.notesContaining(q, &*found).value(), std::vector<int>(mustHold.cbegin(), mustHold.cend()));
    }

    // Narrowing only pays for rare text: trigrams in most notes leave every note a candidate,
    // a trigram in no note leaves none.
    void narrowsOnlyWhenItPays()
    {
        auto opened = SearchIndex::open(QStringLiteral(":memory:"));
        QVERIFY(opened);
        SearchIndex &index = *opened.value();
        QVERIFY(index.begin());
        for (int uid = 1; uid <= 40; ++uid)
            QVERIFY(index.put(uid, uid, uid == 7 ? QStringLiteral("common words and a rare giraffe") : QStringLiteral("common words")));
        QVERIFY(index.commit());
        const auto ask = [&](const char *text) { return index.candidates(SearchQuery{QString::fromUtf8(text), false, false}, 40).value(); };
        QCOMPARE(ask("common"), std::nullopt);
        QCOMPARE(ask("giraffe"), std::optional<std::vector<int>>(std::vector<int>{7}));
        QCOMPARE(ask("common giraffe"), std::optional<std::vector<int>>(std::vector<int>{})); // "n g" is in no note
        QCOMPARE(ask("zebra"), std::optional<std::vector<int>>(std::vector<int>{}));
    }

    // Match case looks in the text as it is; otherwise in the folded text.
    void matchCase()
    {
        auto opened = SearchIndex::open(QStringLiteral(":memory:"));
        QVERIFY(opened);
        SearchIndex &index = *opened.value();
        QVERIFY(index.put(1, 1, QStringLiteral("Straße in KÖLN")));
        QVERIFY(index.put(2, 2, QStringLiteral("strasse in köln")));
        QCOMPARE(index.notesContaining({QStringLiteral("köln"), false, false}).value(), (std::vector<int>{1, 2}));
        QCOMPARE(index.notesContaining({QStringLiteral("KÖLN"), true, false}).value(), std::vector<int>{1});
        QCOMPARE(index.notesContaining({QStringLiteral("straße"), false, false}).value(), std::vector<int>{1});
        QCOMPARE(index.contains(2, {QStringLiteral("STRASSE"), false, false}).value(), true);
        QCOMPARE(index.contains(2, {QStringLiteral("STRASSE"), true, false}).value(), false);
    }

    // A note stored again is found by its new text only; a removed note by none.
    void followsChanges()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("index.db"));
        {
            auto index = SearchIndex::open(path);
            QVERIFY(index);
            QVERIFY(index.value()->put(7, 1, QStringLiteral("an old giraffe")));
            QVERIFY(index.value()->put(8, 2, QStringLiteral("a gnu")));
            QVERIFY(index.value()->put(7, 3, QStringLiteral("a new zebra")));
            QVERIFY(index.value()->remove(8));
            QCOMPARE(*candidates(*index.value(), QStringLiteral("giraffe")), std::vector<int>{});
            QCOMPARE(*candidates(*index.value(), QStringLiteral("zebra")), std::vector<int>{7});
            QCOMPARE(*candidates(*index.value(), QStringLiteral("gnu")), std::vector<int>{});
        }
        {
            // Kept in its file, with the hash of what each text was made from.
            auto again = SearchIndex::open(path);
            QVERIFY(again);
            const auto hashes = again.value()->hashes();
            QVERIFY(hashes);
            QCOMPARE(hashes.value(), (QHash<int, quint64>{{7, 3}}));
            QCOMPARE(again.value()->text(7).value(), std::optional<QString>(QStringLiteral("a new zebra")));
            QCOMPARE(*candidates(*again.value(), QStringLiteral("zebra")), std::vector<int>{7});
        }
        // A database of its own: the notes' text and the index, no collection table.
        QCOMPARE(sqlite(path, QStringLiteral("SELECT group_concat(name, ' ') FROM sqlite_master WHERE type='table' "
                                             "AND name NOT LIKE 'trigrams_%';")),
                 QByteArray("meta notes folds trigrams trigram_counts"));
    }

    // Null and empty notes, and notes whose bytes differ, hash apart.
    void hashes()
    {
        QVERIFY(SearchIndex::hashOf({}, true) != SearchIndex::hashOf(QByteArray(""), false));
        QVERIFY(SearchIndex::hashOf("{\\rtf1 a}", false) != SearchIndex::hashOf("{\\rtf1 b}", false));
        QCOMPARE(SearchIndex::hashOf("{\\rtf1 a}", false), SearchIndex::hashOf(QByteArray("{\\rtf1 a}"), false));
        // The same in every run of the program, or an index kept from the last run would be
        // built anew every time.
        QCOMPARE(SearchIndex::hashOf("{\\rtf1 a}", false), Q_UINT64_C(0x5a5408ffa1c2c06f)); // MD5, first 8 bytes
    }

    // Whatever stands at the index's place and is not an index of this format is replaced.
    void untrustedFileReplaced_data()
    {
        QTest::addColumn<QString>("setup"); // SQL run on the file first; "" writes garbage
        QTest::newRow("garbage") << QString();
        QTest::newRow("other database") << QStringLiteral("CREATE TABLE t(x); INSERT INTO t VALUES(1);");
        QTest::newRow("older format") << QStringLiteral("CREATE TABLE meta(key TEXT PRIMARY KEY, value TEXT);"
                                                        "INSERT INTO meta VALUES('format', 'search-index 0');"
                                                        "CREATE TABLE notes(uid INTEGER PRIMARY KEY, hash, text);"
                                                        "INSERT INTO notes VALUES(1, 5, 'stale');");
    }

    void untrustedFileReplaced()
    {
        QFETCH(QString, setup);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("index.db"));
        if (setup.isEmpty()) {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(QByteArray("garbage").repeated(1000));
        } else {
            sqlite(path, setup);
        }
        auto index = SearchIndex::open(path);
        QVERIFY(index);
        QCOMPARE(index.value()->hashes().value(), (QHash<int, quint64>{}));
        QVERIFY(index.value()->put(1, 1, QStringLiteral("fresh")));
        QCOMPARE(*candidates(*index.value(), QStringLiteral("fresh")), std::vector<int>{1});
    }
};

QTEST_MAIN(TestSearchIndex)
#include "tst_searchindex.moc"
