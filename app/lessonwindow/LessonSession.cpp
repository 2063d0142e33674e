/*
 * Emits each lesson event and then, through throwHeard(), throws to the announcer the first error
 * that a listener kept with hear() during the emission.
 */
#include "LessonSession.h"

#include <utility>

LessonSession::LessonSession(QObject *parent)
    : QObject(parent)
{
    setObjectName(QStringLiteral("LessonSession"));
}

void LessonSession::announceOpened(const QString &lesson)
{
    emit opened(lesson);
    throwHeard();
}

void LessonSession::announceListed(const QString &lesson)
{
    emit listed(lesson);
    throwHeard();
}

void LessonSession::announceReadAgain()
{
    emit readAgain();
    throwHeard();
}

void LessonSession::announceStepShown()
{
    emit stepShown();
    throwHeard();
}

void LessonSession::announceClosed()
{
    emit closed();
    throwHeard();
}

void LessonSession::hear(const std::function<void()> &work)
{
    try {
        work();
    } catch (...) {
        if (!m_heard)
            m_heard = std::current_exception();
    }
}

void LessonSession::throwHeard()
{
    // The kept error is cleared before it is thrown, so the next announcement does not throw it
    // again.
    if (std::exception_ptr error = std::exchange(m_heard, nullptr))
        std::rethrow_exception(error);
}
