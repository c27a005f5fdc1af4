// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QTextDocument>

class QTextCursor;

// Searching a note's document, as the find and replace dialog does it: matches never span a
// paragraph break; without MatchCase letters match in either case; with WholeWord a match
// must not have a letter or digit right before or after it within its paragraph; a no-break
// space matches a space. (The same rules as QTextDocument::find, which the rich-text box's
// find() uses.)
namespace TextSearch {

// The option numbers the box's find() takes.
enum Option { WholeWord = 2, MatchCase = 4 };

QTextDocument::FindFlags findFlags(int options);

// The first match at or after document position `start`, selected in the returned cursor
// (anchor at its start); a null cursor when there is none or `text` is empty.
QTextCursor find(const QTextDocument *doc, const QString &text, int start, int options);

struct ReplaceAllResult
{
    int count = 0;    // replacements made
    int end = -1;     // document position right behind the last replacement; -1 when none
};

// Replaces every match of `text` by `replacement`, scanning from the start of the document
// and going on right behind each inserted replacement, so text inside a replacement is never
// searched again (a replacement that contains the searched word is inserted once per match).
// Each replacement takes the character format the match had at its end, as typing over a
// selection does. All of it is one edit of the document: one contentsChanged at the end.
// Cost: one pass over the text plus one insertion per match.
ReplaceAllResult replaceAll(QTextDocument *doc, const QString &text, const QString &replacement, int options);

} // namespace TextSearch
