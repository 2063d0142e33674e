// Start-up against a bare Qt window: from exec to the first window mapped
// (the viewer's splash, the bare program's only window), wall clock and
// processor time, in interleaved pairs of fresh processes so that a busy
// machine weighs on both alike. Prints the medians, their ratios against the
// goal of 1.2 and the viewer's peak memory at that moment.
//
//   bench_startup [PAIRS]     (20 pairs unless told)
//
// Run it under the desktop to be judged (scripts/with-x.sh for X with a
// window manager, QT_QPA_PLATFORM=offscreen for none) and with the fonts of
// that desktop: FONTCONFIG_FILE chooses them for both programs alike. A
// desktop session has a session bus, which every Qt program asks at its start
// about screen readers; without one (a bare X server) each program would
// spend milliseconds starting dbus-launch, so the benchmark then starts a
// session bus of its own for both (BENCH_STARTUP_NO_BUS=1 leaves it out).
#include "FirstMap.h"
#include "DesktopIdentity.h"
#include "LessonLauncher.h"
#include "PlatformSetup.h"
#include "PopupWindows.h"
#include "RunningInstance.h"
#include "frm_about.h"
#include "frm_main.h"

#include <QApplication>
#include <QByteArray>
#include <QList>
#include <QString>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <spawn.h>
#include <csignal>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

