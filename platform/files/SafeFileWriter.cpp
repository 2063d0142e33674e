#include "SafeFileWriter.h"

#include "ESaveError.h"
#include "PrivateFolder.h"
#include "SystemErrorText.h"

#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <cerrno>
#include <climits>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
[[noreturn]] void fail(const QString &path, const QString &reason)
{
    throw ESaveError(path, reason);
}

[[noreturn]] void fail(const QString &path, int error)
{
    throw ESaveError(path, SystemErrorText::describe(error), error);
}

// The mode of the file being replaced, or the one a new file gets.
mode_t targetMode(const QByteArray &target, int newFileMode)
{
    struct stat st{};
    if (::stat(target.constData(), &st) == 0)
        return st.st_mode & 07777;
    if (newFileMode >= 0)
        return mode_t(newFileMode) & 07777;
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

// Whether a link that stands in folder may be followed, by the rule the
// kernel applies to links in shared folders (fs.protected_symlinks): in a
// folder that everyone may write and that has the sticky bit (/tmp), only a
// link of this user or of the folder's owner is followed. Another user could
// otherwise plant "/tmp/notes.txt" pointing at a file of ours and have the save
// replace it; this writer follows links itself and renames over their target,
// so the kernel's own check never comes into play.
bool mayFollow(const QByteArray &link, const struct stat &linkStat)
{
    const qsizetype slash = link.lastIndexOf('/');
    const QByteArray folder = slash > 0 ? link.left(slash) : QByteArray("/");
    struct stat folderStat{};
    if (::stat(folder.constData(), &folderStat) != 0)
        return true;
    const bool shared = (folderStat.st_mode & S_ISVTX) && (folderStat.st_mode & S_IWOTH);
    return !shared || linkStat.st_uid == ::geteuid() || linkStat.st_uid == folderStat.st_uid;
}

// The path that path finally names, its symbolic links followed to the file
// they lead to, which need not exist yet. False for a loop (errno ELOOP); for
// a link that must not be followed, false with errno 0 and the link in
// *refused.
bool followLinks(QByteArray *path, QByteArray *refused)
{
    for (int hops = 0; hops < 40; ++hops) {
        struct stat st{};
        // Not a link, or nothing there yet: this is the file.
        if (::lstat(path->constData(), &st) != 0 || !S_ISLNK(st.st_mode))
            return true;
        if (!mayFollow(*path, st)) {
            *refused = *path;
            errno = 0;
            return false;
        }
        QByteArray target(PATH_MAX, Qt::Uninitialized);
        const ssize_t n = ::readlink(path->constData(), target.data(), size_t(target.size()));
        if (n < 0)
            return true;
        target.truncate(n);
        if (!target.startsWith('/')) {
            const qsizetype slash = path->lastIndexOf('/');
            target.prepend(path->left(slash + 1));
        }
        *path = target;
    }
    errno = ELOOP;
    return false;
}

bool writeAll(int fd, const QByteArray &bytes, off_t offset)
{
    const char *data = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::pwrite(fd, data, size_t(left), offset);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            if (n == 0)
                errno = EIO;
            return false;
        }
        data += n;
        left -= n;
        offset += n;
    }
    return true;
}

bool readAll(const QByteArray &path, QByteArray *out)
{
    const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    char buffer[64 * 1024];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            const int error = errno;
            ::close(fd);
            errno = error;
            return false;
        }
        if (n == 0)
            break;
        out->append(buffer, n);
    }
    ::close(fd);
    return true;
}

bool isTemporaryName(QByteArrayView name)
{
    constexpr qsizetype tag = sizeof SafeFileWriter::TemporaryTag - 1;
    return name.startsWith('.') && name.size() > tag + 7
           && name.sliced(name.size() - 6 - tag, tag) == QByteArrayView(SafeFileWriter::TemporaryTag);
}

// Removes what saves killed part-way left in folder. A running save holds
// its file locked, so a file nobody can be keeping is one whose lock can be
// taken; the age rule covers the moment between its creation and its lock.
void removeStaleTemporaries(const QByteArray &folder)
{
    DIR *dir = ::opendir(folder.constData());
    if (!dir)
        return;
    const time_t now = ::time(nullptr);
    while (const dirent *entry = ::readdir(dir)) {
        if (!isTemporaryName(QByteArrayView(entry->d_name, qstrlen(entry->d_name))))
            continue;
        const QByteArray path = folder + '/' + entry->d_name;
        const int fd = ::open(path.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            continue;
        struct stat st{};
        if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid()
            && now - st.st_mtime >= SafeFileWriter::StaleAfterSeconds && ::flock(fd, LOCK_EX | LOCK_NB) == 0)
            ::unlink(path.constData());
        ::close(fd);
    }
    ::closedir(dir);
}

