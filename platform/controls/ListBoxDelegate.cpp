#include "ListBoxDelegate.h"

#include "ListBoxRowFormats.h"

#include <QPainter>
#include <QStyleOptionViewItem>

ListBoxDelegate::ListBoxDelegate(QObject *parent)
    : QAbstractItemDelegate(parent)
{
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
        const int baseline = option.rect.top() + (option.rect.height() - metrics.height()) / 2 + metrics.ascent();
        painter->setPen(option.palette.color(group, selected ? QPalette::HighlightedText : QPalette::Text));
        painter->setFont(option.font);
        QList<QTextLayout::FormatRange> formats;
        if (m_rowFormats && !selected)
            formats = m_rowFormats->rowFormats(index.row(), text, option.palette.color(group, QPalette::Base));
        if (formats.isEmpty()) {
            painter->drawText(QPoint(option.rect.left() + TextIndent, baseline), text);
        } else {
            // One line, never wrapped, its baseline where the plain text's is;
            // what is not formatted keeps the pen's colour.
            QTextLayout layout(text, option.font, painter->device());
            QTextOption textOption;
            textOption.setWrapMode(QTextOption::NoWrap);
            layout.setTextOption(textOption);
            layout.setFormats(formats);
            layout.beginLayout();
            QTextLine line = layout.createLine();
            line.setLineWidth(option.rect.width());
            layout.endLayout();
            layout.draw(painter, QPointF(option.rect.left() + TextIndent, baseline - line.ascent()));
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
