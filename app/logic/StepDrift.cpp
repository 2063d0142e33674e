/*
 * Decides which listing lines to select for a step, and words the status bar's message about them.
 * place() tries the recorded lines through holdsAt() and turns to the locator only when they
 * differ. The locator is built at the first such search and kept until reset(), so a listing
 * changed without reset() would be searched through an old index.
 */
#include "StepDrift.h"

#include <limits>

namespace {

// "alla riga 4", "alle righe 4–7".
QString linesText(qint64 first, qint64 count)
{
    if (count <= 1)
        return QStringLiteral("alla riga %1").arg(first);
    return QStringLiteral("alle righe %1\u2013%2").arg(first).arg(first + count - 1);
}

} // namespace

StepDrift::StepDrift(int lineCount, LineAt lineAt)
    : m_lineCount(lineCount)
    , m_lineAt(std::move(lineAt))
{
}

StepDrift::~StepDrift() = default;

void StepDrift::reset(int lineCount)
{
    m_lineCount = lineCount;
    m_locator.reset();
}

bool StepDrift::holdsAt(const QStringList &code, qint64 first) const
{
    // Checked before any line is read, to keep m_lineAt within its range: code of 3 lines at 8 in
    // a listing of 10 would end at 11, so it does not hold.
    if (first < 0 || first + code.size() > m_lineCount)
        return false;
    for (int k = 0; k < code.size(); ++k)
        if (m_lineAt(int(first + k)) != code.at(k))
            return false;
    return true;
}

StepDrift::Lines StepDrift::place(const QString &code, qint64 first, qint64 count)
{
    const Lines recorded{Holds, first, count};
    if (first <= -1)
        return recorded;
    const QStringList lines = StepLocator::codeLines(code);
    if (lines.isEmpty() || holdsAt(lines, first))
        return recorded;

    if (!m_locator)
        m_locator = std::make_unique<StepLocator>(m_lineCount, m_lineAt);
    // The locator takes int positions, so larger recorded values are capped instead of wrapping
    // round to negative ones.
    const int oldFirst = int(qBound(qint64(0), first, qint64(std::numeric_limits<int>::max())));
    const int oldLength = int(qBound(qint64(0), count, qint64(std::numeric_limits<int>::max())));
    const StepLocator::Place found = m_locator->find(code, oldFirst, oldLength);
    if (found.match == StepLocator::NotFound)
        return {Lost, first, count};
    // The same lines with other blanks at their ends: the step is where it was.
    if (found.first == first)
        return recorded;
    // The length comes from the match, not from the recorded count.
    return {Moved, found.first, found.length};
}

QString StepDrift::message(int step, const Lines &lines)
{
    switch (lines.state) {
    case Holds:
        return {};
    case Moved:
        return QStringLiteral("Il codice del passo %1 ora \u00e8 %2")
            .arg(step)
            .arg(linesText(lines.first, lines.count));
    case Lost:
        if (lines.count <= 1)
            return QStringLiteral("La riga %1 non contiene pi\u00f9 il codice del passo %2").arg(lines.first).arg(step);
        // The last line is inclusive: first 4 and count 4 read as 4–7.
        return QStringLiteral("Le righe %1\u2013%2 non contengono pi\u00f9 il codice del passo %3")
            .arg(lines.first)
            .arg(lines.first + lines.count - 1)
            .arg(step);
    }
    return {};
}
