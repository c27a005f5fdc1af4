// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/notedocument.h"

#include "editor/notefile.h"
#include "editor/rtfreader.h"

#include <QTextCursor>
#include <QTextDocument>

namespace NoteDocument {

void read(const QByteArray &data, QTextDocument *doc)
{
    // RTF goes to RtfReader. Anything else replaces the content as UTF-8 plain text with its line
    // breaks normalised; empty data leaves an empty document.
    if (RtfReader::looksLikeRtf(data)) {
        RtfReader::read(data, doc);
        return;
    }
    if (!doc->isEmpty())
        doc->clear();
    if (!data.isEmpty())
        QTextCursor(doc).insertText(NoteFile::normaliseBreaks(QString::fromUtf8(data)));
}

} // namespace NoteDocument
