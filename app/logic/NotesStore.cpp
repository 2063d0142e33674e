#include "NotesStore.h"

#include "PrivateFolder.h"
#include "RawPath.h"
#include "SafeFileWriter.h"
#include "ShadowFolder.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QStringList>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// Notes are typed by hand; a file far larger than that is not ours to show.
constexpr qint64 kLargestNotes = 64 * 1024 * 1024;
// The lesson's name in a file name is cut to this many characters.
constexpr qsizetype kLongestName = 60;

// Of the path's bytes, which are its UTF-8 when it is UTF-8.
QString digestName(const QString &path)
{
    return QString::fromLatin1(QCryptographicHash::hash(RawPath::toBytes(path), QCryptographicHash::Sha1).toHex());
}

bool readNotes(const QString &path, QString *text)
{
    QFile file(path);
    if (!QFileInfo(file).isFile() || file.size() > kLargestNotes || !file.open(QIODevice::ReadOnly))
        return false;
    *text = QString::fromUtf8(file.readAll());
    return true;
}

// A notes file is the user's alone: a new one is made empty with mode 0600
// before the writer fills it (it keeps the mode of the file it replaces), and
// one that an earlier version left readable to others loses those rights. A
// symbolic link is the user's own choice, and its target keeps its mode.
// Nothing here fails: the write that follows reports what is wrong. True when
// the empty file was made here.
bool makePrivate(const QString &path)
{
    const QByteArray name = QFile::encodeName(path);
    struct stat st{};
    if (::lstat(name.constData(), &st) != 0) {
        if (errno != ENOENT)
            return false;
        const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0)
            return false;
        ::close(fd);
        return true;
    }
    if (S_ISREG(st.st_mode) && st.st_uid == ::geteuid() && (st.st_mode & 077) != 0)
        ::chmod(name.constData(), st.st_mode & 07700);
    return false;
}
} // namespace

NotesStore::NotesStore(const QString &folder)
    : m_folder(folder)
{
}

QString NotesStore::defaultFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QStringLiteral("/note");
}

QString NotesStore::keyFor(const QString &lesson)
{
    if (lesson.isEmpty())
        return QString();
    return ShadowFolder::resolvedPath(lesson);
}

QString NotesStore::displayName(const QString &lesson)
{
    if (lesson.isEmpty())
        return QStringLiteral("senza-lezione");
    QString name = QFileInfo(RawPath::readable(keyFor(lesson))).completeBaseName();
    if (name.size() > kLongestName) {
        name.truncate(kLongestName);
        if (name.back().isHighSurrogate())
            name.chop(1);
    }
    // No control characters, no hidden file (the writer's temporary files
    // begin with a dot).
    for (QChar &c : name)
        if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            c = QLatin1Char('_');
    if (name.startsWith(QLatin1Char('.')))
        name[0] = QLatin1Char('_');
    return name.isEmpty() ? QStringLiteral("lezione") : name;
}

QString NotesStore::fileFor(const QString &lesson) const
{
    if (lesson.isEmpty())
        return m_folder + QStringLiteral("/senza-lezione.txt");
    // The path itself may hold any character, "/" included: its digest tells
    // lessons of the same name apart.
    return m_folder + QLatin1Char('/') + displayName(lesson) + QLatin1Char('-') + digestName(keyFor(lesson))
           + QStringLiteral(".txt");
}

QStringList NotesStore::formerFilesFor(const QString &lesson) const
{
    // Earlier versions opened no lesson whose path is not UTF-8; the path of
    // its shadow folder's link may have been another lesson's.
    if (lesson.isEmpty() || RawPath::holdsRawBytes(keyFor(lesson)))
        return {};
    // Earlier versions named the file after the digest of the absolute path
    // the lesson was opened by, its links not resolved.
    QStringList files{m_folder + QLatin1Char('/') + digestName(keyFor(lesson)) + QStringLiteral(".txt")};
    const QString absolute = m_folder + QLatin1Char('/') + digestName(QFileInfo(lesson).absoluteFilePath())
                             + QStringLiteral(".txt");
    if (!files.contains(absolute))
        files.append(absolute);
    return files;
}

QString NotesStore::load(const QString &lesson) const
{
    QString text;
    if (readNotes(fileFor(lesson), &text))
        return text;
    for (const QString &former : formerFilesFor(lesson))
        if (readNotes(former, &text))
            return text;
    return QString();
}

void NotesStore::save(const QString &lesson, const QString &text) const
{
    makeFolder();
    const QString file = fileFor(lesson);
    const bool made = makePrivate(file);
    try {
        SafeFileWriter::write(file, text.toUtf8());
    } catch (...) {
        // An empty file left under the new name would hide the notes an
        // earlier version kept under the old one.
        if (made)
            QFile::remove(file);
        throw;
    }
    // The notes now stand under their new name, the one read first.
    for (const QString &former : formerFilesFor(lesson))
        if (QFileInfo(former).isFile() && !QFileInfo(former).isSymLink())
            QFile::remove(former);
}

void NotesStore::makeFolder() const
{
    // Each missing folder on the way is made private to the user; a folder
    // that cannot be made shows in the write's own error.
    PrivateFolder::make(m_folder);
}
