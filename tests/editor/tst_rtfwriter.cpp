// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/rtfwriter.h"

#include "editor/rtfreader.h"
#include "rtftestutil.h"

#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>

using namespace RtfTest;

namespace {

// A note as the editor makes one: default font Trebuchet MS 9 pt, formats set through a
// cursor, bullets from QTextCursor::createList (one list level of 40 px).
void buildNote(QTextDocument &doc)
{
    doc.setDefaultFont(QFont(QStringLiteral("Trebuchet MS"), 9));
    QTextCursor c(&doc);
    QTextBlockFormat indented;
    indented.setLeftMargin(10); // 150 twips
    c.setBlockFormat(indented);
    c.insertText(QStringLiteral("Hi {x} \\ "));
    QTextCharFormat bold;
    bold.setFontWeight(QFont::Bold);
    c.insertText(QString::fromUtf8("Grüße"), bold);
    c.insertText(QString::fromUtf8(" €Ж😀\t1"), QTextCharFormat());
    QTextBlockFormat centred;
    centred.setAlignment(Qt::AlignHCenter);
    c.insertBlock(centred, QTextCharFormat());
    QTextCharFormat red;
    red.setForeground(QColor(255, 0, 0));
    c.insertText(QStringLiteral("red"), red);
    QTextCharFormat black;
    black.setForeground(QColor(0, 0, 0));
    c.insertText(QStringLiteral(" black"), black);
    c.insertText(QStringLiteral(" auto"), QTextCharFormat());
    c.insertBlock(QTextBlockFormat(), QTextCharFormat());
    c.createList(QTextListFormat::ListDisc);
    c.insertText(QStringLiteral("one"));
    c.insertBlock();
    c.insertText(QStringLiteral("two"));
    QTextCharFormat size;
    size.setFontPointSize(10.5);
    c.insertBlock(QTextBlockFormat(), size);
}

QTextDocument *makeDocument(const QString &source, QObject *parent)
{
    auto *doc = new QTextDocument(parent);
    const QString kind = source.section(QLatin1Char(':'), 0, 0);
    const QString body = source.section(QLatin1Char(':'), 1);
    if (kind == QLatin1String("rtf"))
        RtfReader::read(fixture(body), doc);
    else if (kind == QLatin1String("html"))
        doc->setHtml(body);
    else if (kind == QLatin1String("text"))
        doc->setPlainText(body);
    else
        buildNote(*doc);
    return doc;
}

} // namespace

class TstRtfWriter : public QObject
{
    Q_OBJECT
private slots:
    void richEditStyle();
    void roundTrip_data();
    void roundTrip();
    void selection();
    void libreOfficeReadsIt();
};

// The exact bytes of a small note: the header, "\par" at the start of a line after CR LF,
// cp1252 as \'hh and the rest as \uN?, bullets as \pntext/\pn.
void TstRtfWriter::richEditStyle()
{
    QTextDocument doc;
    buildNote(doc);
    const QByteArray expected =
        "{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1033{\\fonttbl{\\f0\\fnil\\fcharset0 "
        "Trebuchet MS;}{\\f1\\fnil\\fcharset2 Symbol;}}\r\n"
        "{\\colortbl ;\\red255\\green0\\blue0;\\red0\\green0\\blue0;}\r\n"
        "\\viewkind4\\uc1\\pard\\li150\\f0\\fs18 Hi \\{x\\} \\\\ \\b Gr\\'fc\\'dfe\\b0  \\'80"
        "\\u1046?\\u-10179?\\u-8704?\\tab 1\r\n"
        "\\par\\pard\\qc\\cf1 red\\cf2  black\\cf0  auto\r\n"
        "\\par\\pard{\\pntext\\f1\\'B7\\tab}{\\*\\pn\\pnlvlblt\\pnf1\\pnindent0{\\pntxtb\\'B7}}"
        "one\r\n"
        "\\par{\\pntext\\f1\\'B7\\tab}two\r\n"
        "\\par\\pard\\fs21\r\n"
        "\\par\r\n}\r\n";
    QCOMPARE(RtfWriter::write(&doc), expected);

    // The bullets come back as the editor made them: a ListDisc list of one level.
    QTextDocument back;
    RtfReader::read(expected, &back);
    QCOMPARE(describeBlock(back.findBlockByNumber(2)), QStringLiteral("bullet1"));
}

void TstRtfWriter::roundTrip_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<bool>("sameDocument");

    QTest::newRow("note") << "note:" << true;
    for (const char *file :
         {"libreoffice.rtf", "abiword.rtf", "abiword-link.rtf", "pandoc.rtf", "richedit.rtf"})
        QTest::newRow(file) << QStringLiteral("rtf:") + QLatin1String(file) << true;
    QTest::newRow("html formats")
        << "html:<p style='margin-left:20px; text-indent:-10px'>a<b>b</b><i>i</i><u>u</u>"
           "<s>s</s></p><p align=right>r</p><p align=justify style='margin-right:4px'>j</p>"
        << true;
    QTest::newRow("html nested bullets")
        << "html:<ul><li>one</li><li>two<ul><li>nested</li></ul></li></ul><p>after</p>"
        << true;
    QTest::newRow("html fonts and empty paragraph")
        << "html:<p><span style='font-family:Courier; font-size:10.5pt; color:#123456'>x"
           "</span>&nbsp;y&shy;z<br>w</p><p></p><p>last</p>"
        << true;
    QTest::newRow("html numbered list") << "html:<ol><li>x</li><li>y</li></ol>" << false;
    QTest::newRow("html table") << "html:<table><tr><td>a</td><td>b</td></tr></table><p>c</p>"
                                << false;
    QTest::newRow("characters")
        << QString::fromUtf8("text:a\x1f" "b\n\tc {}\\ \u00A0é€ŽЖ日😀\u2011")
        << true;
    QTest::newRow("out of range sizes and indents")
        << "html:<p style='margin-left:99999px; margin-right:-99999px; font-size:0.1pt'>a</p>"
           "<p style='text-indent:-99999px; font-size:99999pt'>b</p>"
        << false;
    QTest::newRow("empty") << "text:" << true;
    QTest::newRow("only empty paragraphs") << "text:\n\n" << true;
}

