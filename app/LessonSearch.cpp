/*
 * Collects, for a text typed by the learner, the places in a lesson where it occurs, and turns
 * each into one readable line. The constructor keeps three parallel lists indexed by Field, whose
 * longest sets the number of steps. find() walks them step by step and makes at most one hit per
 * field, with its excerpt already cut. label() later formats a hit without going back to the
 * texts.
 */
#include "LessonSearch.h"

#include "FindMatches.h"

LessonSearch::LessonSearch(const QStringList &captions, const QStringList &descriptions, const QStringList &codes)
    : m_steps(int(qMax(captions.size(), qMax(descriptions.size(), codes.size()))))
    , m_fields{captions, descriptions, codes}
{
}

QList<LessonSearch::Hit> LessonSearch::find(const QString &needle) const
{
    QList<Hit> hits;
    if (needle.isEmpty())
        return hits;
    for (int i = 0; i < m_steps; ++i) {
        for (Field field : {Caption, Description, Code}) {
            const QStringList &texts = m_fields[field];
            if (i >= texts.size())
                continue;
            const QString &text = texts.at(i);
            const QList<int> at = FindMatches::positions(text, needle);
            if (at.isEmpty())
                continue;
            hits.append({i + 1, field, at.first(), int(at.size()), excerpt(text, at.first(), int(needle.size()))});
        }
    }
    return hits;
}

QString LessonSearch::fieldName(Field field)
{
    switch (field) {
    case Caption:
        return QStringLiteral("didascalia");
    case Description:
        return QStringLiteral("descrizione");
    case Code:
        return QStringLiteral("codice");
    }
    return QString();
}

QString LessonSearch::label(const Hit &hit)
{
    // The two-argument arg() fills both places in one pass, so an excerpt that itself contains
    // "%1" is shown as it is.
    QString text = QStringLiteral("%1 · %2: %3").arg(hit.step).arg(fieldName(hit.field), hit.excerpt);
    if (hit.count > 1)
        text += QStringLiteral(" (%1)").arg(hit.count);
    return text;
}

QString LessonSearch::excerpt(const QString &text, int position, int length, int room)
{
    // A third of the spare room goes before the match. With room 48, a match of 6 characters at 40
    // gives before = 14, from = 26 and to = 74 at most. A match longer than room is still taken
    // whole.
    const int before = qMax(0, (room - length) / 3);
    int from = qMax(0, position - before);
    int to = int(qMin<qsizetype>(text.size(), qMax(position + length, from + room)));
    // Cut after a blank when one is near, so that words stay whole.
    if (from > 0) {
        // The cut moves by fewer than 12 characters and never into the match; with no blank that
        // near, a word is split.
        const int blank = int(text.indexOf(QLatin1Char(' '), from));
        if (blank >= 0 && blank < position && blank - from < 12)
            from = blank + 1;
    }
    if (to < text.size()) {
        const int blank = int(text.lastIndexOf(QLatin1Char(' '), to));
        if (blank >= position + length && to - blank < 12)
            to = blank;
    }
    QString shown;
    shown.reserve(to - from + 2);
    // A run of white space is only remembered here and written before the next visible character,
    // so none is left at either end.
    bool blank = false;
    for (int i = from; i < to; ++i) {
        const QChar c = text.at(i);
        if (c.isSpace()) {
            blank = true;
            continue;
        }
        if (blank && !shown.isEmpty())
            shown += QLatin1Char(' ');
        blank = false;
        shown += c;
    }
    if (from > 0)
        shown.prepend(QChar(0x2026));
    if (to < text.size())
        shown += QChar(0x2026);
    return shown;
}
