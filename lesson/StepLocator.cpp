#include "StepLocator.h"

#include <cstdlib>

namespace {

QString withoutTrailingBlanks(const QString &line)
{
    qsizetype end = line.size();
    while (end > 0 && (line.at(end - 1) == QLatin1Char(' ') || line.at(end - 1) == QLatin1Char('\t')))
        --end;
    return line.left(end);
}

} // namespace

StepLocator::StepLocator(const QStringList &listing)
    : m_listing(listing)
{
    m_trimmed.reserve(listing.size());
    for (int i = 0; i < listing.size(); ++i) {
        m_trimmed.append(listing.at(i).trimmed());
        m_places[m_trimmed.last()].append(i);
    }
}

QStringList StepLocator::codeLines(const QString &code)
{
    QString unified = code;
    unified.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    QStringList lines = unified.split(QLatin1Char('\n'));
    while (!lines.isEmpty() && lines.last().trimmed().isEmpty())
        lines.removeLast();
    return lines;
}

bool StepLocator::matchesAt(const QStringList &code, int at, bool exact) const
{
    if (at < 0 || at + code.size() > m_listing.size())
        return false;
    for (int k = 0; k < code.size(); ++k) {
        if (exact ? m_listing.at(at + k) != code.at(k) : m_trimmed.at(at + k) != code.at(k).trimmed())
            return false;
    }
    return true;
}

StepLocator::Place StepLocator::find(const QString &code, int oldFirst, int oldLength) const
{
    const QStringList lines = codeLines(code);
    Place place;
    if (lines.isEmpty())
        return place;
    const QList<int> candidates = m_places.value(lines.first().trimmed());
    for (const Match match : {Exact, Indentation}) {
        int best = -1;
        int count = 0;
        for (const int at : candidates) {
            if (!matchesAt(lines, at, match == Exact))
                continue;
            ++count;
            if (best < 0 || std::abs(qint64(at) - oldFirst) < std::abs(qint64(best) - oldFirst))
                best = at;
        }
        if (best < 0)
            continue;
        place.match = match;
        place.first = best;
        place.occurrences = count;
        place.length = int(lines.size());
        // An old length that went on over blank lines after the code keeps
        // them when they are still there.
        if (oldLength > place.length && qint64(best) + oldLength <= m_listing.size()) {
            bool blanksAfter = true;
            for (int k = best + place.length; k < best + oldLength && blanksAfter; ++k)
                blanksAfter = withoutTrailingBlanks(m_listing.at(k)).isEmpty();
            if (blanksAfter)
                place.length = oldLength;
        }
        return place;
    }
    return place;
}
