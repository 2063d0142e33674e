/*
 * A menu action that passes itself to OnClick when triggered and builds its icon from one image
 * per check state.
 */
#include "TMenuItem.h"

#include <QIcon>
#include <QPixmap>

TMenuItem::TMenuItem(QObject *parent)
    : QAction(parent)
{
    setCheckable(false);
    connect(this, &QAction::triggered, this, [this] { fire(OnClick, this); });
}

void TMenuItem::setBitmaps(const QImage &unchecked, const QImage &checked)
{
    // Deep copies, independent of the caller's pixels; a null image adds no pixmap.
    m_unchecked = unchecked.copy();
    m_checked = checked.copy();
    QIcon icon;
    if (!m_unchecked.isNull())
        icon.addPixmap(QPixmap::fromImage(m_unchecked), QIcon::Normal, QIcon::Off);
    if (!m_checked.isNull())
        icon.addPixmap(QPixmap::fromImage(m_checked), QIcon::Normal, QIcon::On);
    setIcon(icon);
}