// Writing, reading and writing again gives the same bytes; the document read back is the
// one written (numbered lists and tables come back as text, so only their bytes count).
void TstRtfWriter::roundTrip()
{
    QFETCH(QString, source);
    QFETCH(bool, sameDocument);

    QTextDocument *doc = makeDocument(source, this);
    const QByteArray first = RtfWriter::write(doc);
    QTextDocument back;
    back.setDefaultFont(doc->defaultFont());
    RtfReader::read(first, &back);
    if (sameDocument)
        QCOMPARE(describe(back, true), describe(*doc, true));
    QCOMPARE(RtfWriter::write(&back), first);
    delete doc;
}

// Copy and paste: the selection alone, paragraph marks only where the selection spans them.
void TstRtfWriter::selection()
{
    QTextDocument doc;
    buildNote(doc);
    QTextCursor c(&doc);
    QVERIFY(RtfWriter::writeSelection(c).isEmpty());
    const int from = doc.find(QStringLiteral("Gr")).selectionStart();
    c.setPosition(from);
    c.setPosition(doc.find(QStringLiteral("red")).selectionEnd(), QTextCursor::KeepAnchor);
    const QByteArray rtf = RtfWriter::writeSelection(c);
    QCOMPARE(rtf.count("\\par\\pard"), 1);

    QTextDocument target;
    QTextCursor at(&target);
    at.insertText(QStringLiteral("[]"));
    at.setPosition(1);
    RtfReader::insert(rtf, at);
    QCOMPARE(paragraphs(target), QString::fromUtf8("[Grüße €Ж😀\t1\nred]"));
    at.setPosition(2);
    QCOMPARE(describeChar(at.charFormat()), QStringLiteral("font=Trebuchet MS pt=9 b"));
    // the first paragraph's mark came along, the last one joined the text behind the cursor
    QCOMPARE(describeBlock(target.firstBlock()), QStringLiteral("li=10"));
    QCOMPARE(describeBlock(target.lastBlock()), QString());
}

// LibreOffice opens what we write with the same text and formatting: converted to plain text
// and back to its own RTF, which our reader then reads.
void TstRtfWriter::libreOfficeReadsIt()
{
    const QString soffice = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    if (soffice.isEmpty())
        QSKIP("soffice (libreoffice-writer-nogui) is not installed");

    QTextDocument doc;
    RtfReader::read(
        "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Liberation Sans;}{\\f1 Liberation Serif;}}"
        "{\\colortbl ;\\red255\\green0\\blue0;\\red0\\green0\\blue0;}"
        "\\pard\\li150\\f0\\fs18 Plain \\b bold\\b0  \\i italic\\i0  \\ul under\\ulnone "
        "\\strike struck\\strike0\\par \\cf1 red\\cf0  \\cf2 black\\cf0  auto\\par"
        "\\pard\\qc\\f1\\fs21 centred\\par\\pard\\qr right\\par"
        "\\pard{\\pntext\\'b7\\tab}{\\*\\pn\\pnlvlblt}\\fi-360\\li720 first\\par"
        "{\\pntext\\'b7\\tab}second\\par"
        "\\pard\\fi-360\\li1440\\ri300 Gr\\'fc\\'dfe \\u1046?\\u1091?\\u1082? \\u-10179?\\u-8704?"
        " tab\\tab end\\par}",
        &doc);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QFile file(dir.filePath(QStringLiteral("note.rtf")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(RtfWriter::write(&doc));
    file.close();

    // A profile of its own, so that a LibreOffice running elsewhere is not asked instead.
    const QString profile = QStringLiteral("-env:UserInstallation=")
                            + QUrl::fromLocalFile(dir.filePath(QStringLiteral("profile"))).toString();
    for (const char *target : {"txt:Text (encoded):UTF8", "rtf:Rich Text Format"}) {
        QProcess lo;
        lo.start(soffice, {profile, QStringLiteral("--headless"), QStringLiteral("--convert-to"),
                           QLatin1String(target), QStringLiteral("--outdir"),
                           dir.filePath(QLatin1String(target).left(3)), file.fileName()});
        QVERIFY(lo.waitForFinished(180000));
        QCOMPARE(lo.exitCode(), 0);
    }

    QFile txt(dir.filePath(QStringLiteral("txt/note.txt")));
    QVERIFY(txt.open(QIODevice::ReadOnly));
    QString text = QString::fromUtf8(txt.readAll());
    text.remove(QChar(0xFEFF));
    QStringList lines = text.split(QLatin1Char('\n'));
    while (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    for (QString &line : lines) { // LibreOffice writes a list item as indent, bullet, space
        if (line.trimmed().startsWith(QChar(0x2022)))
            line = line.trimmed().mid(2);
    }
    QCOMPARE(lines.join(QLatin1Char('\n')), paragraphs(doc));

    QTextDocument back;
    QFile rtf(dir.filePath(QStringLiteral("rtf/note.rtf")));
    QVERIFY(rtf.open(QIODevice::ReadOnly));
    RtfReader::read(rtf.readAll(), &back);
    QCOMPARE(describe(back, true), describe(doc, true));
}

QTEST_MAIN(TstRtfWriter)
#include "tst_rtfwriter.moc"
