#pragma once

#include <QList>
#include <QString>
#include <QStringView>

// The places where the text looked for occurs in one display, in reading
// order, and the one the learner is on. A place is a row (a line of the unit
// listing; 0 for a memo, whose text is one) and a stretch of characters in
// it. Moving past the last place comes back to the first, and before the
// first to the last, as F3 and Shift+F3 do in any editor.
class FindMatches
{
public:
    struct Match
    {
        int row = 0;
        int start = 0;
        int length = 0;
        bool operator==(const Match &) const = default;
    };

    // Where needle occurs in text, letter case ignored, each occurrence
    // starting after the end of the one before; none for an empty needle.
    static QList<int> positions(QStringView text, QStringView needle);

    FindMatches() = default;
    // Matches must be in reading order; none is current.
    explicit FindMatches(QList<Match> matches);

    int count() const { return int(m_matches.size()); }
    const QList<Match> &matches() const { return m_matches; }
    // Index of the current match, -1 for none.
    int currentIndex() const { return m_current; }
    const Match *current() const;

    // Makes current the first match at or after (row, column), or the first
    // of all when none lies there; nothing when there are no matches.
    void startAt(int row, int column);
    // The next and the previous match, going round at either end.
    void next();
    void previous();

    // "3 di 12", "Nessun risultato" when nothing was found, empty when
    // nothing is looked for.
    QString counterText(bool searching) const;

    // The matches in row, in order, as the row's painting asks for them:
    // a binary search, so a long listing with many matches costs nothing
    // per row drawn.
    QList<Match> inRow(int row) const;

private:
    QList<Match> m_matches;
    int m_current = -1;
};
