// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>

class QTextCursor;
class QTextDocument;

// Our RTF reader: turns RTF from any writer into QTextDocument content (fonts, colours,
// character and paragraph formats, bullets, indents). Damaged input never fails: whatever
// could be read is kept. No recursion: nesting depth does not grow the stack.
namespace RtfReader {

// True when the data starts like an RTF document ("{\rtf", leading white space allowed).
bool looksLikeRtf(const QByteArray &data);

// Replaces the whole content of `doc` with the RTF.
void read(const QByteArray &rtf, QTextDocument *doc);

// Inserts the RTF at the cursor, replacing its selection (pasting, SelRTF).
void insert(const QByteArray &rtf, QTextCursor &cursor);

} // namespace RtfReader
