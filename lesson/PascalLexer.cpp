/*
 * Scans one line of Pascal at a time, from the State the line before it left, and reports either
 * its tokens or only the State that follows. Both modes share one Scanner template, so they take
 * the same decisions about comments and strings; the mode without tokens just jumps over
 * characters that cannot matter. run() first finishes whatever construct was open, then calls
 * code() repeatedly, each call consuming one token or blank and returning the next position. The
 * State is passed by reference through the helpers, and whichever of them meets a closing mark
 * resets it to Code.
 */
#include "PascalLexer.h"

#include <algorithm>
#include <cstring>
#include <array>
#include <string_view>

namespace {

using TokenKind = PascalLexer::TokenKind;
using State = PascalLexer::State;

// Sorted, for a binary search.
constexpr std::array<std::string_view, 65> ReservedWords = {
    "and", "array", "as", "asm", "begin", "case", "class", "const", "constructor", "destructor",
    "dispinterface", "div", "do", "downto", "else", "end", "except", "exports", "file",
    "finalization", "finally", "for", "function", "goto", "if", "implementation", "in",
    "inherited", "initialization", "inline", "interface", "is", "label", "library", "mod", "nil",
    "not", "object", "of", "or", "out", "packed", "procedure", "program", "property", "raise",
    "record", "repeat", "resourcestring", "set", "shl", "shr", "string", "then", "threadvar", "to",
    "try", "type", "unit", "until", "uses", "var", "while", "with", "xor"};
// Length of "implementation", "initialization" and "resourcestring", and the size of the buffers a
// name is lowered into. A longer word added to the table would never match until this grows too;
// the assertion below checks order, not length.
constexpr std::size_t LongestReservedWord = 14;

// Strict comparison, so a duplicate fails as well as a misplaced word. Run at compile time,
// because a binary search over an unsorted table would silently miss words.
constexpr bool isSorted()
{
    for (std::size_t i = 1; i < ReservedWords.size(); ++i)
        if (!(ReservedWords[i - 1] < ReservedWords[i]))
            return false;
    return true;
}
static_assert(isSorted());

bool isDigit(char32_t c) { return c >= '0' && c <= '9'; }
bool isHexDigit(char32_t c) { return isDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }
// Anything from 0x80 up counts as a letter, so the bytes of a UTF-8 sequence, or both halves of a
// surrogate pair, stay together in one identifier.
bool isLetter(char32_t c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c >= 0x80; }
bool isLineBreak(char32_t c) { return c == '\r' || c == '\n'; }

// The characters that can change the State: everything else is skipped one
// at a time when no tokens are wanted.
constexpr std::array<bool, 128> makeStateCharacters()
{
    std::array<bool, 128> table{};
    // '#' too: a string that begins with a character code is scanned as one
    // with the quoted parts after it, never as the start of a multi-line one.
    table['{'] = table['('] = table['/'] = table['\''] = table['#'] = true;
    return table;
}
constexpr std::array<bool, 128> StateCharacters = makeStateCharacters();

// One line's scan over characters of type Char (bytes or UTF-16 units).
// Tokens are handed to the sink only when WantTokens.
template <typename Char, bool WantTokens, typename Emit>
class Scanner
{
public:
    Scanner(const Char *text, qsizetype size, Emit &sink) : m_text(text), m_size(size), m_sink(sink) {}

    State run(State state)
    {
        qsizetype i = 0;
        // Finishes what the previous line left open. When the closing mark is not found, the
        // helper returns the line's size and leaves the context as it was, so the loop below does
        // not start.
        switch (state.context) {
        case State::Code:
            break;
        case State::BraceComment:
        case State::BraceDirective:
            i = closeBrace(0, state);
            break;
        case State::ParenComment:
        case State::ParenDirective:
            i = closeParen(0, state);
            break;
        case State::MultiLineString:
            i = continueString(0, 0, true, state);
            break;
        }
        while (i < m_size && state.context == State::Code) {
            if constexpr (!WantTokens) {
                // Only a few characters can change the State: pass over the
                // others in a tight loop.
                while (i < m_size && !changesState(at(i)))
                    ++i;
                if (i == m_size)
                    break;
            }
            i = code(i, state);
        }
        return state;
    }

private:
    // Reading past the end gives 0, which is no letter, digit, quote or blank. The look-ahead such
    // as at(i + 1) and many of the loops below rely on this instead of testing the size
    // themselves.
    char32_t at(qsizetype i) const
    {
        if (i >= m_size)
            return 0;
        // Bytes go through unsigned char so that they stay within 0 to 255 where char is signed.
        if constexpr (sizeof(Char) == 1)
            return static_cast<unsigned char>(m_text[i]);
        else
            return m_text[i];
    }

