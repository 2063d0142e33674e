#pragma once

#include <QImage>
#include <QMenu>
#include <QVector>

class TMenuItem;

// A pop-up menu whose entries are counted by position, separators included.
// When an entry begins a new column (BarBreak), the entries stand side by side
// in one row, each shown by its picture alone.
class TPopupMenu : public QMenu
{
    Q_OBJECT
public:
    explicit TPopupMenu(QWidget *parent = nullptr);

    void addItem(TMenuItem *item);
    void addSeparatorItem();
    // Adds a submenu entry with a caption; returns the entry.
    QAction *addSubmenu(const QString &caption, TPopupMenu *submenu);
    // Puts the entries into columns where an entry asks for a bar break.
    void arrangeColumns();

    int itemCount() const { return int(m_items.size()); }
    QAction *Items(int position) const { return m_items.value(position); }

    void Popup(int x, int y) { popup(QPoint(x, y)); }

private:
    QVector<QAction *> m_items;
};

// Sets the pictures of the entry at position (separators counted) for both of
// its check states.
void SetMenuItemBitmaps(TPopupMenu *menu, int position, const QImage &unchecked, const QImage &checked);
