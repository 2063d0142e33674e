#pragma once

#include "PascalLexer.h"

#include <QObject>
#include <QPointer>

#include <vector>

class ListingColouring;
class PascalHighlighter;
class TListBox;
class TTable;

// Tells the code panel's highlighter the State the step's code starts in, so
// that code continuing a comment (or a directive, or a multi-line string)
// opened by an earlier step is coloured as the listing colours the same lines:
// the State the listing has at the step's first line (NUMERORIGA), or, for a
// step whose first line the listing does not hold (no Unit file, a step
// without lines), the State after the code of all the steps before it, in
// their order.
//
// It follows each move of the lesson table, each new listing and each new
// reading of the lesson. The States after the steps' code are worked out once
// per lesson read, when a step first needs them.
class StepCodeStart : public QObject
{
    Q_OBJECT
public:
    StepCodeStart(TTable *table, TListBox *listing, ListingColouring *colouring, PascalHighlighter *highlighter,
                  QObject *parent = nullptr);

    // The State the current step's code starts in.
    PascalLexer::State current();

private:
    void recordChanged();
    void listingChanged();
    void update();
    PascalLexer::State afterEarlierSteps(int record);

    QPointer<TTable> m_table;
    QPointer<TListBox> m_listing;
    ListingColouring *m_colouring;
    PascalHighlighter *m_highlighter;
    // m_afterSteps[i]: the State after the code of records 1 to i + 1;
    // empty until needed.
    std::vector<PascalLexer::State> m_afterSteps;
    int m_recNo = 0;
    int m_recordCount = 0;
    bool m_updatePosted = false;
};
