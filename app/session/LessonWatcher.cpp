#include "LessonWatcher.h"

#include "Exception.h"
#include "ShadowFolder.h"
#include "TApplication.h"
#include "TTable.h"
#include "UnitFileName.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFileSystemWatcher>

#include <new>

#include <sys/stat.h>

LessonWatcher::LessonWatcher(TTable *table, std::function<void()> reload,
                             std::function<void(const QString &)> report, QObject *parent)
    : QObject(parent)
    , m_reload(std::move(reload))
    , m_report(std::move(report))
    , m_watcher(new QFileSystemWatcher(this))
{
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, [this] { TApplication::dispatch([this] { attempt(); }); });
    connect(m_watcher, &QFileSystemWatcher::fileChanged, this, &LessonWatcher::fileChanged);
    connect(m_watcher, &QFileSystemWatcher::directoryChanged, this, [this](const QString &folder) {
        // A lesson opened through a shadow folder: its real folder changed,
        // and the shadow folder follows it before the files are looked at.
        if (folder == m_realFolder) {
            try {
                ShadowFolder::refresh(m_table);
            } catch (const Exception &) {
                // The reading that follows says what is missing.
            }
        }
        folderChanged();
    });
    connect(table, &TTable::activeChanged, this, [this, table](bool active) {
        if (active)
            start(QFileInfo(table->filePath()).absoluteFilePath());
        else
            stop();
    });
}

QStringList LessonWatcher::watchedFiles() const
{
    return m_watcher->files();
}

QString LessonWatcher::watchedFolder() const
{
    const QStringList folders = m_watcher->directories();
    return folders.isEmpty() ? QString() : folders.first();
}

void LessonWatcher::start(const QString &tablePath)
{
    stop();
    m_table = tablePath;
    m_folder = QFileInfo(tablePath).absolutePath();
    if (QFileInfo(m_folder).isDir())
        m_watcher->addPath(m_folder);
    m_realFolder = ShadowFolder::realFolderLink(tablePath);
    if (!m_realFolder.isEmpty() && QFileInfo(m_realFolder).isDir())
        m_watcher->addPath(m_realFolder);
    watchFiles();
    m_seen = snapshot();
}

void LessonWatcher::stop()
{
    m_timer.stop();
    const QStringList watched = m_watcher->files() + m_watcher->directories();
    if (!watched.isEmpty())
        m_watcher->removePaths(watched);
    m_table.clear();
    m_folder.clear();
    m_realFolder.clear();
    m_seen.clear();
    m_failures = 0;
    if (m_reported) {
        m_reported = false;
        m_report(QString());
    }
}

QStringList LessonWatcher::lessonFiles() const
{
    if (m_table.isEmpty())
        return {};
    const QFileInfo table(m_table);
    const QString base = table.completeBaseName();
    const QString unit = QFileInfo(UnitFileName::of(m_table)).fileName();
    // The table is read by the name it was opened with; its memo file and its
    // Unit file are found whatever their letter case, an exact match first.
    const QStringList wanted{base + QStringLiteral(".dbt"), base + QStringLiteral(".fpt"), unit};
    const QStringList entries =
        QDir(m_folder).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    QStringList files;
    if (entries.contains(table.fileName()))
        files << m_table;
    for (const QString &name : wanted) {
        QString found;
        if (entries.contains(name))
            found = name;
        else
            for (const QString &entry : entries)
                if (entry.compare(name, Qt::CaseInsensitive) == 0) {
                    found = entry;
                    break;
                }
        if (!found.isEmpty() && !files.contains(m_folder + QLatin1Char('/') + found))
            files << m_folder + QLatin1Char('/') + found;
    }
    return files;
}

QByteArray LessonWatcher::snapshot() const
{
    QByteArray s;
    for (const QString &path : lessonFiles()) {
        struct stat st{};
        s += QFile::encodeName(path);
        if (::stat(QFile::encodeName(path).constData(), &st) == 0)
            s += ' ' + QByteArray::number(quint64(st.st_ino)) + ' ' + QByteArray::number(qint64(st.st_size)) + ' '
                 + QByteArray::number(qint64(st.st_mtim.tv_sec)) + '.'
                 + QByteArray::number(qint64(st.st_mtim.tv_nsec)) + ' '
                 + QByteArray::number(qint64(st.st_ctim.tv_sec)) + '.'
                 + QByteArray::number(qint64(st.st_ctim.tv_nsec));
        s += '\n';
    }
    return s;
}

void LessonWatcher::watchFiles()
{
    const QStringList watched = m_watcher->files();
    for (const QString &path : lessonFiles())
        if (!watched.contains(path))
            m_watcher->addPath(path);
}

void LessonWatcher::fileChanged()
{
    if (m_table.isEmpty())
        return;
    // A file replaced by a rename, or deleted, has left the watch: the new
    // one is watched as soon as it is there.
    watchFiles();
    changed();
}

void LessonWatcher::folderChanged()
{
    if (m_table.isEmpty())
        return;
    watchFiles();
    // Other files of the folder come and go: only the lesson's own count.
    if (snapshot() != m_seen)
        changed();
}

void LessonWatcher::changed()
{
    // Each change restarts the wait, and the tries of a failed reading start
    // over: the files are still being written.
    m_failures = 0;
    m_timer.start(kQuietMs);
}

void LessonWatcher::attempt()
{
    if (m_table.isEmpty())
        return;
    m_seen = snapshot();
    watchFiles();
    // Whatever stops a reading, the program's own errors or the memory
    // running out, is a failed reading: never an error box.
    QString failure;
    try {
        m_reload();
    } catch (const Exception &e) {
        failure = e.message();
    } catch (const std::bad_alloc &) {
        failure = QStringLiteral("memoria insufficiente per leggere la lezione");
    } catch (const std::exception &e) {
        failure = QString::fromLocal8Bit(e.what());
    } catch (...) {
        failure = QStringLiteral("errore sconosciuto");
    }
    if (!failure.isNull()) {
        if (m_failures < int(kRetryMs.size())) {
            m_timer.start(kRetryMs[m_failures++]);
        } else {
            m_reported = true;
            m_report(QStringLiteral("Lezione non aggiornata: %1").arg(failure));
        }
        emit reloadFailed(failure);
        return;
    }
    m_failures = 0;
    if (m_reported) {
        m_reported = false;
        m_report(QString());
    }
    emit reloaded();
}
