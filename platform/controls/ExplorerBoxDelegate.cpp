/*
 * Paints one item in a fixed order: selection bar, icon, name, then the focus frame, so that each
 * lies over what came before. All that it draws comes from the item's roles and the view's option;
 * the delegate itself keeps no state between calls. The row's size is likewise the item's own
 * answer, read back through the size hint role.
 */
#include "ExplorerBoxDelegate.h"

#include <QIcon>
#include <QPainter>
#include <QStyleOptionViewItem>

ExplorerBoxDelegate::ExplorerBoxDelegate(QObject *parent)
    : QAbstractItemDelegate(parent)
{
}

void ExplorerBoxDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const QStyle::State state = option.state;
    // Enabled is tested first, so a disabled row keeps the disabled colours even in an active
    // window.
    QPalette::ColorGroup group = QPalette::Disabled;
    if (state & QStyle::State_Enabled)
        group = (state & QStyle::State_Active) ? QPalette::Active : QPalette::Inactive;
    const bool selected = state & QStyle::State_Selected;
    const QRect &rect = option.rect;
    if (selected)
        painter->fillRect(rect, option.palette.brush(group, QPalette::Highlight));

    const QIcon icon = index.data(Qt::DecorationRole).value<QIcon>();
    // Centred in height: a 16 pixel row leaves (16 - 14) / 2 = 1 pixel above the icon.
    const QRect iconRect(rect.left(), rect.top() + (rect.height() - IconSize) / 2, IconSize, IconSize);
    icon.paint(painter, iconRect, Qt::AlignCenter, selected ? QIcon::Selected : QIcon::Normal);

    const QString text = index.data(Qt::DisplayRole).toString();
    const QFontMetrics &metrics = option.fontMetrics;
    // drawText takes the baseline, not the top of the text. With a row of 16, a font height of 14
    // and an ascent of 11, it lies 1 + 11 = 12 pixels below the row's top.
    const int baseline = rect.top() + (rect.height() - metrics.height()) / 2 + metrics.ascent();
    painter->save();
    // Names are not shortened to fit, so the clip keeps a long one inside its row.
    painter->setClipRect(rect);
    painter->setFont(option.font);
    painter->setPen(option.palette.color(group, selected ? QPalette::HighlightedText : QPalette::Text));
    painter->drawText(QPoint(rect.left() + TextLeft, baseline), text);
    if (state & QStyle::State_HasFocus) {
        QPen dotted(Qt::white, 1, Qt::DotLine);
        painter->setPen(dotted);
        // White combined by XOR inverts what lies below, so the dots show on both the plain and
        // the highlighted ground. The restore below brings back the former mode, pen, font and
        // clip.
        painter->setCompositionMode(QPainter::RasterOp_SourceXorDestination);
        // A one pixel outline reaches one pixel past its rectangle's width and height; without the
        // -1 its right and bottom edges would fall outside the clip.
        painter->drawRect(rect.adjusted(0, 0, -1, -1));
    }
    painter->restore();
}

QSize ExplorerBoxDelegate::sizeHint(const QStyleOptionViewItem &, const QModelIndex &index) const
{
    return index.data(Qt::SizeHintRole).toSize();
}
