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
    connect(qApp, &QApplication::focusChanged, this,
            [this](QWidget *, QWidget *) { fire(OnActiveControlChange, this); });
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
    return QApplication::focusWidget();
}
