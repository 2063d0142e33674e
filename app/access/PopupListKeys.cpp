/*
 * Passes the original event on synchronously, so the list has handled the key by the time true is
 * returned; key releases are left alone.
 */
#include "PopupListKeys.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QWidget>

bool PopupListKeys::forward(QEvent *event, QWidget *list)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    switch (static_cast<QKeyEvent *>(event)->key()) {
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
        QCoreApplication::sendEvent(list, event);
        return true;
    default:
        return false;
    }
}
