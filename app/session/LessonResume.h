#pragma once

#include "ResumeStore.h"

#include <QObject>
#include <QTimer>

class LessonWindow;
class TDBNavigator;
class TTable;

// Opens each lesson at the step it was left at, and the lesson open at the
// last exit when the program starts again.
//
// shown() is told of every lesson opened, once its Unit file is loaded: the
// lesson goes to its remembered step exactly as a navigator move goes there
// (the table moves, then the navigator's OnClick), unless its table has
// changed since, and it becomes the lesson to reopen at the next start. The
// step shown is written to the store about a second after the moves stop
// (each move restarts a single-shot timer), when the lesson is opened and when
// its table closes: another lesson is being opened, or the program ends (every
// way out runs the exit command, which closes the table). A lesson read again
// while shown (the live preview) is kept with its table as it is now. A step
// whose showing raised an error is kept as step 1, so that no start opens into
// that error.
//
// The memory is a convenience: a store that cannot be read means no memory,
// and one that cannot be written is said once on standard error and tried
// again at the next change, never in a message box.
class LessonResume : public QObject
{
    Q_OBJECT
public:
    // Follows the window's lesson table and navigator, and reopens lessons
    // in it.
    LessonResume(LessonWindow &window, const ResumeStore &store, QObject *parent = nullptr);

    // The table now shows `lesson` (its full path): goes to its step. When
    // that step cannot be shown without an error, shows step 1 instead,
    // keeps it, and throws the error met.
    void shown(const QString &lesson);
    // Opens the lesson open at the last exit, at its step. A lesson that no
    // longer exists or cannot be read is skipped without a word.
    void reopenLast();
    // Writes the step shown now if it changed since it was last written.
    void flush();
    // The lesson was closed, its table with it: no lesson is to be opened
    // at the next start.
    void closed();

    const ResumeStore &store() const { return m_store; }

    // What a lesson is remembered by: its path with every symbolic link
    // resolved, or its absolute path when it cannot be resolved
    // (ShadowFolder::resolvedPath, in RawPath form).
    static QString keyFor(const QString &lesson);

    // The pause in the moves after which the step is written.
    static constexpr int kQuietMs = 1000;

private:
    void tableActiveChanged(bool active);
    void recordChanged();
    void tableRefreshed();
    qint64 modificationTime() const;

    LessonWindow &m_window;
    TTable *m_table;
    TDBNavigator *m_navigator;
    ResumeStore m_store;
    QTimer m_timer;
    QString m_lesson; // empty while no lesson is shown
    QString m_key;    // m_lesson resolved (keyFor)
    int m_records = 0;
    qint64 m_modified = 0;
    int m_step = 1;
    int m_failedStep = 0; // the step whose showing failed, 0 for none
    bool m_changed = false;
    bool m_warned = false;
};
