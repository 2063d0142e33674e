#pragma once

#include "LessonSource.h"
#include "StepLocator.h"

#include <QByteArray>
#include <QList>
#include <QString>

// Brings a lesson's line ranges up to date with its Unit file: each step
// with code is looked for there (StepLocator) and its NUMERORIGA and
// LUNGHEZZA set to the place found. A step whose code is found nowhere keeps
// its numbers and is reported; nothing is guessed. Steps without code
// (NUMERORIGA -1) and steps whose numbers are not whole numbers are left
// alone.
//
// A lesson table is rewritten in place through the safe writer: only the
// two numbers of the steps that moved change, every other byte of the table
// (and its memo file) stays. A lesson source is rewritten keeping all its
// other text: only the values of the "riga:" and "lunghezza:" lines change.
class LessonSync
{
public:
    struct Move
    {
        int step;          // counted from 1
        int oldFirst;
        int oldLength;
        StepLocator::Place place;
    };

    struct Miss
    {
        int step;
        QString reason;    // in Italian
    };

    // Plans the changes for lesson against the Unit file's listing (its
    // lines and the four empty ones after them).
    static LessonSync plan(const LessonSource &lesson, const QStringList &listing);

    // Reads the lesson (a table, or a source ending in ".lesson") and its
    // Unit file, plans, and unless dryRun writes the moves. Throws when the
    // lesson or the Unit file cannot be read, when the Unit file's lines end
    // with LF alone, or when the lesson cannot be written.
    static LessonSync run(const QString &lessonPath, bool dryRun);

    // The table's bytes with the given steps' two numbers rewritten; throws
    // ELessonSourceError when a number does not fit its field.
    static QByteArray rewriteTable(const QByteArray &table, const QString &fileName, const QList<Move> &moves);
    // The source's bytes with the given steps' "riga:" and "lunghezza:" values
    // rewritten, every other byte as it was; lines as parsed into lesson.
    static QByteArray rewriteSource(const QByteArray &text, const LessonSource &lesson, const QList<Move> &moves);

    // Steps whose numbers change.
    const QList<Move> &moves() const { return m_moves; }
    // Steps found only with other indentation (their code differs from the
    // Unit file's lines), moved or not.
    const QList<Move> &loose() const { return m_loose; }
    const QList<Miss> &misses() const { return m_misses; }
    bool isComplete() const { return m_misses.isEmpty(); }

    // One line per step moved, found loosely or not found, then a summary.
    QString report(bool dryRun) const;

private:
    QList<Move> m_moves;
    QList<Move> m_loose;
    QList<Miss> m_misses;
    int m_steps = 0;
};
