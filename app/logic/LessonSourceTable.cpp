#include "LessonSourceTable.h"

#include "CaselessPath.h"
#include "EInOutError.h"
#include "LessonSource.h"
#include "PrivateFolder.h"
#include "RawPath.h"
#include "ShadowFolder.h"
#include "SystemErrorText.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <unistd.h>

namespace {
[[noreturn]] void refuse(const QString &path, const QString &reason)
{
    throw EInOutError(QStringLiteral("Impossibile aprire la lezione %1: %2").arg(path, reason));
}
} // namespace

QString LessonSourceTable::defaultFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::CacheLocation) + QStringLiteral("/sorgenti");
}

bool LessonSourceTable::isSource(const QString &path)
{
    return QFileInfo(path).suffix().compare(QLatin1String("lesson"), Qt::CaseInsensitive) == 0;
}

QString LessonSourceTable::build(const QString &source, const QString &folder)
{
    const QFileInfo info(source);
    // isFile() first: a pipe in the source's place is never waited on.
    if (!info.exists())
        refuse(source, SystemErrorText::describe(ENOENT));
    if (!info.isFile())
        refuse(source, QStringLiteral("non è un file"));
    if (info.size() > kLargestSource)
        refuse(source, QStringLiteral("il file è troppo grande (più di %1 MB)").arg(kLargestSource / (1024 * 1024)));
    const LessonSource lesson = LessonSource::readFile(source);

    // A source opened through a shadow folder is known by its real path's
    // bytes: the shadow folder changes with each run of the viewer.
    const QByteArray path = ShadowFolder::contains(source) ? RawPath::toBytes(ShadowFolder::resolvedPath(source))
                                                           : info.absoluteFilePath().toUtf8();
    const QString key = QString::fromLatin1(QCryptographicHash::hash(path, QCryptographicHash::Sha1).toHex().left(16));
    const QString own = folder + QLatin1Char('/') + key;
    if (const int error = PrivateFolder::make(own))
        refuse(source, QStringLiteral("%1 (%2)").arg(SystemErrorText::describe(error), own));
    const QString base = info.completeBaseName();
    const QString table = own + QLatin1Char('/') + base + QStringLiteral(".dbf");
    lesson.writeTable(table);

    // The Unit file is linked, not copied: the listing shows it as it stands.
    const QString link = own + QLatin1Char('/') + base + QStringLiteral(".Pas");
    QFile::remove(link);
    const QString unit = CaselessPath::resolve(info.absolutePath() + QLatin1Char('/') + base + QStringLiteral(".Pas"));
    // One in a shadow folder is linked to by its real bytes, so the link
    // outlives the shadow folder.
    if (ShadowFolder::contains(unit) && QFileInfo::exists(unit))
        [[maybe_unused]] const int linked =
            ::symlink(RawPath::toBytes(ShadowFolder::resolvedPath(unit)).constData(), QFile::encodeName(link).constData());
    else if (QFileInfo::exists(unit))
        QFile::link(unit, link);
    return table;
}
