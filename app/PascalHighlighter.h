#pragma once

#include "PascalColours.h"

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
class PascalHighlighter : public QSyntaxHighlighter
{
    Q_OBJECT
public:
    explicit PascalHighlighter(QPlainTextEdit *memo);

    const PascalColours &colours() const { return m_colours; }

protected:
    void highlightBlock(const QString &text) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void followBackground();

    QPlainTextEdit *m_memo;
    PascalColours m_colours;
};
