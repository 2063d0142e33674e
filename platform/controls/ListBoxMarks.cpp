/*
 * Paints marked stretches over a row that has already been drawn, by filling the ground behind the
 * characters and drawing them again in black. Subclasses supply the marks; the positions are
 * worked out from option.text with the same indent and baseline as ListBoxDelegate, so the two
 * must stay in step or the marked characters would shift.
 */
#include "ListBoxMarks.h"

#include "ListBoxDelegate.h"

#include <QPainter>
#include <QStyleOptionViewItem>

ListBoxMarks::~ListBoxMarks() = default;

void ListBoxMarks::paint(QPainter *painter, const QStyleOptionViewItem &option, int row) const
{
    const QList<Mark> found = marks(row);
    if (found.isEmpty())
        return;
    const QString &text = option.text;
    const QFontMetrics &metrics = option.fontMetrics;
    const QRect &r = option.rect;
    const int left = r.left() + ListBoxDelegate::TextIndent;
    const int baseline = r.top() + (r.height() - metrics.height()) / 2 + metrics.ascent();
    painter->save();
    painter->setClipRect(r);
    painter->setFont(option.font);
    for (const Mark &m : found) {
        // Only what the row shows: a mark beyond the drawn text, or past the
        // row's right edge, is not on screen.
        if (m.start >= text.size() || m.length <= 0)
            continue;
        // Measured as the advance of the text before the mark, so that proportional fonts are
        // followed.
        const int x = left + metrics.horizontalAdvance(text, m.start);
        // Marks come in character order, so those after this one start no further left and can be
        // left out too.
        if (x > r.right())
            break;
        // Cut to the drawn text: with 10 characters, a mark at 8 of length 5 ends at 10 and covers
        // two.
        const int end = int(qMin<qsizetype>(m.start + m.length, text.size()));
        // At least one pixel, so that characters without an advance still show a mark.
        const int width = qMax(1, left + metrics.horizontalAdvance(text, end) - x);
        const QString marked = text.mid(m.start, end - m.start);
        painter->fillRect(QRect(x, r.top(), width, r.height()), m.current ? QColor(255, 140, 0) : QColor(255, 255, 0));
        painter->setPen(Qt::black);
        painter->drawText(QPoint(x, baseline), marked);
    }
    painter->restore();
}
