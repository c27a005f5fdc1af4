// SPDX-License-Identifier: GPL-3.0-or-later
#include "tree/notefileloader.h"

#include "app/inputfile.h"

namespace NoteFileLoader {

QByteArray plainTextToRtf(const QString &text)
{
    // The fixed header names one font; \fs is in half-points, so 18 sets 9-point text.
    QByteArray out = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Trebuchet MS;}}\\f0\\fs18 ";
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        const ushort u = c.unicode();
        if (c == QLatin1Char('\r')) {
            // A CR followed by LF is consumed as one line break, and a lone CR or LF also ends a
            // paragraph, so "a\r\nb" and "a\nb" give the same output.
            if (i + 1 < text.size() && text.at(i + 1) == QLatin1Char('\n'))
                ++i;
            out += "\\par\n";
        } else if (c == QLatin1Char('\n')) {
            out += "\\par\n";
        } else if (c == QLatin1Char('\t')) {
            out += "\\tab ";
        } else if (c == QLatin1Char('\\') || c == QLatin1Char('{') || c == QLatin1Char('}')) {
            out += '\\';
            out += char(u);
        } else if (u < 0x20) {
            continue;
        } else if (u < 0x80) {
            out += char(u);
        } else {
            // RTF's \u takes a signed 16-bit number; '?' is the fallback for old readers.
            out += "\\u" + QByteArray::number(qint16(u)) + '?';
        }
    }
    out += "}";
    return out;
}

Result<QByteArray> loadAsRtf(const QString &path)
{
    const Result<QByteArray> read = InputFile::read(path);
    if (!read)
        return read.error();
    const QByteArray &data = read.value();
    // Leading whitespace is ignored when recognising RTF, and RTF content is returned byte for
    // byte.
    if (data.trimmed().startsWith("{\\rtf"))
        return data;
    // Anything else is decoded as UTF-8 and wrapped, so a file in another encoding gets
    // replacement characters.
    return plainTextToRtf(QString::fromUtf8(data));
}

} // namespace NoteFileLoader
