/*
 * Cuts an RTF byte stream into tokens on demand. Each call to next returns one brace, one control
 * word or symbol, one \'hh byte, or one run of plain bytes. Token words are views into the input,
 * so the input must outlive the tokens. After \binN the caller uses takeBinary to take raw bytes
 * before they can be read as tokens.
 */
#include "media/model/rtflexer.h"

#include <limits>

namespace media::rtf {

namespace {

bool isLetter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Returns -1 for a character that is not a hex digit.
int hexValue(char c)
{
    if (isDigit(c))
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Control words are at most 32 letters and their parameters at most 10 digits; longer ones are
// read whole but kept within these bounds.
constexpr qsizetype kMaxWord = 32;
constexpr int kMaxDigits = 10;

} // namespace

// Line breaks between tokens are dropped. Any other byte starts a text run that stops at a brace,
// a backslash or a line break, so a run never holds one of these and is never empty.
Token Lexer::next()
{
    while (m_pos < m_data.size()) {
        const char c = m_data[m_pos];
        if (c == '{') {
            ++m_pos;
            return Token(Token::GroupOpen);
        }
        if (c == '}') {
            ++m_pos;
            return Token(Token::GroupClose);
        }
        if (c == '\\')
            return control();
        if (c == '\r' || c == '\n') {
            ++m_pos;
            continue;
        }
        const qsizetype start = m_pos;
        while (m_pos < m_data.size()) {
            const char d = m_data[m_pos];
            if (d == '{' || d == '}' || d == '\\' || d == '\r' || d == '\n')
                break;
            ++m_pos;
        }
        Token t(Token::Text);
        t.word = m_data.sliced(start, m_pos - start);
        return t;
    }
    return Token(Token::End);
}

// Called with m_pos on a backslash. A letter starts a control word, and \' with two hex digits is
// a hex byte. Any other character is a control symbol, including a line break or a \' without two
// hex digits. A backslash as the last byte gives End.
Token Lexer::control()
{
    ++m_pos; // the backslash
    if (m_pos >= m_data.size())
        return Token(Token::End);
    const char c = m_data[m_pos];
    if (isLetter(c)) {
        const qsizetype start = m_pos;
        while (m_pos < m_data.size() && isLetter(m_data[m_pos]))
            ++m_pos;
        Token t(Token::ControlWord);
        // All the letters are consumed, but the word keeps at most 32 of them.
        t.word = m_data.sliced(start, qMin(m_pos - start, kMaxWord));
        bool negative = false;
        // A minus counts only when a digit follows it; in \li-x the minus is left to be read as
        // text.
        if (m_pos + 1 < m_data.size() && m_data[m_pos] == '-' && isDigit(m_data[m_pos + 1])) {
            negative = true;
            ++m_pos;
        }
        qint64 value = 0;
        int digits = 0;
        while (m_pos < m_data.size() && isDigit(m_data[m_pos])) {
            // Digits after the tenth are consumed but ignored. Ten digits fit in qint64 and the
            // value is then capped at INT_MAX. For example, \fs99999999999 reads 9999999999 and
            // becomes 2147483647.
            if (digits++ < kMaxDigits)
                value = value * 10 + (m_data[m_pos] - '0');
            ++m_pos;
        }
        if (digits > 0) {
            t.hasParam = true;
            value = qMin<qint64>(value, std::numeric_limits<int>::max());
            t.param = int(negative ? -value : value);
        }
        // One space after a control word is its delimiter and is dropped; a second space is text.
        if (m_pos < m_data.size() && m_data[m_pos] == ' ')
            ++m_pos;
        return t;
    }
    ++m_pos;
    // The character after the backslash is consumed even when the hex test fails. A damaged \'zz
    // therefore yields the symbol ' and leaves zz to be read as text.
    if (c == '\'' && m_pos + 1 < m_data.size()) {
        const int hi = hexValue(m_data[m_pos]);
        const int lo = hexValue(m_data[m_pos + 1]);
        if (hi >= 0 && lo >= 0) {
            m_pos += 2;
            Token t(Token::HexByte);
            t.byte = static_cast<unsigned char>(hi * 16 + lo);
            return t;
        }
    }
    Token t(Token::ControlSymbol);
    t.symbol = c;
    return t;
}

QByteArrayView Lexer::takeBinary(qint64 count)
{
    // The count is clamped to the bytes that are left, and a negative count takes nothing.
    const qint64 take = qBound<qint64>(0, count, m_data.size() - m_pos);
    const QByteArrayView bytes = m_data.sliced(m_pos, take);
    m_pos += take;
    return bytes;
}

} // namespace media::rtf
