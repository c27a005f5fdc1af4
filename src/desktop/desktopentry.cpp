// SPDX-License-Identifier: GPL-3.0-or-later
#include "desktop/desktopentry.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringList>

namespace DesktopEntry {

namespace {

// Characters that the Desktop Entry rules reserve in an Exec argument.
const QString Reserved = QStringLiteral(" \t\n\"'\\><~|&;$*?#()`");

} // namespace

// An empty argument counts as needing quotes, since written bare it would vanish from the Exec
// line. A single reserved character is enough: "/opt/my app" needs them because of the blank.
bool needsQuoting(const QString &argument)
{
    if (argument.isEmpty())
        return true;
    for (QChar c : argument) {
        if (Reserved.contains(c))
            return true;
    }
    return false;
}

QString execArgument(const QString &argument)
{
    QString quoted;
    if (needsQuoting(argument)) {
        quoted += QLatin1Char('"');
        for (QChar c : argument) {
            // Inside the double quotes only these four are escaped. The other reserved characters,
            // such as a blank or `;`, stand as they are between the quotes.
            if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$') || c == QLatin1Char('\\'))
                quoted += QLatin1Char('\\');
            quoted += c;
        }
        quoted += QLatin1Char('"');
    } else {
        quoted = argument;
    }
    // The value is a string: its own escape doubles every backslash, applied before the
    // quoting rule is read. A percent sign would start a field code.
    QString value;
    // Example: for `/a b\c`, quoting gives `"/a b\\c"` (quotes included). This loop then doubles
    // each backslash again, so the file holds `"/a b\\\\c"`.
    for (QChar c : quoted) {
        if (c == QLatin1Char('\\'))
            value += QLatin1String("\\\\");
        else if (c == QLatin1Char('%'))
            value += QLatin1String("%%");
        else if (c == QLatin1Char('\n'))
            value += QLatin1String("\\n");
        else
            value += c;
    }
    return value;
}

QString stringValue(const QString &text)
{
    QString value = text;
    // Backslashes are doubled before line breaks are replaced. In the other order, the backslash
    // of each written "\n" would be doubled as well.
    value.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
    value.replace(QLatin1Char('\n'), QLatin1String("\\n"));
    return value;
}

bool writeIfChanged(const QString &path, const QByteArray &content, bool *changed)
{
    if (changed)
        *changed = false;
    QFile existing(path);
    // A file that cannot be opened (a missing one) falls through to the write. An identical file
    // returns true untouched, leaving `*changed` false.
    if (existing.open(QIODevice::ReadOnly) && existing.readAll() == content)
        return true;
    existing.close();
    // mkpath also succeeds when the folder already exists.
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return false;
    QSaveFile file(path);
    // On a short write or a failed flush, commit() is never reached, so QSaveFile leaves the old
    // file in place.
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size() || !file.flush())
        return false;
    if (!file.commit())
        return false;
    if (changed)
        *changed = true;
    return true;
}

QByteArray withDefaultApplication(const QByteArray &content, const QString &mimeType, const QString &desktopId,
                                  bool keepOtherChoice)
{
    const QByteArray section = "[Default Applications]";
    const QByteArray entry = mimeType.toUtf8() + '=' + desktopId.toUtf8() + ';';
    // Content ending in a newline splits with a trailing empty element. Dropping it keeps join
    // plus '\n' from adding a blank line; empty content leaves no lines at all.
    QList<QByteArray> lines = content.split('\n');
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();

    int sectionLine = -1;
    int sectionEnd = lines.size(); // first line after the section
    // Finds the first "[Default Applications]" header and the next header after it. When the
    // section is the file's last, sectionEnd stays at lines.size().
    for (int i = 0; i < lines.size(); ++i) {
        const QByteArray trimmed = lines[i].trimmed();
        if (trimmed.startsWith('[')) {
            if (sectionLine >= 0) {
                sectionEnd = i;
                break;
            }
            if (trimmed == section)
                sectionLine = i;
        }
    }
    if (sectionLine < 0) {
        // A missing section is appended, after a blank line unless the file already ends with one.
        // "[A]\nx=y;\n" becomes "[A]\nx=y;\n\n[Default Applications]\ntype=id;\n".
        if (!lines.isEmpty() && !lines.last().trimmed().isEmpty())
            lines.append(QByteArray());
        lines.append(section);
        lines.append(entry);
        return lines.join('\n') + '\n';
    }
    for (int i = sectionLine + 1; i < sectionEnd; ++i) {
        const QByteArray line = lines[i];
        const int eq = line.indexOf('=');
        // Only the key is trimmed and compared. Lines without '=' and other types' lines are
        // skipped.
        if (eq < 0 || line.left(eq).trimmed() != mimeType.toUtf8())
            continue;
        const QList<QByteArray> ids = line.mid(eq + 1).trimmed().split(';');
        // The first id in the list is the preferred one: "a.desktop;b.desktop;" gives a.desktop.
        const QByteArray current = ids.isEmpty() ? QByteArray() : ids.first().trimmed();
        // The original bytes come back, not a re-joined copy, so the caller's comparison sees no
        // change.
        if (current == desktopId.toUtf8())
            return content;
        // An empty value such as "type=" counts as no choice and is replaced even with
        // keepOtherChoice.
        if (keepOtherChoice && !current.isEmpty())
            return content;
        // The whole line is replaced, which drops any ids listed after the first.
        lines[i] = entry;
        return lines.join('\n') + '\n';
    }
    // Behind the section's last entry, before any blank lines that end it.
    int insertAt = sectionEnd;
    // Example: header at 0, entries at 1 and 2, a blank line at 3, the next header at 4.
    // sectionEnd is 4, insertAt steps back to 3, and the blank line still separates the sections.
    while (insertAt > sectionLine + 1 && lines[insertAt - 1].trimmed().isEmpty())
        --insertAt;
    lines.insert(insertAt, entry);
    return lines.join('\n') + '\n';
}

} // namespace DesktopEntry
