// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/rtfwriter.h"

#include "editor/rtfcodepage.h"

#include <QColor>
#include <QFont>
#include <QHash>
#include <QList>
#include <QStringList>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFragment>
#include <QTextList>

#include <charconv>

namespace {

struct RunFormat { // what a run is written with
    int font = -1;
    int halfPoints = -1;
    int color = 0; // 0: no colour of its own (\cf0, the automatic entry)
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strike = false;
};

struct ParaFormat {
    int align = 0; // 0 left, 1 right, 2 centre
    int left = 0;  // twips
    int right = 0;
    int first = 0;
    bool bullet = false;

    bool operator==(const ParaFormat &o) const
    {
        return align == o.align && left == o.left && right == o.right && first == o.first
               && bullet == o.bullet;
    }
};

bool isBulletStyle(QTextListFormat::Style style)
{
    return style == QTextListFormat::ListDisc || style == QTextListFormat::ListCircle
           || style == QTextListFormat::ListSquare;
}

// The reader's limits: what is written must read back unchanged.
constexpr int MaxTwips = 31680;
constexpr int MaxHalfPoints = 3276;

int toTwips(qreal pixels)
{
    const qreal twips = pixels * 15.0; // 96 dpi: 15 twips a pixel
    if (!(twips > -MaxTwips)) // NaN included
        return twips > 0 ? MaxTwips : (twips < 0 ? -MaxTwips : 0);
    return twips < MaxTwips ? qRound(twips) : MaxTwips;
}

int toHalfPoints(qreal points)
{
    if (!(points > 0))
        return 0;
    const qreal half = points * 2;
    return half < MaxHalfPoints ? qMax(1, qRound(half)) : MaxHalfPoints;
}

class Writer
{
public:
    explicit Writer(const QTextDocument *doc) : m_doc(doc)
    {
        const QFont font = doc->defaultFont();
        m_defaultFamily = font.family();
        m_defaultHalfPoints = toHalfPoints(font.pointSizeF());
        if (m_defaultHalfPoints == 0)
            m_defaultHalfPoints = 24; // a pixel-sized default font: the RTF default, 12 pt
    }

    // Writes the text between the document positions `start` and `end`; a paragraph mark
    // follows every paragraph whose end lies inside, and the last one when `finalMark`.
    QByteArray write(int start, int end, bool finalMark);

private:
    void writeBlock(const QTextBlock &block, int start, int end, bool mark);
    void writeParagraphFormat(const QTextBlock &block);
    void writeRunFormat(const QTextCharFormat &format);
    RunFormat runFormat(const QTextCharFormat &format);
    void switchTo(const RunFormat &r);
    void writeText(QStringView text);
    void writeEscapedName(const QString &name, QByteArray &out) const;
    void controlWord(const char *word);
    void controlWord(const char *word, int param);
    int fontIndex(const QString &family);
    int colorIndex(QRgb rgb);
    QByteArray header() const;

