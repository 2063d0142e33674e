#include "TCustomMemo.h"

#include <QScrollBar>
#include <QSignalBlocker>
#include <QTextBlock>
#include <QTextDocumentFragment>

TCustomMemo::TCustomMemo(QWidget *parent)
    : QPlainTextEdit(parent)
{
    connect(this, &QPlainTextEdit::textChanged, this, [this] { fire(OnChange, this); });
    // Puts the default colours into the palette, so that the editor matches Color() and
    // FontColor() from the start.
    applyColors();
}

QString TCustomMemo::Text() const
{
    QString text = toPlainText();
    text.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
    return text;
}

void TCustomMemo::setText(const QString &text)
{
    QString plain = text;
    // CR LF pairs go first: replacing lone CRs before them would turn each pair into two line
    // breaks.
    plain.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    plain.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    setPlainText(plain);
}

void TCustomMemo::clearQuietly()
{
    // Holds back all signals of this editor, not only textChanged, until the function ends.
    const QSignalBlocker blocker(this);
    clear();
}

int TCustomMemo::LineCount() const
{
    const QString text = toPlainText();
    if (text.isEmpty())
        return 0;
    // Breaks plus one, less one when the text ends in a break: "a\nb" and "a\nb\n" both give 2, a
    // single break gives 1.
    int lines = int(text.count(QLatin1Char('\n'))) + 1;
    if (text.endsWith(QLatin1Char('\n')))
        --lines;
    return lines;
}

bool TCustomMemo::Modified() const { return document()->isModified(); }
void TCustomMemo::setModified(bool modified) { document()->setModified(modified); }

int TCustomMemo::toCrlfPosition(int documentPosition) const
{
    // Adds one for each break before the position: in "ab\ncd", position 3, just after the break,
    // becomes 4.
    const QString text = toPlainText().left(documentPosition);
    return documentPosition + int(text.count(QLatin1Char('\n')));
}

int TCustomMemo::toDocumentPosition(int crlfPosition) const
{
    const QString text = toPlainText();
    int units = 0;
    int i = 0;
    for (; i < text.size(); ++i) {
        const int width = text.at(i) == QLatin1Char('\n') ? 2 : 1;
        // A position between CR and LF has no place in the document and falls back to before the
        // break: in "ab\ncd", 3 gives 2 and 4 gives 3. A position past the end gives the text's
        // size.
        if (units + width > crlfPosition)
            break;
        units += width;
    }
    return i;
}

int TCustomMemo::SelStart() const
{
    return toCrlfPosition(textCursor().selectionStart());
}

int TCustomMemo::SelLength() const
{
    const QTextCursor c = textCursor();
    // Both ends are converted, so breaks inside the selection count two: all of "ab\ncd" measures
    // 6.
    return toCrlfPosition(c.selectionEnd()) - toCrlfPosition(c.selectionStart());
}

QString TCustomMemo::SelText() const
{
    // Taken through the fragment, whose plain text has line feeds; QTextCursor::selectedText()
    // would give paragraph separators, which the replacement below would miss.
    QString text = textCursor().selection().toPlainText();
    text.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
    return text;
}

void TCustomMemo::setSelection(int start, int length)
{
    // Summed in 64 bits, so that a large length meant as "to the end" cannot overflow; negative
    // values count as zero.
    const qint64 end = qint64(start) + qint64(qMax(0, length));
    const int from = toDocumentPosition(qMax(0, start));
    const int to = toDocumentPosition(int(qMin<qint64>(end, std::numeric_limits<int>::max())));
    QTextCursor c = textCursor();
    c.setPosition(from);
    // Keeping the anchor at the start makes this a selection, with the cursor at its end.
    c.setPosition(to, QTextCursor::KeepAnchor);
    setTextCursor(c);
}

void TCustomMemo::CutToClipboard() { cut(); }
void TCustomMemo::CopyToClipboard() { copy(); }
void TCustomMemo::PasteFromClipboard() { paste(); }

void TCustomMemo::setColor(TColor color)
{
    m_color = color;
    applyColors();
}

void TCustomMemo::setFontColor(TColor color)
{
    m_fontColor = color;
    applyColors();
}

void TCustomMemo::applyColors()
{
    QPalette p = palette();
    const QColor base = ColorToQColor(m_color);
    const QColor text = ColorToQColor(m_fontColor);
    // Set for each group, so that the memo keeps its colours when its window is inactive or it is
    // disabled.
    for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        p.setColor(group, QPalette::Base, base);
        p.setColor(group, QPalette::Text, text);
    }
    setPalette(p);
}

void TCustomMemo::setScrollBars(TScrollStyle style)
{
    const bool horizontal = style == ssHorizontal || style == ssBoth;
    const bool vertical = style == ssVertical || style == ssBoth;
    // Bars are either always there or never, whatever the length of the text.
    setHorizontalScrollBarPolicy(horizontal ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(vertical ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    // A memo with a horizontal scroll bar keeps long lines whole.
    setLineWrapMode(horizontal ? QPlainTextEdit::NoWrap : QPlainTextEdit::WidgetWidth);
}

void TCustomMemo::setBorderless()
{
    setFrameShape(QFrame::NoFrame);
}
