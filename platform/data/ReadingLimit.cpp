/*
 * Decides whether a file may be read into memory, and words the refusal in Italian when it may
 * not. The shorter refusal overload looks up the free memory and hands over to the longer one,
 * which compares sizes and builds the text with sizeText. An unknown amount of memory travels as
 * -1 and switches off the memory test.
 */
#include "ReadingLimit.h"

#include <QFile>

qint64 ReadingLimit::availableMemory()
{
    QFile meminfo(QStringLiteral("/proc/meminfo"));
    if (!meminfo.open(QIODevice::ReadOnly | QIODevice::Text))
        return -1;
    // "MemAvailable:   12345678 kB"
    while (!meminfo.atEnd()) {
        const QByteArray line = meminfo.readLine(256);
        if (!line.startsWith("MemAvailable:"))
            continue;
        // After the 13-character label, simplified trims and collapses the spaces, so the number
        // is the first part. A missing number becomes an empty array, fails to convert and gives
        // -1.
        const QList<QByteArray> parts = line.mid(13).simplified().split(' ');
        bool ok = false;
        const qint64 kilobytes = parts.value(0).toLongLong(&ok);
        return ok && kilobytes >= 0 ? kilobytes * 1024 : -1;
    }
    return -1;
}

QString ReadingLimit::refusal(const QString &what, qint64 size, qint64 largest, qint64 needed, qint64 available)
{
    if (size > largest)
        return QStringLiteral("%1 è troppo grande per una lezione (%2; al massimo %3)")
            .arg(what, sizeText(size), sizeText(largest));
    // Needing exactly what is available is still accepted.
    if (available >= 0 && needed > available)
        return QStringLiteral("%1 è troppo grande per la memoria libera (%2, servono %3 e ne restano %4)")
            .arg(what, sizeText(size), sizeText(needed), sizeText(available));
    return QString();
}

QString ReadingLimit::refusal(const QString &what, qint64 size, qint64 largest, qint64 needed)
{
    // The memory is looked at only for files that could be lessons at all.
    if (size > largest)
        return refusal(what, size, largest, needed, -1);
    return refusal(what, size, largest, needed, availableMemory());
}

QString ReadingLimit::sizeText(qint64 bytes)
{
    if (bytes < 1024)
        return QStringLiteral("%1 byte").arg(bytes);
    static const char *const units[] = {"KB", "MB", "GB", "TB", "PB"};
    double value = double(bytes) / 1024.0;
    int unit = 0;
    // The bound of 4 is the last index of units, so larger sizes stay in PB.
    while (value >= 1024.0 && unit < 4) {
        value /= 1024.0;
        ++unit;
    }
    // One decimal, with the Italian comma; whole values of the unit as "512 MB".
    if (value == double(qint64(value)))
        return QStringLiteral("%1 %2").arg(qint64(value)).arg(QLatin1String(units[unit]));
    return QStringLiteral("%1 %2").arg(QString::number(value, 'f', 1).replace(QLatin1Char('.'), QLatin1Char(',')),
                                       QLatin1String(units[unit]));
}
