/*
 * Builds a menu whose entries are addressed by position. The three add methods put an entry into
 * the QMenu and into m_items in the same step, so the index in m_items is the position that Items
 * and SetMenuItemBitmaps use. arrangeColumns then moves the entries out of the menu into one row
 * of buttons, while m_items keeps them and their positions hold. It has to run after the last
 * entry is added, since a later one would land below the row.
 */
#include "TPopupMenu.h"

#include "TMenuItem.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QIcon>
#include <QPainter>
#include <QPixmap>
#include <QToolButton>
#include <QWidgetAction>

namespace {
// The vertical bar between two columns of a menu.
class ColumnBar : public QWidget
{
public:
    explicit ColumnBar(QWidget *parent) : QWidget(parent) { setFixedWidth(6); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        // At height 20 the lines run from y 2 to 17, two pixels clear of either end; dark beside
        // light looks like a groove.
        QPainter p(this);
        p.setPen(palette().color(QPalette::Dark));
        p.drawLine(2, 2, 2, height() - 3);
        p.setPen(palette().color(QPalette::Light));
        p.drawLine(3, 2, 3, height() - 3);
    }
};
} // namespace

TPopupMenu::TPopupMenu(QWidget *parent)
    : QMenu(parent)
{
}

void TPopupMenu::addItem(TMenuItem *item)
{
    m_items.append(item);
    addAction(item);
}

void TPopupMenu::addSeparatorItem()
{
    // The separator is recorded too, so that it takes up a position like any other entry.
    m_items.append(addSeparator());
}

QAction *TPopupMenu::addSubmenu(const QString &caption, TPopupMenu *submenu)
{
    submenu->setTitle(caption);
    QAction *entry = addMenu(submenu);
    m_items.append(entry);
    return entry;
}

void TPopupMenu::arrangeColumns()
{
    bool anyBreak = false;
    for (QAction *a : m_items)
        if (auto *item = qobject_cast<TMenuItem *>(a); item && item->BarBreak())
            anyBreak = true;
    // Without a break the menu stays an ordinary vertical list.
    if (!anyBreak)
        return;
    auto *row = new QWidget(this);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSpacing(0);
    for (QAction *a : m_items) {
        // This takes the action off the menu without deleting it; the button below triggers the
        // same action.
        removeAction(a);
        auto *item = qobject_cast<TMenuItem *>(a);
        // A break on the very first entry draws no bar, as nothing stands to its left. Entries A,
        // B (break), C give A, bar, B, C.
        if (item && item->BarBreak() && layout->count() > 0)
            layout->addWidget(new ColumnBar(row));
        auto *button = new QToolButton(row);
        button->setDefaultAction(a);
        button->setAutoRaise(true);
        button->setToolButtonStyle(Qt::ToolButtonIconOnly);
        button->setFocusPolicy(Qt::StrongFocus);
        // Picture-only entries are named by their hint for screen readers.
        button->setAccessibleName(a->toolTip().isEmpty() ? a->text() : a->toolTip());
        layout->addWidget(button);
    }
    auto *holder = new QWidgetAction(this);
    // The widget action takes ownership of the row.
    holder->setDefaultWidget(row);
    addAction(holder);
}

void SetMenuItemBitmaps(TPopupMenu *menu, int position, const QImage &unchecked, const QImage &checked)
{
    QAction *entry = menu->Items(position);
    // Items gives null for a position outside the list, and the call then does nothing.
    if (!entry)
        return;
    if (auto *item = qobject_cast<TMenuItem *>(entry)) {
        item->setBitmaps(unchecked, checked);
        return;
    }
    QIcon icon;
    icon.addPixmap(QPixmap::fromImage(unchecked), QIcon::Normal, QIcon::Off);
    icon.addPixmap(QPixmap::fromImage(checked), QIcon::Normal, QIcon::On);
    entry->setIcon(icon);
}
