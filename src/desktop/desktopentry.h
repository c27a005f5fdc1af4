// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>

// Small helpers for the freedesktop.org files the program writes (desktop entries, MIME
// packages, mimeapps.list).
namespace DesktopEntry {

// One argument of an Exec line as the Desktop Entry rules want it: left as it is when it holds
// no reserved character, otherwise in double quotes with `"`, `` ` ``, `$` and `\` escaped; then
// the string-value escape applies (every `\` doubled) and `%` is written `%%` so it is no field
// code. The result stands in the file as it is returned.
QString execArgument(const QString &argument);

// A string value (TryExec=, Name=): backslashes doubled, line breaks written as "\n".
QString stringValue(const QString &text);

// True when `argument` would need quoting on an Exec line (blank, quote, `$`, ...).
bool needsQuoting(const QString &argument);

// Writes `content` to `path` unless the file already holds exactly these bytes; creates the
// folder when missing and replaces the file atomically. Returns false when the file could not
// be written. `changed` (optional) tells whether anything was written.
bool writeIfChanged(const QString &path, const QByteArray &content, bool *changed = nullptr);

// `content` of a mimeapps.list with `mimeType`'s entry in [Default Applications] set to
// `desktopId`, every other line kept as it was. When `keepOtherChoice` is set and the file
// already names another default for the type, the content is returned unchanged.
QByteArray withDefaultApplication(const QByteArray &content, const QString &mimeType, const QString &desktopId,
                                  bool keepOtherChoice);

} // namespace DesktopEntry
