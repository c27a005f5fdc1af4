// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/rtfcodepage.h"

#include <QStringDecoder>

namespace {

// cp1252 bytes 0x80-0x9F; the undefined ones keep their C1 code, as the Windows tables do.
constexpr char16_t Cp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// Maps a Windows code page number to the converter name given to QStringDecoder. Code page 10000
// becomes "macintosh"; any other number becomes "CP" plus its digits, so 1251 gives "CP1251" and
// 932 gives "CP932". When the converter does not know the name, decoderFor stores a null decoder
// for that page.
QByteArray converterName(int codePage)
{
    switch (codePage) {
    case 10000:
        return "macintosh";
    default:
        return "CP" + QByteArray::number(codePage);
    }
}

} // namespace

namespace RtfCodePage {

// Charsets that are not listed give 0, and the reader then uses the document's code page. For
// example, \fcharset204 gives 1251, and \fcharset2 gives 0.
int forCharset(int charset)
{
    switch (charset) {
    case 0: return 1252;
    case 77: return 10000;
    case 128: return 932;
    case 129: return 949;
    case 130: return 1361;
    case 134: return 936;
    case 136: return 950;
    case 161: return 1253;
    case 162: return 1254;
    case 163: return 1258;
    case 177: return 1255;
    case 178: return 1256;
    case 186: return 1257;
    case 204: return 1251;
    case 222: return 874;
    case 238: return 1250;
    case 254: return 437;
    case 255: return 850;
    default: return 0;
    }
}

// Only these four pages are decoded through the converter with buffering. Every other page,
// including 1361, is decoded one byte at a time through a table.
bool isDoubleByte(int codePage)
{
    return codePage == 932 || codePage == 936 || codePage == 949 || codePage == 950;
}

// Bytes below 0x80 and from 0xA0 to 0xFF are the same in cp1252 and Latin-1, so they map to
// themselves. The 0x80-0x9F range needs a linear search: U+20AC gives 0x80, U+0081 gives 0x81
// because the table keeps C1 codes, and U+0100 gives -1.
int toCp1252(char16_t c)
{
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
        return c;
    for (int i = 0; i < 32; ++i) {
        if (Cp1252High[i] == c)
            return 0x80 + i;
    }
    return -1;
}

// The reverse lookup: only 0x80-0x9F go through the table, so 0x80 gives U+20AC and 0x41 gives
// U+0041.
char16_t fromCp1252(unsigned char byte)
{
    return (byte >= 0x80 && byte < 0xA0) ? Cp1252High[byte - 0x80] : char16_t(byte);
}

} // namespace RtfCodePage

RtfTextDecoder::RtfTextDecoder() = default;
RtfTextDecoder::~RtfTextDecoder() = default;

// Creates at most one converter per page. A page whose converter is invalid is stored as a null
// pointer, so later calls return null at once without trying again. The Stateless flag makes each
// decode call independent of earlier ones.
QStringDecoder *RtfTextDecoder::decoderFor(int codePage)
{
    auto it = m_decoders.find(codePage);
    if (it == m_decoders.end()) {
        auto decoder = std::make_shared<QStringDecoder>(converterName(codePage).constData(),
                                                        QStringConverter::Flag::Stateless);
        if (!decoder->isValid())
            decoder.reset();
        it = m_decoders.insert(codePage, decoder);
    }
    return it->get();
}

// m_lastPage starts at -1, so the first call always misses the one-entry cache. After that, a run
// of bytes in the same page skips the hash lookup. m_lastTable stays valid because each table
// lives in its own shared_ptr and is never removed.
const RtfTextDecoder::Table &RtfTextDecoder::table(int codePage)
{
    if (codePage == m_lastPage)
        return *m_lastTable;
    auto it = m_tables.find(codePage);
    if (it == m_tables.end()) {
        auto t = std::make_shared<Table>();
        // Every table starts as cp1252. That content stays for page 1252 and for pages without a
        // converter, which is why unknown pages decode as cp1252.
        for (int b = 0; b < 256; ++b)
            (*t)[b] = RtfCodePage::fromCp1252(static_cast<unsigned char>(b));
        QStringDecoder *decoder = codePage == 1252 ? nullptr : decoderFor(codePage);
        if (decoder) {
            // Only the high half is replaced; bytes below 0x80 keep their ASCII value. A byte that
            // decodes to anything other than exactly one unit gets U+FFFD.
            for (int b = 0x80; b < 256; ++b) {
                const char byte = char(b);
                const QString s = decoder->decode(QByteArrayView(&byte, 1));
                (*t)[b] = s.size() == 1 ? s.at(0).unicode() : char16_t(0xFFFD);
            }
        }
        it = m_tables.insert(codePage, t);
    }
    m_lastPage = codePage;
    m_lastTable = it->get();
    return *m_lastTable;
}

// ASCII bytes return directly, without touching the table or its cache.
char16_t RtfTextDecoder::decodeByte(int codePage, unsigned char byte)
{
    if (byte < 0x80)
        return byte;
    return table(codePage)[byte];
}

void RtfTextDecoder::decode(int codePage, const QByteArray &bytes, QString &out)
{
    // Single-byte pages append exactly one unit per input byte.
    if (!RtfCodePage::isDoubleByte(codePage)) {
        const Table &t = table(codePage);
        for (char b : bytes)
            out.append(QChar(t[static_cast<unsigned char>(b)]));
        return;
    }
    QStringDecoder *decoder = decoderFor(codePage);
    // A double-byte page with no converter falls back to the cp1252 table.
    if (!decoder) {
        decode(1252, bytes, out);
        return;
    }
    // A lead byte at the very end would vanish in a stateless converter: a line feed (never a
    // trail byte) makes the converter report it; ICU reports bad sequences as U+001A.
    QString decoded = decoder->decode(bytes + '\n');
    // Removes the line feed appended above, so the caller sees only the input's own characters.
    if (decoded.endsWith(QLatin1Char('\n')))
        decoded.chop(1);
    // U+001A in the output can only come from the converter's error report when the input has no
    // 0x1A byte. Only in that case is it turned into U+FFFD.
    if (!bytes.contains('\x1a'))
        decoded.replace(QChar(0x1A), QChar(0xFFFD));
    out.append(decoded);
}