    const QTextDocument *m_doc;
    QString m_defaultFamily;
    int m_defaultHalfPoints = 24;
    QString m_text; // the document's text, positions as in the document
    QByteArray m_body;
    bool m_needDelimiter = false;
    QStringList m_fonts;
    QHash<QString, int> m_fontIndex;
    QList<QRgb> m_colors;
    QHash<QRgb, int> m_colorIndex;
    RunFormat m_run;
    QHash<int, RunFormat> m_runFormats; // by the document's character format index
    ParaFormat m_para;
    bool m_firstParagraph = true;
    int m_symbolFont = -1;
};

void Writer::controlWord(const char *word)
{
    m_body.append('\\').append(word);
    m_needDelimiter = true;
}

void Writer::controlWord(const char *word, int param)
{
    char digits[16];
    const auto end = std::to_chars(digits, digits + sizeof digits, param).ptr;
    m_body.append('\\').append(word).append(digits, end - digits);
    m_needDelimiter = true;
}

int Writer::fontIndex(const QString &name)
{
    // A font table entry ends at ';' and readers trim its name: write what reads back.
    QString family;
    for (const QChar c : name) {
        if (c != QLatin1Char(';') && c.unicode() >= 0x20)
            family.append(c);
    }
    family = family.trimmed();
    if (family.isEmpty())
        family = m_defaultFamily.isEmpty() ? QStringLiteral("Sans Serif") : m_defaultFamily;
    const auto known = m_fontIndex.constFind(family);
    if (known != m_fontIndex.constEnd())
        return *known;
    m_fonts.append(family);
    const int i = int(m_fonts.size()) - 1;
    m_fontIndex.insert(family, i);
    return i;
}

int Writer::colorIndex(QRgb rgb)
{
    rgb &= 0xFFFFFF;
    const auto known = m_colorIndex.constFind(rgb);
    if (known != m_colorIndex.constEnd())
        return *known;
    m_colors.append(rgb);
    const int i = int(m_colors.size()); // entry 0 is the automatic colour
    m_colorIndex.insert(rgb, i);
    return i;
}

void Writer::writeParagraphFormat(const QTextBlock &block)
{
    const QTextBlockFormat bf = block.blockFormat();
    ParaFormat p;
    const Qt::Alignment h = bf.alignment() & Qt::AlignHorizontal_Mask;
    if (h & Qt::AlignHCenter)
        p.align = 2;
    else if (h & (Qt::AlignRight | Qt::AlignTrailing))
        p.align = 1; // justified text is written as left aligned, as it is read
    QTextList *list = block.textList();
    p.bullet = list && isBulletStyle(list->format().style());
    // Block indent levels (from pasted HTML, say) show as margin: write them into \li. The
    // level of a bullet list is the list's own (the reader gives every bullet list one); a
    // numbered list is written as plain paragraphs, so its level goes into \li too.
    int levels = bf.indent();
    if (list && !p.bullet)
        levels += list->format().indent();
    p.left = toTwips(bf.leftMargin() + levels * m_doc->indentWidth());
    p.right = toTwips(bf.rightMargin());
    p.first = toTwips(bf.textIndent());

    if (m_firstParagraph || !(p == m_para)) {
        controlWord("pard");
        if (p.bullet) {
            if (m_symbolFont < 0)
                m_symbolFont = fontIndex(QStringLiteral("Symbol"));
            // the label for readers without lists, then the list properties
            m_body.append("{\\pntext\\f").append(QByteArray::number(m_symbolFont))
                .append("\\'B7\\tab}{\\*\\pn\\pnlvlblt\\pnf")
                .append(QByteArray::number(m_symbolFont))
                .append("\\pnindent0{\\pntxtb\\'B7}}");
            m_needDelimiter = false;
        }
        if (p.first)
            controlWord("fi", p.first);
        if (p.left)
            controlWord("li", p.left);
        if (p.right)
            controlWord("ri", p.right);
        if (p.align == 1)
            controlWord("qr");
        else if (p.align == 2)
            controlWord("qc");
        m_para = p;
        m_firstParagraph = false;
    } else if (p.bullet) {
        m_body.append("{\\pntext\\f").append(QByteArray::number(m_symbolFont))
            .append("\\'B7\\tab}");
        m_needDelimiter = false;
    }
    if (list && !p.bullet) { // numbered lists keep their numbers as text
        const QTextBlock::iterator first = block.begin();
        writeRunFormat(first.atEnd() ? block.charFormat() : first.fragment().charFormat());
        writeText(list->itemText(block) + QLatin1Char('\t'));
    }
}

void Writer::writeRunFormat(const QTextCharFormat &format)
{
    switchTo(runFormat(format));
}

RunFormat Writer::runFormat(const QTextCharFormat &format)
{
    RunFormat r;
    QString family;
    const QStringList families = format.fontFamilies().toStringList();
    if (!families.isEmpty())
        family = families.first();
    if (family.isEmpty())
        family = format.property(QTextFormat::FontFamily).toString();
    if (family.isEmpty())
        family = m_defaultFamily;
    r.font = fontIndex(family);
    r.halfPoints = toHalfPoints(format.fontPointSize());
    if (r.halfPoints == 0)
        r.halfPoints = m_defaultHalfPoints;
    if (format.hasProperty(QTextFormat::ForegroundBrush)
        && format.foreground().style() != Qt::NoBrush)
        r.color = colorIndex(format.foreground().color().rgb());
    r.bold = format.fontWeight() > QFont::Medium;
    r.italic = format.fontItalic();
    r.underline = format.fontUnderline();
    r.strike = format.fontStrikeOut();
    return r;
}

void Writer::switchTo(const RunFormat &r)
{
    if (r.color != m_run.color)
        controlWord("cf", r.color);
    if (r.bold != m_run.bold)
        controlWord(r.bold ? "b" : "b0");
    if (r.italic != m_run.italic)
        controlWord(r.italic ? "i" : "i0");
    if (r.underline != m_run.underline)
        controlWord(r.underline ? "ul" : "ulnone");
    if (r.strike != m_run.strike)
        controlWord(r.strike ? "strike" : "strike0");
    if (r.font != m_run.font)
        controlWord("f", r.font);
    if (r.halfPoints != m_run.halfPoints)
        controlWord("fs", r.halfPoints);
    m_run = r;
}

void Writer::writeText(QStringView text)
{
    static const char Hex[] = "0123456789abcdef";
    const char16_t *units = reinterpret_cast<const char16_t *>(text.constData());
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        // Plain ASCII goes out in one piece.
        qsizetype j = i;
        while (j < n && units[j] >= 0x20 && units[j] < 0x7F && units[j] != u'\\'
               && units[j] != u'{' && units[j] != u'}')
            ++j;
        if (j > i) {
            if (m_needDelimiter) {
                m_body.append(' ');
                m_needDelimiter = false;
            }
            const qsizetype start = m_body.size();
            m_body.resize(start + (j - i));
            char *out = m_body.data() + start;
            for (qsizetype k = i; k < j; ++k)
                *out++ = char(units[k]);
            i = j - 1;
            continue;
        }
        const char16_t c = units[i];
        switch (c) {
        case u'\\': m_body.append("\\\\"); m_needDelimiter = false; continue;
        case u'{': m_body.append("\\{"); m_needDelimiter = false; continue;
        case u'}': m_body.append("\\}"); m_needDelimiter = false; continue;
        case u'\t': controlWord("tab"); continue;
        case 0x2028: controlWord("line"); continue;
        case 0x00A0: m_body.append("\\~"); m_needDelimiter = false; continue;
        case 0x00AD: m_body.append("\\-"); m_needDelimiter = false; continue;
        case 0x2011: m_body.append("\\_"); m_needDelimiter = false; continue;
        case u'\r': case u'\n': case 0x2029: case 0xFFFC: case 0xFDD0: case 0xFDD1:
            continue; // no text: paragraph marks are written per block, objects are dropped
        default:
            break;
        }
        if (c >= 0x20 && c < 0x80) {
            if (m_needDelimiter) {
                m_body.append(' ');
                m_needDelimiter = false;
            }
            m_body.append(char(c));
            continue;
        }
        const int byte = RtfCodePage::toCp1252(c);
        if (byte >= 0) { // control characters too, so that a marker like U+001F survives
            m_body.append("\\'").append(Hex[byte >> 4]).append(Hex[byte & 15]);
            m_needDelimiter = false;
            continue;
        }
        // \uN takes a signed 16-bit number; the '?' is the one fallback byte of \uc1
        m_body.append("\\u").append(QByteArray::number(int(qint16(c)))).append('?');
        m_needDelimiter = false;
    }
}

