// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/rtfreader.h"

#include "rtftestutil.h"

#include <QTest>
#include <QTextCursor>
#include <QTextDocument>

using namespace RtfTest;

namespace {

// "character properties|paragraph properties" of the character at `pos`.
QString describeAt(const QTextDocument &doc, int pos)
{
    // QTextCursor only takes a non-const document, so the const is cast away; the cursor only
    // reads formats and changes nothing.
    QTextCursor c(const_cast<QTextDocument *>(&doc));
    // A cursor's charFormat() is the format of the character just before its position, so the
    // cursor is placed at pos + 1 to report the character at pos; for pos 0 it sits at 1.
    c.setPosition(pos + 1);
    // Expected strings in the tests have the form "character|paragraph", and rows with nothing
    // after the bar expect no paragraph properties to be reported.
    return describeChar(c.charFormat()) + QLatin1Char('|') + describeBlock(c.block());
}

} // namespace

// Qt Test runs each private slot as a test, and a slot ending in _data fills the rows for the slot
// of the same name, which reads them with QFETCH.
class TstRtfReader : public QObject
{
    Q_OBJECT
private slots:
    void fixtures_data();
    void fixtures();
    void inlineRtf_data();
    void inlineRtf();
    void deepNesting_data();
    void deepNesting();
    void insertAtCursor();
    void looksLikeRtf();
};

