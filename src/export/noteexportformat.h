// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// The formats of a single note's export and the rules of its save dialog.
namespace NoteExportFormat {

// The position of the format in the save dialog's filter list, counted from 1.
enum class Format { Rtf = 1, Text = 2, Html = 3 };

// "Rich Text Format (*.rtf)", "Text File (*.txt)", "HTML File (*.html)", in Format order.
const QStringList &filters();

// The stored "NoteExport"/"Format" value: "RTF" and "TXT" name theirs, any other value (an
// absent key too) means HTML.
Format fromSetting(const QString &value);
QString settingValue(Format format);
// ".rtf", ".txt", ".html".
QString extension(Format format);

// The path with the format's extension appended in lower case, unless it already ends with
// that extension in any letter case.
QString withExtension(const QString &path, Format format);

// The remembered file name: the name (without folder) up to its first "."; the whole name
// when it has none.
QString nameBeforeFirstDot(const QString &path);

// The bytes of a single-note HTML file: a UTF-8 byte-order mark, the fragment, CR LF.
QByteArray htmlFile(const QString &fragment);

} // namespace NoteExportFormat
