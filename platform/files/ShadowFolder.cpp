#include "ShadowFolder.h"

#include "EInOutError.h"
#include "RawPath.h"
#include "SystemErrorText.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QList>
#include <QMap>
#include <QSet>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QByteArray RootPrefix("parvolino-nomi-");

// A folder nobody but this user made or may change: a real folder (never a
// link), owned by the user, with no rights for others.
bool isPrivateFolder(const QByteArray &path)
{
    struct stat st{};
    return ::lstat(path.constData(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::geteuid()
           && (st.st_mode & 077) == 0;
}

// Makes the folder with mode 0700 unless it is there; 0 when it is there and
// private, else the system error (EPERM for one that is not private).
int makePrivateFolder(const QByteArray &path)
{
    if (::mkdir(path.constData(), 0700) != 0 && errno != EEXIST)
        return errno;
    return isPrivateFolder(path) ? 0 : EPERM;
}

// The user's runtime folder, as the hand-over's socket picks it:
// $XDG_RUNTIME_DIR when the user's own with mode 0700, else a folder of /tmp
// named after the uid that only the user may enter. Empty for none.
QByteArray runtimeFolder(bool make)
{
    // Written as the paths made in it are written (no "//", no "/" at the
    // end), and UTF-8: a shadow folder's path must be one Qt can hold.
    const QString written = QDir::cleanPath(RawPath::fromBytes(qgetenv("XDG_RUNTIME_DIR")));
    const QByteArray runtime = RawPath::toBytes(written);
    struct stat st{};
    if (written.startsWith(QLatin1Char('/')) && !RawPath::holdsRawBytes(written)
        && ::stat(runtime.constData(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::getuid()
        && (st.st_mode & 07777) == 0700)
        return runtime;
    // Without making it, only its name is asked for.
    const QByteArray tmp = "/tmp/parvolino-" + QByteArray::number(uint(::getuid()));
    if (make && makePrivateFolder(tmp) != 0)
        return QByteArray();
    return tmp;
}

QByteArray rootBytes(bool make)
{
    const QByteArray runtime = runtimeFolder(make);
    if (runtime.isEmpty())
        return QByteArray();
    return runtime + '/' + RootPrefix + QByteArray::number(qint64(::getpid()));
}

// Removes the folder `name` of the folder open at `parent` and all in it;
// links are removed, never followed.
void removeTree(int parent, const char *name)
{
    const int fd = ::openat(parent, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        ::unlinkat(parent, name, 0);
        return;
    }
    DIR *dir = ::fdopendir(fd);
    if (!dir) {
        ::close(fd);
        return;
    }
    QList<QByteArray> folders;
    while (const dirent *entry = ::readdir(dir)) {
        const QByteArray entryName(entry->d_name);
        if (entryName == "." || entryName == "..")
            continue;
        struct stat st{};
        if (::fstatat(fd, entry->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(st.st_mode))
            folders << entryName;
        else
            ::unlinkat(fd, entry->d_name, 0);
    }
    for (const QByteArray &folder : std::as_const(folders))
        removeTree(fd, folder.constData());
    ::closedir(dir);
    ::unlinkat(parent, name, AT_REMOVEDIR);
}

void removeOwnAtExit()
{
    ShadowFolder::removeOwn();
}

// The entries of a folder, by their bytes; with `wanted` among them though it
// is not there (the file to open may be missing: it is still named).
QList<QByteArray> entriesOf(const QByteArray &folder, const QByteArray &wanted)
{
    QList<QByteArray> entries;
    if (DIR *dir = ::opendir(folder.constData())) {
        while (const dirent *entry = ::readdir(dir)) {
            const QByteArray name(entry->d_name);
            if (name != "." && name != "..")
                entries << name;
        }
        ::closedir(dir);
    }
    if (!wanted.isEmpty() && !entries.contains(wanted))
        entries << wanted;
    return entries;
}

QString baseOf(const QString &name)
{
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return dot > 0 ? name.left(dot) : name;
}

// The UTF-8 name each entry of a folder has in its shadow folder.
QHash<QByteArray, QString> shadowNames(const QList<QByteArray> &entries)
{
    QHash<QByteArray, QString> names;
    QSet<QString> plainBases; // of the UTF-8 names, case folded
    QSet<QString> readBases;  // of the names read as Windows-1252, case folded
    QMap<QString, QList<QByteArray>> groups; // the others by their base, case folded
    for (const QByteArray &entry : entries) {
        const QString name = RawPath::fromBytes(entry);
        if (!RawPath::holdsRawBytes(name)) {
            names.insert(entry, name);
            plainBases.insert(baseOf(name).toCaseFolded());
        } else {
            const QString base = baseOf(RawPath::readable(name)).toCaseFolded();
            readBases.insert(base);
            groups[base] << entry;
        }
    }
    QSet<QString> chosen;
    for (auto group = groups.cbegin(); group != groups.cend(); ++group) {
        QString suffix;
        if (plainBases.contains(group.key())) {
            for (int n = 1;; ++n) {
                suffix = QStringLiteral("~%1").arg(n);
                const QString base = group.key() + suffix;
                if (!plainBases.contains(base) && !readBases.contains(base) && !chosen.contains(base))
                    break;
            }
        }
        chosen.insert(group.key() + suffix);
        for (const QByteArray &entry : group.value()) {
            const QString read = RawPath::readable(RawPath::fromBytes(entry));
            const QString base = baseOf(read);
            names.insert(entry, base + suffix + read.mid(base.size()));
        }
    }
    return names;
}

QByteArray linkTarget(int dir, const char *name)
{
    char buffer[PATH_MAX];
    const ssize_t n = ::readlinkat(dir, name, buffer, sizeof buffer);
    return n < 0 ? QByteArray() : QByteArray(buffer, n);
}

// Brings the shadow folder open at `dir` to the entries of `folder`, by
// their names in `names`. Only the link to `opened` must be made: another
// entry whose link cannot be (a name too long once read as UTF-8) is left out
// rather than keep the lesson from opening. 0, or the system error met making
// the link to `opened`.
int mirror(int dir, const QByteArray &folder, const QHash<QByteArray, QString> &names, const QByteArray &opened)
{
    // A link is made only to an entry that is there: the name asked for may
    // be missing, and is then missing in the shadow folder too, not a link
    // that leads nowhere.
    QHash<QByteArray, QByteArray> wanted; // link name -> target
    for (auto it = names.cbegin(); it != names.cend(); ++it) {
        const QByteArray target = folder + (folder.endsWith('/') ? "" : "/") + it.key();
        struct stat st{};
        if (::lstat(target.constData(), &st) == 0)
            wanted.insert(QFile::encodeName(it.value()), target);
    }
    const int listing = ::dup(dir);
    DIR *entries = listing < 0 ? nullptr : ::fdopendir(listing);
    if (!entries) {
        if (listing >= 0)
            ::close(listing);
        return errno;
    }
    QList<QByteArray> present;
    while (const dirent *entry = ::readdir(entries)) {
        const QByteArray name(entry->d_name);
        if (name != "." && name != "..")
            present << name;
    }
    ::closedir(entries);
    for (const QByteArray &name : std::as_const(present)) {
        const auto target = wanted.constFind(name);
        if (target != wanted.cend() && linkTarget(dir, name.constData()) == *target) {
            wanted.erase(target);
            continue;
        }
        struct stat st{};
        if (::fstatat(dir, name.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(st.st_mode))
            removeTree(dir, name.constData());
        else
            ::unlinkat(dir, name.constData(), 0);
    }
    const QByteArray openedLink = QFile::encodeName(names.value(opened));
    int error = 0;
    for (auto it = wanted.cbegin(); it != wanted.cend(); ++it)
        if (::symlinkat(it.value().constData(), dir, it.key().constData()) != 0 && it.key() == openedLink)
            error = errno;
    return error;
}

// The shadow folders made so far, each with its real folder as readable.
QList<std::pair<QString, QString>> &madeFolders()
{
    static QList<std::pair<QString, QString>> folders;
    return folders;
}

[[noreturn]] void refuse(const QString &path, const QString &reason)
{
    throw EInOutError(QStringLiteral("Impossibile aprire la lezione %1: %2").arg(RawPath::readable(path), reason));
}

} // namespace

QString ShadowFolder::root()
{
    return QFile::decodeName(rootBytes(false));
}

bool ShadowFolder::contains(const QString &path)
{
    const QByteArray root = rootBytes(false);
    return !root.isEmpty() && RawPath::toBytes(RawPath::absolute(path)).startsWith(root + '/');
}

QString ShadowFolder::openable(const QString &path)
{
    if (!RawPath::holdsRawBytes(path))
        return path;
    const QString absolute = RawPath::absolute(path);
    const qsizetype slash = absolute.lastIndexOf(QLatin1Char('/'));
    const QString folder = slash == 0 ? QStringLiteral("/") : absolute.left(slash);
    const QByteArray folderBytes = RawPath::toBytes(folder);
    const QByteArray fileBytes = RawPath::toBytes(absolute.mid(slash + 1));

    const QByteArray root = rootBytes(true);
    if (root.isEmpty())
        refuse(path, QStringLiteral("manca una cartella riservata all'utente (XDG_RUNTIME_DIR o /tmp/parvolino-%1) "
                                    "in cui darle un nome in UTF-8")
                         .arg(::getuid()));
    const QString folderName = folder.mid(folder.lastIndexOf(QLatin1Char('/')) + 1);
    // The folder's name as read, unless that is too long for a name.
    QString shown = RawPath::readable(folderName);
    if (shown.isEmpty() || QFile::encodeName(shown).size() > NAME_MAX)
        shown = QStringLiteral("cartella");
    const QByteArray digest = QCryptographicHash::hash(folderBytes, QCryptographicHash::Sha1).toHex().left(16);
    const QByteArray shadow = root + '/' + digest + '/' + QFile::encodeName(shown);
    for (const QByteArray &level : {root, root + '/' + digest, shadow})
        if (const int error = makePrivateFolder(level))
            refuse(path, QStringLiteral("%1 (%2)").arg(SystemErrorText::describe(error), QFile::decodeName(level)));
    // The program's shadow folders go with it.
    static const bool removedAtExit = std::atexit(removeOwnAtExit) == 0;
    Q_UNUSED(removedAtExit);

    // The link to the real folder is made anew each time: the folder may
    // have been replaced.
    const QByteArray folderLink = root + '/' + digest + "-cartella";
    ::unlink(folderLink.constData());
    if (::symlink(folderBytes.constData(), folderLink.constData()) != 0)
        refuse(path, QStringLiteral("%1 (%2)").arg(SystemErrorText::describe(errno), QFile::decodeName(folderLink)));

    const QHash<QByteArray, QString> names = shadowNames(entriesOf(folderBytes, fileBytes));
    const int dir = ::open(shadow.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (dir < 0)
        refuse(path, SystemErrorText::describe(errno));
    const int error = mirror(dir, folderBytes, names, fileBytes);
    ::close(dir);
    if (error != 0)
        refuse(path, SystemErrorText::describe(error));
    const std::pair<QString, QString> made{QFile::decodeName(shadow), RawPath::readable(folder)};
    if (!madeFolders().contains(made))
        madeFolders().append(made);
    return made.first + QLatin1Char('/') + names.value(fileBytes);
}

QString ShadowFolder::realFolderLink(const QString &path)
{
    if (!contains(path))
        return QString();
    // <root>/<digest>/<folder's name>/<entry>
    const QString inRoot = RawPath::absolute(path).mid(root().size() + 1);
    const QStringList parts = inRoot.split(QLatin1Char('/'));
    if (parts.size() != 3)
        return QString();
    return root() + QLatin1Char('/') + parts.first() + QStringLiteral("-cartella");
}

void ShadowFolder::refresh(const QString &path)
{
    if (realFolderLink(path).isEmpty())
        return;
    const QByteArray target = linkTarget(AT_FDCWD, RawPath::toBytes(RawPath::absolute(path)).constData());
    if (target.startsWith('/'))
        openable(RawPath::fromBytes(target));
}

QString ShadowFolder::withRealFolders(const QString &text)
{
    QString told = text;
    for (const auto &[shadow, real] : std::as_const(madeFolders()))
        told.replace(shadow + QLatin1Char('/'), real + QLatin1Char('/'));
    return told;
}

QString ShadowFolder::resolvedPath(const QString &path)
{
    const QString resolved = RawPath::resolved(path);
    if (!resolved.isEmpty())
        return resolved;
    const QString absolute = RawPath::absolute(path);
    if (contains(absolute)) {
        const QByteArray target = linkTarget(AT_FDCWD, RawPath::toBytes(absolute).constData());
        if (target.startsWith('/'))
            return RawPath::fromBytes(target);
    }
    return absolute;
}

void ShadowFolder::removeOwn()
{
    const QByteArray root = rootBytes(false);
    if (!root.isEmpty() && isPrivateFolder(root))
        removeTree(AT_FDCWD, root.constData());
}

void ShadowFolder::removeStale()
{
    const QByteArray runtime = runtimeFolder(false);
    struct stat folder{};
    if (runtime.isEmpty() || ::stat(runtime.constData(), &folder) != 0 || !S_ISDIR(folder.st_mode)
        || folder.st_uid != ::geteuid() || (folder.st_mode & 077) != 0)
        return;
    const int fd = ::open(runtime.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    DIR *dir = ::fdopendir(fd);
    if (!dir) {
        ::close(fd);
        return;
    }
    QList<QByteArray> stale;
    while (const dirent *entry = ::readdir(dir)) {
        const QByteArray name(entry->d_name);
        if (!name.startsWith(RootPrefix))
            continue;
        bool number = false;
        const qint64 pid = name.mid(RootPrefix.size()).toLongLong(&number);
        if (!number || pid <= 0 || pid == qint64(::getpid()))
            continue;
        // A program that still runs keeps its folders.
        if (::kill(pid_t(pid), 0) == 0 || errno != ESRCH)
            continue;
        struct stat st{};
        if (::fstatat(fd, entry->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(st.st_mode)
            && st.st_uid == ::geteuid())
            stale << name;
    }
    for (const QByteArray &name : std::as_const(stale))
        removeTree(fd, name.constData());
    ::closedir(dir);
}
