#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// The lesson's steps as the go-to-step list shows them, "3 · caption", and
// the filter that narrows them as the learner types. Each word typed must
// match: a word of digits matches a step whose number begins with it or whose
// caption holds it, any other word a caption that holds it, letter case
// ignored. Steps are numbered from 1, as the step counter counts them.
class StepList
{
public:
    StepList() = default;
    explicit StepList(const QStringList &captions);

    int count() const { return int(m_captions.size()); }
    QString label(int step) const;

    // The steps that match `filter`, in order; all of them for a blank filter.
    QList<int> matches(const QString &filter) const;
    // The step to select among `shown` for `filter`: the step whose number is
    // the whole filter if it is shown, else the first shown; 0 for none.
    static int preferred(const QList<int> &shown, const QString &filter);

private:
    QStringList m_captions;
    QStringList m_folded; // captions in lower case, for matching
};
