/*
 * Holds the hits of one search as list rows and fills in an excerpt only when hit() is asked for
 * that row, which data() then turns into its label.
 */
#include "LessonSearchHits.h"

LessonSearchHits::LessonSearchHits(QObject *parent)
    : QAbstractListModel(parent)
{
}

void LessonSearchHits::setHits(const LessonSearch *lesson, QList<LessonSearch::Hit> hits, int needleLength)
{
    beginResetModel();
    m_lesson = lesson;
    m_hits = std::move(hits);
    m_needleLength = needleLength;
    endResetModel();
}

LessonSearch::Hit LessonSearchHits::hit(int row) const
{
    if (row < 0 || row >= m_hits.size())
        return {};
    LessonSearch::Hit h = m_hits.at(row);
    // The excerpt goes into the copy and not into m_hits, so the next call for the same row makes
    // it again.
    if (h.excerpt.isEmpty() && m_lesson)
        h.excerpt = m_lesson->excerptOf(h, m_needleLength);
    return h;
}

int LessonSearchHits::steps() const
{
    // The hits come by step: each new step starts a run.
    int count = 0;
    // Starting from 0 lets the first hit open a run, as long as steps are numbered from 1: hits in
    // steps 2, 2, 5 give 2.
    int last = 0;
    for (const LessonSearch::Hit &h : m_hits) {
        if (h.step != last)
            ++count;
        last = h.step;
    }
    return count;
}

int LessonSearchHits::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_hits.size());
}

QVariant LessonSearchHits::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_hits.size())
        return QVariant();
    if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole)
        return LessonSearch::label(hit(index.row()));
    return QVariant();
}
