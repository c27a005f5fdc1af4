// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "common/error.h"

#include <QByteArray>
#include <QString>

// Reads a file as the text of a new note, in RTF: an RTF file as it is, any other file as
// UTF-8 plain text put into a minimal RTF document. The application replaces this with the
// rich-text box's own file load once that exists.
namespace NoteFileLoader {

Result<QByteArray> loadAsRtf(const QString &path);

// A minimal RTF document holding `text` (paragraphs at line breaks, other characters as
// RTF escapes where needed).
QByteArray plainTextToRtf(const QString &text);

} // namespace NoteFileLoader
