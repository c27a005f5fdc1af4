// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>

#include <cstdint>

// Splits RTF bytes into tokens. Works on a borrowed QByteArray that must outlive the tokenizer.
// Never reads past the end: truncated control words, "\'" without digits and \bin counts beyond
// the end are cut at the end of the data. Numeric parameters are clamped to +-ParamLimit.
class RtfTokenizer
{
public:
    enum class Token : std::uint8_t {
        GroupStart,    // '{'
        GroupEnd,      // '}'
        ControlWord,   // \word or \wordN: word(), hasParam(), param()
        ControlSymbol, // \x for a non-letter x (\~ \- \_ \* \{ ...): symbol()
        HexByte,       // \'hh: byte()
        Text,          // a run of literal bytes (no CR, LF, NUL, '\', '{', '}'): text(), textLength()
        End
    };

    static constexpr int ParamLimit = 1000000000;
    static constexpr int MaxWordLength = 32;

    explicit RtfTokenizer(const QByteArray &data);

    Token next();

    // ControlWord: the word's letters (at most MaxWordLength, longer words are cut) as a
    // NUL-terminated string.
    const char *word() const { return m_word; }
    int wordLength() const { return m_wordLength; }
    bool hasParam() const { return m_hasParam; }
    int param() const { return m_param; }
    char symbol() const { return m_symbol; }
    unsigned char byte() const { return m_byte; }
    const char *text() const { return m_text; }
    int textLength() const { return m_textLength; }

    // Consumes everything up to and including the '}' that closes the group whose '{' was
    // the last GroupStart returned (nested groups, escapes and \bin data included).
    // Returns false when the data ended first.
    bool skipGroup();

    // Skips n raw bytes (\binN); a count past the end stops at the end.
    void skipBytes(qint64 n);

    bool atEnd() const { return m_pos >= m_end; }

private:
    void readControl();
    static bool isLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
    static bool isDigit(char c) { return c >= '0' && c <= '9'; }

    const char *m_pos;
    const char *m_end;
    const char *m_text = nullptr;
    int m_textLength = 0;
    char m_word[MaxWordLength + 1] = {};
    int m_wordLength = 0;
    bool m_hasParam = false;
    int m_param = 0;
    char m_symbol = 0;
    unsigned char m_byte = 0;
    Token m_lastControl = Token::End;
};
