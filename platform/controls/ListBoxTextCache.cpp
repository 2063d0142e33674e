#include "ListBoxTextCache.h"

#include <QFontMetrics>

#include <algorithm>
#include <limits>

namespace {

// Characters dropped from the end of a decoded start: the bytes taken may end
// inside a character, which then decodes as something else.
constexpr int CutTail = 8;
// Characters kept past those that reach the row's width, so that what joins
// across them (kerning, ligatures) is shaped as within the whole line.
constexpr int Context = 8;

} // namespace

ListBoxTextCache::ListBoxTextCache(Decoder decode)
    : m_decode(std::move(decode)), m_entries(MaxCharacters)
{
}

QString ListBoxTextCache::shown(int row, QByteArrayView bytes, const QFont &font, int width)
{
    if (font != m_font) {
        m_entries.clear();
        m_font = font;
    }
    if (const Entry *entry = m_entries.object(row); entry && (entry->whole || entry->covers > width))
        return entry->text;
    Entry *entry = make(bytes, font, width);
    const QString text = entry->text;
    m_entries.insert(row, entry, qMax<qsizetype>(1, text.size()));
    return text;
}

void ListBoxTextCache::clear()
{
    m_entries.clear();
}

ListBoxTextCache::Entry *ListBoxTextCache::make(QByteArrayView bytes, const QFont &font, int width) const
{
    if (bytes.size() <= WholeItemBytes)
        return new Entry{m_decode(bytes), true, 0};
    const QFontMetrics metrics(font);
    // A first guess of the bytes that fill the width, at one byte per
    // character; taken four times over until the text reaches past it.
    qsizetype take = qMax<qsizetype>(256, 2 * qMax(width, 0) / qMax(1, metrics.averageCharWidth()) + CutTail + Context);
    for (;;) {
        take = std::min({take, bytes.size(), MaxRowBytes});
        if (take == bytes.size())
            return new Entry{m_decode(bytes), true, 0};
        QString text = m_decode(bytes.first(take));
        text.chop(CutTail);
        if (!text.isEmpty() && text.back().isHighSurrogate())
            text.chop(1);
        if (take == MaxRowBytes) {
            // As far as any row goes: however narrow its characters, nothing
            // more is decoded at any width.
            return new Entry{text, false, std::numeric_limits<int>::max()};
        }
        if (text.size() > Context) {
            const int covers = metrics.horizontalAdvance(text, int(text.size()) - Context);
            if (covers > width)
                return new Entry{text, false, covers};
        }
        take *= 4;
    }
}
