// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>

class QTextDocument;

// The HTML fragment of one note, for the single-note HTML export and the Print & Export
// document. The fragment has no wrapper and closes nothing at its end; its vocabulary:
//   "<p align=left|right|center>" where the paragraph alignment changes (never closed),
//   "<u>" "<b>" "<i>" "<s>" and their closing tags where a flag switches, in that fixed order,
//   "<span>&#8226;&nbsp;" ... "</span>" around the text of a bulleted paragraph,
//   "</font><font face=\"F\" size=N style=\"font-size:Ppt\" color=#RRGGBB>" where name, size
//   or colour change (the first one closes a font element that was never opened),
//   "<br>" + CR LF at the end of every paragraph (the last one included), and the paragraph
//   break's own CR LF between paragraphs,
//   "&amp;", "&lt;", "&gt;" for the note's "&", "<", ">", and "&nbsp;" for every space of a
//   run of two or more.
// The document is walked run by run; the output is the same as looking at each character in
// turn and writing a tag wherever a property differs from the value last written.
namespace RtfToHtml {

// Converts a document. Text without a colour of its own is black; runs without a font name or
// size take the document's default font.
QString convert(const QTextDocument *doc);

// Reads the RTF into a scratch document (RtfReader) and converts it.
QString convertRtf(const QByteArray &rtf);

// "&" -> "&amp;", "<" -> "&lt;", ">" -> "&gt;".
QString htmlEscape(const QString &text);

// The HTML size attribute of a point size: points * 4 / 18, rounded half to even.
int htmlFontSize(double points);

// A point size as its shortest decimal text ("9", "10.5"); "1" for a size that is not positive.
QString pointSizeText(double points);

} // namespace RtfToHtml