// What other writers produce: each row finds `needle` in the document read from `file` and
// compares the properties of its first character, and with `paragraph` set, that the needle
// is a whole paragraph.
void TstRtfReader::fixtures_data()
{
    // The columns must be added in the same order as the values are streamed into each newRow
    // below.
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("needle");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<bool>("paragraph");

    const QString lo = QStringLiteral("libreoffice.rtf");
    QTest::newRow("lo plain") << lo << "Plain" << "font=DejaVu Serif pt=12|" << false;
    QTest::newRow("lo bold") << lo << "bold" << "font=DejaVu Serif pt=12 b|" << false;
    QTest::newRow("lo italic") << lo << "italic" << "font=DejaVu Serif pt=12 i|" << false;
    QTest::newRow("lo underline") << lo << "underline" << "font=DejaVu Serif pt=12 u|" << false;
    QTest::newRow("lo strike") << lo << "strike" << "font=DejaVu Serif pt=12 s|" << false;
    // "red" sits in a centred paragraph with its own font and size, so both halves of the
    // description differ from the plain rows.
    QTest::newRow("lo red centred 10.5")
        << lo << "red" << "font=DejaVu Sans pt=10.5 color=#ff0000|center" << false;
    QTest::newRow("lo blue") << lo << "blue" << "font=DejaVu Sans pt=10.5 color=#0000ff|center"
                             << false;
    // With paragraph true, the whole block text must equal the needle, so nothing else may share
    // that paragraph.
    QTest::newRow("lo right") << lo << "Right aligned" << "font=Liberation Serif pt=12|right"
                              << true;
    QTest::newRow("lo hanging indent")
        << lo << "Indented paragraph with hanging indent"
        << "font=Liberation Serif pt=12|li=96 fi=-48" << true;
    // A negative fi with a positive li is a hanging indent, and bullet1 marks the paragraph as a
    // bulleted item.
    QTest::newRow("lo bullet") << lo << "First bullet"
                               << "font=Liberation Serif pt=12|li=47.2667 fi=-18.8667 bullet1"
                               << true;
    // Here the needle includes the list number and tab, so the number is kept as paragraph text,
    // and the description carries no bullet marker.
    QTest::newRow("lo numbered keeps its number")
        << lo << "1.\tNumbered one" << "font=Liberation Serif pt=12|li=47.2667 fi=-18.8667"
        << true;
    QTest::newRow("lo unicode")
        << lo
        << QString::fromUtf8("Umlaut Grüße, dash — “quoted”, Greek αβγ, Cyrillic Жук, "
                             "Japanese 日本語, Chinese 中文, Korean 한국어, emoji 😀.")
        << "font=Liberation Serif pt=12|" << true;
    // The cells of one table row end up as one paragraph with a tab between them.
    QTest::newRow("lo table row") << lo << "A2\tB2" << "font=Liberation Serif pt=12|" << true;

    const QString abi = QStringLiteral("abiword.rtf");
    QTest::newRow("abi bold") << abi << "bold" << "font=DejaVu Serif pt=12 b|" << false;
    QTest::newRow("abi italic") << abi << "italic" << "font=DejaVu Serif pt=12 i|" << false;
    QTest::newRow("abi underline") << abi << "underline" << "font=DejaVu Serif pt=12 u|"
                                   << false;
    QTest::newRow("abi strike") << abi << "strike" << "font=DejaVu Serif pt=12 s|" << false;
    QTest::newRow("abi red") << abi << "red" << "font=DejaVu Sans pt=10.5 color=#ff0000|center"
                             << false;
    QTest::newRow("abi right") << abi << "Right aligned" << "font=DejaVu Sans pt=10.5|right"
                               << true;
    QTest::newRow("abi bullet") << abi << "Second bullet"
                                << "font=Liberation Serif pt=12|li=48 fi=-28.7333 bullet1"
                                << true;
    QTest::newRow("abi numbered") << abi << "Numbered one"
                                  << "font=Liberation Serif pt=12|li=48 fi=-28.7333" << true;
    QTest::newRow("abi unicode") << abi << QString::fromUtf8("Japanese 日本語, Chinese 中文")
                                 << "font=Liberation Serif pt=12|" << false;
    QTest::newRow("abi table") << abi << "A1\tB1" << "font=Liberation Serif pt=12|" << true;
    QTest::newRow("abi link text (starred field result)")
        << QStringLiteral("abiword-link.rtf") << "See the example site for more."
        << "font=Liberation Serif pt=12|" << true;

    const QString pandoc = QStringLiteral("pandoc.rtf");
    QTest::newRow("pandoc bold") << pandoc << "bold" << "font=Helvetica pt=12 b|" << false;
    QTest::newRow("pandoc italic") << pandoc << "italic" << "font=Helvetica pt=12 i|" << false;
    QTest::newRow("pandoc strike") << pandoc << "strike" << "font=Helvetica pt=12 s|" << false;
    QTest::newRow("pandoc code font") << pandoc << "code" << "font=Courier pt=12|" << false;
    // The bullet arrives as literal text, so it belongs to the needle and the paragraph gets no
    // bullet marker.
    QTest::newRow("pandoc bullet as text")
        << pandoc << QString::fromUtf8("•\tFirst bullet") << "font=Helvetica pt=12|li=24 fi=-24"
        << true;
    QTest::newRow("pandoc field result")
        << pandoc << "link" << "font=Helvetica pt=12 u|" << false;
    // The needle holds the braces and the single backslash as literal characters, so the RTF
    // escapes must have been decoded.
    QTest::newRow("pandoc escapes")
        << pandoc << "A link here. Braces {x} and back\\slash." << "font=Helvetica pt=12|"
        << true;
    QTest::newRow("pandoc cells in order") << pandoc << "b1" << "font=Helvetica pt=12|" << true;

    const QString re = QStringLiteral("richedit.rtf");
    // Indents in these descriptions equal twips divided by 15: 150 twips gives li=10, as \li720
    // gives 48 and \fi-360 gives -24 in the inline rows.
    QTest::newRow("re indent 150 twips") << re << "Plain" << "font=Trebuchet MS pt=9|li=10"
                                         << false;
    // A colour set explicitly is reported even when it is black, while text with no colour of its
    // own omits color= entirely.
    QTest::newRow("re explicit black")
        << re << "black" << "font=Trebuchet MS pt=9 color=#000000|li=10" << false;
    QTest::newRow("re no colour of its own") << re << "auto" << "font=Trebuchet MS pt=9|li=10"
                                             << false;
    QTest::newRow("re bullet") << re << "second bullet"
                               << "font=Trebuchet MS pt=10.5|li=48 fi=-24 bullet1" << true;
    QTest::newRow("re cp1250") << re << QString::fromUtf8("Šč") << "font=Arial CE pt=10.5|li=10 ri=20"
                               << false;
    QTest::newRow("re cp1251") << re << QString::fromUtf8("Жук") << "font=Arial Cyr pt=10.5|li=10 ri=20"
                               << false;
    // The tab stays a tab, and the line break inside the paragraph arrives as U+2028 rather than a
    // new paragraph.
    QTest::newRow("re unicode, tab and line")
        << re << QString::fromUtf8("ä€😀 tab\tend\u2028next")
        << "font=Trebuchet MS pt=10.5|li=10 ri=20" << false;
}

