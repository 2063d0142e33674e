#pragma once

#include "TNotifyEvent.h"

#include <QObject>
#include <QPointer>
#include <QWidget>



// The screen object: the primary screen's full size, the control that has the
// keyboard focus, and a notice each time the focus passes to another control
// in any window of the program.
//
// A pop-up menu is never the active control: a menu used with the keyboard
// takes the focus while it is open, yet its commands act on the control that
// had the focus before it opened, and that control stays the active one.
class TScreen : public QObject
{
    Q_OBJECT
public:
    static TScreen &instance();

    int Width() const;
    int Height() const;
    QWidget *ActiveControl() const;

    TNotifyEvent OnActiveControlChange;

private:
    TScreen();
    static bool isPopup(const QWidget *w);

    // The last control to take the focus outside a pop-up.
    QPointer<QWidget> m_control;
};

inline TScreen &Screen() { return TScreen::instance(); }