    void add(qsizetype start, qsizetype end, TokenKind kind)
    {
        // Empty ranges are dropped: an empty line inside a comment yields no token, though the
        // State still carries over.
        if constexpr (WantTokens)
            if (end > start)
                m_sink(PascalLexer::Token{start, end - start, kind});
    }

    // The test against 128 must come first, as it keeps the index inside the table.
    static bool changesState(char32_t c) { return c < 128 && StateCharacters[c]; }

    qsizetype find(qsizetype from, char32_t c) const
    {
        if constexpr (sizeof(Char) == 1) {
            // An opening brace that ends the line gives from == m_size; returning here also keeps
            // the length passed to memchr from being zero or negative.
            if (from >= m_size)
                return -1;
            const void *found = std::memchr(m_text + from, int(c), size_t(m_size - from));
            return found ? static_cast<const Char *>(found) - m_text : -1;
        } else {
            for (qsizetype i = from; i < m_size; ++i)
                if (at(i) == c)
                    return i;
            return -1;
        }
    }

    // Ends the brace comment or directive whose text runs from start (its
    // opening already passed, or the line's start).
    qsizetype closeBrace(qsizetype start, State &state, qsizetype tokenStart = -1)
    {
        // Taken before the State is reset below. The kind was settled where the comment opened, so
        // a '$' on a later line does not turn a comment into a directive.
        const TokenKind kind = state.context == State::BraceDirective ? TokenKind::Directive : TokenKind::Comment;
        // With no tokenStart the construct began on an earlier line, and this line's token starts
        // at start. Otherwise the token also covers the opening mark, which start has already
        // passed.
        if (tokenStart < 0)
            tokenStart = start;
        const qsizetype close = find(start, '}');
        if (close < 0) {
            add(tokenStart, m_size, kind);
            return m_size;
        }
        add(tokenStart, close + 1, kind);
        state = State();
        return close + 1;
    }

    qsizetype closeParen(qsizetype start, State &state, qsizetype tokenStart = -1)
    {
        const TokenKind kind = state.context == State::ParenDirective ? TokenKind::Directive : TokenKind::Comment;
        if (tokenStart < 0)
            tokenStart = start;
        // Needs both characters on the line. As start lies beyond the opening mark, the star in
        // "(*)" does not serve for closing too, and the comment stays open.
        for (qsizetype i = start; i + 1 < m_size; ++i) {
            if (at(i) == '*' && at(i + 1) == ')') {
                add(tokenStart, i + 2, kind);
                state = State();
                return i + 2;
            }
        }
        add(tokenStart, m_size, kind);
        return m_size;
    }

    // Runs a multi-line string from i, which is a line start when lineStart,
    // until a line that begins (after blanks) with the closing quotes.
    qsizetype continueString(qsizetype tokenStart, qsizetype i, bool lineStart, State &state)
    {
        for (;;) {
            if (lineStart) {
                qsizetype k = i;
                while (at(k) == ' ' || at(k) == '\t')
                    ++k;
                qsizetype quotes = 0;
                while (k + quotes < m_size && at(k + quotes) == '\'')
                    ++quotes;
                // More quotes than needed also close the string: with state.quotes at 3, a line
                // starting with four ends the token after the third, and the fourth is lexed as
                // code.
                if (quotes >= state.quotes) {
                    const qsizetype end = k + state.quotes;
                    add(tokenStart, end, TokenKind::String);
                    state = State();
                    return end;
                }
            }
            while (i < m_size && !isLineBreak(at(i)))
                ++i;
            if (i >= m_size) {
                add(tokenStart, m_size, TokenKind::String);
                return m_size;
            }
            // Steps over one break character. In a CR LF pair the LF is then taken as an empty
            // line of its own, which holds no quotes and so changes nothing.
            ++i;
            lineStart = true;
        }
    }

