#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>

class LessonDrop;
class LessonWindow;
class RunningInstance;

// The program's start with a lesson and its lessons from outside: the lesson
// of the command line (opened after the main window's first showing, or handed
// to the program already running for this user and display), the lessons a
// later start hands over (the strip then comes to the front) and the lesson
// tables dropped on the main window or a panel. A later start with no lesson
// only brings the strip to the front.
//
// Lessons handed over while the report of one that could not be opened is on
// the screen wait for that box to close; they are then opened in turn, and
// those that fail too are told in one report, so a flood of bad paths makes
// one box after another, never a pile of boxes inside one another.
class LessonLauncher : public QObject
{
    Q_OBJECT
public:
    // lessonPath: the command line's lesson (in RawPath form), empty for
    // none. socketPath: see RunningInstance; empty disables the hand-over.
    LessonLauncher(const QString &lessonPath, const QString &socketPath, QObject *parent = nullptr);
    ~LessonLauncher() override;

    // Before the windows exist. Hands the lesson to a running program (with
    // no lesson, asks it to come to the front), or checks that it is a
    // lesson, and starts listening for later starts.
    // Returns false when this start ends here, with exitCode(): 0 after a
    // hand-over, non-zero after printing why the lesson cannot be opened.
    bool startHere();
    int exitCode() const { return m_exitCode; }

    // Once the windows exist and the main window has shown (the splash and the
    // first arrangement are over): opens the command line's lesson and
    // whatever was handed over meanwhile, or else the lesson open at the last
    // exit, and takes dropped lesson tables.
    void mainWindowShown(LessonWindow &window);
    // The same with the program's main window.
    void mainWindowShown();

private:
    void received(const QByteArray &path);
    void frontRequested();
    void openHandedOver();
    void openLesson(const QString &path);

    QString m_lessonPath;
    // Handed over and not yet opened.
    QList<QByteArray> m_handedOver;
    // A hand-over's error report is on the screen.
    bool m_reporting = false;
    RunningInstance *m_instance = nullptr;
    LessonDrop *m_drop = nullptr;
    LessonWindow *m_window = nullptr;
    bool m_shown = false;
    int m_exitCode = 0;
};
