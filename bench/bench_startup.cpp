// Start-up: from the application object to the main window shown and drawn,
// the way the program starts (four windows created in order), without the
// splash's deliberate 1.5 s wait. Prints the time and the peak memory.
#include "FRM_OPEN.h"
#include "frm_about.h"
#include "frm_main.h"
#include "frmh.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QStandardPaths>
#include <QTest>

#include <cstdio>
#include <sys/resource.h>

int main(int argc, char **argv)
{
    QElapsedTimer clock;
    clock.start();
    QApplication app(argc, argv);
    QStandardPaths::setTestModeEnabled(true);
    const qint64 appReady = clock.nsecsElapsed();
    new TForm1;
    new TFRMOPEN;
    new TFRMABOUT;
    new TfrmHelp;
    const qint64 created = clock.nsecsElapsed();
    Form1->FShownOnce = true;
    Form1->show();
    if (!QTest::qWaitForWindowExposed(Form1))
        qWarning("the main window was not exposed in time; the figure includes the wait");
    Form1->repaint();
    const qint64 shown = clock.nsecsElapsed();
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("platform:                   %s\n", qPrintable(QGuiApplication::platformName()));
    std::printf("application object:         %.1f ms\n", appReady / 1e6);
    std::printf("four windows created:       %.1f ms\n", (created - appReady) / 1e6);
    std::printf("start to main window drawn: %.1f ms (target: under 300 ms)\n", shown / 1e6);
    std::printf("peak memory:                %.1f MB\n", usage.ru_maxrss / 1024.0);
    return 0;
}