void Writer::writeBlock(const QTextBlock &block, int start, int end, bool mark)
{
    writeParagraphFormat(block);
    bool wroteText = false;
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment fragment = it.fragment();
        if (!fragment.isValid())
            continue;
        const int fs = fragment.position();
        const int fe = fs + fragment.length();
        const int from = qMax(fs, start);
        const int to = qMin(fe, end);
        if (from >= to)
            continue;
        // Runs of one format share a format index: look the format up once.
        const int formatIndex = fragment.charFormatIndex();
        auto known = m_runFormats.constFind(formatIndex);
        if (known == m_runFormats.constEnd())
            known = m_runFormats.insert(formatIndex, runFormat(fragment.charFormat()));
        switchTo(*known);
        writeText(QStringView(m_text).mid(from, to - from));
        wroteText = true;
    }
    if (!mark)
        return;
    if (!wroteText) // an empty paragraph: its mark carries the format typed there
        writeRunFormat(block.charFormat());
    // Every paragraph mark starts a line of its own, right after CR LF.
    m_body.append("\r\n\\par");
    m_needDelimiter = true;
}

void Writer::writeEscapedName(const QString &name, QByteArray &out) const
{
    for (const QChar qc : name) {
        const char16_t c = qc.unicode();
        if (c == u'\\' || c == u'{' || c == u'}') {
            out.append('\\').append(char(c));
        } else if (c < 0x80) {
            out.append(char(c));
        } else {
            const int byte = RtfCodePage::toCp1252(c);
            if (byte >= 0)
                out.append("\\'").append(QByteArray::number(byte, 16).rightJustified(2, '0'));
            else
                out.append("\\u").append(QByteArray::number(int(qint16(c)))).append('?');
        }
    }
}

