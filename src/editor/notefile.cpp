// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/notefile.h"

#include "common/inputfile.h"
#include "editor/rtfreader.h"
#include "editor/rtfwriter.h"

#include <QStringDecoder>
#include <QTextCursor>
#include <QTextDocument>

namespace NoteFile {

Result<QByteArray> read(const QString &path)
{
    // Binary files (a collection among them) are refused and the size is limited.
    return InputFile::read(path);
}

QString decodeText(const QByteArray &bytes)
{
    // A leading byte-order mark is dropped before decoding, so it never becomes the first
    // character of the note.
    const QByteArrayView data = bytes.startsWith("\xEF\xBB\xBF") ? QByteArrayView(bytes).sliced(3) : QByteArrayView(bytes);
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString text = utf8(data);
    // Any invalid UTF-8 sequence sets hasError(), and the whole input is then decoded again from
    // the start by the next decoder, not just the bad part.
    if (!utf8.hasError())
        return text;
    // The decoder is invalid when this encoding is not available. Latin-1 below maps every byte to
    // a character, so it is the fallback that cannot fail.
    QStringDecoder ansi("windows-1252");
    if (ansi.isValid()) {
        text = ansi(data);
        if (!ansi.hasError())
            return text;
    }
    return QString::fromLatin1(data);
}

QString normaliseBreaks(QString text)
{
    // CR LF must be folded before lone CR, or each CR LF would end two paragraphs.
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    text.remove(QChar::ObjectReplacementCharacter);
    return text;
}

QString withCrLf(QString text)
{
    text.replace(QChar::ParagraphSeparator, QLatin1String("\r\n"));
    text.replace(QChar::LineSeparator, QLatin1String("\r\n"));
    return text;
}

void insertPlainText(QTextDocument *document, const QString &text)
{
    QTextCursor cursor(document);
    cursor.movePosition(QTextCursor::End);
    cursor.insertText(normaliseBreaks(text));
}

void fill(QTextDocument *document, const QByteArray &bytes, Type type)
{
    // With Type::Text, even RTF-looking bytes are decoded as plain text and show their markup.
    // With Type::Rtf, bytes that do not look like RTF still load as text.
    if (type == Type::Rtf && RtfReader::looksLikeRtf(bytes))
        RtfReader::read(bytes, document);
    else
        insertPlainText(document, decodeText(bytes));
}

QString plainText(const QTextDocument *document)
{
    return withCrLf(document->toRawText());
}

QString plainTextOf(const QByteArray &bytes)
{
    QString text;
    if (RtfReader::looksLikeRtf(bytes)) {
        // Paragraphs come separated by LF, line breaks as U+2028: the document's block texts.
        text = RtfReader::readText(bytes);
    } else {
        // What insertText() makes of decoded text: these characters end a paragraph.
        text = normaliseBreaks(decodeText(bytes));
        for (QChar &c : text) {
            if (c == QChar::ParagraphSeparator || c == QChar(0xFDD0) || c == QChar(0xFDD1))
                c = QLatin1Char('\n');
        }
    }
    // Both branches now separate paragraphs by LF, so one path gives CR LF. Example: "a\r\nb"
    // becomes "a\nb", then "a" U+2029 "b", then "a\r\nb".
    text.replace(QLatin1Char('\n'), QChar::ParagraphSeparator);
    return withCrLf(std::move(text));
}

QByteArray content(const QTextDocument *document, Type type)
{
    return type == Type::Text ? plainText(document).toUtf8() : RtfWriter::write(document);
}

Result<QByteArray> readAsRtf(const QString &path)
{
    const Result<QByteArray> bytes = read(path);
    if (!bytes)
        return bytes.error();
    QTextDocument document;
    // A scratch document that is used only to be written out as RTF, so it needs no undo history.
    // It is destroyed on return.
    document.setUndoRedoEnabled(false);
    fill(&document, *bytes);
    return RtfWriter::write(&document);
}

} // namespace NoteFile
