#include "ListBoxDelegate.h"

#include "ListBoxMarks.h"
#include "ListBoxRowFormats.h"

#include <QPainter>
#include <QStyleOptionViewItem>
#include <QTextLayout>

namespace {

// text laid out on one line, never wrapped, in formats.
void layOut(QTextLayout &layout, const QList<QTextLayout::FormatRange> &formats, int width)
{
    QTextOption textOption;
    textOption.setWrapMode(QTextOption::NoWrap);
    layout.setTextOption(textOption);
    layout.setFormats(formats);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    line.setLineWidth(width);
    layout.endLayout();
}

} // namespace

ListBoxDelegate::ListBoxDelegate(QObject *parent)
    : QAbstractItemDelegate(parent)
{
}

QColor ListBoxDelegate::markColour()
{
    return QColor(255, 255, 0);
}

QColor ListBoxDelegate::currentMarkColour()
{
    return QColor(255, 140, 0);
}

void ListBoxDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const QStyle::State state = option.state;
    QPalette::ColorGroup group = QPalette::Disabled;
    if (state & QStyle::State_Enabled)
        group = (state & QStyle::State_Active) ? QPalette::Active : QPalette::Inactive;
    const bool selected = state & QStyle::State_Selected;
    if (selected)
        painter->fillRect(option.rect, option.palette.brush(group, QPalette::Highlight));

    // The list box hands over the part of the row's text that can be seen;
    // any other view gets the whole item.
    const QString text = (option.features & QStyleOptionViewItem::HasDisplay) ? option.text
                                                                             : index.data(Qt::DisplayRole).toString();
    if (!text.isEmpty()) {
        const QFontMetrics &metrics = option.fontMetrics;
        const int left = option.rect.left() + TextIndent;
        const int baseline = option.rect.top() + (option.rect.height() - metrics.height()) / 2 + metrics.ascent();
        painter->setPen(option.palette.color(group, selected ? QPalette::HighlightedText : QPalette::Text));
        painter->setFont(option.font);
        QList<QTextLayout::FormatRange> formats;
        if (m_rowFormats && !selected)
            formats = m_rowFormats->rowFormats(index.row(), text, option.palette.color(group, QPalette::Base));
        // Only the marks on the text drawn: one beyond it is not on screen.
        QList<ListBoxMarks::Mark> marks;
        if (m_marks)
            for (const ListBoxMarks::Mark &m : m_marks->marks(index.row()))
                if (m.start < text.size() && m.length > 0)
                    marks << m;
        if (formats.isEmpty() && marks.isEmpty()) {
            painter->drawText(QPoint(left, baseline), text);
        } else {
            // One line, its baseline where the plain text's is; what is not
            // formatted keeps the pen's colour.
            QTextLayout layout(text, option.font, painter->device());
            layOut(layout, formats, option.rect.width());
            const QTextLine line = layout.lineAt(0);
            const QPointF origin(left, baseline - line.ascent());
            layout.draw(painter, origin);
            if (!marks.isEmpty()) {
                // The marked characters again, black: the same text in the
                // same fonts gives the same glyphs in the same places.
                QList<QTextLayout::FormatRange> black = formats;
                for (QTextLayout::FormatRange &f : black)
                    f.format.setForeground(Qt::black);
                QTextLayout marked(text, option.font, painter->device());
                layOut(marked, black, option.rect.width());
                painter->save();
                painter->setPen(Qt::black);
                for (const ListBoxMarks::Mark &m : marks) {
                    const int end = int(qMin<qsizetype>(m.start + m.length, text.size()));
                    const int x = left + qRound(line.cursorToX(m.start));
                    if (x > option.rect.right())
                        break;
                    const int right = left + qRound(line.cursorToX(end));
                    const QRect area(x, option.rect.top(), qMax(1, right - x), option.rect.height());
                    painter->setClipRect(area.intersected(option.rect));
                    painter->fillRect(area, m.current ? currentMarkColour() : markColour());
                    marked.draw(painter, origin);
                }
                painter->restore();
            }
        }
    }

    if (state & QStyle::State_HasFocus) {
        // The dotted focus frame of a list box, drawn against what lies below
        // it so that it shows on any background.
        const QPen oldPen = painter->pen();
        const QPainter::CompositionMode oldMode = painter->compositionMode();
        QPen dotted(Qt::white, 1, Qt::DotLine);
        painter->setPen(dotted);
        painter->setCompositionMode(QPainter::RasterOp_SourceXorDestination);
        painter->drawRect(option.rect.adjusted(0, 0, -1, -1));
        painter->setCompositionMode(oldMode);
        painter->setPen(oldPen);
    }
}

QSize ListBoxDelegate::sizeHint(const QStyleOptionViewItem &, const QModelIndex &index) const
{
    return index.data(Qt::SizeHintRole).toSize();
}
