#pragma once

// Shared by the start-up benchmark's two child programs (the viewer's start
// and a bare Qt window): reports the moment the process's first window is
// mapped and exposed, on standard output as one line
//   "first-map <monotonic ns> <process cpu ns> <peak rss kB>"
// and ends the process there.
#include <QCoreApplication>
#include <QEvent>
#include <QFile>
#include <QObject>
#include <QWindow>

#include <cstdio>
#include <cstdlib>
#include <ctime>

class FirstMap : public QObject
{
public:
    static void watch()
    {
        static FirstMap filter;
        QCoreApplication::instance()->installEventFilter(&filter);
    }

    // With BENCH_STARTUP_STAGES set, tells on standard error when a stage of
    // the start ended, in processor ms since exec.
    static void stage(const char *name)
    {
        static const bool wanted = qEnvironmentVariableIsSet("BENCH_STARTUP_STAGES");
        if (wanted)
            std::fprintf(stderr, "%-22s %6.1f ms\n", name, double(ns(CLOCK_PROCESS_CPUTIME_ID)) / 1e6);
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Expose) {
            auto *window = qobject_cast<QWindow *>(watched);
            if (window && window->isExposed())
                report();
        }
        return false;
    }

private:
    static long long ns(clockid_t clock)
    {
        timespec t{};
        clock_gettime(clock, &t);
        return (long long)t.tv_sec * 1000000000LL + t.tv_nsec;
    }

    static long peakKb()
    {
        QFile status(QStringLiteral("/proc/self/status"));
        if (!status.open(QIODevice::ReadOnly))
            return -1;
        for (const QByteArray &line : status.readAll().split('\n'))
            if (line.startsWith("VmHWM:"))
                return line.mid(6).trimmed().split(' ').value(0).toLong();
        return -1;
    }

    static void report()
    {
        const long long wall = ns(CLOCK_MONOTONIC);
        const long long cpu = ns(CLOCK_PROCESS_CPUTIME_ID);
        std::printf("first-map %lld %lld %ld\n", wall, cpu, peakKb());
        std::fflush(stdout);
        std::_Exit(0);
    }
};
