// SPDX-License-Identifier: GPL-3.0-or-later
// Replace All on a document: the matches it replaces are exactly those that searching from
// the start, replacing the match and searching on right behind the replacement finds (the
// loop written out below with the document's own find), in one edit of the document.
#include "search/textsearch.h"

#include <QSignalSpy>
#include <QTest>
#include <QTextCursor>
#include <QTextDocument>

namespace {

// The loop, one find and one replacement at a time.
int replaceOneByOne(QTextDocument &doc, const QString &text, const QString &replacement, int options)
{
    int count = 0;
    for (int start = 0;;) {
        QTextCursor found = TextSearch::find(&doc, text, start, options);
        if (found.isNull())
            return count;
        const int at = found.selectionStart();
        found.insertText(replacement);
        ++count;
        start = at + int(replacement.size());
    }
}

} // namespace

class TestTextSearch : public QObject
{
    Q_OBJECT
private slots:
    void replaceAll_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("find");
        QTest::addColumn<QString>("replacement");
        QTest::addColumn<int>("options");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<int>("count");
        QTest::newRow("longer, holding the word")
            << "cat dog cat\ncat" << "cat" << "big cat" << 0 << "big cat dog big cat\nbig cat" << 3;
        QTest::newRow("shorter, directly following")
            << "aaaaa" << "aa" << "b" << 0 << "bba" << 2;
        QTest::newRow("empty replacement") << "abcabc" << "b" << "" << 0 << "acac" << 2;
        QTest::newRow("any case") << "Word WORD word" << "word" << "x" << 0 << "x x x" << 3;
        QTest::newRow("match case") << "Word WORD word" << "word" << "x" << 4 << "Word WORD x" << 1;
        QTest::newRow("whole word") << "cat scatter cat. cats" << "cat" << "dog" << 2 << "dog scatter dog. cats" << 2;
        // With whole words, what stands before a match that directly follows a replacement is
        // the replacement's end, not the text that was there.
        QTest::newRow("whole word behind a blank replacement")
            << ".x.x" << ".x" << "--" << 2 << "----" << 2;
        QTest::newRow("whole word behind a letter replacement")
            << "-x--x-" << "-x-" << "ab" << 2 << "ab-x-" << 1;
        QTest::newRow("no-break space matches a space")
            << QStringLiteral("one\u00a0two one two") << "one two" << "1-2" << 0 << "1-2 1-2" << 2;
        QTest::newRow("nothing found") << "abc" << "z" << "y" << 0 << "abc" << 0;
        QTest::newRow("empty text to find") << "abc" << "" << "y" << 0 << "abc" << 0;
        QTest::newRow("replacement with a line break")
            << "a;b;c" << ";" << "\n;" << 0 << "a\n;b\n;c" << 2;
        QTest::newRow("match at the very end") << "xx end" << "end" << "END" << 0 << "xx END" << 1;
    }
    void replaceAll()
    {
        QFETCH(QString, text);
        QFETCH(QString, find);
        QFETCH(QString, replacement);
        QFETCH(int, options);
        QFETCH(QString, expected);
        QFETCH(int, count);
        QTextDocument doc;
        doc.setPlainText(text);
        QSignalSpy changed(&doc, &QTextDocument::contentsChanged);
        const TextSearch::ReplaceAllResult result = TextSearch::replaceAll(&doc, find, replacement, options);
        QCOMPARE(doc.toPlainText(), expected);
        QCOMPARE(result.count, count);
        QCOMPARE(changed.count(), count > 0 ? 1 : 0);
        if (count > 0) {
            // The caret goes right behind the last replacement.
            const int lastEnd = int(expected.lastIndexOf(replacement.isEmpty() ? QString() : replacement));
            if (!replacement.isEmpty() && !replacement.contains(QLatin1Char('\n')))
                QCOMPARE(result.end, lastEnd + int(replacement.size()));
        } else {
            QCOMPARE(result.end, -1);
        }
        QTextDocument reference;
        reference.setPlainText(text);
        QCOMPARE(replaceOneByOne(reference, find, replacement, options), count);
        QCOMPARE(reference.toPlainText(), expected);
    }

    // A replacement takes the format of the match (as typing over a selection does): a bold
    // word stays bold.
    void formatOfTheMatchStays()
    {
        QTextDocument doc;
        QTextCursor c(&doc);
        c.insertText(QStringLiteral("plain "));
        QTextCharFormat bold;
        bold.setFontWeight(QFont::Bold);
        c.insertText(QStringLiteral("word"), bold);
        c.insertText(QStringLiteral(" plain"), QTextCharFormat());
        QCOMPARE(TextSearch::replaceAll(&doc, QStringLiteral("word"), QStringLiteral("longer"), 0).count, 1);
        QTextCursor check(&doc);
        check.setPosition(8);
        QCOMPARE(check.charFormat().fontWeight(), int(QFont::Bold));
        check.setPosition(12);
        QCOMPARE(check.charFormat().fontWeight(), int(QFont::Bold));
        check.setPosition(13);
        QVERIFY(check.charFormat().fontWeight() != QFont::Bold);
    }

    // More than a 16-bit counter holds.
    void manyReplacements()
    {
        QTextDocument doc;
        doc.setPlainText(QString(QStringLiteral("ab ")).repeated(40000));
        const TextSearch::ReplaceAllResult result =
            TextSearch::replaceAll(&doc, QStringLiteral("ab"), QStringLiteral("abc"), TextSearch::WholeWord);
        QCOMPARE(result.count, 40000);
        QCOMPARE(doc.toPlainText(), QString(QStringLiteral("abc ")).repeated(40000));
    }
};

QTEST_MAIN(TestTextSearch)
#include "tst_textsearch.moc"
