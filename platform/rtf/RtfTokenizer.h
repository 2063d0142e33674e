#pragma once

#include <QByteArrayView>

// Splits Rich Text bytes into the format's tokens: group braces, control
// words with their optional numeric parameter, control symbols, hexadecimal
// escapes, runs of plain text and \binN data. It never fails: any byte
// sequence yields a finite token stream that ends with End, in time linear in
// the input. Carriage returns and line feeds are not text in Rich Text and
// are dropped between tokens.
class RtfTokenizer
{
public:
    enum class Type {
        End,          // no more input
        GroupStart,   // {
        GroupEnd,     // }
        ControlWord,  // \word or \wordN: word, hasParameter, parameter
        ControlSymbol,// \ and one non-letter other than ': symbol
        HexByte,      // \'hh: byte
        Text,         // plain bytes: data
        Binary        // the N bytes after \binN: data
    };

    struct Token
    {
        Type type = Type::End;
        QByteArrayView word;  // letters of a control word, at most MaxWordLength
        bool hasParameter = false;
        int parameter = 0;    // clamped to the 32-bit range
        char symbol = 0;
        unsigned char byte = 0;
        QByteArrayView data;
    };

    // Longest control word name kept; longer names are cut (the format
    // allows 32 letters).
    static constexpr int MaxWordLength = 32;

    explicit RtfTokenizer(QByteArrayView rtf);

    Token next();

private:
    Token readControl();

    QByteArrayView m_rtf;
    qsizetype m_pos = 0;
};
