// SPDX-License-Identifier: GPL-3.0-or-later
// NoteMatcher against the text area's own find: for every row, the position the matcher finds
// in a note's search text must be the one QTextDocument::find selects in the note's document.

#include "search/notematcher.h"
#include "search/notetext.h"

#include <QTextCursor>
#include <QTextDocument>
#include <QTest>

namespace {

// The note as a document: paragraphs split at "\n", as the text area holds them.
void fill(QTextDocument &doc, const QString &text)
{
    // Inserting at position 0 of the empty document turns each "\n" into a paragraph break, so the
    // document's positions are the text's positions.
    QTextCursor(&doc).insertText(text);
}

// Every match position from the start, each search going on behind the match before (Find
// Next), in the document and in the matcher.
QList<int> documentMatches(const QTextDocument &doc, const SearchQuery &q)
{
    // With no flags set, the document's find ignores case and matches inside words. Each query
    // option adds its own flag.
    QTextDocument::FindFlags flags;
    if (q.wholeWord)
        flags |= QTextDocument::FindWholeWords;
    if (q.matchCase)
        flags |= QTextDocument::FindCaseSensitively;
    QList<int> found;
    int from = 0;
    for (;;) {
        // The search starts at character position `from`. A null cursor means nothing is found at
        // or after it, which ends the loop.
        const QTextCursor c = doc.find(q.text, from, flags);
        if (c.isNull())
            return found;
        found << c.selectionStart();
        // The next search starts at the end of this match, so matches never overlap: in "aaa", the
        // query "aa" is found once at 0, then nothing from 2.
        from = c.selectionEnd();
    }
}

// Mirrors documentMatches on the search text, taking each match to be exactly as long as the
// query.
QList<int> matcherMatches(const QString &text, const SearchQuery &q)
{
    QList<int> found;
    qsizetype from = 0;
    for (;;) {
        const qsizetype at = NoteMatcher::find(text, q, from);
        // A negative result means no further match, like the null cursor above.
        if (at < 0)
            return found;
        found << int(at);
        from = at + q.text.size();
    }
}

} // namespace

class TestNoteMatcher : public QObject
{
    Q_OBJECT

private slots:
    // Each row fixes the text area's own behaviour through count, as well as the matcher's
    // agreement with it.
    void sameAsTheTextAreasFind_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("query");
        QTest::addColumn<bool>("matchCase");
        QTest::addColumn<bool>("wholeWord");
        QTest::addColumn<int>("count"); // matches the text area's find selects

        // Holds a composed é, an upper-case CAFÉ and an e followed by a combining accent. Only the
        // first two read as "café", which gives the 2 of the next row.
        const QString para = QStringLiteral("Meeting at the café.\nCAFÉ au lait; cafe\u0301 decomposed.");
        QTest::newRow("accent, any case") << para << QStringLiteral("café") << false << false << 2;
        QTest::newRow("accent, match case") << para << QStringLiteral("CAFÉ") << true << false << 1;
        QTest::newRow("no accent is another letter") << para << QStringLiteral("cafe") << false << false << 1;
        QTest::newRow("decomposed accent") << para << QStringLiteral("cafe\u0301") << false << false << 1;
        QTest::newRow("german sharp s") << QStringLiteral("Straße, STRASSE, ẞ") << QStringLiteral("straße") << false << false << 1;
        QTest::newRow("capital sharp s folds") << QStringLiteral("Straße, STRAẞE") << QStringLiteral("STRAẞE") << false << false << 2;
        QTest::newRow("final sigma") << QStringLiteral("ΣΊΣΥΦΟΣ and σίσυφος") << QStringLiteral("σίσυφος") << false << false << 2;
        QTest::newRow("kelvin sign") << QStringLiteral("300 \u212A or 300 k") << QStringLiteral("300 K") << false << false << 2;
        QTest::newRow("dotted capital i") << QStringLiteral("İstanbul istanbul") << QStringLiteral("istanbul") << false << false << 1;
        QTest::newRow("emoji") << QStringLiteral("smile 😀 smile😀") << QStringLiteral("😀") << false << false << 2;
        QTest::newRow("emoji whole word") << QStringLiteral("smile 😀 smile😀") << QStringLiteral("😀") << false << true << 1;
        // No blanks between words: a whole word needs a non-letter beside it.
        QTest::newRow("japanese") << QStringLiteral("日本語のテキスト") << QStringLiteral("テキスト") << false << false << 1;
        QTest::newRow("japanese whole word") << QStringLiteral("日本語のテキスト") << QStringLiteral("テキスト") << false << true << 0;

