#pragma once

#include <QPoint>
#include <cstdint>

// Milliseconds on a monotonic clock, wrapping at 2^32 like the platform's tick
// count: compare two readings by their signed 32-bit difference.
std::uint32_t GetTickCount();

// The mouse pointer's position in screen pixels.
QPoint GetCursorPos();
