#include "CommandLine.h"
#include "DesktopIdentity.h"
#include "FRM_OPEN.h"
#include "LessonLauncher.h"
#include "PlatformSetup.h"
#include "PopupWindows.h"
#include "RunningInstance.h"
#include "TApplication.h"
#include "TerminationSignals.h"
#include "frm_about.h"
#include "frm_main.h"
#include "frmh.h"

#include <QApplication>

int main(int argc, char **argv)
{
    // --help, --version and a wrong command line need no display.
    const CommandLine commandLine = CommandLine::parse(argc, argv);
    if (commandLine.action() != CommandLine::Run)
        return commandLine.finish();

    PlatformSetup::beforeApplication();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Parvolino"));
    QApplication::setOrganizationName(QStringLiteral("Parvolino"));
    DesktopIdentity::apply();
    // The program ends by its exit command only, never because a pop-up hid.
    QApplication::setQuitOnLastWindowClosed(false);

    // A lesson for the program already running is handed over to it.
    LessonLauncher launcher(commandLine.lessonPath(), RunningInstance::socketPath());
    if (!launcher.startHere())
        return launcher.exitCode();

    // The splash first, then the main window behind it; the other pop-ups
    // when first needed or once the first arrangement stands.
    PopupWindows::showSplash();
    PopupWindows::createMainWindow();

    // A request to end from outside (kill, Ctrl+C in a terminal, logout) runs
    // the exit command, as the main window's close does.
    TerminationSignals endRequests;
    QObject::connect(&endRequests, &TerminationSignals::received, [] {
        TApplication::dispatch([] { Form1->Esci1Click(Form1); });
    });

    Form1->show();
    PopupWindows::buildRemaining();
    launcher.mainWindowShown();
    return app.exec();
}
