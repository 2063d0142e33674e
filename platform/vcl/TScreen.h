#pragma once

#include "TNotifyEvent.h"

#include <QObject>
#include <QWidget>



// The screen object: the primary screen's full size, the control that has the
// keyboard focus, and a notice each time the focus passes to another control
// in any window of the program.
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
};

inline TScreen &Screen() { return TScreen::instance(); }
