#pragma once

#include <QDateTime>
#include <QFileSystemWatcher>
#include <QObject>
#include <QString>
#include <QTimer>

class LessonWindow;

// The preview of a lesson source ("NAME.lesson") opened in the viewer: the
// source is built into a table in the user's cache folder (never beside the
// source) and that table is shown; the source and its Unit file are then
// watched, and a change builds the table again, which the lesson's own watch
// reads again at the step shown. A source that no longer builds leaves what
// is shown and says its first finding (file and line) in the notes' status
// bar, until it builds again. Opening another lesson, or closing this one,
// ends the watch.
class LessonSourceWatch : public QObject
{
    Q_OBJECT
public:
    // The watch of window, made on first use.
    static LessonSourceWatch *of(LessonWindow &window);

    // Builds source and returns the table to open.
    static QString build(const QString &source);

    // Watches source, whose built table is table, from now on.
    void watch(const QString &source, const QString &table);
    QString source() const { return m_source; }
    // The last finding said of the source, empty when it builds.
    QString finding() const { return m_finding; }

    // Time from the last change seen to the new build, so that an editor's
    // save in several steps is built once.
    static constexpr int SettleMs = 200;

private:
    LessonSourceWatch(LessonWindow &window, QObject *parent);
    void stop();
    void rewatch();
    void changed();
    void rebuild();
    QString stamp() const;

    LessonWindow &m_window;
    QFileSystemWatcher m_files;
    QTimer m_settle;
    QString m_source;
    QString m_unit;
    QString m_table;
    QString m_built; // the source's and Unit file's sizes and times at the last build
    QString m_finding;
};
