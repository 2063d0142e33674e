#pragma once

#include <QPointer>
#include <QWidget>

// Kept while a modal dialog runs: when the dialog has closed and no window of
// the program is active any more (a desktop without a window manager, or one
// that activates nothing), the window that was active before gets activation
// and its focused control back, so commands that look at the focused control
// after a dialog find the one the user was working in.
class DialogFocusGuard
{
public:
    DialogFocusGuard();
    ~DialogFocusGuard();
    DialogFocusGuard(const DialogFocusGuard &) = delete;
    DialogFocusGuard &operator=(const DialogFocusGuard &) = delete;

private:
    QPointer<QWidget> m_window;
    QPointer<QWidget> m_focus;
};
