// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QFont>
#include <QString>

// HTML from the clipboard (web pages, mail) turned into what a note holds, as RTF to insert at
// the caret. Qt's HTML reader reads it; what a note cannot hold is then taken out, so that the
// pasted text looks the same now and after the note was stored and shown again:
// - kept: bold, italic, underline, strike-through, text colour, font family, size (points;
//   pixel sizes at 96 dpi, relative sizes and headings from `baseFont`'s size), alignment,
//   left indents, bullet lists (numbered lists keep their numbers as text), table cells as
//   paragraphs, the text of links;
// - dropped: pictures, link targets and the link look the reader gives links of its own
//   (the note shows addresses as links by itself), background colours, paragraph spacing.
// Text without a font or size of its own takes `baseFont` (the format at the caret).
namespace HtmlPaste {

// RTF of the HTML's content without a final paragraph mark (a fragment pastes into the
// caret's paragraph); "" when the HTML holds no text.
QByteArray toRtf(const QString &html, const QFont &baseFont);

} // namespace HtmlPaste
