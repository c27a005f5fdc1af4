// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/linkscanner.h"

namespace LinkScanner {

namespace {

struct Scheme
{
    QLatin1String prefix;
    bool needsHost; // something must follow the prefix beyond punctuation
};

// For each position the first matching prefix decides. A match that leaves no address after it
// ends the search without trying the other prefixes.
const Scheme schemes[] = {
    {QLatin1String("https://"), true}, {QLatin1String("http://"), true},
    {QLatin1String("ftp://"), true},   {QLatin1String("file:"), true},
    {QLatin1String("mailto:"), true},  {QLatin1String("news:"), true},
    {QLatin1String("www."), true},
};

bool isWordChar(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_');
}

// Characters that end an address.
bool endsLink(QChar c)
{
    // Blanks, control characters below 0x20 and object replacement characters end an address. So
    // do line and paragraph separators, the no-break space and the listed quote, bracket and
    // escape characters.
    if (c.isSpace() || c.unicode() < 0x20 || c == QChar::ObjectReplacementCharacter)
        return true;
    switch (c.unicode()) {
    case '"': case '<': case '>': case '{': case '}': case '|': case '\\': case '^': case '`':
    case 0x2028: case 0x2029: case 0x00a0:
        return true;
    default:
        return false;
    }
}

// End of an address starting at `from`, with trailing punctuation and unbalanced closing
// brackets left out.
int linkEnd(const QString &text, int from)
{
    // First runs to the first ending character, then trims characters from the end.
    int end = from;
    while (end < text.size() && !endsLink(text.at(end)))
        ++end;
    while (end > from) {
        const QChar c = text.at(end - 1);
        // Trailing sentence punctuation is never part of an address.
        if (QStringLiteral(".,;:!?'*").contains(c)) {
            --end;
            continue;
        }
        if (c == QLatin1Char(')') || c == QLatin1Char(']')) {
            const QChar open = c == QLatin1Char(')') ? QLatin1Char('(') : QLatin1Char('[');
            const QStringView body = QStringView(text).mid(from, end - from);
            if (body.count(open) < body.count(c)) {
                --end;
                continue;
            }
        }
        break;
    }
    return end;
}

bool isMailLocalChar(QChar c)
{
    return c.isLetterOrNumber() || QStringLiteral("._%+-").contains(c);
}

bool isHostChar(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('.') || c == QLatin1Char('-');
}

// A bare mail address around the '@' at `at`, or a Link with length 0.
Link mailAt(const QString &text, int at, int notBefore)
{
    // The local part grows backwards, but never into text before `notBefore` (the end of the
    // previous link).
    int s = at;
    while (s > notBefore && isMailLocalChar(text.at(s - 1)))
        --s;
    // Leading characters that are not letters or digits are dropped from the local part.
    while (s < at && !text.at(s).isLetterOrNumber()) // no leading dots or dashes
        ++s;
    int e = at + 1;
    // The host grows forward over letters, digits, dots and dashes, then loses trailing dots and
    // dashes.
    while (e < text.size() && isHostChar(text.at(e)))
        ++e;
    while (e > at + 1 && !text.at(e - 1).isLetterOrNumber())
        --e;
    const QStringView host = QStringView(text).mid(at + 1, e - at - 1);
    const int dot = host.lastIndexOf(QLatin1Char('.'));
    if (s == at || dot <= 0 || host.size() - dot - 1 < 2)
        return {};
    for (QChar c : host.mid(dot + 1))
        if (!c.isLetter())
            return {};
    const QString address = text.mid(s, e - s);
    return {s, e - s, QStringLiteral("mailto:") + address};
}

} // namespace

QList<Link> scan(const QString &text)
{
    QList<Link> links;
    const int n = text.size();
    // Indices below `covered` belong to a link already found, so no new link starts there.
    int covered = 0; // text before this index belongs to a found link
    for (int i = 0; i < n; ++i) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('@')) {
            if (i < covered)
                continue;
            // A bare mail address may not reach back into the previous link.
            const int from = links.isEmpty() ? 0 : links.last().start + links.last().length;
            Link m = mailAt(text, i, from);
            if (m.length > 0) {
                links.append(m);
                covered = m.start + m.length;
                // Scanning resumes right after the found address; the loop's ++i lands on
                // `covered`.
                i = covered - 1;
            }
            continue;
        }
        // A scheme must start at a word boundary and outside a found link.
        if (i < covered || (i > 0 && isWordChar(text.at(i - 1))))
            continue;
        const char16_t lc = c.toLower().unicode();
        // A quick filter on the first letters of the prefixes avoids comparing every prefix at
        // every position.
        if (lc != 'h' && lc != 'f' && lc != 'm' && lc != 'n' && lc != 'w')
            continue;
        for (const Scheme &s : schemes) {
            if (!QStringView(text).mid(i).startsWith(s.prefix, Qt::CaseInsensitive))
                continue;
            const int end = linkEnd(text, i);
            if (end - i <= s.prefix.size())
                break;
            const QString found = text.mid(i, end - i);
            QString url = found;
            if (s.prefix == QLatin1String("www."))
                url = QStringLiteral("http://") + found;
            // A mail address that begins with a scheme-like word ("www.x@y.z") is a mail link.
            const int atSign = found.indexOf(QLatin1Char('@'));
            if (atSign > 0 && s.prefix == QLatin1String("www.")) {
                Link m = mailAt(text, i + atSign, i);
                if (m.length > 0) {
                    links.append(m);
                    covered = m.start + m.length;
                    i = covered - 1;
                    break;
                }
            }
            links.append({i, end - i, url});
            covered = end;
            i = end - 1;
            break;
        }
    }
    return links;
}

} // namespace LinkScanner
