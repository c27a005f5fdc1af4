// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/formatstate.h"

#include <QColor>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>

#include <cmath>

namespace FormatState {

int colorNumber(const QColor &color)
{
    // Red goes in the low byte, green in the next and blue in the third, and alpha is dropped. For
    // example, QColor(1, 2, 3) gives 1 + 2*256 + 3*65536 = 197121.
    return color.red() + color.green() * 256 + color.blue() * 65536;
}

QColor colorFromNumber(int number)
{
    // The inverse of colorNumber: 197121 gives back red 1, green 2, blue 3. Bits above the third
    // byte are ignored.
    return QColor(number & 0xff, (number >> 8) & 0xff, (number >> 16) & 0xff);
}

CharFacts charFacts(const QTextCharFormat &format, const QFont &defaultFont)
{
    CharFacts f;
    // Resolving against the default font fills in whatever the run leaves unset, so an unformatted
    // run reports the document's family and size.
    const QFont font = format.font().resolve(defaultFont);
    // Weights heavier than Medium count as bold, so DemiBold is bold and Medium is not.
    f.bold = font.weight() > QFont::Medium;
    f.italic = font.italic();
    // An explicit underline style wins over the font's underline flag. Any style other than
    // NoUnderline, a wave included, counts as underlined.
    if (format.hasProperty(QTextFormat::TextUnderlineStyle))
        f.underline = format.underlineStyle() != QTextCharFormat::NoUnderline;
    else
        f.underline = font.underline();
    f.strikeThru = font.strikeOut();
    f.isProtected = format.boolProperty(ProtectedProperty);
    // A run without a foreground brush, or with NoBrush, keeps color 0, the same number black
    // gives.
    if (format.hasProperty(QTextFormat::ForegroundBrush)) {
        const QBrush brush = format.foreground();
        if (brush.style() != Qt::NoBrush)
            f.color = colorNumber(brush.color());
    }
    f.fontName = font.family();
    // Point size is used first, else pixel size at 96 dpi (16 px gives 12 pt). With neither
    // positive, fontSize stays 0.
    if (font.pointSizeF() > 0)
        f.fontSize = font.pointSizeF();
    else if (font.pixelSize() > 0)
        f.fontSize = font.pixelSize() * 0.75; // 96 dpi
    return f;
}

namespace {

// Clears in `pending` every property in which `f` differs from `ref`.
int stillEqual(const CharFacts &ref, const CharFacts &f, int pending)
{
    // Each bit is tested only while still set, and the caller stops once pending reaches 0.
    if ((pending & Bold) && f.bold != ref.bold)
        pending &= ~Bold;
    if ((pending & Italic) && f.italic != ref.italic)
        pending &= ~Italic;
    if ((pending & Underline) && f.underline != ref.underline)
        pending &= ~Underline;
    if ((pending & StrikeThru) && f.strikeThru != ref.strikeThru)
        pending &= ~StrikeThru;
    if ((pending & Protected) && f.isProtected != ref.isProtected)
        pending &= ~Protected;
    if ((pending & Color) && f.color != ref.color)
        pending &= ~Color;
    if ((pending & FontName) && f.fontName != ref.fontName)
        pending &= ~FontName;
    if ((pending & FontSize) && !qFuzzyCompare(f.fontSize, ref.fontSize))
        pending &= ~FontSize;
    return pending;
}

CharState fill(const CharFacts &ref, int known)
{
    CharState s;
    // Properties outside `known` stay nullopt.
    if (known & Bold)
        s.bold = ref.bold;
    if (known & Italic)
        s.italic = ref.italic;
    if (known & Underline)
        s.underline = ref.underline;
    if (known & StrikeThru)
        s.strikeThru = ref.strikeThru;
    if (known & Protected)
        s.isProtected = ref.isProtected;
    if (known & Color)
        s.color = ref.color;
    if (known & FontName)
        s.fontName = ref.fontName;
    if (known & FontSize)
        s.fontSize = ref.fontSize;
    return s;
}

struct ParagraphFacts
{
    int alignment = 0;
    bool bullet = false;
    int indent = 0;
    int hanging = 0;
};

ParagraphFacts paragraphFacts(const QTextBlock &block)
{
    const QTextBlockFormat bf = block.blockFormat();
    ParagraphFacts p;
    p.alignment = alignmentCode(bf);
    p.bullet = isBulleted(block);
    // Both values are pixels turned into twips. Example: a left edge of 20 px with textIndent -10
    // px gives indent (20 - 10) * 15 = 150 and hanging 150.
    p.indent = int(std::lround((leftEdge(block) + bf.textIndent()) * TwipsPerPixel));
    p.hanging = int(std::lround(-bf.textIndent() * TwipsPerPixel));
    return p;
}

} // namespace

CharState charState(const QTextCursor &cursor, const QFont &defaultFont, int which)
{
    // Without a selection the cursor's own char format is used.
    if (!cursor.hasSelection() || !cursor.document())
        return fill(charFacts(cursor.charFormat(), defaultFont), which);

    const QTextDocument *doc = cursor.document();
    const int start = cursor.selectionStart();
    const int end = cursor.selectionEnd();
    int pending = which;
    bool haveRef = false;
    CharFacts ref;
    int lastIndex = -1;
    // The walk starts at the block holding the selection's start. It stops past the selection's
    // end, or once every asked property is mixed.
    for (QTextBlock b = doc->findBlock(start); b.isValid() && b.position() < end && pending;
         b = b.next()) {
        for (QTextBlock::iterator it = b.begin(); !it.atEnd(); ++it) {
            const QTextFragment fr = it.fragment();
            const int fs = fr.position();
            // Fragments ending at or before start are skipped; the first fragment starting at or
            // after end ends this block's walk.
            if (fs + fr.length() <= start)
                continue;
            if (fs >= end)
                break;
            const int index = fr.charFormatIndex();
            // A run with the same format index as the one compared last has the same format, so it
            // is skipped. lastIndex carries over across blocks.
            if (index == lastIndex)
                continue;
            lastIndex = index;
            const CharFacts f = charFacts(fr.charFormat(), defaultFont);
            // The first run inside the selection becomes the reference the others are compared
            // with.
            if (!haveRef) {
                ref = f;
                haveRef = true;
                continue;
            }
            pending = stillEqual(ref, f, pending);
            if (!pending)
                break;
        }
    }
    // A block's fragments do not include its paragraph separator, so a selection of breaks alone
    // finds no run.
    if (!haveRef) {
        // Only paragraph breaks are selected: report the format at the selection's start.
        QTextCursor at(cursor);
        at.setPosition(start);
        ref = charFacts(at.charFormat(), defaultFont);
    }
    return fill(ref, pending);
}

ParagraphState paragraphState(const QTextCursor &cursor, int which)
{
    ParagraphState s;
    const QTextDocument *doc = cursor.document();
    if (!doc)
        return s;
    const int start = cursor.selectionStart();
    // Taking end - 1 keeps out a paragraph that starts exactly at the selection's end. Selecting
    // "Hello" plus its break (0 to 6) gives last 5, still in the first block. qMax keeps last at
    // or after start.
    const int last = cursor.hasSelection() ? qMax(start, cursor.selectionEnd() - 1) : start;
    QTextBlock b = doc->findBlock(start);
    const QTextBlock lastBlock = doc->findBlock(last);
    const ParagraphFacts ref = paragraphFacts(b);
    int pending = which;
    // Each following block up to lastBlock is compared with the first. A property that differs
    // anywhere is dropped, and the walk ends early once none is left.
    while (pending && b.isValid() && b != lastBlock) {
        b = b.next();
        if (!b.isValid())
            break;
        const ParagraphFacts p = paragraphFacts(b);
        if (p.alignment != ref.alignment)
            pending &= ~Alignment;
        if (p.bullet != ref.bullet)
            pending &= ~Bullet;
        if (p.indent != ref.indent)
            pending &= ~Indent;
        if (p.hanging != ref.hanging)
            pending &= ~HangingIndent;
    }
    if (pending & Alignment)
        s.alignment = ref.alignment;
    if (pending & Bullet)
        s.bullet = ref.bullet;
    if (pending & Indent)
        s.indent = ref.indent;
    if (pending & HangingIndent)
        s.hangingIndent = ref.hanging;
    return s;
}

bool isBulleted(const QTextBlock &block)
{
    const QTextList *list = block.textList();
    if (!list)
        return false;
    // Numbered list styles return false.
    const QTextListFormat::Style style = list->format().style();
    return style == QTextListFormat::ListDisc || style == QTextListFormat::ListCircle
        || style == QTextListFormat::ListSquare;
}

double leftEdge(const QTextBlock &block)
{
    const QTextBlockFormat bf = block.blockFormat();
    int levels = bf.indent();
    // A numbered list's level widens the edge, but a bullet list's does not. Example: margin 0,
    // one block level and a numbered list at level 1, with indentWidth 40, give 80 px.
    if (block.textList() && !isBulleted(block))
        levels += block.textList()->format().indent();
    // Without a document, each level is 40 px wide.
    const double levelWidth = block.document() ? block.document()->indentWidth() : 40.0;
    return bf.leftMargin() + levels * levelWidth;
}

int alignmentCode(const QTextBlockFormat &format)
{
    // Only the horizontal bits are checked: centre first, then justify. Right or trailing gives 1,
    // and anything else (left, leading, none) gives 0.
    const Qt::Alignment a = format.alignment() & Qt::AlignHorizontal_Mask;
    if (a & Qt::AlignHCenter)
        return 2;
    if (a & Qt::AlignJustify)
        return 3;
    if (a & (Qt::AlignRight | Qt::AlignTrailing))
        return 1;
    return 0;
}

Qt::Alignment alignmentFromCode(int code)
{
    switch (code) {
    // Left and right carry AlignAbsolute so they do not flip in right-to-left text; unknown codes
    // give left.
    case 1:
        return Qt::AlignRight | Qt::AlignAbsolute;
    case 2:
        return Qt::AlignHCenter;
    case 3:
        return Qt::AlignJustify;
    default:
        return Qt::AlignLeft | Qt::AlignAbsolute;
    }
}

} // namespace FormatState
