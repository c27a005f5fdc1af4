// SPDX-License-Identifier: GPL-3.0-or-later
#include "export/rtftohtml.h"

#include <QTest>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>

namespace {

// Expected font switch for the default font set in build(): Trebuchet MS at HTML size 2 and 9pt in
// black, opening with a closing </font> even at the start of the first paragraph.
const QString F9 = QStringLiteral(
    "</font><font face=\"Trebuchet MS\" size=2 style=\"font-size:9pt\" color=#000000>");

// Each letter turns on one property (b bold, i italic, u underline, s strike-out, r red) and
// letter order has no effect; an empty string gives a format with nothing set, used to end earlier
// runs.
QTextCharFormat fmt(const char *flags)
{
    QTextCharFormat f;
    const QByteArray s(flags);
    if (s.contains('b'))
        f.setFontWeight(QFont::Bold);
    if (s.contains('i'))
        f.setFontItalic(true);
    if (s.contains('u'))
        f.setFontUnderline(true);
    if (s.contains('s'))
        f.setFontStrikeOut(true);
    if (s.contains('r'))
        f.setForeground(QColor(255, 0, 0));
    return f;
}

// Turns the cursor's current block into a disc-bulleted list.
void bullet(QTextCursor &c)
{
    QTextListFormat lf;
    lf.setStyle(QTextListFormat::ListDisc);
    c.createList(lf);
}

QTextBlockFormat aligned(Qt::Alignment a)
{
    QTextBlockFormat b;
    b.setAlignment(a);
    return b;
}

} // namespace

class TestRtfToHtml : public QObject
{
    Q_OBJECT

private:
    // Builds the small document of one table row.
    void build(const QString &name, QTextDocument &doc)
    {
        // This default font is what F9 expects for text without a font of its own.
        doc.setDefaultFont(QFont(QStringLiteral("Trebuchet MS"), 9));
        QTextCursor c(&doc);
        const auto plain = fmt("");
        // Nothing is inserted, so the document keeps its single empty block.
        if (name == "empty") {
        } else if (name == "empty centred") {
            c.setBlockFormat(aligned(Qt::AlignHCenter));
        } else if (name == "less than and ampersand") {
            c.insertText(QStringLiteral("a<b&c>d"));
        } else if (name == "two paragraphs") {
            c.insertText(QStringLiteral("one"));
            c.insertBlock();
            c.insertText(QStringLiteral("two"));
        } else if (name == "space runs") {
            // Runs of one, two, seven and eight spaces.
            c.insertText(QStringLiteral("a b  c       d        e"));
        } else if (name == "bold then plain") {
            c.insertText(QStringLiteral("bold"), fmt("b"));
            c.insertText(QStringLiteral(" plain"), plain);
        } else if (name == "bold italic end together") {
            c.insertText(QStringLiteral("xy"), fmt("bi"));
            c.insertText(QStringLiteral("z"), plain);
        } else if (name == "tag order") {
            // The flags come in the order u, s, b, i, yet the expected tags open as u, b, i, s.
            c.insertText(QStringLiteral("x"), fmt("usbi"));
        } else if (name == "colour alone") {
            c.insertText(QStringLiteral("a"), plain);
            c.insertText(QStringLiteral("b"), fmt("r"));
        } else if (name == "bullet then plain") {
            bullet(c);
            c.insertText(QStringLiteral("item"));
            // A default block format takes the new block out of the list, while the plain
            // insertBlock() in "two bullets" keeps the second block in it.
            c.insertBlock(QTextBlockFormat());
            c.insertText(QStringLiteral("text"));
        } else if (name == "two bullets") {
            bullet(c);
            c.insertText(QStringLiteral("a"));
            c.insertBlock();
            c.insertText(QStringLiteral("b"));
        } else if (name == "alignment change") {
            c.insertText(QStringLiteral("one"));
            c.insertBlock(aligned(Qt::AlignHCenter));
            c.insertText(QStringLiteral("two"));
            c.insertBlock(aligned(Qt::AlignRight));
            c.insertText(QStringLiteral("three"));
        } else if (name == "empty paragraphs") {
            c.insertText(QStringLiteral("a"));
            c.insertBlock();
            // Two insertBlock calls in a row leave an empty paragraph between a and b, and the
            // last call leaves another empty paragraph at the end.
            c.insertBlock();
            c.insertText(QStringLiteral("b"));
            c.insertBlock();
        } else if (name == "font and size") {
            QTextCharFormat f;
            f.setFontFamilies({QStringLiteral("Courier New")});
            f.setFontPointSize(10.5);
            f.setForeground(QColor(0x12, 0x34, 0x56));
            c.insertText(QStringLiteral("x"), f);
            // Family and colour stay the same and only the size changes, yet the second run still
            // gets its own font tag.
            f.setFontPointSize(64);
            c.insertText(QStringLiteral("y"), f);
        }
    }

private slots:
    // Row names must match the branches in build(), since convert() builds from the data tag. Each
    // paragraph ends in <br> and a CRLF, with one more CRLF between paragraphs; a document without
    // text stops right after the font tag.
    void convert_data()
    {
        QTest::addColumn<QString>("html");
        QTest::newRow("empty") << "<p align=left>" + F9;
        QTest::newRow("empty centred") << "<p align=center>" + F9;
        QTest::newRow("less than and ampersand")
            << "<p align=left>" + F9 + "a&lt;b&amp;c&gt;d<br>\r\n";
        QTest::newRow("two paragraphs") << "<p align=left>" + F9 + "one<br>\r\n\r\ntwo<br>\r\n";
        // A single space stays a space; the two- and eight-space runs become only &nbsp;, while
        // the seven-space run ends in a plain space.
        QTest::newRow("space runs")
            << "<p align=left>" + F9
                   + "a b&nbsp;&nbsp;c&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;&nbsp; "
                     "d&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;e<br>\r\n";
        QTest::newRow("bold then plain")
            << "<p align=left><b>" + F9 + "bold</b> plain<br>\r\n";
        // Closing tags come in the same order as the opening ones, not reversed.
        QTest::newRow("bold italic end together")
            << "<p align=left><b><i>" + F9 + "xy</b></i>z<br>\r\n";
        QTest::newRow("tag order") << "<p align=left><u><b><i><s>" + F9 + "x<br>\r\n";
        // A colour change alone gives a new font tag and no style tags.
        QTest::newRow("colour alone")
            << "<p align=left>" + F9
                   + "a</font><font face=\"Trebuchet MS\" size=2 style=\"font-size:9pt\" "
                     "color=#FF0000>b<br>\r\n";
        // Each list item opens a span with the bullet character and a non-breaking space, placed
        // before the font switch on the first item.
        QTest::newRow("bullet then plain")
            << "<p align=left><span>&#8226;&nbsp;" + F9 + "item</span><br>\r\n\r\ntext<br>\r\n";
        QTest::newRow("two bullets")
            << "<p align=left><span>&#8226;&nbsp;" + F9
                   + "a</span><br>\r\n\r\n<span>&#8226;&nbsp;b</span><br>\r\n";
        // A new <p align=...> is written only where the alignment changes.
        QTest::newRow("alignment change")
            << "<p align=left>" + F9
                   + "one<br>\r\n\r\n<p align=center>two<br>\r\n\r\n<p align=right>three<br>\r\n";
        QTest::newRow("empty paragraphs")
            << "<p align=left>" + F9 + "a<br>\r\n\r\n<br>\r\n\r\nb<br>\r\n\r\n<br>\r\n";
        // 10.5pt maps to HTML size 2 and 64pt to 14, matching the htmlFontSize table.
        QTest::newRow("font and size")
            << "<p align=left></font><font face=\"Courier New\" size=2 "
               "style=\"font-size:10.5pt\" color=#123456>x</font><font face=\"Courier New\" "
               "size=14 style=\"font-size:64pt\" color=#123456>y<br>\r\n";
    }
    void convert()
    {
        QFETCH(QString, html);
        QTextDocument doc;
        build(QString::fromLatin1(QTest::currentDataTag()), doc);
        QCOMPARE(RtfToHtml::convert(&doc), html);
    }

