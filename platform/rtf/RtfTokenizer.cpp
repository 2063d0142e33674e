/*
 * Cuts Rich Text into tokens, one for each call of next(), moving m_pos forward and never back.
 * Braces, text runs and backslash sequences are told apart by their first byte, and readControl()
 * takes the sequences. Groups are reported as they come, without checking that they balance, and a
 * default token marks the end of the input.
 */
#include "RtfTokenizer.h"

#include <limits>

namespace {

bool isLetter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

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

RtfTokenizer::RtfTokenizer(QByteArrayView rtf)
    : m_rtf(rtf)
{
}

RtfTokenizer::Token RtfTokenizer::next()
{
    const qsizetype size = m_rtf.size();
    while (m_pos < size && (m_rtf[m_pos] == '\r' || m_rtf[m_pos] == '\n'))
        ++m_pos;
    Token token;
    if (m_pos >= size)
        return token;

    switch (m_rtf[m_pos]) {
    case '{':
        ++m_pos;
        token.type = Type::GroupStart;
        return token;
    case '}':
        ++m_pos;
        token.type = Type::GroupEnd;
        return token;
    case '\\':
        return readControl();
    default:
        break;
    }

    // The skip and the switch above have ruled out every stopping character here, so the run holds
    // at least one byte and each call makes progress. Text broken over two lines comes out as two
    // tokens.
    const qsizetype start = m_pos;
    while (m_pos < size) {
        const char c = m_rtf[m_pos];
        if (c == '{' || c == '}' || c == '\\' || c == '\r' || c == '\n')
            break;
        ++m_pos;
    }
    token.type = Type::Text;
    token.data = m_rtf.sliced(start, m_pos - start);
    return token;
}

RtfTokenizer::Token RtfTokenizer::readControl()
{
    const qsizetype size = m_rtf.size();
    Token token;
    ++m_pos; // the backslash
    if (m_pos >= size)
        return token; // a lone backslash at the very end ends the input

    const char first = m_rtf[m_pos];
    if (!isLetter(first)) {
        ++m_pos;
        if (first == '\'') {
            // \'hh; a single valid digit still counts, none makes the escape
            // an unknown symbol that readers ignore.
            int value = 0;
            int digits = 0;
            // For \'e9 the value is 14 * 16 + 9 = 233. For \'4g it is 4, and the g stays behind as
            // text.
            while (digits < 2 && m_pos < size) {
                const int digit = hexValue(m_rtf[m_pos]);
                if (digit < 0)
                    break;
                value = value * 16 + digit;
                ++digits;
                ++m_pos;
            }
            if (digits == 0) {
                token.type = Type::ControlSymbol;
                token.symbol = '\'';
                return token;
            }
            token.type = Type::HexByte;
            token.byte = static_cast<unsigned char>(value);
            return token;
        }
        // With a CR LF pair only the CR is consumed here; next() skips the LF, so the pair gives
        // one symbol.
        token.type = Type::ControlSymbol;
        // A backslash before a line break is an old spelling of \par.
        token.symbol = (first == '\r' || first == '\n') ? '\n' : first;
        return token;
    }

    const qsizetype start = m_pos;
    while (m_pos < size && isLetter(m_rtf[m_pos]))
        ++m_pos;
    token.type = Type::ControlWord;
    // The word is cut to MaxWordLength, but m_pos is already past all its letters, so the excess
    // does not turn up as text.
    token.word = m_rtf.sliced(start, qMin<qsizetype>(m_pos - start, MaxWordLength));

    bool negative = false;
    // A minus sign counts only with a digit after it; in \b-x the "-x" remains text.
    if (m_pos + 1 < size && m_rtf[m_pos] == '-' && isDigit(m_rtf[m_pos + 1])) {
        negative = true;
        ++m_pos;
    }
    if (m_pos < size && isDigit(m_rtf[m_pos])) {
        // Every digit is consumed, but the value saturates at the 32-bit range.
        constexpr qint64 limit = std::numeric_limits<int>::max();
        qint64 value = 0;
        while (m_pos < size && isDigit(m_rtf[m_pos])) {
            // The value may pass the limit by one digit, which qint64 holds easily, and then stops
            // growing. The clamp below brings it back, so 99999999999 becomes 2147483647.
            if (value <= limit)
                value = value * 10 + (m_rtf[m_pos] - '0');
            ++m_pos;
        }
        value = qMin(value, limit);
        token.hasParameter = true;
        token.parameter = static_cast<int>(negative ? -value : value);
    }
    // Only one blank is swallowed; a second one is text.
    if (m_pos < size && m_rtf[m_pos] == ' ')
        ++m_pos; // the delimiting blank belongs to the control word

    // The bytes after \binN are raw and may contain braces or backslashes, so they are passed over
    // by count, not scanned. A negative count becomes 0, and \bin5 with 3 bytes left yields those
    // 3.
    if (token.word == "bin" && token.hasParameter) {
        const qsizetype length = qBound<qsizetype>(0, qsizetype(token.parameter), qsizetype(size - m_pos));
        token.type = Type::Binary;
        token.data = m_rtf.sliced(m_pos, length);
        m_pos += length;
    }
    return token;
}
