// SPDX-License-Identifier: GPL-3.0-or-later
#include "search/notetext.h"

#include "editor/notedocument.h"
#include "editor/notefile.h"
#include "editor/rtfreader.h"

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
    // The text the document would hold, without building one.
    QString text;
    if (RtfReader::looksLikeRtf(data)) {
        text = RtfReader::readText(data);
    } else {
        text = NoteFile::normaliseBreaks(QString::fromUtf8(data));
        // Inserted into a document, these break the text into paragraphs as well.
        for (QChar &c : text) {
            if (c == QChar::ParagraphSeparator || c == QChar(0xFDD0) || c == QChar(0xFDD1))
                c = QLatin1Char('\n');
        }
    }
    text.replace(QChar::Nbsp, QLatin1Char(' '));
    return text;
}

} // namespace NoteText
