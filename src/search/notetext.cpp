// SPDX-License-Identifier: GPL-3.0-or-later
#include "search/notetext.h"

#include "editor/notedocument.h"

#include <QTextBlock>
#include <QTextDocument>

namespace NoteText {

QString fromDocument(const QTextDocument &doc)
{
    QString text;
    text.reserve(doc.characterCount());
    for (QTextBlock block = doc.begin(); block.isValid(); block = block.next()) {
        if (block != doc.begin())
            text += QLatin1Char('\n');
        text += block.text();
    }
    text.replace(QChar::Nbsp, QLatin1Char(' '));
    return text;
}

QString fromRecord(const QByteArray &data)
{
    if (data.isEmpty())
        return {};
    QTextDocument doc;
    doc.setUndoRedoEnabled(false);
    NoteDocument::read(data, &doc);
    return fromDocument(doc);
}

} // namespace NoteText
