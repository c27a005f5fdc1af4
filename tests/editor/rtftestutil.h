// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QFile>
#include <QFont>
#include <QString>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFragment>
#include <QTextList>

// Test helpers shared by the RTF reader and writer tests.
namespace RtfTest {

// Paragraph texts joined by '\n', with line separators, tabs and no-break spaces kept.
inline QString paragraphs(const QTextDocument &doc)
{
    QStringList out;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next())
        out << b.text();
    return out.join(QLatin1Char('\n'));
}

inline QByteArray fixture(const QString &name)
{
    QFile f(QStringLiteral(QM_FIXTURES "/rtf/") + name);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The character properties the RTF codec carries, as text ("" when none is set). With a
// `defaults` font, family and size fall back to it as they do on screen.
inline QString describeChar(const QTextCharFormat &f, const QFont *defaults = nullptr)
{
    QStringList parts;
    QStringList families = f.fontFamilies().toStringList();
    if (families.isEmpty() && defaults)
        families << defaults->family();
    if (!families.isEmpty())
        parts << QStringLiteral("font=") + families.first();
    if (f.hasProperty(QTextFormat::FontPointSize))
        parts << QStringLiteral("pt=") + QString::number(f.fontPointSize());
    else if (defaults)
        parts << QStringLiteral("pt=") + QString::number(defaults->pointSizeF());
    if (f.fontWeight() > QFont::Medium)
        parts << QStringLiteral("b");
    if (f.fontItalic())
        parts << QStringLiteral("i");
    if (f.fontUnderline())
        parts << QStringLiteral("u");
    if (f.fontStrikeOut())
        parts << QStringLiteral("s");
    if (f.hasProperty(QTextFormat::ForegroundBrush))
        parts << QStringLiteral("color=") + f.foreground().color().name();
    return parts.join(QLatin1Char(' '));
}

// The paragraph properties the RTF codec carries (pixels), as text. `effective`: in twips as
// the codec writes them: block indent levels and those of a numbered list count into the left
// margin, and every unordered list is a bullet list.
inline QString describeBlock(const QTextBlock &block, bool effective = false)
{
    const QTextBlockFormat f = block.blockFormat();
    QTextList *list = block.textList();
    if (effective) {
        const QTextListFormat::Style style = list ? list->format().style()
                                                  : QTextListFormat::ListStyleUndefined;
        const bool bullet = style == QTextListFormat::ListDisc
                            || style == QTextListFormat::ListCircle
                            || style == QTextListFormat::ListSquare;
        const int levels = f.indent() + (list && !bullet ? list->format().indent() : 0);
        const qreal left = f.leftMargin() + levels * block.document()->indentWidth();
        QStringList parts;
        const Qt::Alignment a = f.alignment() & Qt::AlignHorizontal_Mask;
        if (a & Qt::AlignHCenter)
            parts << QStringLiteral("center");
        else if (a & Qt::AlignRight)
            parts << QStringLiteral("right");
        if (qRound(left * 15) != 0)
            parts << QStringLiteral("li=") + QString::number(qRound(left * 15));
        if (qRound(f.rightMargin() * 15) != 0)
            parts << QStringLiteral("ri=") + QString::number(qRound(f.rightMargin() * 15));
        if (qRound(f.textIndent() * 15) != 0)
            parts << QStringLiteral("fi=") + QString::number(qRound(f.textIndent() * 15));
        if (bullet)
            parts << QStringLiteral("bullet");
        return parts.join(QLatin1Char(' '));
    }
    QStringList parts;
    const Qt::Alignment a = f.alignment() & Qt::AlignHorizontal_Mask;
    if (a & Qt::AlignHCenter)
        parts << QStringLiteral("center");
    else if (a & Qt::AlignRight)
        parts << QStringLiteral("right");
    if (f.leftMargin() != 0)
        parts << QStringLiteral("li=") + QString::number(f.leftMargin());
    if (f.rightMargin() != 0)
        parts << QStringLiteral("ri=") + QString::number(f.rightMargin());
    if (f.textIndent() != 0)
        parts << QStringLiteral("fi=") + QString::number(f.textIndent());
    if (f.indent() != 0)
        parts << QStringLiteral("indent=") + QString::number(f.indent());
    if (list)
        parts << (list->format().style() == QTextListFormat::ListDisc ? QStringLiteral("bullet")
                                                                     : QStringLiteral("list"))
                     + QString::number(list->format().indent());
    return parts.join(QLatin1Char(' '));
}

// The whole document: one line per paragraph, each run as "{properties}text". Two documents
// that the codec treats as equal give the same description. `effective`: as the text shows
// on screen (default font filled in, indents in twips with list levels counted), so that a
// document from elsewhere compares with what the codec makes of it.
inline QString describe(const QTextDocument &doc, bool effective = false)
{
    QString out;
    const QFont font = doc.defaultFont();
    const QFont *defaults = effective ? &font : nullptr;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
        out += QLatin1Char('[') + describeBlock(b, effective) + QLatin1Char(']');
        if (b.length() <= 1)
            out += QLatin1Char('{') + describeChar(b.charFormat(), defaults) + QLatin1Char('}');
        QString previous;
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextFragment frag = it.fragment();
            const QString props = describeChar(frag.charFormat(), defaults);
            if (props != previous || !effective) // equal neighbours are one run on screen
                out += QLatin1Char('{') + props + QLatin1Char('}');
            previous = props;
            out += frag.text();
        }
        out += QLatin1Char('\n');
    }
    return out;
}

} // namespace RtfTest
