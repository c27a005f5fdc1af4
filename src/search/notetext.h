// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>

class QTextDocument;

// The plain text a search looks through: a note's paragraphs as the text area shows them,
// separated by "\n", with non-breaking spaces read as spaces (the text area's find sees them
// so). List bullets are not text; a line break within a paragraph stays U+2028.
//
// Reentrant: each call works on a document of its own, so worker threads may use it.
namespace NoteText {

// The text of a note record's Data (RTF, or plain text as the text area reads it). Null or
// empty data give "".
QString fromRecord(const QByteArray &data);

QString fromDocument(const QTextDocument &doc);

} // namespace NoteText
