// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>

#include <array>
#include <memory>

class QStringDecoder;

// Windows code pages as RTF uses them: \ansicpgN, \cpgN and the code page behind each
// \fcharsetN. Decoding goes through QStringDecoder (ICU here), which handles the single-byte
// pages 874 and 1250-1258 and the double-byte pages 932, 936, 949 and 950; code page 1252 has a
// built-in table so the common case needs no converter at all.
namespace RtfCodePage {

// The Windows code page of a font character set (\fcharsetN), or 0 when the character set
// names none (0 ANSI maps to 1252; 1 "default" and 2 "symbol" give 0: use the document's).
int forCharset(int charset);

// True for the double-byte pages (932, 936, 949, 950): a character may take two bytes.
bool isDoubleByte(int codePage);

// The cp1252 byte of a UTF-16 unit, or -1 when cp1252 has no such character.
int toCp1252(char16_t c);

// The Unicode character of a cp1252 byte (undefined bytes map to the same C1 control code).
char16_t fromCp1252(unsigned char byte);

} // namespace RtfCodePage

// Decodes bytes of any supported code page; keeps one converter per page, so create one per
// document. Unknown code pages decode as cp1252.
class RtfTextDecoder
{
public:
    RtfTextDecoder();
    ~RtfTextDecoder();
    RtfTextDecoder(const RtfTextDecoder &) = delete;
    RtfTextDecoder &operator=(const RtfTextDecoder &) = delete;

    // Unicode for a single byte of a single-byte page (a table lookup after the first use).
    char16_t decodeByte(int codePage, unsigned char byte);

    // Appends the decoded bytes to `out`; an incomplete double-byte character at the end
    // gives U+FFFD.
    void decode(int codePage, const QByteArray &bytes, QString &out);

private:
    using Table = std::array<char16_t, 256>;
    const Table &table(int codePage);
    QStringDecoder *decoderFor(int codePage);

    QHash<int, std::shared_ptr<Table>> m_tables;
    QHash<int, std::shared_ptr<QStringDecoder>> m_decoders;
    int m_lastPage = -1;
    const Table *m_lastTable = nullptr;
};
