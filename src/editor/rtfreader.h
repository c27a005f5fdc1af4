// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>

class QTextCursor;
class QTextDocument;

// Our RTF reader: turns RTF from any writer into QTextDocument content (fonts, colours,
// character and paragraph formats, bullets, indents). Damaged input never fails: whatever
// could be read is kept. No recursion: nesting depth does not grow the stack.
//
// How RTF maps onto the document (RtfWriter writes the same mapping back):
// - Characters: \b -> fontWeight Bold, \i -> fontItalic, \ul... -> fontUnderline, \strike ->
//   fontStrikeOut, \f -> fontFamilies {name} (the font table name; text without \f takes the
//   \deff font), \fs -> fontPointSize in half points (\fs21 = 10.5 pt; 12 pt when no \fs is
//   given), \cf -> foreground QColor. Only "on" flags are set: no bold is no FontWeight
//   property. \cf0 or no \cf (the automatic colour) sets no foreground at all, so "no colour
//   of its own" stays distinct from an explicit black.
// - Paragraphs, in pixels at 96 dpi (15 twips a pixel): \li -> leftMargin, \ri -> rightMargin,
//   \fi -> textIndent (negative for a hanging indent), \qc -> AlignHCenter, \qr -> AlignRight,
//   \ql and \qj -> no alignment property (left). Block indent() stays 0.
// - Bullets: a bulleted paragraph (\pn with \pnlvlblt, or a \pntext/\listtext label that is a
//   bullet sign) becomes the member of a QTextList of its own with style
//   QTextListFormat::ListDisc and list indent 1, exactly what QTextCursor::createList(ListDisc)
//   makes (a shared list would cost time quadratic in its length). The label itself is not text. \li and \fi stay in the block
//   format as above, so Qt shows a bulleted paragraph one list level (40 px) further in than
//   \li says; in exchange list and margins round-trip unchanged both ways. A numbered label
//   ("1." and the tab) stays in the text as it was shown; the paragraph is no list member.
// - Tables: cell text in order, cells of a row separated by a tab, each row a paragraph.
// - \line -> U+2028, \tab -> tab, \~ -> U+00A0, \- -> U+00AD, \_ -> U+2011; other control
//   characters in the text (U+001F as a marker, say) are kept.
// - Skipped: \* destinations we do not know, pictures, objects, \bin data, headers, footers,
//   footnotes, annotations, \info, the style sheet, list tables, field instructions (the field
//   result stays) and hidden text (\v).
// - Code pages: \'hh decode with the \cpg or \fcharset page of the current font, else the
//   \ansicpg page (1252 by default); double-byte pages 932, 936, 949 and 950 included.
//   \uN counts negative N as N + 65536; a lone surrogate half becomes U+FFFD.
namespace RtfReader {

// True when the data starts like an RTF document ("{\rtf", leading white space allowed).
bool looksLikeRtf(const QByteArray &data);

// Replaces the whole content of `doc` with the RTF. A final paragraph mark adds no empty
// paragraph (the document always ends in one). Records nothing in the undo history.
void read(const QByteArray &rtf, QTextDocument *doc);

// The plain text read() gives the document: the text of its paragraphs joined by "\n", as
// QTextBlock::text() has it (line breaks U+2028, non-breaking spaces kept). Builds no document,
// so it takes a fraction of the time.
QString readText(const QByteArray &rtf);

// Inserts the RTF at the cursor, replacing its selection (pasting, SelRTF), as one undo step.
// Each inserted paragraph mark takes its paragraph format along; the text after the last
// mark joins the text behind the cursor, which keeps its own paragraph format. A final mark
// is kept as a paragraph break. The cursor ends behind the inserted content.
void insert(const QByteArray &rtf, QTextCursor &cursor);

} // namespace RtfReader
