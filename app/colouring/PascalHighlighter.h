#pragma once

#include "PascalColours.h"
#include "PascalLexer.h"

#include <QSyntaxHighlighter>

class QPlainTextEdit;

// Colours the Pascal code shown in a memo (the code to insert). Each line is
// lexed from the State the line before it ended in, kept as the line's block
// state, so a comment or a directive that spans lines is coloured to its end
// and an edit re-colours only as far as the States change. The colours follow
// the memo's background (PascalColours::forBackground): when the memo's
// palette changes, as it does with each step's colour scheme, the memo is
// re-coloured if the other set reads better. A selection keeps the memo's
// own selection colours.
//
// The first line is lexed from the start State set (State() unless another
// is set): a step's code may begin inside a comment that an earlier step's
// code opened.
class PascalHighlighter : public QSyntaxHighlighter
{
    Q_OBJECT
public:
    explicit PascalHighlighter(QPlainTextEdit *memo);

    const PascalColours &colours() const { return m_colours; }

    // The State the memo's first line starts in; a new one re-colours it.
    PascalLexer::State startState() const { return m_startState; }
    void setStartState(PascalLexer::State state);

protected:
    void highlightBlock(const QString &text) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void followBackground();

    QPlainTextEdit *m_memo;
    PascalColours m_colours;
    PascalLexer::State m_startState;
};
