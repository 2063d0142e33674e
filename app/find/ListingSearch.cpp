/*
 * Finds a text in the listing's rows and returns each match as row, character position and length.
 * Each row first loses its number prefix; then an ASCII needle is looked for in the row's lowered
 * bytes, and a row with other bytes, or any row when the needle is not ASCII, is decoded first.
 * Both ways add the prefix back to the position.
 */
#include "ListingSearch.h"

#include "ListBoxModel.h"
#include "TListBox.h"

namespace {
bool isAscii(QStringView text)
{
    for (QChar c : text)
        if (c.unicode() >= 0x80)
            return false;
    return true;
}

char lowerAscii(char c)
{
    return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c;
}
} // namespace

int ListingSearch::prefixLength(int row)
{
    // Numbers are padded to four digits and stand with three more characters: row 12 gives 4 + 3 =
    // 7, row 12345 gives 5 + 3 = 8.
    int digits = 1;
    for (int n = row; n >= 10; n /= 10)
        ++digits;
    return qMax(digits, 4) + 3;
}

FindMatches ListingSearch::find(const TListBox *list, const QString &needle)
{
    const auto *model = qobject_cast<const ListBoxModel *>(list->model());
    if (!model)
        return FindMatches();
    return find(model, model->published(), needle);
}

FindMatches ListingSearch::find(const ListBoxModel *model, int rows, const QString &needle)
{
    QList<FindMatches::Match> found;
    if (needle.isEmpty())
        return FindMatches();
    const int length = int(needle.size());
    // An ASCII needle is looked for in the lower-case bytes of ASCII lines;
    // a line is only decoded when it holds other bytes.
    const bool asciiNeedle = isAscii(needle);
    const QByteArray lowerNeedle = asciiNeedle ? needle.toLatin1().toLower() : QByteArray();
    QByteArray lowered;
    for (int row = 0; row < rows; ++row) {
        const QByteArrayView bytes = model->bytes(row);
        // A line shorter than its prefix would make sliced() run past the end.
        const int skip = int(qMin<qsizetype>(prefixLength(row), bytes.size()));
        if (asciiNeedle) {
            const QByteArrayView text = bytes.sliced(skip);
            lowered.resize(text.size());
            unsigned char high = 0;
            const char *from = text.data();
            char *to = lowered.data();
            for (qsizetype i = 0, n = text.size(); i < n; ++i) {
                // Gathers the top bits of the whole line while lowering it, so one pass also tells
                // whether the line is ASCII.
                high |= static_cast<unsigned char>(from[i]);
                to[i] = lowerAscii(from[i]);
            }
            if (!(high & 0x80)) {
                const QByteArrayView hay(lowered.constData(), text.size());
                // Goes on after the whole match, so matches never overlap: "aa" in "aaaa" is found
                // at 0 and 2.
                for (qsizetype at = hay.indexOf(lowerNeedle); at >= 0; at = hay.indexOf(lowerNeedle, at + length))
                    found.append({row, int(at) + skip, length});
                continue;
            }
        }
        // The prefix is ASCII, one character per byte in every decoding.
        const QString text = model->decode(bytes);
        for (int at : FindMatches::positions(QStringView(text).sliced(qMin<qsizetype>(skip, text.size())), needle))
            found.append({row, at + skip, length});
    }
    return FindMatches(std::move(found));
}
