/*
 * Gives token kinds their colours and formats, and picks between two fixed sets by measured
 * contrast. A set is an array indexed by the kind's number, where an invalid colour means the
 * display's own text colour. forBackground() compares the two sets by leastContrast(), and
 * ranges() turns lexer tokens into layout formats with the set it is called on.
 */
#include "PascalColours.h"

#include <algorithm>
#include <cmath>

namespace {

using TokenKind = PascalLexer::TokenKind;

// Kinds must number 0 to 6, as this is a position in seven-element arrays.
constexpr int index(TokenKind kind)
{
    return int(kind);
}

double channel(int value)
{
    // Undoes the sRGB curve, since luminance is a weighted sum of linear light. A value of 10
    // gives 0.039, below the threshold, and takes the straight segment.
    const double c = value / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

double luminance(const QColor &color)
{
    const QColor rgb = color.toRgb();
    return 0.2126 * channel(rgb.red()) + 0.7152 * channel(rgb.green()) + 0.0722 * channel(rgb.blue());
}

std::array<QColor, 7> colors(QColor reserved, QColor number, QColor string, QColor comment, QColor directive)
{
    // The two kinds not set here keep a default, invalid QColor, which format() and ranges() test
    // for.
    std::array<QColor, 7> set;
    set[index(TokenKind::ReservedWord)] = reserved;
    set[index(TokenKind::Number)] = number;
    set[index(TokenKind::String)] = string;
    set[index(TokenKind::Comment)] = comment;
    set[index(TokenKind::Directive)] = directive;
    return set;
}

} // namespace

PascalColours PascalColours::lightSet()
{
    // Yellow words, pink numbers, orange strings, pale green comments and
    // lime directives: each reads on black and on pure blue, and stands apart
    // from aqua and white text and from the others.
    return PascalColours(colors(QColor(255, 255, 0), QColor(255, 160, 255), QColor(255, 184, 108),
                                QColor(184, 228, 184), QColor(160, 255, 64)));
}

PascalColours PascalColours::darkSet()
{
    // Navy words, purple numbers, dark red strings, dark green comments and
    // brown directives: each reads on white, the button face and silver.
    return PascalColours(colors(QColor(0, 0, 128), QColor(128, 0, 128), QColor(144, 0, 0), QColor(0, 80, 0),
                                QColor(96, 64, 0)));
}

PascalColours PascalColours::forBackground(const QColor &background)
{
    const PascalColours light = lightSet();
    const PascalColours dark = darkSet();
    // On a tie the light set wins.
    return light.leastContrast(background) >= dark.leastContrast(background) ? light : dark;
}

QColor PascalColours::color(TokenKind kind) const
{
    return m_colors[size_t(index(kind))];
}

QTextCharFormat PascalColours::format(TokenKind kind) const
{
    QTextCharFormat format;
    const QColor c = color(kind);
    if (!c.isValid())
        return format;
    format.setForeground(c);
    if (kind == TokenKind::ReservedWord)
        format.setFontWeight(QFont::Bold);
    if (kind == TokenKind::Comment)
        format.setFontItalic(true);
    return format;
}

QList<QTextLayout::FormatRange> PascalColours::ranges(const QList<PascalLexer::Token> &tokens, int offset) const
{
    std::array<QTextCharFormat, 7> formats;
    for (size_t i = 0; i < formats.size(); ++i)
        formats[i] = format(TokenKind(i));
    QList<QTextLayout::FormatRange> out;
    for (const PascalLexer::Token &token : tokens) {
        if (!color(token.kind).isValid())
            continue;
        // With offset 10, a token at 3 is coloured from 13.
        out.append({offset + int(token.start), int(token.length), formats[size_t(index(token.kind))]});
    }
    return out;
}

double PascalColours::leastContrast(const QColor &background) const
{
    // 21 is the highest ratio there is, so a valid colour can only lower it.
    double least = 21;
    for (const QColor &c : m_colors)
        if (c.isValid())
            least = std::min(least, contrast(c, background));
    return least;
}

double PascalColours::contrast(const QColor &a, const QColor &b)
{
    const double la = luminance(a);
    const double lb = luminance(b);
    // The 0.05 keeps the divisor above zero for black: white on black gives 1.05 / 0.05 = 21.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}
