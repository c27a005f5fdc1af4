// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QFont>
#include <QString>
#include <QTextFormat>

#include <optional>

class QTextBlock;
class QTextCharFormat;
class QTextCursor;

// The character and paragraph formatting of a selection as the rich-text box reports it:
// every value is std::nullopt when the selection is mixed. Computed by walking the selection's
// format runs (QTextBlock fragments), never character by character, and stopping as soon as
// every asked property is known to be mixed, so a whole large note costs one pass over its
// runs at most.
namespace FormatState {

// Protection (\protect) of a character; our RTF reader and writer carry it in this property.
constexpr int ProtectedProperty = QTextFormat::UserProperty + 1;

// Twips per pixel of the document's margins and indents (96 dpi: 1440 / 96).
constexpr int TwipsPerPixel = 15;

// The format of one run with everything it inherits from the document's default font resolved.
struct CharFacts
{
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strikeThru = false;
    bool isProtected = false;
    int color = 0; // Windows colour number (blue * 65536 + green * 256 + red); 0 when unset
    QString fontName;
    double fontSize = 0; // points
};
CharFacts charFacts(const QTextCharFormat &format, const QFont &defaultFont);

// Windows colour number <-> QColor.
int colorNumber(const QColor &color);
QColor colorFromNumber(int number);

enum CharProperty {
    Bold = 0x01,
    Italic = 0x02,
    Underline = 0x04,
    StrikeThru = 0x08,
    Protected = 0x10,
    Color = 0x20,
    FontName = 0x40,
    FontSize = 0x80,
    AllCharProperties = 0xff
};

struct CharState
{
    std::optional<bool> bold, italic, underline, strikeThru, isProtected;
    std::optional<int> color;
    std::optional<QString> fontName;
    std::optional<double> fontSize;
};

// The characters of the cursor's selection; without a selection, the format that text typed at
// the cursor gets. Only the properties in `which` are computed (the others stay nullopt).
CharState charState(const QTextCursor &cursor, const QFont &defaultFont,
                    int which = AllCharProperties);

enum ParagraphProperty {
    Alignment = 0x01,
    Bullet = 0x02,
    Indent = 0x04,
    HangingIndent = 0x08,
    AllParagraphProperties = 0x0f
};

struct ParagraphState
{
    std::optional<int> alignment;     // 0 left, 1 right, 2 centre, 3 justified
    std::optional<bool> bullet;
    std::optional<int> indent;        // first-line left edge, twips
    std::optional<int> hangingIndent; // further lines' offset from the first line, twips
};

// The paragraphs the selection touches (a selection ending right behind a paragraph break does
// not take in the next paragraph); without a selection, the caret's paragraph.
ParagraphState paragraphState(const QTextCursor &cursor, int which = AllParagraphProperties);

// A paragraph in a list of bullets (disc, circle or square); numbered lists are no bullets.
bool isBulleted(const QTextBlock &block);

// Left margin of a paragraph's further lines in pixels: the block's margin plus its indent
// levels (and a numbered list's level); a bullet list's own level is not counted.
double leftEdge(const QTextBlock &block);

// Alignment code (0 left, 1 right, 2 centre, 3 justified) of a block format.
int alignmentCode(const QTextBlockFormat &format);
Qt::Alignment alignmentFromCode(int code);

} // namespace FormatState
