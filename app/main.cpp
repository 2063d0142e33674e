#include "CommandLine.h"
#include "DesktopIdentity.h"
#include "DisplayCheck.h"
#include "FRM_OPEN.h"
#include "LessonLauncher.h"
#include "PlatformNotice.h"
#include "PlatformSetup.h"
#include "PopupWindows.h"
#include "RunningInstance.h"
#include "TApplication.h"
#include "TerminationSignals.h"
#include "frm_about.h"
#include "frm_main.h"
#include "frmh.h"

#include <QApplication>

#include <cstdio>

int main(int argc, char **argv)
{
    // --help, --version and a wrong command line need no display.
    const CommandLine commandLine = CommandLine::parse(argc, argv);
    if (commandLine.action() != CommandLine::Run)
        return commandLine.finish();

    PlatformSetup::beforeApplication();
    // With no display Qt would abort; the user is told why instead.
    if (const QString problem = DisplayCheck::problem(); !problem.isEmpty()) {
        std::fprintf(stderr, "%s\n", problem.toLocal8Bit().constData());
        return CommandLine::FailureExitCode;
    }
    DisplayCheck::guardApplicationStart();
    QApplication app(argc, argv);
    PlatformSetup::afterApplication();
    DisplayCheck::applicationStarted();
    QApplication::setApplicationName(QStringLiteral("Parvolino"));
    QApplication::setOrganizationName(QStringLiteral("Parvolino"));
    DesktopIdentity::apply();
    // The program ends by its exit command only, never because a pop-up hid.
    QApplication::setQuitOnLastWindowClosed(false);

    // A lesson for the program already running is handed over to it; a start
    // with no lesson brings that program to the front.
    LessonLauncher launcher(commandLine.lessonPath(), RunningInstance::socketPath());
    if (!launcher.startHere())
        return launcher.exitCode();

    // The splash first, then the main window behind it; the other pop-ups
    // when first needed or once the first arrangement stands.
    PopupWindows::showSplash();
    DesktopIdentity::applyIconOnceShown(FRMABOUT);
    PopupWindows::createMainWindow();

    // A request to end from outside (kill, Ctrl+C in a terminal, logout) ends
    // the program as the exit command does, but asks nothing: notes that
    // cannot be written go to a copy elsewhere.
    TerminationSignals endRequests;
    QObject::connect(&endRequests, &TerminationSignals::received, [] {
        TApplication::dispatch([] { Form1->EndRequested(); });
    });

    Form1->show();
    PopupWindows::buildRemaining();
    launcher.mainWindowShown(*Form1);
    // On a desktop that cannot give what the panels need, say so once.
    PlatformNotice platformNotice;
    platformNotice.sayOnce();
    return app.exec();
}
