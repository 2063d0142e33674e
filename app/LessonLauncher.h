#pragma once

#include <QObject>
#include <QString>

class LessonDrop;
class RunningInstance;

// The program's start with a lesson and its lessons from outside: the lesson
// of the command line (opened after the main window's first showing, or handed
// to the program already running for this user and display), the lessons a
// later start hands over (the strip then comes to the front) and the lesson
// tables dropped on the main window or a panel.
class LessonLauncher : public QObject
{
    Q_OBJECT
public:
    // lessonPath: the command line's lesson, empty for none. socketPath: see
    // RunningInstance; empty disables the hand-over.
    LessonLauncher(const QString &lessonPath, const QString &socketPath, QObject *parent = nullptr);
    ~LessonLauncher() override;

    // Before the windows exist. Hands the lesson to a running program, or
    // checks that it is a lesson, and starts listening for later starts.
    // Returns false when this start ends here, with exitCode(): 0 after a
    // hand-over, non-zero after printing why the lesson cannot be opened.
    bool startHere();
    int exitCode() const { return m_exitCode; }

    // Once the windows exist and the main window has shown (the splash and the
    // first arrangement are over): opens the command line's lesson and
    // whatever was handed over meanwhile, or else the lesson open at the last
    // exit, and takes dropped lesson tables.
    void mainWindowShown();

private:
    void received(const QString &path);
    void openLesson(const QString &path);

    QString m_lessonPath;
    RunningInstance *m_instance = nullptr;
    LessonDrop *m_drop = nullptr;
    bool m_shown = false;
    int m_exitCode = 0;
};
