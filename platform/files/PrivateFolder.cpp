#include "PrivateFolder.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <sys/stat.h>

namespace {
int makeFolders(const QByteArray &folder)
{
    struct stat st{};
    if (::stat(folder.constData(), &st) == 0)
        return S_ISDIR(st.st_mode) ? 0 : ENOTDIR;
    if (errno != ENOENT)
        return errno;
    const qsizetype slash = folder.lastIndexOf('/');
    if (slash > 0) {
        if (const int error = makeFolders(folder.left(slash)))
            return error;
    }
    if (::mkdir(folder.constData(), 0700) != 0)
        return errno == EEXIST ? 0 : errno;
    // The umask may have taken the owner's own rights away (0277 leaves 0500):
    // the folder is set to 0700 whatever it is.
    if (::chmod(folder.constData(), 0700) != 0)
        return errno;
    return 0;
}
} // namespace

int PrivateFolder::make(const QString &path)
{
    return makeFolders(QFile::encodeName(QFileInfo(path).absoluteFilePath()));
}