void syncFolder(const QByteArray &folder)
{
    const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

// Keeps bytes in a new file of the backup folder; returns its path, or an
// empty path with errno set.
QString keepCopy(const QString &fileName, const QByteArray &bytes)
{
    const QString folder = SafeFileWriter::backupFolder();
    if (const int error = PrivateFolder::make(folder)) {
        errno = error;
        return {};
    }
    QByteArray pattern = QFile::encodeName(folder + QLatin1Char('/') + fileName) + ".XXXXXX";
    const int fd = ::mkostemp(pattern.data(), O_CLOEXEC);
    if (fd < 0)
        return {};
    if (!writeAll(fd, bytes, 0) || ::fsync(fd) != 0) {
        const int error = errno;
        ::close(fd);
        ::unlink(pattern.constData());
        errno = error;
        return {};
    }
    ::close(fd);
    return QFile::decodeName(pattern);
}

// For a folder that allows no new file or no rename: the file is written
// where it stands, after a copy of its content has been put in safety.
void writeInPlace(const QString &path, const QByteArray &target, const QByteArray &bytes)
{
    // Opened for writing first: a file that cannot be written needs no copy.
    // Without waiting, in case it is a pipe, which is no file to save into.
    const int fd = ::open(target.constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        fail(path, errno);
    struct stat st{};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        fail(path, QStringLiteral("non è un file normale"));
    }
    QByteArray earlier;
    if (!readAll(target, &earlier)) {
        const int error = errno;
        ::close(fd);
        fail(path, QStringLiteral("la cartella non permette di sostituire il file e il suo contenuto non si può "
                                  "leggere per conservarne una copia (%1)")
                       .arg(SystemErrorText::describe(error)));
    }
    const QString copy = keepCopy(QFileInfo(QFile::decodeName(target)).fileName(), earlier);
    if (copy.isEmpty()) {
        const int error = errno;
        ::close(fd);
        fail(path, QStringLiteral("la cartella non permette di sostituire il file e non si è potuta conservare una "
                                  "copia del contenuto precedente in %1 (%2)")
                       .arg(SafeFileWriter::backupFolder(), SystemErrorText::describe(error)));
    }
    if (!writeAll(fd, bytes, 0) || ::ftruncate(fd, off_t(bytes.size())) != 0 || ::fsync(fd) != 0) {
        const int error = errno;
        ::close(fd);
        fail(path, QStringLiteral("%1; il contenuto precedente è conservato in %2")
                       .arg(SystemErrorText::describe(error), copy));
    }
    if (::close(fd) != 0) {
        const int error = errno;
        fail(path, QStringLiteral("%1; il contenuto precedente è conservato in %2")
                       .arg(SystemErrorText::describe(error), copy));
    }
    QFile::remove(copy);
}

bool folderRefuses(int error)
{
    return error == EACCES || error == EPERM || error == EBUSY;
}
} // namespace

QString SafeFileWriter::backupFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QStringLiteral("/copie");
}

void SafeFileWriter::write(const QString &path, const QByteArray &bytes, int newFileMode)
{
    QByteArray target = QFile::encodeName(QFileInfo(path).absoluteFilePath());
    QByteArray refused;
    if (!followLinks(&target, &refused)) {
        if (!refused.isEmpty())
            fail(path, QStringLiteral("il collegamento simbolico %1 sta in una cartella condivisa e appartiene a un "
                                      "altro utente: per sicurezza non lo si segue")
                           .arg(QFile::decodeName(refused)));
        fail(path, errno);
    }
    const qsizetype slash = target.lastIndexOf('/');
    const QByteArray folder = slash > 0 ? target.left(slash) : QByteArray("/");
    const QByteArray name = target.sliced(slash + 1);

    struct stat st{};
    const bool exists = ::stat(target.constData(), &st) == 0;
    if (exists) {
        if (S_ISDIR(st.st_mode))
            fail(path, EISDIR);
        // A pipe, a device or a socket is no file to keep notes in.
        if (!S_ISREG(st.st_mode))
            fail(path, QStringLiteral("non è un file normale"));
        // Read-only for everyone, the superuser included, or for this user.
        if ((st.st_mode & 0222) == 0)
            fail(path, QStringLiteral("il file è di sola lettura"));
        if (::faccessat(AT_FDCWD, target.constData(), W_OK, AT_EACCESS) != 0)
            fail(path, errno);
    }

    removeStaleTemporaries(folder);
    QByteArray pattern = folder + "/." + name + TemporaryTag + "XXXXXX";
    const int fd = ::mkostemp(pattern.data(), O_CLOEXEC);
    if (fd < 0) {
        const int error = errno;
        if (exists && folderRefuses(error))
            return writeInPlace(path, target, bytes);
        fail(path, error);
    }
    // Held until the file has its place, so no other save takes it for stale.
    ::flock(fd, LOCK_EX);
    auto abandon = [&](int error) {
        ::unlink(pattern.constData());
        ::close(fd);
        fail(path, error);
    };
    if (!writeAll(fd, bytes, 0))
        abandon(errno);
    if (::fchmod(fd, targetMode(target, newFileMode)) != 0 || ::fsync(fd) != 0)
        abandon(errno);
    if (::rename(pattern.constData(), target.constData()) != 0) {
        const int error = errno;
        ::unlink(pattern.constData());
        ::close(fd);
        if (exists && folderRefuses(error))
            return writeInPlace(path, target, bytes);
        fail(path, error);
    }
    ::close(fd);
    syncFolder(folder);
}