        // Whole-word hits are the first "word", "word.", "Word" and the words after the tab and
        // after U+2028, which makes 5. The substring search adds "words" and "sword", which makes
        // 7.
        const QString words = QStringLiteral("word words sword word. Word\tword\u2028word");
        QTest::newRow("whole word") << words << QStringLiteral("word") << false << true << 5;
        QTest::newRow("whole word, match case") << words << QStringLiteral("Word") << true << true << 1;
        QTest::newRow("substring") << words << QStringLiteral("word") << false << false << 7;
        // A rejected match makes the find go on one character behind it: a match right at
        // that spot is passed over by both.
        QTest::newRow("rejected match skips a character") << QStringLiteral("xa-a- a-") << QStringLiteral("a-") << false << true << 1;
        QTest::newRow("punctuation query, whole word") << QStringLiteral("(x) (x)y (x)") << QStringLiteral("(x)") << false << true << 2;
        QTest::newRow("digits are word characters") << QStringLiteral("x2 2x 2 22") << QStringLiteral("2") << false << true << 1;

        // The empty third paragraph sits between "start of two" and "last".
        const QString paragraphs = QStringLiteral("end of one\nstart of two\n\nlast");
        QTest::newRow("never across paragraphs") << paragraphs << QStringLiteral("one start") << false << false << 0;
        QTest::newRow("paragraph edges are word edges") << paragraphs << QStringLiteral("one") << false << true << 1;
        QTest::newRow("query with a break") << paragraphs << QStringLiteral("one\nstart") << false << false << 0;
        QTest::newRow("non-breaking space reads as space") << QStringLiteral("New\u00A0York, New York") << QStringLiteral("New York") << false << false << 2;
        // An empty query yields no match, so both loops end on their first find.
        QTest::newRow("empty query") << paragraphs << QString() << false << false << 0;
        // The blank query matches at 1 and then at 2, the second search starting right after the
        // first.
        QTest::newRow("blank query") << QStringLiteral("a  b") << QStringLiteral(" ") << false << false << 2;
        QTest::newRow("blank query, whole word") << QStringLiteral("a  b,  ") << QStringLiteral(" ") << false << true << 2;
    }

    void sameAsTheTextAreasFind()
    {
        QFETCH(QString, text);
        QFETCH(QString, query);
        QFETCH(bool, matchCase);
        QFETCH(bool, wholeWord);
        QFETCH(int, count);

        QTextDocument doc;
        fill(doc, text);
        const SearchQuery q{query, matchCase, wholeWord};
        // The expected positions come from the document, not from the row, and the row's count
        // only checks how many there are.
        const QList<int> expected = documentMatches(doc, q);
        QCOMPARE(expected.size(), count); // the row says what the text area does
        // The matcher runs on the text rebuilt from the same document. Its positions must equal
        // the document's one by one, so the search text must keep every character at its document
        // position.
        QCOMPARE(matcherMatches(NoteText::fromDocument(doc), q), expected);
    }

    void snippet_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("query");
        // The brackets make the match's start and length visible in a single compared string.
        QTest::addColumn<QString>("expected"); // the match in [brackets]

        QTest::newRow("short paragraph whole") << QStringLiteral("first\nA short note here.\nlast")
                                               << QStringLiteral("note") << QStringLiteral("A short [note] here.");
        QTest::newRow("tabs and line breaks read as blanks")
            << QStringLiteral("cell\tvalue\u2028next line") << QStringLiteral("value")
            << QStringLiteral("cell [value] next line");
        QTest::newRow("long text before is cut at a word")
            << QStringLiteral("alpha beta gamma delta epsilon zeta eta theta iota kappa lambda mu target nu")
            << QStringLiteral("target")
            << QStringLiteral("…zeta eta theta iota kappa lambda mu [target] nu");
        // Forty "word " follow the target, and the snippet keeps nineteen of them plus one more
        // "word" before the ellipsis, cut at a word edge.
        QTest::newRow("long text after is cut at a word")
            << (QStringLiteral("target ") + QStringLiteral("word ").repeated(40)) << QStringLiteral("target")
            << (QStringLiteral("[target] ") + QStringLiteral("word ").repeated(19) + QStringLiteral("word…"));
    }

    void snippet()
    {
        QFETCH(QString, text);
        QFETCH(QString, query);
        QFETCH(QString, expected);
        // Finds the first match from the start, ignoring case and matching inside words. The row's
        // text must contain the query, or the verify below stops the row.
        const qsizetype at = NoteMatcher::find(text, SearchQuery{query, false, false});
        QVERIFY(at >= 0);
        // The snippet gets the match's position in the full text and the query's length.
        const NoteMatcher::Snippet s = NoteMatcher::snippet(text, at, query.size());
        QString marked = s.text;
        // The closing bracket goes in first, so inserting the opening one does not shift the end
        // index it was placed at.
        marked.insert(s.matchStart + s.matchLength, QLatin1Char(']'));
        marked.insert(s.matchStart, QLatin1Char('['));
        QCOMPARE(marked, expected);
    }
};

// QTEST_MAIN supplies main. The .moc include is needed because the Q_OBJECT class is declared in
// this .cpp.
QTEST_MAIN(TestNoteMatcher)
#include "tst_notematcher.moc"
