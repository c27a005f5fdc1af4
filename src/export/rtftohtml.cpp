// SPDX-License-Identifier: GPL-3.0-or-later
#include "export/rtftohtml.h"

#include "editor/formatstate.h"
#include "editor/rtfreader.h"

#include <QHash>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>

#include <cmath>

namespace RtfToHtml {

namespace {

using FormatState::CharFacts;

// The conversion state: what was written last for each property.
class Walk
{
public:
    // One look at a character (or, for the final look, at the end of the text): writes the tags
    // for every property that differs from what was written last. `hasText` is false only for
    // the end of the text, `isMarker` marks a paragraph's end, `isBreak` the characters of the
    // paragraph break between two paragraphs.
    void look(int alignment, bool bullet, const CharFacts &f, bool hasText, bool isMarker,
              bool isBreak)
    {
        if (alignment != m_alignment) {
            switch (alignment) {
            case 0: m_out += QLatin1String("<p align=left>"); break;
            case 1: m_out += QLatin1String("<p align=right>"); break;
            case 2: m_out += QLatin1String("<p align=center>"); break;
            default: break;
            }
            m_alignment = alignment;
        }
        flag(f.underline, m_underline, "<u>", "</u>");
        flag(f.bold, m_bold, "<b>", "</b>");
        flag(f.italic, m_italic, "<i>", "</i>");
        flag(f.strikeThru, m_strike, "<s>", "</s>");
        // The break between paragraphs neither opens nor closes a bullet: otherwise a bulleted
        // paragraph's break would open a bullet in front of the plain paragraph after it.
        if (!isBreak) {
            if (bullet != m_lastBullet && hasText) {
                m_inBullet = bullet;
                if (bullet) {
                    m_out += QLatin1String("<span>&#8226;&nbsp;");
                } else {
                    m_out += QLatin1String("</span>");
                    m_inBullet = false;
                }
                m_lastBullet = bullet;
            } else if (!bullet && m_lastBullet) {
                m_out += QLatin1String("</span>");
                m_lastBullet = false;
                m_inBullet = false;
            }
        }
        const QString size = pointSizeText(f.fontSize);
        if (f.color != m_color || size != m_fontSize || f.fontName != m_fontName) {
            m_fontName = f.fontName;
            m_fontSize = size;
            const int rgb = f.color & 0xffffff;
            const QString digits = QStringLiteral("%1%2%3")
                                       .arg(rgb & 0xff, 2, 16, QLatin1Char('0'))
                                       .arg((rgb >> 8) & 0xff, 2, 16, QLatin1Char('0'))
                                       .arg((rgb >> 16) & 0xff, 2, 16, QLatin1Char('0'))
                                       .toUpper();
            m_out += QLatin1String("</font><font face=\"") + m_fontName
                + QLatin1String("\" size=") + QString::number(htmlFontSize(size.toDouble()))
                + QLatin1String(" style=\"font-size:") + size + QLatin1String("pt\" color=#")
                + digits + QLatin1Char('>');
            m_color = f.color;
        }
        if (isMarker && m_inBullet) {
            m_out += QLatin1String("</span>");
            m_lastBullet = false;
            // Cleared too, so that the end of a plain paragraph after a bulleted one writes no
            // second "</span>".
            m_inBullet = false;
        }
    }

    void text(const QString &t) { m_out += htmlEscape(t); }
    void raw(QLatin1String t) { m_out += t; }
    QString &output() { return m_out; }

private:
    void flag(bool on, bool &last, const char *open, const char *close)
    {
        if (on != last) {
            m_out += QLatin1String(on ? open : close);
            last = on;
        }
    }

