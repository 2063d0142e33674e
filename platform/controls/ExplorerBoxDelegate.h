#pragma once

#include <QAbstractItemDelegate>

// Draws a row of a TExplorerBox: the file's icon at the row's left edge, then
// its name; a selected row on the highlight colour, the focused row framed.
class ExplorerBoxDelegate : public QAbstractItemDelegate
{
    Q_OBJECT
public:
    explicit ExplorerBoxDelegate(QObject *parent = nullptr);

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

    // Side of the square icon, and where the name begins, from the row's left
    // edge.
    static constexpr int IconSize = 14;
    static constexpr int TextLeft = 18;
};
