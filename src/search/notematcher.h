// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// What the user searches for, with the options of the search panel and the Find dialog.
struct SearchQuery
{
    // The option bits of the text area's find (RichTextBox::FindWholeWord, FindMatchCase).
    static constexpr int WholeWordOption = 2;
    static constexpr int MatchCaseOption = 4;

    QString text;
    bool matchCase = false;
    bool wholeWord = false;

    int findOptions() const { return (wholeWord ? WholeWordOption : 0) | (matchCase ? MatchCaseOption : 0); }
    bool operator==(const SearchQuery &o) const
    {
        return text == o.text && matchCase == o.matchCase && wholeWord == o.wholeWord;
    }
    bool operator!=(const SearchQuery &o) const { return !(*this == o); }
};

// Matching in a note's search text (NoteText): exactly what the text area's find selects, so
// that a note the search lists is a note in which Find finds the text. A match lies within one
// paragraph; without match case, letters compare by Unicode simple case folding (accents
// count: "e" does not find "é"); a whole word has no letter or digit right before or after it.
namespace NoteMatcher {

// The position of the first match at or after `from`, or -1. An empty query, or one that
// holds a paragraph break, matches nothing.
qsizetype find(const QString &text, const SearchQuery &query, qsizetype from = 0);

// A short one-line excerpt around a match: some words of the paragraph before it, the match,
// and what follows it in the paragraph; cut ends are marked with "…". Tabs, line breaks and
// other control characters read as spaces.
struct Snippet
{
    QString text;
    qsizetype matchStart = 0; // within `text`
    qsizetype matchLength = 0;
};
Snippet snippet(const QString &text, qsizetype matchStart, qsizetype matchLength);

} // namespace NoteMatcher
