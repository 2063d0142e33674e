#include "ResumeStore.h"

#include "PrivateFolder.h"
#include "SafeFileWriter.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStandardPaths>

#include <algorithm>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
const QString kFileName = QStringLiteral("riprendi.json");
const QString kLast = QStringLiteral("ultima");
const QString kLessons = QStringLiteral("lezioni");
const QString kLesson = QStringLiteral("lezione");
const QString kStep = QStringLiteral("passo");
const QString kRecords = QStringLiteral("record");
const QString kModified = QStringLiteral("modificata");
} // namespace

ResumeStore::ResumeStore(const QString &folder)
    : m_folder(folder)
{
}

QString ResumeStore::defaultFolder()
{
    // Qt names no state folder before 6.7: it is found here as the XDG base
    // directory rules say, and as later Qt versions find it.
    QString base = qEnvironmentVariable("XDG_STATE_HOME");
    if (QStandardPaths::isTestModeEnabled())
        base = QDir::homePath() + QStringLiteral("/.qttest/state");
    else if (!QDir::isAbsolutePath(base))
        base = QDir::homePath() + QStringLiteral("/.local/state");
    for (const QString &part : {QCoreApplication::organizationName(), QCoreApplication::applicationName()})
        if (!part.isEmpty())
            base += QLatin1Char('/') + part;
    return base;
}

QString ResumeStore::fileName() const
{
    return m_folder + QLatin1Char('/') + kFileName;
}

void ResumeStore::load()
{
    m_lastLesson.clear();
    m_places.clear();
    QFile file(fileName());
    // isFile() first: a pipe in the file's place is never waited on.
    if (!QFileInfo(file).isFile() || file.size() > kLargestFile || !file.open(QIODevice::ReadOnly))
        return;
    const QByteArray bytes = file.read(kLargestFile + 1);
    if (bytes.size() > kLargestFile)
        return;
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    const QJsonObject root = document.object();
    if (error.error != QJsonParseError::NoError || !document.isObject() || !root.value(kLast).isString()
        || !root.value(kLessons).isArray())
        return;
    m_lastLesson = root.value(kLast).toString();
    const QJsonArray lessons = root.value(kLessons).toArray();
    for (const QJsonValue &value : lessons) {
        const QJsonObject entry = value.toObject();
        Place place;
        place.lesson = entry.value(kLesson).toString();
        place.step = int(entry.value(kStep).toInteger(0));
        place.records = int(entry.value(kRecords).toInteger(-1));
        place.modified = entry.value(kModified).toInteger(0);
        const bool known = std::any_of(m_places.cbegin(), m_places.cend(),
                                       [&](const Place &p) { return p.lesson == place.lesson; });
        if (place.lesson.isEmpty() || place.step < 1 || place.records < 0 || known)
            continue;
        m_places.append(place);
        if (m_places.size() == kMostLessons)
            break;
    }
}

QByteArray ResumeStore::contents(qsizetype places) const
{
    QJsonArray lessons;
    for (qsizetype i = 0; i < places; ++i) {
        const Place &place = m_places.at(i);
        lessons.append(QJsonObject{{kLesson, place.lesson},
                                   {kStep, place.step},
                                   {kRecords, place.records},
                                   {kModified, place.modified}});
    }
    return QJsonDocument(QJsonObject{{kLast, m_lastLesson}, {kLessons, lessons}}).toJson(QJsonDocument::Compact);
}

void ResumeStore::save() const
{
    // Written so that load() takes it back: the oldest lessons give way while
    // the file would be too large (only very long paths make it so).
    QByteArray bytes = contents(m_places.size());
    if (bytes.size() > kLargestFile) {
        // The most recent lessons that fit, found by halving.
        qsizetype fits = 0;
        qsizetype tooMany = m_places.size();
        while (tooMany - fits > 1) {
            const qsizetype middle = (fits + tooMany) / 2;
            if (contents(middle).size() <= kLargestFile)
                fits = middle;
            else
                tooMany = middle;
        }
        bytes = contents(fits);
    }
    PrivateFolder::make(m_folder);
    // Which lessons the user has opened is the user's business: the file is
    // made 0600 before it is written, and the writer keeps the mode of the
    // file it replaces. Anything but a plain file is left to the writer to
    // refuse.
    const QByteArray name = QFile::encodeName(fileName());
    struct stat st{};
    if (::lstat(name.constData(), &st) != 0) {
        const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd >= 0)
            ::close(fd);
    } else if (S_ISREG(st.st_mode) && (st.st_mode & 07777) != 0600) {
        ::chmod(name.constData(), 0600);
    }
    SafeFileWriter::write(fileName(), bytes);
}

int ResumeStore::stepFor(const QString &lesson, int records, qint64 modified) const
{
    for (const Place &place : m_places) {
        if (place.lesson != lesson)
            continue;
        if (place.records != records || place.modified != modified || place.step > records)
            return 1;
        return place.step;
    }
    return 1;
}

bool ResumeStore::contains(const QString &lesson) const
{
    return std::any_of(m_places.cbegin(), m_places.cend(), [&](const Place &p) { return p.lesson == lesson; });
}

void ResumeStore::forget(const QString &lesson)
{
    m_places.removeIf([&](const Place &p) { return p.lesson == lesson; });
}

void ResumeStore::remember(const QString &lesson, int step, int records, qint64 modified)
{
    m_places.removeIf([&](const Place &p) { return p.lesson == lesson; });
    m_places.prepend(Place{lesson, qMax(step, 1), qMax(records, 0), modified});
    if (m_places.size() > kMostLessons)
        m_places.resize(kMostLessons);
}

QList<ResumeStore::Recent> ResumeStore::recent() const
{
    QList<Recent> lessons;
    lessons.reserve(m_places.size());
    for (const Place &place : m_places)
        lessons.append(Recent{place.lesson, place.step, place.records});
    return lessons;
}