QByteArray Writer::header() const
{
    QByteArray h = "{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1033{\\fonttbl";
    for (int i = 0; i < m_fonts.size(); ++i) {
        const bool symbol = i == m_symbolFont;
        h.append("{\\f").append(QByteArray::number(i))
            .append(symbol ? "\\fnil\\fcharset2 " : "\\fnil\\fcharset0 ");
        writeEscapedName(m_fonts.at(i), h);
        h.append(";}");
    }
    h.append("}\r\n{\\colortbl ;");
    for (const QRgb rgb : m_colors) {
        h.append("\\red").append(QByteArray::number(qRed(rgb)))
            .append("\\green").append(QByteArray::number(qGreen(rgb)))
            .append("\\blue").append(QByteArray::number(qBlue(rgb))).append(';');
    }
    h.append("}\r\n\\viewkind4\\uc1");
    return h;
}

QByteArray Writer::write(int start, int end, bool finalMark)
{
    // The default font is font 0 even when no text uses it, so an empty document names it.
    fontIndex(m_defaultFamily);
    m_text = m_doc->toRawText();
    QTextBlock block = m_doc->findBlock(start);
    while (block.isValid() && block.position() <= end) {
        const int separator = block.position() + block.length() - 1;
        const bool last = !block.next().isValid();
        const bool mark = separator < end || (last && finalMark);
        writeBlock(block, start, end, mark);
        if (separator >= end)
            break;
        block = block.next();
    }
    QByteArray out = header();
    out.reserve(out.size() + m_body.size() + 8);
    out.append(m_body);
    out.append("\r\n}\r\n");
    return out;
}

} // namespace

namespace RtfWriter {

QByteArray write(const QTextDocument *doc)
{
    if (!doc)
        return QByteArray();
    return Writer(doc).write(0, doc->characterCount() - 1, true);
}

QByteArray writeSelection(const QTextCursor &cursor)
{
    if (cursor.isNull() || !cursor.hasSelection())
        return QByteArray();
    return Writer(cursor.document()).write(cursor.selectionStart(), cursor.selectionEnd(), false);
}

} // namespace RtfWriter
