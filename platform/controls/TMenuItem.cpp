#include "TMenuItem.h"

#include <QApplication>
#include <QIcon>
#include <QWidget>
#include <QPixmap>

TMenuItem::TMenuItem(QObject *parent)
    : QAction(parent)
{
    setCheckable(false);
    connect(this, &QAction::triggered, this, [this] {
        // The menu is gone before its command runs, as with any menu: an
        // entry shown as a button in a menu row leaves it open otherwise.
        while (QWidget *popup = QApplication::activePopupWidget())
            popup->close();
        fire(OnClick, this);
    });
}

void TMenuItem::setBitmaps(const QImage &unchecked, const QImage &checked)
{
    m_unchecked = unchecked.copy();
    m_checked = checked.copy();
    QIcon icon;
    if (!m_unchecked.isNull())
        icon.addPixmap(QPixmap::fromImage(m_unchecked), QIcon::Normal, QIcon::Off);
    if (!m_checked.isNull())
        icon.addPixmap(QPixmap::fromImage(m_checked), QIcon::Normal, QIcon::On);
    setIcon(icon);
}
