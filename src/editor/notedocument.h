// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>

class QTextDocument;

// How a note record's Data becomes document content: the one rule the text area, the search
// and the command-line tool share, so that they all see the same text.
namespace NoteDocument {

// Replaces the content of `doc` with the record's content: RTF through our reader; any other
// non-empty data as UTF-8 plain text (NoteFile::normaliseBreaks: CR LF, CR and LF end
// paragraphs). Empty data leaves the
// document empty. Records nothing in the undo history when the document keeps none.
void read(const QByteArray &data, QTextDocument *doc);

} // namespace NoteDocument
