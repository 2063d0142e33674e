/*
 * Ties a memo's document to the Pascal lexer and to a colour set chosen from the memo's base
 * colour. Qt calls highlightBlock() for lines that need colouring, while the event filter watches
 * for palette changes and passes them to followBackground().
 */
#include "PascalHighlighter.h"

#include <QEvent>
#include <QPlainTextEdit>

PascalHighlighter::PascalHighlighter(QPlainTextEdit *memo)
    : QSyntaxHighlighter(memo), m_memo(memo),
      m_colours(PascalColours::forBackground(memo->palette().color(QPalette::Base)))
{
    // The base class takes the memo only as its parent, which does not attach a QPlainTextEdit's
    // document.
    setDocument(memo->document());
    memo->installEventFilter(this);
}

void PascalHighlighter::highlightBlock(const QString &text)
{
    // previousBlockState() is -1 on the first line, so fromInt() is handed that value too.
    PascalLexer::State state = PascalLexer::State::fromInt(previousBlockState());
    const QList<PascalLexer::Token> tokens = PascalLexer::lexLine(text, state);
    for (const QTextLayout::FormatRange &range : m_colours.ranges(tokens))
        setFormat(range.start, range.length, range.format);
    setCurrentBlockState(state.toInt());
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
    // A palette can change without changing the choice of set; the whole document is then not
    // coloured again.
    if (colours == m_colours)
        return;
    m_colours = colours;
    rehighlight();
}