void TstRtfReader::fixtures()
{
    QFETCH(QString, file);
    QFETCH(QString, needle);
    QFETCH(QString, expected);
    QFETCH(bool, paragraph);

    // An empty result fails the row and prints the file name.
    const QByteArray rtf = fixture(file);
    QVERIFY2(!rtf.isEmpty(), qPrintable(file));
    QTextDocument doc;
    RtfReader::read(rtf, &doc);
    // The search starts at position 0 and returns only the first case-sensitive match, so the
    // needle must first occur where the row means it.
    const QTextCursor found = doc.find(needle, 0, QTextDocument::FindCaseSensitively);
    // On failure, the message lists the paragraphs that were read, so the actual text can be
    // compared by eye.
    QVERIFY2(!found.isNull(), qPrintable(QStringLiteral("not found in:\n") + paragraphs(doc)));
    // selectionStart() is the first character of the match, which is what describeAt inspects.
    QCOMPARE(describeAt(doc, found.selectionStart()), expected);
    if (paragraph)
        QCOMPARE(found.block().text(), needle);
}

// Hand-made RTF for single features and for damaged input: the paragraphs read, and the
// properties of the first character.
void TstRtfReader::inlineRtf_data()
{
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("first"); // "" skips the format check

    // first defaults to an empty string, which skips the format check.
    auto row = [](const char *name, const QByteArray &rtf, const QString &text,
                  const QString &first = QString()) {
        QTest::newRow(name) << rtf << text << first;
    };
    // damaged input never loses what could be read
    row("truncated", "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0 Hello \\b wor", "Hello wor");
    row("missing final brace", "{\\rtf1 a\\par b", "a\nb");
    // The first unmatched closing brace ends the document, so " b" is dropped.
    row("extra closing brace ends it", "{\\rtf1 a}} b}", "a");
    // Groups that never close still yield their text; "a" and "b" join into one paragraph.
    row("unclosed groups", "{\\rtf1 {a{b\\par c", "ab\nc");
    row("lone backslash at end", "{\\rtf1 a\\", "a");
    row("hex without digits", "{\\rtf1 a\\'", "a");
    // Input without an RTF header is read as plain text.
    row("not rtf at all", "plain words", "plain words");
    row("empty", "", "");
    // \bin3 consumes the three raw bytes after its delimiter space, "{}}", so those braces do not
    // count as group structure, and "b" follows "a".
    row("bin skips raw bytes", "{\\rtf1 a\\bin3 {}}b}", "ab");
    // A count larger than the input skips everything after it but keeps "a".
    row("bin past the end", "{\\rtf1 a\\bin99999 xyz", "a");
    // A negative count skips nothing, so "b" is read normally.
    row("bin negative", "{\\rtf1 a\\bin-5 b}", "ab");
    // Inside a picture, the four raw bytes "{{{{" are skipped, so the next "}" closes the picture
    // group and "b" is ordinary text again.
    row("bin inside a picture", "{\\rtf1 a{\\pict\\pngblip\\bin4 {{{{}b}", "ab");
    // Values far beyond any sensible range are clamped to finite limits instead of overflowing.
    row("huge numbers clamp", "{\\rtf1\\fs99999999999\\li-99999999999 x}", "x",
        "pt=1638|li=-2112");
    // A negative size is rejected, and the default of 12 pt stays in force.
    row("negative font size", "{\\rtf1\\fs-4 x}", "x", "pt=12|");
    // destinations
    row("unknown starred destination", "{\\rtf1 a{\\*\\foo hidden {nested} text}b}", "ab");
    row("skipped parts", "{\\rtf1{\\info{\\title T}}{\\stylesheet{\\s0 Normal;}}{\\header H}a"
                         "{\\footnote F}{\\*\\atnid X}{\\annotation C}{\\object{\\objdata 01}}b}",
        "ab");
    row("field result kept", "{\\rtf1 {\\field{\\*\\fldinst HYPERLINK \"x\"}{\\fldrslt link}} end}",
        "link end");
    // The field instruction is dropped even without \*, and only the result text is kept.
    row("field instruction without star", "{\\rtf1 {\\field{\\fldinst PAGE}{\\fldrslt 7}}}", "7");
    row("hidden text", "{\\rtf1 a{\\v hidden}b}", "ab");
    row("unicode pair", "{\\rtf1 {\\upr{ansi}{\\*\\ud{\\u1046 ?uni}}}}",
        QString::fromUtf8("Жuni"));
    // characters
    row("special words",
        "{\\rtf1 \\emdash\\endash\\bullet\\lquote\\rquote\\ldblquote\\rdblquote\\~\\-\\_\\tab x"
        "\\line y}",
        QString::fromUtf8("—–•‘’“”\u00A0\u00AD\u2011\tx\u2028y"));
    // Escaped backslash and braces become literal characters.
    row("escapes", "{\\rtf1 \\\\\\{\\}}", "\\{}");
    // A hex escape for a control character keeps that character rather than dropping it.
    row("control character kept", "{\\rtf1 a\\'1fb}", QStringLiteral("a\x1f" "b"));
    // A backslash directly before CR LF acts as \par.
    row("backslash line end is a paragraph", "{\\rtf1 a\\\r\nb}", "a\nb");
    // A trailing \par adds no empty paragraph, but a second one leaves an empty last line.
    row("final paragraph mark", "{\\rtf1 a\\par}", "a");
    row("empty last paragraph", "{\\rtf1 a\\par\\par}", "a\n");
    row("page break", "{\\rtf1 a\\page b}", "a\nb");
    // \uN
    row("uc2 skips two", "{\\rtf1\\uc2 \\u1046 ab c}", QString::fromUtf8("Ж c"));
    row("uc0 skips none", "{\\rtf1\\uc0 \\u1046 x}", QString::fromUtf8("Жx"));
    row("fallback hex skipped", "{\\rtf1 \\u8364\\'80x}", QString::fromUtf8("€x"));
    // -3913 + 65536 = 61623, which is 0xF0B7.
    row("negative is plus 65536", "{\\rtf1 \\u-3913?}", QString(QChar(0xF0B7)));
    // A high and a low surrogate in a row combine into one code point.
    row("unsigned surrogates", "{\\rtf1 \\u55357?\\u56832?}", QString::fromUtf8("😀"));
    // -10179 + 65536 = 55357 and -8704 + 65536 = 56832, the same pair as the unsigned row.
    row("negative surrogates", "{\\rtf1 \\u-10179?\\u-8704?}", QString::fromUtf8("😀"));
    row("pair split by uc", "{\\rtf1 \\uc0 \\u55357\\uc1 \\u56832\\'3f.}",
        QString::fromUtf8("😀."));
    // An unpaired surrogate becomes U+FFFD instead of being dropped.
    row("lone high surrogate", "{\\rtf1 \\u55357?x}", QStringLiteral("\uFFFDx"));
    row("lone low surrogate", "{\\rtf1 \\u56832?x}", QStringLiteral("\uFFFDx"));
    row("high surrogate at the end", "{\\rtf1 x\\u55357?}", QStringLiteral("x\uFFFD"));
    row("out of range", "{\\rtf1 \\u99999999999?x}", QStringLiteral("\uFFFDx"));
    // code pages
    row("cp1250", "{\\rtf1\\ansi\\ansicpg1250 \\'8a\\'e8}", QString::fromUtf8("Šč"));
    row("cp1251", "{\\rtf1\\ansi\\ansicpg1251 \\'c6\\'f3\\'ea}", QString::fromUtf8("Жук"));
    row("cp1253", "{\\rtf1\\ansi\\ansicpg1253 \\'c1\\'e2}", QString::fromUtf8("Αβ"));
    row("cp932", "{\\rtf1\\ansi\\ansicpg932 \\'93\\'fa\\'96\\'7b}", QString::fromUtf8("日本"));
    // The trail byte may be a literal character following the escaped lead byte.
    row("cp932 literal trail byte", "{\\rtf1\\ansi\\ansicpg932 \\'83A}", QString::fromUtf8("ア"));
    // A lead byte with no trail byte at the end of the input becomes U+FFFD.
    row("cp932 lead byte at the end", "{\\rtf1\\ansi\\ansicpg932 a\\'93}",
        QStringLiteral("a\uFFFD"));
    row("cp936", "{\\rtf1\\ansi\\ansicpg936 \\'c4\\'e3\\'ba\\'c3}", QString::fromUtf8("你好"));
    row("cp949", "{\\rtf1\\ansi\\ansicpg949 \\'c7\\'d1}", QString::fromUtf8("한"));
    row("cp950", "{\\rtf1\\ansi\\ansicpg950 \\'a4\\'a4}", QString::fromUtf8("中"));
    // Each font's \fcharset decides how its hex escapes are decoded, and \f0 has none, so it uses
    // the document default.
    row("font character sets",
        "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}{\\f1\\fcharset204 Arial Cyr;}"
        "{\\f2\\fcharset128 MS Mincho;}{\\f3\\fcharset161 Greek;}}\\f1\\'c6\\f2\\'93\\'fa\\f3"
        "\\'c1\\f0\\'e4}",
        QString::fromUtf8("Ж日Αä"), "font=Arial Cyr pt=12|");
    // formatting
    row("half points", "{\\rtf1\\fs21 x}", "x", "pt=10.5|");
    row("ulnone ends underline", "{\\rtf1\\ul\\ulnone x}", "x", "pt=12|");
    row("plain resets", "{\\rtf1\\b\\i\\strike\\plain x}", "x", "pt=12|");
    // Justified alignment is not reported, and \ri300 gives ri=20 by the same divide-by-15 rule.
    row("justified shows as left", "{\\rtf1\\qj\\ri300 x}", "x", "pt=12|ri=20");
    // Index 0 means no colour of its own even when the table defines black after it.
    row("no colour of its own", "{\\rtf1{\\colortbl;\\red0\\green0\\blue0;}\\cf0 x}", "x",
        "pt=12|");
    row("explicit black", "{\\rtf1{\\colortbl;\\red0\\green0\\blue0;}\\cf1 x}", "x",
        "pt=12 color=#000000|");
    // An index past the end of the colour table is ignored, and the text keeps no colour.
    row("colour index out of range", "{\\rtf1{\\colortbl;\\red9\\green9\\blue9;}\\cf7 x}", "x",
        "pt=12|");
    // The \pntext prefix is dropped, and the paragraph is marked as a bullet with its indents
    // converted to 48 and -24.
    row("pn bullet", "{\\rtf1\\pard{\\pntext\\'b7\\tab}{\\*\\pn\\pnlvlblt{\\pntxtb\\'b7}}"
                     "\\fi-360\\li720 item\\par}",
        "item", "pt=12|li=48 fi=-24 bullet1");
    // A bullet from \listtext still applies even though \pard comes after it.
    row("listtext bullet before pard", "{\\rtf1{\\listtext \\bullet\\tab}\\pard\\ls1 item\\par}",
        "item", "pt=12|bullet1");
    // Number text from \listtext stays in the paragraph, and no bullet marker is added.
    row("listtext number kept", "{\\rtf1{\\listtext 1.\\tab}\\ls1 item\\par}", "1.\titem",
        "pt=12|");
    // \cell becomes a tab and \row ends the paragraph, so the text after the table starts a new
    // line.
    row("table cells", "{\\rtf1 \\trowd\\cellx1000\\cellx2000\\pard\\intbl A\\cell B\\cell\\row"
                       "\\pard after\\par}",
        "A\tB\nafter");
}

