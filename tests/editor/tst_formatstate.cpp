// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/formatstate.h"

#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

using namespace FormatState;

// Tests the FormatState helpers against a small three-paragraph document that build() makes. Each
// test builds a fresh document, selects a range with select(), and checks the optional fields of
// the CharState or ParagraphState it gets back. An empty optional stands for "mixed".
// colourNumbers checks the packing of colours into integers.
class TestFormatState : public QObject
{
    Q_OBJECT

private:
    // "plain BOLD plain" in one paragraph, then "centre" centred, then "right" right-aligned
    // with a left margin of 30 px and a text indent of -10 px.
    void build(QTextDocument &doc)
    {
        // Unformatted text takes this default font, and charState is handed the same font, so
        // plain runs report "Trebuchet MS" at 9 pt.
        doc.setDefaultFont(QFont(QStringLiteral("Trebuchet MS"), 9));
        QTextCursor c(&doc);
        c.insertText(QStringLiteral("plain "));
        QTextCharFormat bold;
        bold.setFontWeight(QFont::Bold);
        bold.setForeground(QColor(255, 0, 0));
        bold.setFontFamilies({QStringLiteral("Courier New")});
        bold.setFontPointSize(12);
        c.insertText(QStringLiteral("BOLD"), bold);
        // An empty format is passed so that " plain" does not pick up the bold format the cursor
        // holds after the previous insert.
        c.insertText(QStringLiteral(" plain"), QTextCharFormat());
        QTextBlockFormat centre;
        centre.setAlignment(Qt::AlignHCenter);
        c.insertBlock(centre);
        c.insertText(QStringLiteral("centre"));
        QTextBlockFormat right;
        right.setAlignment(Qt::AlignRight);
        right.setLeftMargin(30);
        right.setTextIndent(-10);
        c.insertBlock(right);
        c.insertText(QStringLiteral("right"));
    }

    // The anchor is placed at start and the position at end, so start == end gives a bare caret
    // with no selection.
    static QTextCursor select(QTextDocument &doc, int start, int end)
    {
        QTextCursor c(&doc);
        c.setPosition(start);
        c.setPosition(end, QTextCursor::KeepAnchor);
        return c;
    }

private slots:
    // Positions in the built document: "plain " is 0–5, "BOLD" is 6–9, " plain" is 10–15, the
    // first paragraph break is 16, "centre" is 17–22, the second break is 23, and "right" is
    // 24–28.
    void charState_data()
    {
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("end");
        QTest::addColumn<int>("bold");  // 1 true, 0 false, -1 mixed
        QTest::addColumn<int>("color"); // -2 mixed
        QTest::addColumn<QString>("font"); // "" mixed
        QTest::addColumn<double>("size");  // 0 mixed
        QTest::newRow("plain run") << 0 << 5 << 0 << 0 << "Trebuchet MS" << 9.0;
        QTest::newRow("bold run") << 6 << 10 << 1 << 255 << "Courier New" << 12.0;
        QTest::newRow("across runs") << 4 << 8 << -1 << -2 << "" << 0.0;
        QTest::newRow("plain runs around bold") << 0 << 16 << -1 << -2 << "" << 0.0;
        // Positions 11–23 cover " plain", the break and "centre", all in the default format, so
        // the state stays uniform across the two paragraphs.
        QTest::newRow("two plain paragraphs") << 11 << 23 << 0 << 0 << "Trebuchet MS" << 9.0;
        // A caret at 10 reads the format of the character before it, so it reports the bold run.
        QTest::newRow("caret after bold") << 10 << 10 << 1 << 255 << "Courier New" << 12.0;
        QTest::newRow("paragraph break only") << 16 << 17 << 0 << 0 << "Trebuchet MS" << 9.0;
    }
    void charState()
    {
        QFETCH(int, start);
        QFETCH(int, end);
        QFETCH(int, bold);
        QFETCH(int, color);
        QFETCH(QString, font);
        QFETCH(double, size);
        QTextDocument doc;
        build(doc);
        // The default font is passed separately because plain text carries no explicit family or
        // size.
        const CharState s = FormatState::charState(select(doc, start, end), doc.defaultFont());
        QCOMPARE(s.bold.has_value() ? int(*s.bold) : -1, bold);
        QCOMPARE(s.color.value_or(-2), color);
        QCOMPARE(s.fontName.value_or(QString()), font);
        QCOMPARE(s.fontSize.value_or(0.0), size);
        QCOMPARE(s.italic, std::optional<bool>(false)); // nothing is italic anywhere
    }

    void onlyAskedPropertiesAreComputed()
    {
        QTextDocument doc;
        build(doc);
        // With only the Bold flag requested, the other optionals must stay empty rather than be
        // filled with values.
        const CharState s = FormatState::charState(select(doc, 6, 10), doc.defaultFont(), Bold);
        QCOMPARE(s.bold, std::optional<bool>(true));
        QVERIFY(!s.color && !s.fontName && !s.italic);
    }

    void typedNextFormatWithoutSelection()
    {
        QTextDocument doc;
        build(doc);
        QTextCursor c = select(doc, 2, 2);
        QTextCharFormat italic;
        italic.setFontItalic(true);
        // Merging into a cursor without a selection changes only the format for the next typed
        // text, and charState must report that format.
        c.mergeCharFormat(italic);
        QCOMPARE(FormatState::charState(c, doc.defaultFont()).italic, std::optional<bool>(true));
    }

    void paragraphState_data()
    {
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("end");
        QTest::addColumn<int>("alignment"); // -1 mixed
        QTest::addColumn<int>("indent");    // -1 mixed
        QTest::addColumn<int>("hanging");   // -1 mixed
        // Alignment codes expected here: 0 for left, 2 for centre, 1 for right.
        QTest::newRow("caret in first") << 3 << 3 << 0 << 0 << 0;
        QTest::newRow("centre paragraph") << 18 << 20 << 2 << 0 << 0;
        // The right paragraph's 30 px left margin and −10 px text indent are expected back as 300
        // and 150.
        QTest::newRow("right paragraph") << 25 << 26 << 1 << 300 << 150;
        QTest::newRow("left and centre") << 3 << 20 << -1 << 0 << 0;
        // The centre and right paragraphs differ in alignment, indent and hanging indent, so all
        // three fields come back mixed.
        QTest::newRow("centre and right") << 18 << 26 << -1 << -1 << -1;
        // A selection that ends right behind a paragraph break leaves the next paragraph out.
        QTest::newRow("ends behind break") << 3 << 17 << 0 << 0 << 0;
    }
    void paragraphState()
    {
        QFETCH(int, start);
        QFETCH(int, end);
        QFETCH(int, alignment);
        QFETCH(int, indent);
        QFETCH(int, hanging);
        QTextDocument doc;
        build(doc);
        const ParagraphState s = FormatState::paragraphState(select(doc, start, end));
        QCOMPARE(s.alignment.value_or(-1), alignment);
        QCOMPARE(s.indent.value_or(-1), indent);
        QCOMPARE(s.hangingIndent.value_or(-1), hanging);
        QCOMPARE(s.bullet, std::optional<bool>(false));
    }

    void colourNumbers()
    {
        // Red maps to 255 and blue to 0xff0000, so red sits in the low byte.
        QCOMPARE(colorNumber(QColor(255, 0, 0)), 255);
        QCOMPARE(colorNumber(QColor(0, 0, 255)), 0xff0000);
        QCOMPARE(colorFromNumber(0x00ff00), QColor(0, 255, 0));
    }
};

QTEST_MAIN(TestFormatState)
#include "tst_formatstate.moc"
