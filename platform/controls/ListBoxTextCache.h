#pragma once

#include <QByteArrayView>
#include <QCache>
#include <QFont>
#include <QString>

#include <functional>

// The text a TListBox draws on its rows: the beginning of each item, decoded
// only as far as the row can show it, and kept for the next repaint.
//
// A row is drawn on one line from its left edge and nothing beyond the row's
// width is ever seen, so an item of many megabytes (a Unit file whose only
// line breaks are line feeds is one item) needs no more of its bytes decoded
// and laid out than a short one. shown() returns the whole item when it is
// short; for a long one, a start of it that reaches well past the given
// width, so that the characters on screen are shaped exactly as within the
// whole line. How much is decoded per row is bounded, also for characters
// that take no room; how much is kept is bounded for the whole cache, the
// rows least recently drawn giving way first.
//
// The entries follow the font: a call with another font starts afresh.
// clear() must be called when the items or their decoding change.
class ListBoxTextCache
{
public:
    // Turns an item's bytes, or a start of them, into the text to draw.
    using Decoder = std::function<QString(QByteArrayView)>;

    explicit ListBoxTextCache(Decoder decode);

    // The text to draw for item row, whose bytes are bytes, on a line width
    // pixels wide in font.
    QString shown(int row, QByteArrayView bytes, const QFont &font, int width);
    void clear();

    // Items up to this many bytes are decoded whole.
    static constexpr qsizetype WholeItemBytes = 1024;
    // No row has more than this many of its bytes decoded, nor this many
    // characters kept, whatever its characters' widths.
    static constexpr qsizetype MaxRowBytes = 64 * 1024;
    // Characters kept for all rows together.
    static constexpr qsizetype MaxCharacters = 1024 * 1024;

private:
    struct Entry
    {
        QString text;
        // The whole item is in text; otherwise text reaches past this many
        // pixels.
        bool whole = false;
        int covers = 0;
    };

    Entry *make(QByteArrayView bytes, const QFont &font, int width) const;

    Decoder m_decode;
    QFont m_font;
    QCache<int, Entry> m_entries;
};
