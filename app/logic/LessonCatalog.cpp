#include "LessonCatalog.h"

#include "RawPath.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <algorithm>

namespace {
QString titleOf(const QString &path)
{
    const QString name = QFileInfo(path).fileName();
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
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
    const QDir dir(path);
    const QFileInfoList files = dir.entryInfoList(QDir::Files | QDir::NoDotAndDotDot, QDir::NoSort);
    for (const QFileInfo &file : files) {
        if (file.suffix().compare(QLatin1String("dbf"), Qt::CaseInsensitive) != 0 || !file.isFile())
            continue;
        entries.append(Entry{file.absoluteFilePath(), titleOf(file.fileName()), QString(), true});
    }
    std::sort(entries.begin(), entries.end(), [](const Entry &a, const Entry &b) {
        const int order = a.title.compare(b.title, Qt::CaseInsensitive);
        return order != 0 ? order < 0 : a.path < b.path;
    });
    return entries;
}
