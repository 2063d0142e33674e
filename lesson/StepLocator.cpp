/*
 * Hashes the trimmed lines of a listing once, then looks up a block of code by the hash of its
 * first line. The constructors chain to the last one, which fills the index through the line
 * callback; find() splits the code with codeLines(), gathers candidate positions and lets
 * matchesAt() compare the real text. Searches call the callback again, so it must stay usable and
 * give the same lines as at construction.
 */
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

// The lambda holds its own copy of the list, so the caller's listing need not outlive the
// constructor call.
StepLocator::StepLocator(const QStringList &listing)
    : StepLocator(int(listing.size()), [listing](int i) { return listing.at(i); })
{
}

StepLocator::StepLocator(int lineCount, LineAt lineAt)
    : StepLocator(lineCount, std::move(lineAt), [](QStringView line) { return qHash(line); })
{
}

StepLocator::StepLocator(int lineCount, LineAt lineAt, LineHash hash)
    : m_lineCount(qMax(0, lineCount))
    , m_lineAt(std::move(lineAt))
    , m_hash(std::move(hash))
{
    m_hashes.reserve(m_lineCount);
    for (int i = 0; i < m_lineCount; ++i) {
        const QString line = m_lineAt(i);
        m_hashes.append(m_hash(QStringView(line).trimmed()));
    }
}

QStringList StepLocator::codeLines(const QString &code)
{
    QString unified = code;
    // CR LF must be folded first: replacing lone CRs before it would turn "a\r\nb" into "a\n\nb",
    // with an extra empty line.
    unified.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    QStringList lines = unified.split(QLatin1Char('\n'));
    while (!lines.isEmpty() && lines.last().trimmed().isEmpty())
        lines.removeLast();
    return lines;
}

bool StepLocator::matchesAt(const QStringList &code, int at, bool exact) const
{
    if (at < 0 || at + code.size() > m_lineCount)
        return false;
    for (int k = 0; k < code.size(); ++k) {
        const QString line = m_lineAt(int(at + k));
        if (exact ? line != code.at(k) : QStringView(line).trimmed() != QStringView(code.at(k)).trimmed())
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
    // The places whose first line may be the code's, in order; the lines
    // themselves are compared in matchesAt().
    const size_t head = m_hash(QStringView(lines.first()).trimmed());
    QList<int> candidates;
    for (int i = 0; i < m_lineCount; ++i)
        if (m_hashes.at(i) == head)
            candidates.append(i);
    // Exact goes through all candidates before Indentation is tried, so a distant exact match
    // beats a nearer one that differs in its blanks.
    for (const Match match : {Exact, Indentation}) {
        int best = -1;
        int count = 0;
        for (const int at : candidates) {
            if (!matchesAt(lines, at, match == Exact))
                continue;
            ++count;
            // The strict comparison keeps the earlier place on a tie: with oldFirst 10 and matches
            // at 8 and 12, 8 stays. Subtracting in 64 bits avoids int overflow.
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
        if (oldLength > place.length && qint64(best) + oldLength <= m_lineCount) {
            bool blanksAfter = true;
            for (int k = best + place.length; k < best + oldLength && blanksAfter; ++k)
                blanksAfter = withoutTrailingBlanks(m_lineAt(k)).isEmpty();
            if (blanksAfter)
                place.length = oldLength;
        }
        return place;
    }
    return place;
}
