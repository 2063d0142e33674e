#pragma once

#include <QObject>
#include <QString>

#include <exception>
#include <functional>

class LessonResume;

// The lesson shown in the main window, as the features hear of it. The
// window owns it; the opening, the reading again and the closing of a lesson
// announce themselves here, and the notes, the step memory, the whole-lesson
// search and the screen readers' announcer listen, so that none of them
// needs to know who opened the lesson or how.
//
// An error met by a listener belongs to the one who announced (the opening
// of a lesson whose remembered step cannot be shown fails with that error).
// An exception must not leave a slot, so a listener runs its work through
// hear(), which keeps the first error; the announce...() call that emitted
// the signal throws it once the signal has been delivered.
class LessonSession : public QObject
{
    Q_OBJECT
public:
    explicit LessonSession(QObject *parent = nullptr);

    void announceOpened(const QString &lesson);
    void announceListed(const QString &lesson);
    void announceReadAgain();
    void announceStepShown();
    void announceClosed();

    // For a listener: runs work, keeping an error it throws for the
    // announcer.
    void hear(const std::function<void()> &work);

    // The step memory of the session, once the window has made it (null
    // before): the launcher reopens the last lesson through it.
    LessonResume *resume() const { return m_resume; }
    void setResume(LessonResume *resume) { m_resume = resume; }

signals:
    // The lesson's table has been opened (lesson: its absolute path); its
    // Unit file is not listed yet.
    void opened(const QString &lesson);
    // The lesson's Unit file is listed, or has failed to be: the lesson may go
    // to its remembered step.
    void listed(const QString &lesson);
    // The lesson shown has been read again from its files; its Unit file is
    // about to be listed again.
    void readAgain();
    // A step has been shown: its counter, code and description.
    void stepShown();
    // The lesson has been closed by "Chiudi lezione".
    void closed();

private:
    // Throws the error a listener kept during the emission just ended.
    void throwHeard();

    LessonResume *m_resume = nullptr;
    std::exception_ptr m_heard;
};
