// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/notedocument.h"

#include "editor/rtfreader.h"

#include <QTextCursor>
#include <QTextDocument>

namespace NoteDocument {

QString normaliseBreaks(QString text)
{
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    text.remove(QChar::ObjectReplacementCharacter);
    return text;
}

void read(const QByteArray &data, QTextDocument *doc)
{
    if (RtfReader::looksLikeRtf(data)) {
        RtfReader::read(data, doc);
        return;
    }
    if (!doc->isEmpty())
        doc->clear();
    if (!data.isEmpty())
        QTextCursor(doc).insertText(normaliseBreaks(QString::fromUtf8(data)));
}

} // namespace NoteDocument
