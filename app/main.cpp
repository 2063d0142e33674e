#include "FRM_OPEN.h"
#include "PlatformSetup.h"
#include "frm_about.h"
#include "frm_main.h"
#include "frmh.h"

#include <QApplication>

int main(int argc, char **argv)
{
    PlatformSetup::beforeApplication();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Parvolino"));
    QApplication::setOrganizationName(QStringLiteral("Parvolino"));
    // The program ends by its exit command only, never because a pop-up hid.
    QApplication::setQuitOnLastWindowClosed(false);

    // The main window comes first: each pop-up copies its background picture.
    new TForm1;
    new TFRMOPEN;
    new TFRMABOUT;
    new TfrmHelp;

    Form1->show();
    return app.exec();
}
