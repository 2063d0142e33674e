/*
 * Returns an existing path untouched, and otherwise searches its folder for a file whose name
 * matches without regard to case; the folder part must already be spelled exactly.
 */
#include "CaselessPath.h"

#include <QDir>
#include <QFileInfo>

QString CaselessPath::resolve(const QString &path)
{
    const QFileInfo info(path);
    if (info.exists() || info.fileName().isEmpty())
        return path;
    const QDir dir = info.dir();
    const QString name = info.fileName();
    const QStringList entries = dir.entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    for (const QString &entry : entries) {
        if (entry.compare(name, Qt::CaseInsensitive) == 0)
            return dir.filePath(entry);
    }
    return path;
}
