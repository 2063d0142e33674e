#pragma once

#include "StepLocator.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

// Where a step's lines are in the unit listing when its Unit file has changed
// since the lesson's line ranges were written. The recorded lines are compared
// with the step's code first, line by line and only as many lines as the code
// has; only on a difference is the listing searched (as the lesson tool's sync
// searches it, StepLocator), and the search index is built once per listing.
// A step without code (first line -1, or code without a line that is not
// empty) is taken as recorded and never searched.
//
// The listing is read through lineAt(i), the text of line i without its
// number prefix, for 0 <= i < lineCount; reset() is called whenever it changes.
class StepDrift
{
public:
    enum State {
        Holds, // the recorded lines hold the code (or there is none to look for)
        Moved, // the code is elsewhere: first and count say where
        Lost,  // the code is nowhere in the listing: the recorded lines are kept
    };

    struct Lines
    {
        State state = Holds;
        qint64 first = -1;
        qint64 count = 0;

        bool operator==(const Lines &) const = default;
    };

    using LineAt = std::function<QString(int)>;

    StepDrift(int lineCount, LineAt lineAt);
    ~StepDrift();

    void reset(int lineCount);
    int lineCount() const { return m_lineCount; }

    // The lines to select for a step whose code is recorded at first, count.
    Lines place(const QString &code, qint64 first, qint64 count);

    // What the status bar says of step (counted from 1) shown at lines; empty
    // for lines that hold their code. Line numbers are the listing's own.
    static QString message(int step, const Lines &lines);

private:
    bool holdsAt(const QStringList &code, qint64 first) const;

    int m_lineCount = 0;
    LineAt m_lineAt;
    std::unique_ptr<StepLocator> m_locator;
};