namespace {

void stage(const char *name)
{
    FirstMap::stage(name);
}

// The program's own start, as its entry makes it, up to the first map.
int child(int argc, char **argv)
{
    stage("main");
    PlatformSetup::beforeApplication();
    QApplication app(argc, argv);
    PlatformSetup::afterApplication();
    FirstMap::watch();
    stage("application object");
    QApplication::setApplicationName(QStringLiteral("Parvolino"));
    QApplication::setOrganizationName(QStringLiteral("Parvolino"));
    DesktopIdentity::apply();
    QApplication::setQuitOnLastWindowClosed(false);
    stage("desktop identity");
    LessonLauncher launcher(QString(), RunningInstance::socketPath());
    if (!launcher.startHere())
        return launcher.exitCode();
    stage("running-program check");
    PopupWindows::about();
    stage("about box built");
    PopupWindows::showSplash();
    DesktopIdentity::applyIconOnceShown(FRMABOUT);
    stage("splash shown");
    PopupWindows::createMainWindow();
    stage("main window built");
    Form1->show();
    PopupWindows::buildRemaining();
    return app.exec();
}

struct Run
{
    double wallMs = 0;
    double cpuMs = 0;
    long peakKb = 0;
    bool ok = false;
};

long long monotonicNs()
{
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return (long long)t.tv_sec * 1000000000LL + t.tv_nsec;
}

Run spawnOne(const QByteArray &program, const QList<QByteArray> &args)
{
    int out[2];
    if (pipe(out) != 0)
        return {};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    std::vector<char *> argv;
    argv.push_back(const_cast<char *>(program.constData()));
    for (const QByteArray &a : args)
        argv.push_back(const_cast<char *>(a.constData()));
    argv.push_back(nullptr);
    const long long start = monotonicNs();
    pid_t pid = 0;
    const int failed = posix_spawn(&pid, program.constData(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    Run run;
    if (failed == 0) {
        QByteArray text;
        char buffer[512];
        ssize_t n;
        while ((n = read(out[0], buffer, sizeof buffer)) > 0)
            text.append(buffer, n);
        int status = 0;
        waitpid(pid, &status, 0);
        long long at = 0, cpu = 0;
        long peak = 0;
        const int at0 = int(text.indexOf("first-map "));
        if (at0 >= 0 && std::sscanf(text.constData() + at0, "first-map %lld %lld %ld", &at, &cpu, &peak) == 3) {
            run = {double(at - start) / 1e6, double(cpu) / 1e6, peak, true};
        }
    }
    close(out[0]);
    return run;
}

// Starts a private session bus and points DBUS_SESSION_BUS_ADDRESS at it;
// its process, or 0 when none could be started.
pid_t startSessionBus()
{
    int out[2];
    if (pipe(out) != 0)
        return 0;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    char *args[] = {const_cast<char *>("dbus-daemon"), const_cast<char *>("--session"), const_cast<char *>("--nofork"),
                    const_cast<char *>("--print-address=1"), nullptr};
    pid_t pid = 0;
    const int failed = posix_spawnp(&pid, "dbus-daemon", &actions, nullptr, args, environ);
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    QByteArray address;
    char c;
    while (!failed && read(out[0], &c, 1) == 1 && c != '\n')
        address.append(c);
    close(out[0]);
    if (failed)
        return 0;
    if (address.isEmpty()) {
        kill(pid, SIGTERM);
        waitpid(pid, nullptr, 0);
        return 0;
    }
    setenv("DBUS_SESSION_BUS_ADDRESS", address.constData(), 1);
    return pid;
}

double median(QList<double> values)
{
    std::sort(values.begin(), values.end());
    const qsizetype n = values.size();
    if (n == 0)
        return 0;
    return n % 2 ? values.at(n / 2) : (values.at(n / 2 - 1) + values.at(n / 2)) / 2;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc > 1 && std::strcmp(argv[1], "--child") == 0)
        return child(argc, argv);

    const int pairs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 20;
    // The viewer's settings, lesson memory and running-program socket in a
    // scratch folder: the user's own are neither read nor written.
    QTemporaryDir scratch;
    if (!scratch.isValid())
        return 1;
    for (const char *name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_STATE_HOME", "XDG_CACHE_HOME"}) {
        const QByteArray dir = (scratch.path() + QLatin1Char('/') + QLatin1String(name)).toLocal8Bit();
        mkdir(dir.constData(), 0700);
        setenv(name, dir.constData(), 1);
    }
    const QByteArray runtime = (scratch.path() + QStringLiteral("/runtime")).toLocal8Bit();
    mkdir(runtime.constData(), 0700);
    setenv("XDG_RUNTIME_DIR", runtime.constData(), 1);

    const bool desktopBus = qEnvironmentVariableIsSet("DBUS_SESSION_BUS_ADDRESS");
    const pid_t ownBus = desktopBus || qEnvironmentVariableIsSet("BENCH_STARTUP_NO_BUS") ? 0 : startSessionBus();
    struct BusEnd
    {
        pid_t pid;
        ~BusEnd()
        {
            if (pid > 0) {
                kill(pid, SIGTERM);
                waitpid(pid, nullptr, 0);
            }
        }
    } busEnd{ownBus};

    const QByteArray self = QByteArray(PV_BINARY_DIR) + "/bench/bench_startup";
    const QByteArray bare = QByteArray(PV_BINARY_DIR) + "/bench/bench_bare_window";
    QList<double> bareWall, bareCpu, viewerWall, viewerCpu;
    long viewerPeak = 0, barePeak = 0;
    for (int i = 0; i < pairs; ++i) {
        // Each pair in the other order from the one before.
        for (int k = 0; k < 2; ++k) {
            const bool viewer = (i + k) % 2 == 0;
            const Run r = viewer ? spawnOne(self, {"--child"}) : spawnOne(bare, {});
            if (!r.ok) {
                std::fprintf(stderr, "bench_startup: the %s did not report its first map\n",
                             viewer ? "viewer" : "bare window");
                return 1;
            }
            (viewer ? viewerWall : bareWall) << r.wallMs;
            (viewer ? viewerCpu : bareCpu) << r.cpuMs;
            long &peak = viewer ? viewerPeak : barePeak;
            peak = std::max(peak, r.peakKb);
        }
    }
    const double vw = median(viewerWall), bw = median(bareWall), vc = median(viewerCpu), bc = median(bareCpu);
    std::printf("platform: %s, fonts: %s\n", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "(default)" : qgetenv("QT_QPA_PLATFORM").constData(),
                qgetenv("FONTCONFIG_FILE").isEmpty() ? "the system's" : qgetenv("FONTCONFIG_FILE").constData());
    std::printf("session bus: %s\n", desktopBus ? "the desktop's" : ownBus ? "one of its own, as a desktop has" : "none");
    std::printf("exec to first window mapped, median of %d interleaved pairs:\n", pairs);
    std::printf("  bare Qt window:  wall %6.1f ms, processor %6.1f ms, peak %.1f MB\n", bw, bc, barePeak / 1024.0);
    std::printf("  viewer (splash): wall %6.1f ms, processor %6.1f ms, peak %.1f MB\n", vw, vc, viewerPeak / 1024.0);
    const double wallRatio = bw > 0 ? vw / bw : 0, cpuRatio = bc > 0 ? vc / bc : 0;
    std::printf("  ratio: wall %.2f×, processor %.2f× (goal: at most 1.2× each): %s\n", wallRatio, cpuRatio,
                wallRatio <= 1.2 && cpuRatio <= 1.2 ? "met" : "NOT met");
    double load[1] = {0};
    if (getloadavg(load, 1) == 1)
        std::printf("machine load average: %.2f\n", load[0]);
    return 0;
}
