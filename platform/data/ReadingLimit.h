#pragma once

#include <QString>
#include <QtGlobal>

// How large a lesson's files may be. The viewer reads a lesson's table, its
// memo file and its Unit file whole into memory; a lesson is a few hundred
// kilobytes, the largest ever seen a few tens of megabytes. A file far larger
// than that is not a lesson (a disk image renamed, a runaway export), and
// reading it would only exhaust the memory: it is refused, with its size,
// before a byte of it is read. So is a file that fits under its limit but not
// in the memory the system can still give.
class ReadingLimit
{
public:
    // The largest file of each kind read at all.
    static constexpr qint64 kLargestTable = qint64(256) << 20;
    static constexpr qint64 kLargestMemo = qint64(1) << 30;
    static constexpr qint64 kLargestUnit = qint64(256) << 20;

    // The memory the system can still give without swapping (MemAvailable in
    // /proc/meminfo), -1 when it cannot be told.
    static qint64 availableMemory();

    // Why a file of `size` bytes is not read, in Italian, with `what` naming
    // it ("il file", "il file memo LEZ1.dbt"); empty when it may be read.
    // Reading it takes `needed` bytes of memory; `available` is what the
    // system can give (-1: unknown, only `largest` counts).
    static QString refusal(const QString &what, qint64 size, qint64 largest, qint64 needed, qint64 available);
    // The same with the memory available now.
    static QString refusal(const QString &what, qint64 size, qint64 largest, qint64 needed);

    // A size as the user reads it: "512 byte", "3,5 KB", "6,0 GB".
    static QString sizeText(qint64 bytes);
};
