#pragma once

#include "ListBoxRowFormats.h"
#include "PascalColours.h"
#include "PascalLexer.h"

#include <QObject>
#include <QPointer>

#include <vector>

class TListBox;

// Colours the Pascal code of the unit listing: each row's text after its line
// number prefix, in the colours that read on the listing's background
// (PascalColours::forBackground). Only the rows drawn are lexed, as they are
// drawn.
//
// A row's colours depend on the lines above it (a comment may have opened
// many lines earlier), so the State each line starts in is worked out
// forward from the top, lazily: it is kept at every CheckpointInterval-th
// line as far as the listing has been drawn, and for the run of lines last
// drawn. Opening a listing costs nothing; the first look at its end passes
// once over the lines before it, without making tokens, and later looks
// start from the nearest kept line. What is kept is dropped when the items
// are replaced or their decoding changes.
//
// The object sets itself as the list's row formats and removes itself when
// destroyed. It must not be a child of the list: a list being destroyed
// cannot be told anything; one already destroyed is left alone.
class ListingColouring : public QObject, public ListBoxRowFormats
{
    Q_OBJECT
public:
    explicit ListingColouring(TListBox *list, QObject *parent = nullptr);
    ~ListingColouring() override;

    QList<QTextLayout::FormatRange> rowFormats(int row, const QString &shown, const QColor &background) override;

    // The State in which the code of item row starts.
    PascalLexer::State stateAt(int row);

    // Lines between two kept States.
    static constexpr int CheckpointInterval = 256;
    // Lines of the last drawn run kept at most.
    static constexpr int MaxRunLength = 4096;

private:
    void forget();
    PascalLexer::State stateAfter(int row, PascalLexer::State start) const;

    QPointer<TListBox> m_list;
    // m_checkpoints[k]: the State at the start of item k * CheckpointInterval.
    std::vector<PascalLexer::State> m_checkpoints;
    // The States at the start of items m_runStart, m_runStart + 1, ...
    int m_runStart = 0;
    std::vector<PascalLexer::State> m_run;
    QColor m_background;
    PascalColours m_colours;
};