    // Lexes one token (or blank) of code at i; returns where the next starts.
    qsizetype code(qsizetype i, State &state)
    {
        const char32_t c = at(i);
        if constexpr (!WantTokens) {
            if (!changesState(c))
                return i + 1;
        }
        // Control characters and line breaks count as blanks too, which is how scanning goes on
        // after a // comment when the text holds several lines.
        if (c <= ' ')
            return i + 1;
        const char32_t next = at(i + 1);
        if (c == '{') {
            // The context must be set before closeBrace(), which reads it to pick the token kind
            // and leaves it in place if the line ends first.
            state.context = next == '$' ? State::BraceDirective : State::BraceComment;
            return closeBrace(i + 1, state, i);
        }
        if (c == '(' && next == '*') {
            state.context = at(i + 2) == '$' ? State::ParenDirective : State::ParenComment;
            return closeParen(i + 2, state, i);
        }
        if (c == '/' && next == '/') {
            qsizetype end = i + 2;
            while (end < m_size && !isLineBreak(at(end)))
                ++end;
            add(i, end, TokenKind::Comment);
            return end;
        }
        // In #13''' at the end of a line, starting from '#' makes the quotes an ordinary string
        // left open on its line. Met on their own, the same three quotes would open a multi-line
        // string.
        if (c == '\'' || c == '#')
            return string(i, state);
        // No branch from here on touches the State, so leaving them out without tokens cannot make
        // the two modes disagree. A new construct that can span lines belongs above, with its
        // first character in StateCharacters.
        if constexpr (WantTokens) {
            if (isDigit(c))
                return number(i);
            if (c == '$' && isHexDigit(next))
                return run(i, i + 1, isHexDigit, TokenKind::Number);
            if (c == '%' && (next == '0' || next == '1'))
                return run(i, i + 1, [](char32_t d) { return d == '0' || d == '1'; }, TokenKind::Number);
            if (c == '&' && next >= '0' && next <= '7')
                return run(i, i + 1, [](char32_t d) { return d >= '0' && d <= '7'; }, TokenKind::Number);
            if (c == '&' && isLetter(next)) {
                // An escaped name: an identifier whatever it spells.
                qsizetype end = i + 1;
                while (isLetter(at(end)) || isDigit(at(end)))
                    ++end;
                add(i, end, TokenKind::Identifier);
                return end;
            }
            if (isLetter(c))
                return identifier(i);
            add(i, i + 1, TokenKind::Symbol);
        }
        return i + 1;
    }

    // An underscore is accepted only after a first digit, so $F_F is one token. Callers have
    // already checked that the character at from is acceptable.
    template <typename Accept>
    qsizetype run(qsizetype start, qsizetype from, Accept accept, TokenKind kind)
    {
        qsizetype end = from;
        while (accept(at(end)) || (at(end) == '_' && end > from))
            ++end;
        add(start, end, kind);
        return end;
    }

    qsizetype number(qsizetype i)
    {
        const auto digits = [this](qsizetype k) {
            while (isDigit(at(k)) || at(k) == '_')
                ++k;
            return k;
        };
        qsizetype end = digits(i);
        // A point belongs to the number only when a digit follows. In 1..9 the first point is
        // followed by another, so the number ends at 1 and both points become symbols.
        if (at(end) == '.' && isDigit(at(end + 1)))
            end = digits(end + 1);
        if (at(end) == 'e' || at(end) == 'E') {
            qsizetype k = end + 1;
            if (at(k) == '+' || at(k) == '-')
                ++k;
            // The exponent is taken only if a digit follows the letter and optional sign;
            // otherwise end has not moved, and the 'e' of "2else" starts a name.
            if (isDigit(at(k)))
                end = digits(k);
        }
        add(i, end, TokenKind::Number);
        return end;
    }

    qsizetype identifier(qsizetype i)
    {
        qsizetype end = i;
        bool ascii = true;
        char word[LongestReservedWord];
        while (isLetter(at(end)) || isDigit(at(end))) {
            const char32_t c = at(end);
            const qsizetype k = end - i;
            // Once false, ascii stays false, and the && below then skips the search. So gaps left
            // in word are never read, nor is a view longer than the buffer built.
            if (c >= 0x80 || k >= qsizetype(LongestReservedWord))
                ascii = false;
            else
                word[k] = char(c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c);
            ++end;
        }
        const bool reserved = ascii && std::binary_search(ReservedWords.begin(), ReservedWords.end(),
                                                          std::string_view(word, std::size_t(end - i)));
        add(i, end, reserved ? TokenKind::ReservedWord : TokenKind::Identifier);
        return end;
    }

