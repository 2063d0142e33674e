#include "LessonResume.h"

#include "EInOutError.h"
#include "LessonOpener.h"
#include "TApplication.h"
#include "TDBNavigator.h"
#include "TTable.h"

#include <QDateTime>
#include <QFileInfo>

#include <cstdio>

LessonResume::LessonResume(TTable *table, TDBNavigator *navigator, const ResumeStore &store, QObject *parent)
    : QObject(parent)
    , m_table(table)
    , m_navigator(navigator)
    , m_store(store)
{
    m_store.load();
    m_timer.setSingleShot(true);
    m_timer.setInterval(kQuietMs);
    connect(&m_timer, &QTimer::timeout, this, [this] { TApplication::dispatch([this] { flush(); }); });
    connect(m_table, &TTable::activeChanged, this, &LessonResume::tableActiveChanged);
    connect(m_table, &TTable::recordChanged, this, &LessonResume::recordChanged);
}

void LessonResume::shown(const QString &lesson)
{
    if (!m_table->Active())
        return;
    m_lesson = lesson;
    m_records = m_table->RecordCount();
    m_modified = QFileInfo(m_table->filePath()).lastModified().toMSecsSinceEpoch();
    m_step = qMax(m_table->RecNo(), 1);
    m_store.setLastLesson(m_lesson);
    m_changed = true;
    // An opened table stands on step 1; the navigator's move shows the
    // remembered one, its counter and its lines. Should showing it fail, the
    // move has been seen and is written after the pause.
    const int step = m_store.stepFor(m_lesson, m_records, m_modified);
    if (step > m_table->RecNo()) {
        m_table->setRecNo(step);
        if (m_navigator->OnClick)
            m_navigator->OnClick(m_navigator, nbNext);
    }
    flush();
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
    LessonOpener::openPath(lesson);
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
    if (!m_lesson.isEmpty())
        m_store.remember(m_lesson, m_step, m_records, m_modified);
    try {
        m_store.save();
        m_changed = false;
    } catch (const EInOutError &e) {
        if (!m_warned)
            std::fprintf(stderr, "parvolino: %s\n", e.what());
        m_warned = true;
    }
}
