#include "NotesStore.h"

#include "PrivateFolder.h"
#include "SafeFileWriter.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace {
// Notes are typed by hand; a file far larger than that is not ours to show.
constexpr qint64 kLargestNotes = 64 * 1024 * 1024;
} // namespace

NotesStore::NotesStore(const QString &folder)
    : m_folder(folder)
{
}

QString NotesStore::defaultFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QStringLiteral("/note");
}

QString NotesStore::fileFor(const QString &lesson) const
{
    if (lesson.isEmpty())
        return m_folder + QStringLiteral("/senza-lezione.txt");
    // The path itself may hold any character, "/" included: its digest names
    // the file.
    const QByteArray digest = QCryptographicHash::hash(lesson.toUtf8(), QCryptographicHash::Sha1).toHex();
    return m_folder + QLatin1Char('/') + QString::fromLatin1(digest) + QStringLiteral(".txt");
}

QString NotesStore::load(const QString &lesson) const
{
    QFile file(fileFor(lesson));
    if (!QFileInfo(file).isFile() || file.size() > kLargestNotes || !file.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(file.readAll());
}

void NotesStore::save(const QString &lesson, const QString &text) const
{
    makeFolder();
    SafeFileWriter::write(fileFor(lesson), text.toUtf8());
}

void NotesStore::makeFolder() const
{
    // Each missing folder on the way is made private to the user; a folder
    // that cannot be made shows in the write's own error.
    PrivateFolder::make(m_folder);
}
