/*
 * Collapses bursts of file system events into single rebuilds of a lesson's table. watch() records
 * absolute paths and a stamp of the source and its Unit file. Each watcher signal then restarts
 * one timer, and its timeout builds only when the stamp has changed or the last build left a
 * finding. An empty m_source means nothing is watched, so late events and timeouts return at once.
 * stop() restores that state when another table is opened or the lesson closes.
 */
#include "LessonSourceWatch.h"

#include "Exception.h"
#include "LessonSession.h"
#include "LessonSourceTable.h"
#include "LessonWindow.h"
#include "TForm.h"
#include "TStatusBar.h"
#include "UnitFileName.h"

#include <QDir>
#include <QFileInfo>

LessonSourceWatch *LessonSourceWatch::of(LessonWindow &window)
{
    QObject *owner = window.form();
    // The form owns the watch as a direct child, so this search finds the one made earlier and
    // each form keeps a single watch.
    if (auto *watch = owner->findChild<LessonSourceWatch *>(QString(), Qt::FindDirectChildrenOnly))
        return watch;
    return new LessonSourceWatch(window, owner);
}

QString LessonSourceWatch::build(const QString &source)
{
    return LessonSourceTable::build(source);
}

LessonSourceWatch::LessonSourceWatch(LessonWindow &window, QObject *parent)
    : QObject(parent)
    , m_window(window)
{
    m_settle.setSingleShot(true);
    m_settle.setInterval(SettleMs);
    connect(&m_settle, &QTimer::timeout, this, &LessonSourceWatch::rebuild);
    connect(&m_files, &QFileSystemWatcher::fileChanged, this, &LessonSourceWatch::changed);
    connect(&m_files, &QFileSystemWatcher::directoryChanged, this, &LessonSourceWatch::changed);
    LessonSession *session = window.session();
    connect(session, &LessonSession::opened, this, [this, session](const QString &lesson) {
        session->hear([&] {
            // Opening the same table again keeps the watch going.
            if (!m_table.isEmpty() && QFileInfo(lesson).absoluteFilePath() != m_table)
                stop();
        });
    });
    connect(session, &LessonSession::closed, this, [this, session] { session->hear([&] { stop(); }); });
}

void LessonSourceWatch::watch(const QString &source, const QString &table)
{
    // rewatch() only adds paths, so those of an earlier source must be removed first.
    stop();
    m_source = QFileInfo(source).absoluteFilePath();
    m_table = QFileInfo(table).absoluteFilePath();
    m_unit = UnitFileName::of(m_source);
    m_built = stamp();
    rewatch();
}

void LessonSourceWatch::stop()
{
    m_settle.stop();
    if (!m_files.files().isEmpty())
        m_files.removePaths(m_files.files());
    if (!m_files.directories().isEmpty())
        m_files.removePaths(m_files.directories());
    // The message is cleared only while it is still this finding; a later text from elsewhere
    // stays.
    if (!m_finding.isEmpty() && m_window.notesStatus()->message() == m_finding)
        m_window.notesStatus()->clearMessage();
    m_finding.clear();
    m_source.clear();
    m_unit.clear();
    m_table.clear();
}

// Editors save by writing a new file and renaming it over the old: the
// folder is watched too, and the files are watched again after each change.
void LessonSourceWatch::rewatch()
{
    QStringList paths{QFileInfo(m_source).absolutePath()};
    for (const QString &file : {m_source, m_unit})
        if (QFileInfo::exists(file))
            paths << file;
    for (const QString &path : paths)
        if (!m_files.files().contains(path) && !m_files.directories().contains(path))
            m_files.addPath(path);
}

void LessonSourceWatch::changed()
{
    if (m_source.isEmpty())
        return;
    // Changes at 0, 150 and 300 ms lead to one rebuild, at about 500 ms.
    m_settle.start();
}

QString LessonSourceWatch::stamp() const
{
    QString out;
    for (const QString &file : {m_source, m_unit}) {
        const QFileInfo info(file);
        out += QStringLiteral("%1:%2:%3;")
                   .arg(info.exists())
                   .arg(info.size())
                   .arg(info.lastModified().toMSecsSinceEpoch());
    }
    return out;
}

void LessonSourceWatch::rebuild()
{
    if (m_source.isEmpty())
        return;
    // Watching again before taking the stamp lets a write that follows the stamp raise a new
    // event.
    rewatch();
    const QString now = stamp();
    // After a failed build, any event in the folder tries again, even with an equal stamp.
    if (now == m_built && m_finding.isEmpty())
        return;
    // Recorded before building, so a write during the build still differs at the next timeout.
    m_built = now;
    try {
        LessonSourceTable::build(m_source);
        if (!m_finding.isEmpty() && m_window.notesStatus()->message() == m_finding)
            m_window.notesStatus()->clearMessage();
        m_finding.clear();
    } catch (const std::exception &e) {
        // What is shown stays: the table built last is left as it was.
        const auto *error = dynamic_cast<const Exception *>(&e);
        m_finding = error ? error->message() : QString::fromUtf8(e.what());
        m_window.showStatus(m_finding);
    }
}
