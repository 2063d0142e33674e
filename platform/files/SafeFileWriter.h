#pragma once

#include <QByteArray>
#include <QString>

// Writes a whole file so that it is either replaced completely or not at all:
// the bytes go to a temporary file beside the target, every write and the
// final flush to disk are checked, and only then is the temporary file renamed
// over the target. A failure (no room, a size limit, no permission, a path
// through a file) throws EInOutError naming the file and the reason, and leaves
// an earlier file of that name as it was.
class SafeFileWriter
{
public:
    static void write(const QString &path, const QByteArray &bytes);
};
