/*
 * Reads the monotonic clock as wrapping 32-bit milliseconds, and asks Qt for the pointer's
 * position.
 */
#include "TickCount.h"

#include <QCursor>
#include <time.h>

std::uint32_t GetTickCount()
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    const std::uint64_t ms = std::uint64_t(ts.tv_sec) * 1000u + std::uint64_t(ts.tv_nsec) / 1000000u;
    return std::uint32_t(ms);
}

QPoint GetCursorPos()
{
    return QCursor::pos();
}