    // A note without text keeps the font and size its RTF sets, also without a paragraph mark.
    void emptyNoteNamesItsFont()
    {
        // RTF \fs counts half points, so \fs20 is 10pt; the first input has no \par and the second
        // ends in one, and both must give the same opening tags.
        const QString html = QStringLiteral(
            "<p align=left></font><font face=\"Courier New\" size=2 style=\"font-size:10pt\" color=#000000>");
        QCOMPARE(RtfToHtml::convertRtf("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fmodern Courier New;}}\r\n"
                                       "\\viewkind4\\uc1\\pard\\f0\\fs20 }"),
                 html);
        QCOMPARE(RtfToHtml::convertRtf("{\\rtf1{\\fonttbl{\\f0 Courier New;}}\\pard\\f0\\fs20\\par}"), html);
    }

    void htmlFontSize_data()
    {
        QTest::addColumn<double>("points");
        QTest::addColumn<int>("size");
        const QList<std::pair<double, int>> table = {
            {8, 2},  {9, 2},  {10, 2}, {11, 2}, {12, 3}, {14, 3}, {16, 4}, {18, 4},
            {20, 4}, {22, 5}, {24, 5}, {28, 6}, {32, 7}, {36, 8}, {64, 14},
            {11.25, 2}, {15.75, 4}, // halves round to even
        };
        // Each row is named after its point size through %g.
        for (const auto &[p, s] : table)
            QTest::addRow("%g pt", p) << p << s;
    }
    void htmlFontSize()
    {
        QFETCH(double, points);
        QFETCH(int, size);
        QCOMPARE(RtfToHtml::htmlFontSize(points), size);
    }

    void pointSizeText()
    {
        QCOMPARE(RtfToHtml::pointSizeText(9), QStringLiteral("9"));
        QCOMPARE(RtfToHtml::pointSizeText(10.5), QStringLiteral("10.5"));
        // A size of zero is written as 1.
        QCOMPARE(RtfToHtml::pointSizeText(0), QStringLiteral("1"));
    }
};

QTEST_MAIN(TestRtfToHtml)
#include "tst_rtftohtml.moc"
