/*
 * Remembers the active window and focused widget when constructed and restores them when
 * destroyed, unless that window is gone or hidden.
 */
#include "DialogFocusGuard.h"

#include <QApplication>

DialogFocusGuard::DialogFocusGuard()
    : m_window(QApplication::activeWindow()), m_focus(QApplication::focusWidget())
{
}

DialogFocusGuard::~DialogFocusGuard()
{
    if (!m_window || !m_window->isVisible())
        return;
    const QWidget *active = QApplication::activeWindow();
    // Another visible window of the program that is active keeps its activation.
    if (active && active != m_window && active->isVisible())
        return;
    if (active != m_window)
        QApplication::setActiveWindow(m_window);
    if (m_focus && m_focus->isVisible() && QApplication::focusWidget() != m_focus)
        m_focus->setFocus(Qt::ActiveWindowFocusReason);
}
