/*
 * Gathers lesson entries from two kinds of source: the step memory and folders on disk. recent()
 * keeps the store's order and also lists lessons that are gone, while folder() lists only files
 * found at that moment, sorted. userFolder() and systemFolders() only work out paths, without
 * checking that they exist; folder() returns an empty list for one that cannot be opened.
 */
#include "LessonCatalog.h"

#include "RawPath.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <algorithm>
#include <dirent.h>

namespace {
QString titleOf(const QString &path)
{
    const QString name = QFileInfo(path).fileName();
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    // Only the last extension goes: "LEZ1.old.dbf" becomes "LEZ1.old". A dot in first place is
    // kept, so the title is not left empty.
    return dot > 0 ? name.left(dot) : name;
}
} // namespace

QString LessonCatalog::userFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)
        + QStringLiteral("/Parvolino/lezioni");
}

QStringList LessonCatalog::systemFolders()
{
    // Read as the XDG base directory rules say: relative entries are ignored,
    // and a variable that names no absolute folder means
    // /usr/local/share:/usr/share.
    QStringList dirs;
    for (const QString &dir : qEnvironmentVariable("XDG_DATA_DIRS").split(QLatin1Char(':'), Qt::SkipEmptyParts))
        if (QDir::isAbsolutePath(dir))
            dirs.append(dir);
    if (dirs.isEmpty())
        dirs = QStringList{QStringLiteral("/usr/local/share"), QStringLiteral("/usr/share")};
    QStringList folders;
    for (const QString &dir : std::as_const(dirs)) {
        // Cleaned before the comparison, so that "/usr/share/" and "/usr/share" count as one
        // folder and its lessons are not offered twice.
        const QString folder = QDir::cleanPath(dir) + QStringLiteral("/parvolino/lezioni");
        if (!folders.contains(folder))
            folders.append(folder);
    }
    return folders;
}

QList<LessonCatalog::Entry> LessonCatalog::recent(const ResumeStore &store)
{
    QList<Entry> entries;
    for (const ResumeStore::Recent &lesson : store.recent()) {
        if (entries.size() == kMostRecent)
            break;
        Entry entry;
        entry.path = lesson.lesson;
        entry.title = titleOf(RawPath::readable(lesson.lesson));
        entry.detail = QStringLiteral("%1 di %2").arg(lesson.step).arg(lesson.records);
        // A lesson whose file is gone stays in the list, marked as not present, and still takes
        // one of the kMostRecent places.
        entry.present = RawPath::isFile(lesson.lesson);
        entries.append(entry);
    }
    return entries;
}

QList<LessonCatalog::Entry> LessonCatalog::folder(const QString &path)
{
    QList<Entry> entries;
    if (path.isEmpty())
        return entries;
    // Read by the names' bytes, which QDir cannot hold when they are not
    // UTF-8; hidden files are left out, as QDir leaves them.
    const QString folder = RawPath::absolute(path);
    DIR *dir = ::opendir(RawPath::toBytes(folder).constData());
    if (!dir)
        return entries;
    while (const dirent *entry = ::readdir(dir)) {
        // The test on the first character also drops "." and "..", which readdir() returns too.
        if (entry->d_name[0] == '.')
            continue;
        const QString name = RawPath::fromBytes(QByteArray(entry->d_name));
        const QString file = folder + QLatin1Char('/') + name;
        // The suffix is compared first, so the file system is asked only about names that could be
        // lessons; a folder named "x.dbf" is then turned away by isFile().
        if (QFileInfo(name).suffix().compare(QLatin1String("dbf"), Qt::CaseInsensitive) != 0
            || !RawPath::isFile(file))
            continue;
        entries.append(Entry{file, titleOf(RawPath::readable(name)), QString(), true});
    }
    ::closedir(dir);
    // Titles that differ only in letter case, as for LEZ1.DBF and lez1.dbf, are ordered by path;
    // otherwise their order could change with the one readdir() happens to give.
    std::sort(entries.begin(), entries.end(), [](const Entry &a, const Entry &b) {
        const int order = a.title.compare(b.title, Qt::CaseInsensitive);
        return order != 0 ? order < 0 : a.path < b.path;
    });
    return entries;
}
