/*
 * Filters the application's events for modal windows being shown and hidden, and changes the
 * stacking of the program's windows to match. The first modal window makes the visible stay-on-top
 * windows step down; the last one to hide brings them back. Both lists hold guarded pointers,
 * since a window may be destroyed while it is listed. Without xcb the lists are kept but no
 * stacking changes.
 */
#include "ModalWindowStacking.h"

#include "X11Connection.h"

#include <QApplication>
#include <QEvent>
#include <QWidget>

#include <utility>

namespace {
void keepAbove(QWidget *window, bool above)
{
#ifdef PV_HAVE_XCB
    X11Connection::setKeptAbove(window, above);
#else
    Q_UNUSED(window);
    Q_UNUSED(above);
#endif
}
} // namespace

ModalWindowStacking::ModalWindowStacking(QObject *parent)
    : QObject(parent)
{
}

void ModalWindowStacking::install()
{
    QCoreApplication *app = QCoreApplication::instance();
    // The filter is a child of the application, which owns it and serves as the record that it is
    // installed.
    if (!app || app->findChild<ModalWindowStacking *>(QString(), Qt::FindDirectChildrenOnly))
        return;
    app->installEventFilter(new ModalWindowStacking(app));
}

bool ModalWindowStacking::eventFilter(QObject *watched, QEvent *event)
{
    if ((event->type() == QEvent::Show || event->type() == QEvent::Hide) && watched->isWidgetType()) {
        auto *w = static_cast<QWidget *>(watched);
        // The show event comes before the window is mapped, the hide event
        // after it is withdrawn; a modal window keeps its modality until then.
        if (w->isWindow() && w->isModal()) {
            if (event->type() == QEvent::Show)
                modalShown(w);
            else
                modalHidden(w);
        }
    }
    return QObject::eventFilter(watched, event);
}

void ModalWindowStacking::modalShown(QWidget *window)
{
    // Destroyed windows leave null entries, which would make the list look occupied and skip the
    // step down.
    m_modal.removeAll(nullptr);
    if (m_modal.contains(window))
        return;
    // Nested modal windows find the others already lowered, so m_steppedDown is filled just once.
    if (m_modal.isEmpty()) {
        for (QWidget *w : QApplication::topLevelWidgets()) {
            if (w != window && w->isVisible() && !w->isModal()
                && w->windowFlags().testFlag(Qt::WindowStaysOnTopHint)) {
                keepAbove(w, false);
                m_steppedDown.append(w);
            }
        }
    }
    m_modal.append(window);
    keepAbove(window, true);
}

void ModalWindowStacking::modalHidden(QWidget *window)
{
    m_modal.removeAll(window);
    m_modal.removeAll(nullptr);
    if (!m_modal.isEmpty())
        return;
    for (const QPointer<QWidget> &w : std::as_const(m_steppedDown)) {
        // A window hidden or destroyed meanwhile is left out.
        if (w && w->isVisible())
            keepAbove(w, true);
    }
    m_steppedDown.clear();
}
