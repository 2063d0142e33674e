/*
 * Turns lexer tokens into text formats line by line, passing the State on as the block's integer
 * state; a start State or colour set that differs re-runs the whole document.
 */
#include "PascalHighlighter.h"

#include <QEvent>
#include <QPlainTextEdit>
#include <QTextBlock>

PascalHighlighter::PascalHighlighter(QPlainTextEdit *memo)
    : QSyntaxHighlighter(memo), m_memo(memo),
      m_colours(PascalColours::forBackground(memo->palette().color(QPalette::Base)))
{
    // QPlainTextEdit is no QTextEdit, so the base constructor takes the memo only as parent and
    // attaches no document.
    setDocument(memo->document());
    memo->installEventFilter(this);
}

void PascalHighlighter::highlightBlock(const QString &text)
{
    // The first block has no predecessor, and previousBlockState() would give -1 there.
    PascalLexer::State state = currentBlock().previous().isValid()
                                   ? PascalLexer::State::fromInt(previousBlockState())
                                   : m_startState;
    const QList<PascalLexer::Token> tokens = PascalLexer::lexLine(text, state);
    for (const QTextLayout::FormatRange &range : m_colours.ranges(tokens))
        setFormat(range.start, range.length, range.format);
    // lexLine() has moved state on to the line's end; a changed value makes Qt highlight the next
    // block too.
    setCurrentBlockState(state.toInt());
}

void PascalHighlighter::setStartState(PascalLexer::State state)
{
    if (state == m_startState)
        return;
    m_startState = state;
    rehighlight();
}

bool PascalHighlighter::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_memo && event->type() == QEvent::PaletteChange)
        followBackground();
    return QSyntaxHighlighter::eventFilter(watched, event);
}

void PascalHighlighter::followBackground()
{
    const PascalColours colours = PascalColours::forBackground(m_memo->palette().color(QPalette::Base));
    if (colours == m_colours)
        return;
    m_colours = colours;
    rehighlight();
}
