/*
 * Labels a lesson's steps and filters them by typed words. matches() compares lower-case words
 * with captions folded once in the constructor, and preferred() picks the selection from its
 * result.
 */
#include "StepList.h"

StepList::StepList(const QStringList &captions)
    : m_captions(captions)
{
    m_folded.reserve(captions.size());
    for (const QString &c : captions)
        m_folded << c.trimmed().toLower();
}

QString StepList::label(int step) const
{
    // step must be from 1 to count(), as at() takes no other index.
    return QStringLiteral("%1 · %2").arg(step).arg(m_captions.at(step - 1).trimmed());
}

QList<int> StepList::matches(const QString &filter) const
{
    const QStringList words = filter.toLower().split(QLatin1Char(' '), Qt::SkipEmptyParts);
    QList<int> found;
    found.reserve(count());
    for (int i = 0; i < count(); ++i) {
        const QString number = QString::number(i + 1);
        bool all = true;
        for (const QString &w : words) {
            bool digits = true;
            for (QChar c : w)
                digits = digits && c.isDigit();
            // For "1 for", step 12 "For loop" passes: "12" begins with "1" and the folded caption
            // holds "for".
            if (!(digits && number.startsWith(w)) && !m_folded.at(i).contains(w)) {
                all = false;
                break;
            }
        }
        if (all)
            found << i + 1;
    }
    return found;
}

int StepList::preferred(const QList<int> &shown, const QString &filter)
{
    bool isNumber = false;
    const int n = filter.trimmed().toInt(&isNumber);
    // With steps 1 and 3 shown for "3", step 3 wins although 1 comes first.
    if (isNumber && shown.contains(n))
        return n;
    return shown.isEmpty() ? 0 : shown.first();
}