    int m_alignment = -1;
    bool m_underline = false, m_bold = false, m_italic = false, m_strike = false;
    bool m_lastBullet = false, m_inBullet = false;
    QString m_fontName, m_fontSize;
    int m_color = -1;
    QString m_out;
};

// Every run of two or more spaces becomes as many "&nbsp;", except that a run of 6k+1 spaces
// keeps its last space (the replacement goes by runs of six, then five, four, three, two).
QString spaceRuns(const QString &in)
{
    QString out;
    out.reserve(in.size() + in.size() / 8);
    const int n = in.size();
    for (int i = 0; i < n;) {
        if (in.at(i) != QLatin1Char(' ')) {
            const int j = in.indexOf(QLatin1Char(' '), i);
            const int stop = j < 0 ? n : j;
            out += QStringView(in).mid(i, stop - i);
            i = stop;
            continue;
        }
        int run = 0;
        while (i + run < n && in.at(i + run) == QLatin1Char(' '))
            ++run;
        i += run;
        const int rest = run % 6;
        const int entities = run - rest + (rest >= 2 ? rest : 0);
        for (int k = 0; k < entities; ++k)
            out += QLatin1String("&nbsp;");
        if (rest == 1)
            out += QLatin1Char(' ');
    }
    return out;
}

} // namespace

QString htmlEscape(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (QChar c : text) {
        switch (c.unicode()) {
        case '&': out += QLatin1String("&amp;"); break;
        case '<': out += QLatin1String("&lt;"); break;
        case '>': out += QLatin1String("&gt;"); break;
        default: out += c;
        }
    }
    return out;
}

int htmlFontSize(double points)
{
    return int(std::nearbyint(points * 4.0 / 18.0)); // default rounding: half to even
}

QString pointSizeText(double points)
{
    if (!(points > 0))
        return QStringLiteral("1");
    return QString::number(points, 'g', 15);
}

QString convert(const QTextDocument *doc)
{
    Walk walk;
    const QFont defaultFont = doc->defaultFont();
    QHash<int, CharFacts> factsOf;
    auto facts = [&](int index, const QTextCharFormat &format) -> const CharFacts & {
        auto it = factsOf.find(index);
        if (it == factsOf.end())
            it = factsOf.insert(index, FormatState::charFacts(format, defaultFont));
        return *it;
    };

    const QTextBlock first = doc->begin();
    if (doc->characterCount() <= 1) {
        // An empty note: one look at the end of the empty text.
        const QTextCursor at(const_cast<QTextDocument *>(doc));
        walk.look(FormatState::alignmentCode(first.blockFormat()), FormatState::isBulleted(first),
                  FormatState::charFacts(at.charFormat(), defaultFont), false, false, false);
        return spaceRuns(walk.output());
    }

    int alignment = 0;
    bool bullet = false;
    CharFacts marker;
    for (QTextBlock b = first; b.isValid(); b = b.next()) {
        alignment = FormatState::alignmentCode(b.blockFormat());
        bullet = FormatState::isBulleted(b);
        bool haveRun = false;
        for (QTextBlock::iterator it = b.begin(); !it.atEnd(); ++it) {
            const QTextFragment fr = it.fragment();
            const CharFacts &f = facts(fr.charFormatIndex(), fr.charFormat());
            // Inside a run every character has the same format, so only its first character
            // can write tags.
            walk.look(alignment, bullet, f, true, false, false);
            walk.text(fr.text());
            marker = f;
            haveRun = true;
        }
        // The paragraph-end marker takes the format of the text in front of it; in an empty
        // paragraph, the paragraph's own character format.
        if (!haveRun)
            marker = FormatState::charFacts(b.charFormat(), defaultFont);
        walk.look(alignment, bullet, marker, true, true, false);
        walk.raw(QLatin1String("<br>\r\n"));
        if (b.next().isValid()) {
            walk.look(alignment, bullet, marker, true, false, true);
            walk.raw(QLatin1String("\r\n"));
        }
    }
    // The last look, at the end of the text, selects nothing.
    walk.look(alignment, bullet, marker, false, false, false);
    return spaceRuns(walk.output());
}

QString convertRtf(const QByteArray &rtf)
{
    QTextDocument doc;
    RtfReader::read(rtf, &doc);
    return convert(&doc);
}

} // namespace RtfToHtml