    // A string: quoted parts and character codes written together, e.g.
    // 'one'#13#10'two'. A line ending in an odd number of quotes, three or
    // more, opens a multi-line string instead.
    qsizetype string(qsizetype i, State &state)
    {
        if (at(i) == '\'') {
            qsizetype quotes = 0;
            while (at(i + quotes) == '\'')
                ++quotes;
            const qsizetype after = i + quotes;
            // An even run is a string already closed, such as '' or ''''. The limit of 256 keeps
            // the count within the one byte State holds for it.
            if (quotes >= 3 && quotes % 2 == 1 && quotes < 256 && (after >= m_size || isLineBreak(at(after)))) {
                state.context = State::MultiLineString;
                state.quotes = std::uint8_t(quotes);
                return continueString(i, after, false, state);
            }
        }
        qsizetype end = i;
        for (;;) {
            if (at(end) == '\'') {
                ++end;
                while (end < m_size && !isLineBreak(at(end))) {
                    if (at(end) == '\'') {
                        // A quote followed by another stands for one quote and both are passed. In
                        // 'it''s' the scan goes through the middle pair and stops at the last
                        // quote.
                        if (at(end + 1) != '\'')
                            break;
                        ++end;
                    }
                    ++end;
                }
                // False when the string was cut off by the line's end; the next turn of the loop
                // then finds neither a quote nor '#' and leaves.
                if (at(end) == '\'')
                    ++end;
            } else if (at(end) == '#') {
                ++end;
                if (at(end) == '$') {
                    ++end;
                    while (isHexDigit(at(end)))
                        ++end;
                } else {
                    while (isDigit(at(end)))
                        ++end;
                }
            } else {
                break;
            }
        }
        add(i, end, TokenKind::String);
        return end;
    }

    // Borrowed, like the sink: both must outlive the scan. No terminator is needed, since at()
    // never reads beyond m_size.
    const Char *m_text;
    qsizetype m_size;
    Emit &m_sink;
};

template <bool WantTokens, typename Char, typename Emit>
State scan(const Char *text, qsizetype size, State state, Emit &sink)
{
    return Scanner<Char, WantTokens, Emit>(text, size, sink).run(state);
}

// Gives Scanner a sink type when no tokens are wanted; add() is then empty, so this is never
// called.
struct NoTokens
{
    void operator()(const PascalLexer::Token &) const {}
};

} // namespace

PascalLexer::State PascalLexer::State::fromInt(int value)
{
    State state;
    const int context = value & 0xff;
    const int quotes = (value >> 8) & 0xff;
    if (value < 0 || (value >> 16) != 0 || context > MultiLineString)
        return state;
    // A multi-line string needs a closing count of at least 3, and no other context may have one.
    // 773 is 5 + 3 * 256 and gives MultiLineString with 3 quotes, while a bare 5 reads as Code.
    if ((context == MultiLineString) != (quotes >= 3))
        return state;
    state.context = Context(context);
    state.quotes = std::uint8_t(quotes);
    return state;
}

// Token positions count UTF-16 units within line. Since state is overwritten, lines must be passed
// in order.
QList<PascalLexer::Token> PascalLexer::lexLine(QStringView line, State &state)
{
    QList<Token> tokens;
    auto collect = [&tokens](const Token &token) { tokens.append(token); };
    state = scan<true>(line.utf16(), line.size(), state, collect);
    return tokens;
}

PascalLexer::State PascalLexer::stateAfter(QByteArrayView line, State state)
{
    NoTokens none;
    return scan<false>(line.data(), line.size(), state, none);
}

PascalLexer::State PascalLexer::stateAfter(QStringView line, State state)
{
    NoTokens none;
    return scan<false>(line.utf16(), line.size(), state, none);
}

bool PascalLexer::isReservedWord(QStringView word)
{
    // Checked first, as the loop below writes to a buffer of exactly that size. An empty word
    // passes through and is simply not found.
    if (word.size() > qsizetype(LongestReservedWord))
        return false;
    char lower[LongestReservedWord];
    for (qsizetype i = 0; i < word.size(); ++i) {
        const char16_t c = word[i].unicode();
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')))
            return false;
        lower[i] = char(c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c);
    }
    return std::binary_search(ReservedWords.begin(), ReservedWords.end(),
                              std::string_view(lower, std::size_t(word.size())));
}