void TstRtfReader::inlineRtf()
{
    QFETCH(QByteArray, rtf);
    QFETCH(QString, text);
    QFETCH(QString, first);

    QTextDocument doc;
    RtfReader::read(rtf, &doc);
    // The expected text separates paragraphs with newlines.
    QCOMPARE(paragraphs(doc), text);
    if (!first.isEmpty())
        QCOMPARE(describeAt(doc, 0), first);
}

void TstRtfReader::deepNesting_data()
{
    // closed chooses whether all the groups are balanced or the input simply ends inside them.
    QTest::addColumn<bool>("closed");
    QTest::newRow("balanced") << true;
    QTest::newRow("never closed") << false;
}

// 100,000 nested groups neither overflow the stack nor lose the text inside.
void TstRtfReader::deepNesting()
{
    QFETCH(bool, closed);
    const int depth = 100000;
    QByteArray rtf = "{\\rtf1 a";
    // Bold is switched on only in the innermost group.
    rtf += QByteArray(depth, '{') + "\\b x";
    // " y" comes after every group has closed, so it lies outside the bold scope.
    if (closed)
        rtf += QByteArray(depth, '}') + " y}";
    QTextDocument doc;
    RtfReader::read(rtf, &doc);
    // Without the closing braces, the text stops after "x", but that "x" is still kept.
    QCOMPARE(doc.toPlainText(), closed ? QStringLiteral("ax y") : QStringLiteral("ax"));
}

