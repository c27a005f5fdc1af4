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

inline QByteArray fixture(const QString &name)
{
    QFile f(QStringLiteral(QM_FIXTURES "/rtf/") + name);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The character properties the RTF codec carries, as text ("" when none is set).
inline QString describeChar(const QTextCharFormat &f)
{
    QStringList parts;
    const QStringList families = f.fontFamilies().toStringList();
    if (!families.isEmpty())
        parts << QStringLiteral("font=") + families.first();
    if (f.hasProperty(QTextFormat::FontPointSize))
        parts << QStringLiteral("pt=") + QString::number(f.fontPointSize());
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

// The paragraph properties the RTF codec carries (pixels), as text.
inline QString describeBlock(const QTextBlock &block)
{
    const QTextBlockFormat f = block.blockFormat();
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
    if (QTextList *list = block.textList())
        parts << (list->format().style() == QTextListFormat::ListDisc ? QStringLiteral("bullet")
                                                                     : QStringLiteral("list"));
    return parts.join(QLatin1Char(' '));
}

// The whole document: one line per paragraph, each run as "{properties}text". Two documents
// that the codec treats as equal give the same description.
inline QString describe(const QTextDocument &doc)
{
    QString out;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
        out += QLatin1Char('[') + describeBlock(b) + QLatin1Char(']');
        if (b.length() <= 1)
            out += QLatin1Char('{') + describeChar(b.charFormat()) + QLatin1Char('}');
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextFragment frag = it.fragment();
            out += QLatin1Char('{') + describeChar(frag.charFormat()) + QLatin1Char('}')
                   + frag.text();
        }
        out += QLatin1Char('\n');
    }
    return out;
}

} // namespace RtfTest
