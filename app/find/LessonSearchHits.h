#pragma once

#include "LessonSearch.h"

#include <QAbstractListModel>

// The hits of a whole-lesson search as the pop-up's list shows them, one row
// each ("3 · codice: …x := 1…"). A row's text is made when the list asks for
// it, so a search with a hundred thousand hits costs only the rows drawn.
class LessonSearchHits : public QAbstractListModel
{
    Q_OBJECT
public:
    explicit LessonSearchHits(QObject *parent = nullptr);

    // The hits of needle in lesson, which must outlive them.
    void setHits(const LessonSearch *lesson, QList<LessonSearch::Hit> hits, int needleLength);
    const QList<LessonSearch::Hit> &hits() const { return m_hits; }
    // The hit with its excerpt.
    LessonSearch::Hit hit(int row) const;
    // How many steps the hits lie in.
    int steps() const;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

private:
    const LessonSearch *m_lesson = nullptr;
    QList<LessonSearch::Hit> m_hits;
    int m_needleLength = 0;
};
