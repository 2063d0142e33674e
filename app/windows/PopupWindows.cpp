#include "PopupWindows.h"

#include "FRM_OPEN.h"
#include "frm_about.h"
#include "frm_main.h"
#include "frmh.h"

#include "TBitBtn.h"

#include <QElapsedTimer>

namespace {
// Since when the splash stands; invalid while it does not.
QElapsedTimer &splashClock()
{
    static QElapsedTimer clock;
    return clock;
}
} // namespace

void PopupWindows::showSplash()
{
    if (splashClock().isValid())
        return;
    TFRMABOUT *splash = about();
    splash->BitBtn1->setEnabled(false);
    // Shown as Show shows a window, but brought to the front and made the
    // active window once drawn: asked for before the window is mapped, they
    // would go to the window manager, and the activation with a round trip to
    // the server, ahead of the first drawing.
    splash->show();
    splash->Repaint();
    splash->raise();
    splash->activateWindow();
    splashClock().start();
}

int PopupWindows::splashTimeLeft()
{
    if (!splashClock().isValid())
        return SplashTime;
    return int(qBound(qint64(0), qint64(SplashTime) - splashClock().elapsed(), qint64(SplashTime)));
}

void PopupWindows::closeSplash()
{
    splashClock().invalidate();
    if (!FRMABOUT)
        return;
    FRMABOUT->BitBtn1->setEnabled(true);
    FRMABOUT->Close();
}

TForm1 *PopupWindows::createMainWindow()
{
    return new TForm1;
}

TFRMOPEN *PopupWindows::openLesson()
{
    // The constructor sets the global reference.
    if (!FRMOPEN)
        new TFRMOPEN;
    return FRMOPEN;
}

TFRMABOUT *PopupWindows::about()
{
    if (!FRMABOUT)
        new TFRMABOUT;
    return FRMABOUT;
}

TfrmHelp *PopupWindows::help()
{
    if (!frmHelp)
        new TfrmHelp;
    return frmHelp;
}

void PopupWindows::buildRemaining()
{
    openLesson();
    about();
    help();
}
