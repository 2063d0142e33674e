/*
 * Follows the application's focus changes to remember the last widget focused outside a pop-up,
 * which ActiveControl() returns while a pop-up holds the focus.
 */
#include "TScreen.h"

#include <QApplication>
#include <QScreen>

TScreen &TScreen::instance()
{
    static TScreen *screen = new TScreen;
    return *screen;
}

TScreen::TScreen()
{
    // focusChanged reports later changes only, so the present focus is taken here.
    m_control = QApplication::focusWidget();
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *now) {
        // When the focus leaves the program, now is null and the remembered control is cleared
        // too.
        if (!isPopup(now))
            m_control = now;
        fire(OnActiveControlChange, this);
    });
}

int TScreen::Width() const
{
    const QScreen *s = QGuiApplication::primaryScreen();
    return s ? s->geometry().width() : 0;
}

int TScreen::Height() const
{
    const QScreen *s = QGuiApplication::primaryScreen();
    return s ? s->geometry().height() : 0;
}

QWidget *TScreen::ActiveControl() const
{
    QWidget *focused = QApplication::focusWidget();
    return isPopup(focused) ? m_control.data() : focused;
}

bool TScreen::isPopup(const QWidget *w)
{
    return w && w->window()->windowType() == Qt::Popup;
}
