// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/rtftokenizer.h"

#include <cstring>

namespace {

// Maps one ASCII hex digit of either case to 0 to 15. Anything else gives -1, which makes the
// caller stop reading digits.
int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

} // namespace

RtfTokenizer::RtfTokenizer(const QByteArray &data)
    : m_pos(data.constData()), m_end(data.constData() + data.size())
{
}

// Returns one token per call and leaves its details in the member fields, so the caller must read
// them before calling again. Text runs point into the borrowed data and are not copied.
RtfTokenizer::Token RtfTokenizer::next()
{
    while (m_pos < m_end) {
        const char c = *m_pos;
        switch (c) {
        case '{':
            ++m_pos;
            return Token::GroupStart;
        case '}':
            ++m_pos;
            return Token::GroupEnd;
        case '\\':
            ++m_pos;
            readControl();
            return m_lastControl;
        case '\r':
        case '\n':
        case '\0':
            ++m_pos; // line ends are not text in RTF; NUL is never text
            continue;
        default: {
            // A text run stops at the first byte that starts another token or is skipped, so
            // "ab\par" gives the Text "ab" with length 2.
            const char *start = m_pos;
            while (m_pos < m_end) {
                const char d = *m_pos;
                if (d == '{' || d == '}' || d == '\\' || d == '\r' || d == '\n' || d == '\0')
                    break;
                ++m_pos;
            }
            m_text = start;
            m_textLength = int(m_pos - start);
            return Token::Text;
        }
        }
    }
    return Token::End;
}

void RtfTokenizer::readControl()
{
    // A trailing backslash ends tokenizing. It is reported as End, with '\\' left as the symbol.
    if (m_pos >= m_end) { // a lone backslash at the end
        m_symbol = '\\';
        m_lastControl = Token::End;
        return;
    }
    const char c = *m_pos;
    if (!isLetter(c)) {
        ++m_pos;
        if (c == '\'') {
            int value = 0;
            int digits = 0;
            // Reads at most two hex digits. "\'e9x" gives byte 0xE9 and leaves "x" for the next
            // Text token, while "\'g" reads no digits and becomes an empty Text token.
            while (digits < 2 && m_pos < m_end) {
                const int h = hexValue(*m_pos);
                if (h < 0)
                    break;
                value = value * 16 + h;
                ++m_pos;
                ++digits;
            }
            m_byte = static_cast<unsigned char>(value);
            m_lastControl = digits > 0 ? Token::HexByte : Token::Text;
            if (digits == 0) { // "\'" without digits: nothing to emit
                m_text = m_pos;
                m_textLength = 0;
            }
            return;
        }
        if (c == '\r' || c == '\n') { // backslash + line end is a paragraph mark
            std::memcpy(m_word, "par", 4);
            m_wordLength = 3;
            m_hasParam = false;
            m_param = 0;
            m_lastControl = Token::ControlWord;
            return;
        }
        m_symbol = c;
        m_lastControl = Token::ControlSymbol;
        return;
    }
    m_wordLength = 0;
    // Letters beyond MaxWordLength are still consumed but dropped, so an over-long word is cut
    // rather than split into a word and text.
    while (m_pos < m_end && isLetter(*m_pos)) {
        if (m_wordLength < MaxWordLength)
            m_word[m_wordLength++] = *m_pos;
        ++m_pos;
    }
    m_word[m_wordLength] = '\0';
    m_hasParam = false;
    m_param = 0;
    bool negative = false;
    // A '-' counts only when a digit follows; otherwise it stays in the data as text for the next
    // token.
    if (m_pos < m_end && *m_pos == '-' && m_pos + 1 < m_end && isDigit(m_pos[1])) {
        negative = true;
        ++m_pos;
    }
    if (m_pos < m_end && isDigit(*m_pos)) {
        m_hasParam = true;
        qint64 value = 0;
        while (m_pos < m_end && isDigit(*m_pos)) {
            // The value stops growing once it passes ParamLimit, so the qint64 cannot overflow.
            // For example, "\fs99999999999" gives a param of 1000000000.
            if (value <= ParamLimit)
                value = value * 10 + (*m_pos - '0');
            ++m_pos;
        }
        if (value > ParamLimit)
            value = ParamLimit;
        m_param = int(negative ? -value : value);
    }
    if (m_pos < m_end && *m_pos == ' ')
        ++m_pos; // the delimiting space belongs to the control word
    m_lastControl = Token::ControlWord;
}

bool RtfTokenizer::skipGroup()
{
    // Depth starts at 1 because next() has already consumed the opening brace.
    int depth = 1;
    while (m_pos < m_end) {
        const char c = *m_pos++;
        if (c == '{') {
            ++depth;
        } else if (c == '}') {
            if (--depth == 0)
                return true;
        } else if (c == '\\') {
            if (m_pos >= m_end)
                break;
            if (!isLetter(*m_pos)) {
                ++m_pos; // escaped character, \{ \} \\ included
                continue;
            }
            readControl();
            // \binN is followed by N raw bytes that may hold braces, so they are jumped over
            // before brace counting resumes.
            if (m_hasParam && m_wordLength == 3 && std::memcmp(m_word, "bin", 3) == 0)
                skipBytes(m_param);
        }
    }
    return false;
}

void RtfTokenizer::skipBytes(qint64 n)
{
    if (n <= 0)
        return;
    // The count is clamped to the bytes that remain, so m_pos never passes m_end.
    if (n > m_end - m_pos)
        n = m_end - m_pos;
    m_pos += n;
}
