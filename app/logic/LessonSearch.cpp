#include "LessonSearch.h"

#include <algorithm>

namespace {
// Appends text case-folded, one UTF-16 unit for each of the text's, so that
// a place in the folded text is the same place in the text. A letter whose
// folded form would take another number of units is kept as it is.
void appendFolded(QString &to, QStringView text)
{
    const qsizetype from = to.size();
    to.resize(from + text.size());
    QChar *out = to.data() + from;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text.at(i);
        if (c.isHighSurrogate() && i + 1 < n && text.at(i + 1).isLowSurrogate()) {
            const char32_t folded = QChar::toCaseFolded(QChar::surrogateToUcs4(c, text.at(i + 1)));
            if (QChar::requiresSurrogates(folded)) {
                out[i] = QChar(QChar::highSurrogate(folded));
                out[i + 1] = QChar(QChar::lowSurrogate(folded));
            } else {
                out[i] = c;
                out[i + 1] = text.at(i + 1);
            }
            ++i;
            continue;
        }
        out[i] = c.toCaseFolded();
    }
}

QString folded(QStringView text)
{
    QString out;
    appendFolded(out, text);
    return out;
}
} // namespace

LessonSearch::LessonSearch(const QStringList &captions, const QStringList &descriptions, const QStringList &codes)
    : m_steps(int(qMax(captions.size(), qMax(descriptions.size(), codes.size()))))
{
    const QStringList *fields[3] = {&captions, &descriptions, &codes};
    qsizetype total = 0;
    for (const QStringList *texts : fields)
        for (const QString &t : *texts)
            total += t.size();
    m_text.reserve(total);
    m_folded.reserve(total);
    m_starts.reserve(qsizetype(m_steps) * 3 + 1);
    for (int i = 0; i < m_steps; ++i) {
        for (const QStringList *texts : fields) {
            m_starts.append(m_text.size());
            if (i < texts->size()) {
                m_text += texts->at(i);
                appendFolded(m_folded, texts->at(i));
            }
        }
    }
    m_starts.append(m_text.size());
}

QStringView LessonSearch::field(const QString &all, int step, Field f) const
{
    const qsizetype k = qsizetype(step - 1) * 3 + f;
    return QStringView(all).mid(m_starts.at(k), m_starts.at(k + 1) - m_starts.at(k));
}

QList<LessonSearch::Hit> LessonSearch::places(const QString &needle) const
{
    QList<Hit> hits;
    if (needle.isEmpty() || m_steps == 0)
        return hits;
    const QString key = folded(needle);
    const qsizetype length = key.size();
    const QStringView haystack(m_folded);
    qsizetype at = haystack.indexOf(key, 0, Qt::CaseSensitive);
    while (at >= 0) {
        // The field the place lies in: the last one starting at or before
        // it (an empty field starts where the next one does).
        const qsizetype k = std::upper_bound(m_starts.cbegin(), m_starts.cend(), at) - m_starts.cbegin() - 1;
        const qsizetype end = m_starts.at(k + 1);
        if (at + length > end) {
            // It runs into the next field: no place of this field follows.
            at = haystack.indexOf(key, end, Qt::CaseSensitive);
            continue;
        }
        Hit hit{int(k / 3) + 1, Field(k % 3), int(at - m_starts.at(k)), 0, QString()};
        // Each occurrence starts after the end of the one before.
        do {
            ++hit.count;
            at = haystack.indexOf(key, at + length, Qt::CaseSensitive);
        } while (at >= 0 && at + length <= end);
        hits.append(hit);
    }
    return hits;
}

QString LessonSearch::excerptOf(const Hit &hit, int needleLength) const
{
    if (hit.step < 1 || hit.step > m_steps)
        return QString();
    return excerpt(field(m_text, hit.step, hit.field).toString(), hit.position, needleLength);
}

QList<LessonSearch::Hit> LessonSearch::find(const QString &needle) const
{
    QList<Hit> hits = places(needle);
    for (Hit &hit : hits)
        hit.excerpt = excerptOf(hit, int(needle.size()));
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
    QString text = QStringLiteral("%1 · %2: %3").arg(hit.step).arg(fieldName(hit.field), hit.excerpt);
    if (hit.count > 1)
        text += QStringLiteral(" (%1)").arg(hit.count);
    return text;
}

QString LessonSearch::excerpt(const QString &text, int position, int length, int room)
{
    const int before = qMax(0, (room - length) / 3);
    int from = qMax(0, position - before);
    int to = int(qMin<qsizetype>(text.size(), qMax(position + length, from + room)));
    // Cut after a blank when one is near, so that words stay whole.
    if (from > 0) {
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
