// SPDX-License-Identifier: GPL-3.0-or-later
#include "search/notematcher.h"

namespace NoteMatcher {

namespace {

// Characters of context a snippet shows before and after the match.
constexpr qsizetype ContextBefore = 40;
constexpr qsizetype ContextAfter = 100;
// How far a cut may move to land on a blank rather than inside a word.
constexpr qsizetype WordSlack = 15;

bool isBlank(QChar c)
{
    return c.isSpace() || c.category() == QChar::Other_Control;
}

} // namespace

qsizetype find(const QString &text, const SearchQuery &query, qsizetype from)
{
    const QString &needle = query.text;
    if (needle.isEmpty() || needle.contains(QLatin1Char('\n')) || from < 0)
        return -1;
    const Qt::CaseSensitivity cs = query.matchCase ? Qt::CaseSensitive : Qt::CaseInsensitive;
    qsizetype offset = from;
    while (offset <= text.size()) {
        const qsizetype at = text.indexOf(needle, offset, cs);
        if (at < 0)
            return -1;
        if (!query.wholeWord)
            return at;
        const qsizetype end = at + needle.size();
        const bool wordBefore = at > 0 && text.at(at - 1).isLetterOrNumber();
        const bool wordAfter = end < text.size() && text.at(end).isLetterOrNumber();
        if (!wordBefore && !wordAfter)
            return at;
        // The text area's find goes on one character behind a rejected match; so does this,
        // so both find the same matches.
        offset = end + 1;
    }
    return -1;
}

Snippet snippet(const QString &text, qsizetype matchStart, qsizetype matchLength)
{
    matchStart = qBound<qsizetype>(0, matchStart, text.size());
    matchLength = qBound<qsizetype>(0, matchLength, text.size() - matchStart);
    const qsizetype matchEnd = matchStart + matchLength;
    const qsizetype paraStart = matchStart > 0 ? text.lastIndexOf(QLatin1Char('\n'), matchStart - 1) + 1 : 0;
    qsizetype paraEnd = text.indexOf(QLatin1Char('\n'), matchEnd);
    if (paraEnd < 0)
        paraEnd = text.size();

    qsizetype start = paraStart;
    if (matchStart - paraStart > ContextBefore) {
        start = matchStart - ContextBefore;
        // Begin at a word: move forward to just behind a blank when one is near.
        for (qsizetype i = start; i < start + WordSlack && i < matchStart; ++i) {
            if (isBlank(text.at(i))) {
                start = i + 1;
                break;
            }
        }
    }
    qsizetype end = paraEnd;
    if (paraEnd - matchEnd > ContextAfter) {
        end = matchEnd + ContextAfter;
        for (qsizetype i = end; i > end - WordSlack && i > matchEnd; --i) {
            if (isBlank(text.at(i))) {
                end = i;
                break;
            }
        }
    }

    Snippet s;
    if (start > paraStart)
        s.text += QChar(0x2026);
    s.matchStart = s.text.size() + (matchStart - start);
    s.matchLength = matchLength;
    const qsizetype first = s.text.size();
    s.text += QStringView(text).mid(start, end - start);
    for (qsizetype i = first; i < s.text.size(); ++i) {
        if (isBlank(s.text.at(i)) || s.text.at(i) == QChar::LineSeparator)
            s.text[i] = QLatin1Char(' ');
    }
    if (end < paraEnd)
        s.text += QChar(0x2026);
    return s;
}

} // namespace NoteMatcher
