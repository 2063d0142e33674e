#include "LessonResume.h"

#include "EInOutError.h"
#include "LessonOpener.h"
#include "LessonWindow.h"
#include "ShadowFolder.h"
#include "TApplication.h"
#include "TDBNavigator.h"
#include "TTable.h"

#include <QDateTime>
#include <QFileInfo>

#include <cstdio>

LessonResume::LessonResume(LessonWindow &window, const ResumeStore &store, QObject *parent)
    : QObject(parent)
    , m_window(window)
    , m_table(window.lessonTable())
    , m_navigator(window.navigator())
    , m_store(store)
{
    m_store.load();
    m_timer.setSingleShot(true);
    m_timer.setInterval(kQuietMs);
    connect(&m_timer, &QTimer::timeout, this, [this] { TApplication::dispatch([this] { flush(); }); });
    connect(m_table, &TTable::activeChanged, this, &LessonResume::tableActiveChanged);
    connect(m_table, &TTable::recordChanged, this, &LessonResume::recordChanged);
    connect(m_table, &TTable::refreshed, this, &LessonResume::tableRefreshed);
    // A move whose showing fails (a step running past the listing) is
    // reported as every error is; that step is then no place to come back to:
    // should the lesson be left there, the next start opens it at step 1.
    if (std::function<void(QObject *, TNavigateBtn)> showStep = m_navigator->OnClick) {
        m_navigator->OnClick = [this, showStep](QObject *sender, TNavigateBtn button) {
            try {
                showStep(sender, button);
            } catch (...) {
                m_failedStep = m_table->RecNo();
                throw;
            }
            if (m_table->RecNo() == m_failedStep)
                m_failedStep = 0;
        };
    }
}

QString LessonResume::keyFor(const QString &lesson)
{
    return ShadowFolder::resolvedPath(lesson);
}

void LessonResume::shown(const QString &lesson)
{
    if (!m_table->Active())
        return;
    m_lesson = lesson;
    // The same lesson reached through a symbolic link is the same lesson.
    m_key = keyFor(lesson);
    m_records = m_table->RecordCount();
    m_modified = modificationTime();
    m_step = qMax(m_table->RecNo(), 1);
    m_failedStep = 0;
    // A lesson opened through a shadow folder comes back by its real path:
    // the link goes with the program.
    m_store.setLastLesson(ShadowFolder::contains(m_lesson) ? m_key : m_lesson);
    m_changed = true;
    // Steps remembered before lessons were known by their resolved path are
    // found under the path they were opened by.
    const QString known = m_store.contains(m_key) ? m_key : m_lesson;
    const int step = m_store.stepFor(known, m_records, m_modified);
    // An opened table stands on step 1; the navigator's move shows the
    // remembered one, its counter and its lines.
    if (step > m_table->RecNo()) {
        m_table->setRecNo(step);
        try {
            if (m_navigator->OnClick)
                m_navigator->OnClick(m_navigator, nbNext);
        } catch (...) {
            // The remembered step cannot be shown now (its lines run past a
            // listing that has shrunk, say): the lesson opens at its first
            // step, which is kept at once, and the fault is reported this
            // once, so no later start opens into it.
            m_table->First();
            try {
                if (m_navigator->OnClick)
                    m_navigator->OnClick(m_navigator, nbFirst);
            } catch (...) {
                // The first step's own fault shows when the learner moves.
            }
            flush();
            throw;
        }
    }
    flush();
}

qint64 LessonResume::modificationTime() const
{
    return QFileInfo(m_table->filePath()).lastModified().toMSecsSinceEpoch();
}

void LessonResume::tableRefreshed()
{
    // The lesson was read again as it is now (a rebuild while shown): the
    // step is kept with the table's new record count and time, so the next
    // opening finds the table unchanged since.
    if (m_lesson.isEmpty() || !m_table->Active())
        return;
    m_records = m_table->RecordCount();
    m_modified = modificationTime();
    m_step = qMax(m_table->RecNo(), 1);
    m_failedStep = 0;
    m_changed = true;
    m_timer.start();
}

void LessonResume::reopenLast()
{
    const QString lesson = m_store.lastLesson();
    if (lesson.isEmpty())
        return;
    try {
        LessonOpener::check(lesson);
    } catch (const std::exception &) {
        // Moved, deleted, unreadable: there is nothing to go back to.
        return;
    }
    LessonOpener::openPath(m_window, lesson);
}

void LessonResume::tableActiveChanged(bool active)
{
    // The lesson closing is written before the next one opens (or the program
    // ends); a lesson that then fails to open leaves the last one shown as
    // the lesson to reopen.
    if (active)
        return;
    flush();
    m_lesson.clear();
    m_key.clear();
    m_failedStep = 0;
}

void LessonResume::closed()
{
    m_store.setLastLesson(QString());
    m_changed = true;
    flush();
}

void LessonResume::recordChanged()
{
    if (m_lesson.isEmpty() || !m_table->Active())
        return;
    m_step = qMax(m_table->RecNo(), 1);
    m_changed = true;
    m_timer.start();
}

void LessonResume::flush()
{
    m_timer.stop();
    if (!m_changed)
        return;
    if (!m_lesson.isEmpty()) {
        m_store.remember(m_key, m_step == m_failedStep ? 1 : m_step, m_records, m_modified);
        if (m_key != m_lesson)
            m_store.forget(m_lesson);
    }
    try {
        m_store.save();
        m_changed = false;
    } catch (const EInOutError &e) {
        if (!m_warned)
            std::fprintf(stderr, "parvolino: %s\n", e.what());
        m_warned = true;
    }
}