// Pasting: the first paragraph joins the text before the cursor, the last one the text
// behind it, which keeps its own paragraph format; the selection is replaced.
void TstRtfReader::insertAtCursor()
{
    QTextDocument doc;
    QTextCursor c(&doc);
    QTextBlockFormat centred;
    centred.setAlignment(Qt::AlignHCenter);
    c.insertText(QStringLiteral("Hello wide World"));
    c.setBlockFormat(centred);
    // Positions 6 to 11 select "wide ", which the insertion replaces.
    c.setPosition(6);
    c.setPosition(11, QTextCursor::KeepAnchor); // "wide "
    // The pasted text has three paragraphs: a bold right-aligned one, a plain one, and a last one
    // with bold switched off.
    RtfReader::insert("{\\rtf1\\pard\\qr\\b one\\par\\pard two\\par\\b0 three }", c);

    // "one" continues "Hello ", and "World" continues "three ", so the original paragraph is split
    // around the pasted middle.
    QCOMPARE(paragraphs(doc), QStringLiteral("Hello one\ntwo\nthree World"));
    // Position 6 is the "o" of "one": the first paragraph takes its right alignment from the
    // pasted \qr, not from the original centred block.
    QCOMPARE(describeAt(doc, 6), QStringLiteral("pt=12 b|right"));
    // The last pasted paragraph keeps the centred format of the block that held "World", and \b0
    // has cleared bold.
    QCOMPARE(describeAt(doc, doc.find(QStringLiteral("three")).selectionStart()),
             QStringLiteral("pt=12|center"));
    // The cursor ends right after the inserted text, just before "World".
    QCOMPARE(c.position(), doc.find(QStringLiteral("three ")).selectionEnd());
}

void TstRtfReader::looksLikeRtf()
{
    // The header may follow leading whitespace and line breaks.
    QVERIFY(RtfReader::looksLikeRtf("{\\rtf1\\ansi x}"));
    QVERIFY(RtfReader::looksLikeRtf(" \r\n{\\rtf"));
    // A header cut short before "rtf" is rejected.
    QVERIFY(!RtfReader::looksLikeRtf("{\\rt"));
    // The header must be at the start, apart from whitespace, not just somewhere in the text.
    QVERIFY(!RtfReader::looksLikeRtf("hello {\\rtf1}"));
}

// QTEST_MAIN provides main(), and the moc include is needed because the Q_OBJECT class is declared
// in this .cpp file.
QTEST_MAIN(TstRtfReader)
#include "tst_rtfreader.moc"
