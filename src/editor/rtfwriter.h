// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>

class QTextCursor;
class QTextDocument;

// Our RTF writer, in the rich-edit style: font and colour tables, "\par" at the start of a
// line after CR LF, characters outside ASCII as \'hh or \uN. What it writes reads back
// through RtfReader to the same document (write, read, write gives the same bytes).
//
// Shape: {\rtf1\ansi\ansicpg1252\deff0\deflang1033{\fonttbl...}CR LF{\colortbl ;...}CR LF
// \viewkind4\uc1\pard... Font 0 is the document's default font; colour 0 is the automatic
// colour, so text without a foreground of its own is \cf0 and an explicit black is an entry
// of its own. Every paragraph, the last one too, ends with CR LF "\par"; a paragraph format
// that changes starts with \pard. Characters: \ \{ \} \tab \line \~ \- \_ escaped, cp1252 as
// \'hh, the rest as \uN? (signed 16-bit N, one per UTF-16 unit). Text without a font family or
// size of its own is written in the document's default font.
//
// Mapping back from the document is the reader's (see rtfreader.h): leftMargin, rightMargin
// and textIndent (pixels) become \li, \ri and \fi (twips, times 15). A bullet list's own
// indent level is not written (the reader gives every bullet list Qt's one level back); block
// indent levels and the level of a numbered list count into \li (levels times the document's
// indentWidth, 40 px). Disc, circle and square lists are written as bullets (\pntext with a
// Symbol bullet and a tab, then {\*\pn\pnlvlblt...}); numbered lists are written with their
// numbers as text. Justified paragraphs are written left aligned.
namespace RtfWriter {

// The whole document.
QByteArray write(const QTextDocument *doc);

// Only the cursor's selection (SelRTF, copying); empty when nothing is selected. A paragraph
// mark is written only where the selection spans it, so pasting a part of one paragraph
// adds no paragraph break.
QByteArray writeSelection(const QTextCursor &cursor);

} // namespace RtfWriter
