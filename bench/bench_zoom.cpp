// One zoom with the system's settings (50 rectangles, 2 ms, atDirect, no
// trail) from the screen's centre to a window-sized rectangle: how long it
// lasts against the nominal 50 x 2 = 100 ms (goal: at least that, at most 10 %
// longer; the wait counts whole ticks of the millisecond tick count, so a
// zoom may end up to one tick early), and what one focus rectangle costs to
// draw. Needs an X server (run it under Xvfb or on the desktop): it prints
// which surface drew the rectangles; without one they cost nothing.

#include "ScreenDC.h"
#include "ScreenDCMethod.h"
#include "T_VeltoRect.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPixmap>
#include <QScreen>

#include <algorithm>
#include <cstdio>
#include <sys/resource.h>
#include <vector>

namespace {

constexpr int kZooms = 30;
constexpr int kDraws = 20000; // even: the screen ends as it began

// Times the busy thread was taken off the processor against its will: on a
// loaded machine every such switch stretches a wait by a time slice.
long involuntarySwitches()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_nivcsw;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const ScreenDCMethod method = screenDCMethod();
    std::printf("platform %s, surface %s\n", qPrintable(QGuiApplication::platformName()),
                qPrintable(screenDCMethodName(method)));
    if (method == ScreenDCMethod::None)
        std::printf("no X server: nothing is drawn, the figures are the waits alone\n");

    TVeltoRect br;
    br.setNumberOfRect(50);
    br.setInterval(2);
    br.setShowTrail(false);
    br.setFromLeft(512);
    br.setFromRight(512);
    br.setFromTop(384);
    br.setFromBottom(384);
    br.setToLeft(112);
    br.setToTop(108);
    br.setToRight(711);
    br.setToBottom(544);

    double load[3] = {0, 0, 0};
    getloadavg(load, 3);
    std::printf("load average %.2f (the waits are busy loops: a loaded machine stretches them)\n", load[0]);

    const double nominalMs = 50 * 2;
    const long switchesBefore = involuntarySwitches();
    std::vector<double> ms;
    for (int i = 0; i < kZooms; ++i) {
        QElapsedTimer t;
        t.start();
        br.Execute();
        ms.push_back(t.nsecsElapsed() / 1e6);
    }
    std::sort(ms.begin(), ms.end());
    const double median = ms[ms.size() / 2];
    std::printf("zoom: %d runs, min %.2f ms, median %.2f ms, max %.2f ms\n", kZooms, ms.front(), median, ms.back());
    std::printf("zoom / nominal %.0f ms: min %.3f, median %.3f, max %.3f (goal 1.000 .. 1.100, less one tick)\n",
                nominalMs, ms.front() / nominalMs, median / nominalMs, ms.back() / nominalMs);
    std::printf("involuntary context switches during the zooms: %ld\n", involuntarySwitches() - switchesBefore);

    std::unique_ptr<ScreenDC> dc = GetDC(nullptr);
    const TRect rect{112, 108, 711, 544};
    QElapsedTimer t;
    t.start();
    for (int i = 0; i < kDraws; ++i)
        dc->drawFocusRect(rect);
    const double us = t.nsecsElapsed() / 1e3 / kDraws;
    // Reading a pixel back waits until the server has drawn everything.
    if (method != ScreenDCMethod::None)
        QGuiApplication::primaryScreen()->grabWindow(0, 0, 0, 1, 1);
    const double usServer = t.nsecsElapsed() / 1e3 / kDraws;
    dc.reset();
    std::printf("drawing: %.2f us per rectangle sent and flushed, %.2f us until the server has drawn it "
                "(%d drawings)\n", us, usServer, kDraws);
    return 0;
}
