#include "SafeFileWriter.h"

#include "EInOutError.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
[[noreturn]] void fail(const QString &path, int error)
{
    throw EInOutError(QStringLiteral("Impossibile salvare %1: %2")
                          .arg(path, QString::fromLocal8Bit(std::strerror(error))));
}

// The mode a new file gets here, or the mode of the file being replaced.
mode_t targetMode(const QByteArray &target)
{
    struct stat st{};
    if (::stat(target.constData(), &st) == 0)
        return st.st_mode & 07777;
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}
} // namespace

void SafeFileWriter::write(const QString &path, const QByteArray &bytes)
{
    const QByteArray target = QFile::encodeName(QFileInfo(path).absoluteFilePath());
    const QByteArray folder = QFile::encodeName(QFileInfo(path).absolutePath());
    QByteArray pattern = folder + "/." + QFile::encodeName(QFileInfo(path).fileName()) + ".XXXXXX";
    const int fd = ::mkstemp(pattern.data());
    if (fd < 0)
        fail(path, errno);
    auto abandon = [&](int error) {
        ::close(fd);
        ::unlink(pattern.constData());
        fail(path, error);
    };
    const char *data = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, data, size_t(left));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            abandon(n < 0 ? errno : EIO);
        data += n;
        left -= n;
    }
    if (::fchmod(fd, targetMode(target)) != 0 || ::fsync(fd) != 0)
        abandon(errno);
    if (::close(fd) != 0) {
        const int error = errno;
        ::unlink(pattern.constData());
        fail(path, error);
    }
    if (::rename(pattern.constData(), target.constData()) != 0) {
        const int error = errno;
        ::unlink(pattern.constData());
        fail(path, error);
    }
}
