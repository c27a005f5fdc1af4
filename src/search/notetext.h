// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>

class QTextDocument;

// The plain text a search looks through: a note's paragraphs as the text area shows them,
// separated by "\n", with non-breaking spaces read as spaces (the text area's find sees them
// so). List bullets are not text; a line break within a paragraph stays U+2028.
//
// Reentrant: worker threads may use it.
namespace NoteText {

// The text of a note record's Data (RTF, or plain text as the text area reads it), the same
// fromDocument() gives for the document the text area makes of it, without making one. Null
// or empty data give "".
QString fromRecord(const QByteArray &data);

QString fromDocument(const QTextDocument &doc);

} // namespace NoteText
