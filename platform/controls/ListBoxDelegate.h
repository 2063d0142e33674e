#pragma once

#include <QAbstractItemDelegate>

// Draws the rows of a TListBox the plain way a list box does: the text on one
// line from the row's left edge, the selection as a filled bar, the focused
// row with a dotted frame. Kept lean, since a full screen of rows is redrawn
// on every step of a lesson. Draws option.text when the option has a display
// text, else the item's text.
class ListBoxDelegate : public QAbstractItemDelegate
{
    Q_OBJECT
public:
    explicit ListBoxDelegate(QObject *parent = nullptr);

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

    // Gap between the row's left edge and its text.
    static constexpr int TextIndent = 2;
};
