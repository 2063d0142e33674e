#pragma once

#include <QByteArrayView>
#include <QList>
#include <QStringView>

#include <cstdint>

// Splits Pascal (Delphi) source into the tokens a reader tells apart by
// colour: reserved words, identifiers, numbers, strings, comments, compiler
// directives and other symbols. Blanks are not tokens.
//
// Source is lexed one line at a time. A comment, a directive or a multi-line
// string may run on past the end of a line; lexLine() returns the State the
// next line starts in, and a line is lexed from the State its previous line
// ended in (State() for the first line). stateAfter() gives that State alone,
// faster, for lines that are not drawn; bytes and text give the same States,
// since every character that matters to Pascal is ASCII (any other byte or
// character counts as a letter, as in a Unicode identifier).
//
// What is recognised:
// - comments { ... }, (* ... *) and // to the end of the line; one kind does
//   not end another ({ (* } is a whole comment), and none of them nest;
// - directives {$ ... } and (*$ ... *), which end as the comment they look like;
// - strings '...' with '' standing for one quote; a string not closed on its
//   line ends there (the compiler refuses it, the next line is code again);
//   character codes #13, #$0D, written on their own or between strings, are
//   strings too; a line ending in three (or five, seven...) quotes opens a
//   multi-line string, closed by as many quotes standing first on a line;
// - numbers 12, 1_000, 3.14, 1.5E-3, $FF, %1010, &17 (a range 1..9 is two
//   numbers); &name is an identifier, even when name is a reserved word;
// - reserved words in any letter case; an identifier that merely contains one
//   (beginning, endif) is an identifier.
// A carriage return or line feed inside the text given ends a // comment and
// counts as a line start, so a file whose lines the listing keeps together
// is still read line by line.
class PascalLexer
{
public:
    enum class TokenKind : std::uint8_t { Identifier, ReservedWord, Number, String, Comment, Directive, Symbol };

    struct Token
    {
        qsizetype start = 0;
        qsizetype length = 0;
        TokenKind kind = TokenKind::Symbol;

        bool operator==(const Token &) const = default;
    };

    // Where the lexer stands at the end of a line.
    struct State
    {
        enum Context : std::uint8_t {
            Code,
            BraceComment,   // inside { }
            ParenComment,   // inside (* *)
            BraceDirective, // inside {$ }
            ParenDirective, // inside (*$ *)
            MultiLineString,
        };
        Context context = Code;
        // Quotes that close the multi-line string (3, 5, ...); 0 otherwise.
        std::uint8_t quotes = 0;

        bool operator==(const State &) const = default;
        // The State as one number and back, for stores that keep an int per
        // line; any other number reads as Code.
        int toInt() const { return context | (quotes << 8); }
        static State fromInt(int value);
    };

    // The tokens of line, lexed from state; state becomes the State the next
    // line starts in.
    static QList<Token> lexLine(QStringView line, State &state);
    // The State after line, lexed from state, without making tokens.
    static State stateAfter(QByteArrayView line, State state);
    static State stateAfter(QStringView line, State state);

    // Whether word (ASCII letters, any case) is a reserved word of Delphi.
    static bool isReservedWord(QStringView word);
};
