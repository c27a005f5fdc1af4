// SPDX-License-Identifier: GPL-3.0-or-later
#include "search/textsearch.h"

#include <QTextBlock>
#include <QTextCursor>

#include <vector>

namespace TextSearch {

QTextDocument::FindFlags findFlags(int options)
{
    QTextDocument::FindFlags flags;
    if (options & WholeWord)
        flags |= QTextDocument::FindWholeWords;
    if (options & MatchCase)
        flags |= QTextDocument::FindCaseSensitively;
    return flags;
}

QTextCursor find(const QTextDocument *doc, const QString &text, int start, int options)
{
    if (text.isEmpty() || start < 0 || start >= doc->characterCount())
        return {};
    return doc->find(text, start, findFlags(options));
}

ReplaceAllResult replaceAll(QTextDocument *doc, const QString &text, const QString &replacement, int options)
{
    ReplaceAllResult result;
    if (text.isEmpty())
        return result;
    const Qt::CaseSensitivity cs = (options & MatchCase) ? Qt::CaseSensitive : Qt::CaseInsensitive;
    const bool wholeWord = options & WholeWord;
    const int length = int(text.size());

    QTextCursor edit(doc);
    bool editing = false; // an edit that changes nothing would still report a change
    // Positions grow by `shift` per replacement made before them.
    const int shift = int(replacement.size()) - length;
    std::vector<int> matches;
    for (QTextBlock block = doc->begin(); block.isValid(); block = block.next()) {
        QString line = block.text();
        line.replace(QChar::Nbsp, QLatin1Char(' '));
        matches.clear();
        // What stands right before a match that directly follows the previous replacement is
        // the replacement's last character (or, for an empty one, what stood before that).
        int cutEnd = -1;
        QChar beforeCut;
        bool hasBeforeCut = false;
        for (int from = 0;;) {
            const int at = int(line.indexOf(text, from, cs));
            if (at < 0)
                break;
            QChar before;
            bool hasBefore = at > 0;
            if (at == cutEnd) {
                hasBefore = replacement.isEmpty() ? hasBeforeCut : true;
                before = replacement.isEmpty() ? beforeCut : replacement.back();
            } else if (hasBefore) {
                before = line.at(at - 1);
            }
            if (wholeWord) {
                const int end = at + length;
                if ((hasBefore && before.isLetterOrNumber())
                    || (end < line.size() && line.at(end).isLetterOrNumber())) {
                    from = at + 1;
                    continue;
                }
            }
            matches.push_back(at);
            beforeCut = before;
            hasBeforeCut = hasBefore;
            cutEnd = at + length;
            from = cutEnd;
        }
        if (matches.empty())
            continue;
        if (!editing) {
            edit.beginEditBlock();
            editing = true;
        }
        // Block positions already reflect the replacements of earlier blocks.
        const int base = block.position();
        int offset = 0;
        for (int at : matches) {
            const int start = base + at + offset;
            edit.setPosition(start);
            edit.setPosition(start + length, QTextCursor::KeepAnchor);
            edit.insertText(replacement);
            offset += shift;
        }
        result.count += int(matches.size());
        result.end = base + matches.back() + offset + length;
        // A replacement holding a line break made paragraphs of its own: go on behind it.
        block = doc->findBlock(result.end);
    }
    if (editing)
        edit.endEditBlock();
    return result;
}

} // namespace TextSearch
