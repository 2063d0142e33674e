#pragma once

#include "PascalLexer.h"

#include <QColor>
#include <QList>
#include <QTextCharFormat>
#include <QTextLayout>

#include <array>

// The look of Pascal tokens on a display: reserved words, comments, strings,
// numbers and compiler directives each in a colour of their own, reserved
// words bold and comments slanted; identifiers and symbols keep the display's
// own text colour.
//
// There are two sets of colours: light ones for dark backgrounds (the code's
// black, the listing's blue) and dark ones for light backgrounds (the button
// face of a step without code, or whatever the user picks). forBackground()
// takes the set that reads better on the background given, that is the one
// whose least contrasting colour contrasts most.
class PascalColours
{
public:
    using TokenKind = PascalLexer::TokenKind;

    static PascalColours forBackground(const QColor &background);
    // The light set, for dark backgrounds, or the dark set.
    static PascalColours lightSet();
    static PascalColours darkSet();

    // No colour for the kinds drawn in the display's text colour.
    QColor color(TokenKind kind) const;
    QTextCharFormat format(TokenKind kind) const;
    // The formats of the tokens, whose positions are moved by offset.
    QList<QTextLayout::FormatRange> ranges(const QList<PascalLexer::Token> &tokens, int offset = 0) const;
    bool operator==(const PascalColours &other) const { return m_colors == other.m_colors; }

    // The lowest contrast of this set's colours against background.
    double leastContrast(const QColor &background) const;
    // The contrast ratio of two colours, from 1 (the same) to 21 (black on
    // white), as defined for readable text on the web (WCAG 2).
    static double contrast(const QColor &a, const QColor &b);

private:
    explicit PascalColours(const std::array<QColor, 7> &colors) : m_colors(colors) {}

    std::array<QColor, 7> m_colors;
};
