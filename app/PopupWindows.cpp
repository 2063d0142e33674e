/*
 * Each pop-up is built on first request and then found through its global reference, so repeated
 * calls, buildRemaining() included, return or keep the same window and build nothing new.
 */
#include "PopupWindows.h"

#include "FRM_OPEN.h"
#include "frm_about.h"
#include "frm_main.h"
#include "frmh.h"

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
