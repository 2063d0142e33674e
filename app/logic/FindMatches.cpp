/*
 * Finds the occurrences of a text and keeps a cursor over a list of them. positions() gives the
 * offsets in one text, from which Match entries can be made; the constructor takes the list
 * already sorted. startAt() and inRow() search it by halves, so an unsorted list would give wrong
 * answers.
 */
#include "FindMatches.h"

#include <algorithm>

QList<int> FindMatches::positions(QStringView text, QStringView needle)
{
    QList<int> found;
    if (needle.isEmpty())
        return found;
    qsizetype from = 0;
    while (true) {
        const qsizetype at = text.indexOf(needle, from, Qt::CaseInsensitive);
        if (at < 0)
            break;
        found << int(at);
        // Skips the whole occurrence: "aa" in "aaaa" gives 0 and 2, not 1. An empty needle would
        // never advance here, hence the early return above.
        from = at + needle.size();
    }
    return found;
}

FindMatches::FindMatches(QList<Match> matches)
    : m_matches(std::move(matches))
{
}

const FindMatches::Match *FindMatches::current() const
{
    return m_current >= 0 ? &m_matches.at(m_current) : nullptr;
}

void FindMatches::startAt(int row, int column)
{
    if (m_matches.isEmpty()) {
        m_current = -1;
        return;
    }
    const auto it = std::lower_bound(m_matches.cbegin(), m_matches.cend(), Match{row, column, 0},
                                     [](const Match &a, const Match &b) {
                                         return a.row != b.row ? a.row < b.row : a.start < b.start;
                                     });
    // Past the last match the search goes round to index 0.
    m_current = it == m_matches.cend() ? 0 : int(it - m_matches.cbegin());
}

void FindMatches::next()
{
    if (m_matches.isEmpty())
        return;
    m_current = (m_current + 1) % count();
}

void FindMatches::previous()
{
    if (m_matches.isEmpty())
        return;
    // With no current match (-1) this goes to the last one, while next() goes to the first.
    m_current = m_current <= 0 ? count() - 1 : m_current - 1;
}

QString FindMatches::counterText(bool searching) const
{
    if (!searching)
        return QString();
    if (m_matches.isEmpty())
        return QStringLiteral("Nessun risultato");
    return QStringLiteral("%1 di %2").arg(qMax(m_current, 0) + 1).arg(count());
}

QList<FindMatches::Match> FindMatches::inRow(int row) const
{
    auto first = std::lower_bound(m_matches.cbegin(), m_matches.cend(), row,
                                  [](const Match &m, int r) { return m.row < r; });
    QList<Match> found;
    for (; first != m_matches.cend() && first->row == row; ++first)
        found << *first;
    return found;
}
