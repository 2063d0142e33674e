#pragma once

#include <QString>

// The user's own folders (settings, data, state): each folder of the path that
// is missing is created readable, writable and enterable by its owner only
// (0700), as the XDG base directory rules ask, whatever the umask. Folders
// that already exist keep their modes.
class PrivateFolder
{
public:
    // 0 when the folder exists (already, or now), else the system error.
    static int make(const QString &path);
};
