// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/htmlpaste.h"

#include "editor/rtfwriter.h"

#include <QGuiApplication>
#include <QPalette>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <vector>

namespace HtmlPaste {

namespace {

// The size of a run in points: its own, its pixel size at 96 dpi, or a size relative to the
// base (HTML's <font size>, <small>, headings and CSS size names, scaled as Qt shows them).
double pointSizeOf(const QTextCharFormat &format, double basePoints)
{
    if (format.hasProperty(QTextFormat::FontPointSize) && format.fontPointSize() > 0)
        return format.fontPointSize();
    if (format.hasProperty(QTextFormat::FontPixelSize) && format.intProperty(QTextFormat::FontPixelSize) > 0)
        return format.intProperty(QTextFormat::FontPixelSize) * 0.75;
    if (format.hasProperty(QTextFormat::FontSizeAdjustment)) {
        static const double scale[7] = {0.7, 0.8, 1.0, 1.2, 1.5, 2.0, 2.4};
        return basePoints * scale[qBound(0, format.intProperty(QTextFormat::FontSizeAdjustment) + 2, 6)];
    }
    return basePoints;
}

// What a note keeps of a run's format (see the header).
QTextCharFormat noteFormat(const QTextCharFormat &format, double basePoints, const QColor &linkColour)
{
    QTextCharFormat kept;
    QStringList families = format.fontFamilies().toStringList();
    if (families.isEmpty() && format.hasProperty(QTextFormat::FontFamily))
        families = QStringList{format.stringProperty(QTextFormat::FontFamily)};
    if (!families.isEmpty() && !families.first().isEmpty())
        kept.setFontFamilies(QStringList{families.first()});
    kept.setFontPointSize(pointSizeOf(format, basePoints));
    if (format.fontWeight() > QFont::Medium)
        kept.setFontWeight(QFont::Bold);
    if (format.fontItalic())
        kept.setFontItalic(true);
    if (format.fontStrikeOut())
        kept.setFontStrikeOut(true);
    bool underline = format.fontUnderline();
    bool coloured = format.hasProperty(QTextFormat::ForegroundBrush) && format.foreground().style() != Qt::NoBrush;
    // A link keeps its text; the look the reader gives every link (link colour, underlined)
    // would only pretend it still is one.
    if (format.isAnchor() && coloured && format.foreground().color() == linkColour) {
        coloured = false;
        underline = false;
    }
    if (underline)
        kept.setFontUnderline(true);
    if (coloured)
        kept.setForeground(format.foreground().color());
    return kept;
}

} // namespace

QByteArray toRtf(const QString &html, const QFont &baseFont)
{
    QFont base = baseFont;
    if (base.pointSizeF() <= 0)
        base.setPointSizeF(base.pixelSize() > 0 ? base.pixelSize() * 0.75 : 9);
    QTextDocument doc;
    doc.setUndoRedoEnabled(false);
    doc.setDefaultFont(base);
    doc.setHtml(html);

    struct Run
    {
        int position;
        int length;
        QTextCharFormat format;
        bool drop;
    };
    std::vector<Run> runs;
    const QColor linkColour = QGuiApplication::palette().color(QPalette::Link);
    for (QTextBlock block = doc.begin(); block.isValid(); block = block.next()) {
        for (QTextBlock::iterator it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const QTextCharFormat format = fragment.charFormat();
            const bool picture = format.isImageFormat()
                || fragment.text().contains(QChar::ObjectReplacementCharacter);
            runs.push_back({fragment.position(), fragment.length(),
                            picture ? QTextCharFormat() : noteFormat(format, base.pointSizeF(), linkColour), picture});
        }
    }
    // Back to front, so that removing a picture moves no run still to be done.
    QTextCursor cursor(&doc);
    for (auto run = runs.rbegin(); run != runs.rend(); ++run) {
        cursor.setPosition(run->position);
        cursor.setPosition(run->position + run->length, QTextCursor::KeepAnchor);
        if (run->drop) {
            QString text = cursor.selectedText();
            text.remove(QChar::ObjectReplacementCharacter);
            const QTextCharFormat format = cursor.charFormat();
            cursor.removeSelectedText();
            if (!text.isEmpty())
                cursor.insertText(text, format);
        } else {
            cursor.setCharFormat(run->format);
        }
    }
    if (doc.isEmpty())
        return {};
    cursor.select(QTextCursor::Document);
    return RtfWriter::writeSelection(cursor);
}

} // namespace HtmlPaste
