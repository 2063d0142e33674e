#pragma once

#include <QList>
#include <QString>

// What the viewer remembers of the lessons it has shown, so that each opens
// again where it was left: for each lesson (a table's full path) the step last
// shown, with the table's record count and modification time as they were
// when it was read; and the lesson open at the last exit.
//
// The memory is one small file, "riprendi.json", in the program's folder of
// the user's state folder ($XDG_STATE_HOME, by default ~/.local/state), each
// missing folder made for the user alone (0700), the file readable by the user
// alone (0600, an older file of a laxer mode made so); it is written whole or
// not at all (SafeFileWriter). At most kMostLessons lessons are kept, the most
// recently shown first, and the file never grows past kLargestFile: the oldest
// lessons give way.
//
// load() never fails: a missing file, one that is not a plain file or cannot
// be read, one larger than kLargestFile and one that is not what save() writes
// all mean no memory; a lesson entry that makes no sense is skipped. save()
// throws EInOutError "Impossibile salvare PATH: REASON" when the file cannot
// be written, and the earlier file stays as it was.
class ResumeStore
{
public:
    explicit ResumeStore(const QString &folder = defaultFolder());

    // The program's folder in the user's state folder: Parvolino/Parvolino
    // under $XDG_STATE_HOME when it is an absolute path, else under
    // ~/.local/state (under ~/.qttest/state while QStandardPaths' test mode is
    // on, as Qt places its own folders then).
    static QString defaultFolder();
    QString fileName() const;

    // Replaces what is remembered with what the file holds.
    void load();
    void save() const;

    // The step to show when `lesson` is opened with `records` records and the
    // modification time `modified` (milliseconds since the epoch): the step
    // remembered for it, or 1 when none is, when the table has changed since
    // (another record count or modification time) or when the step is not one
    // of its records.
    int stepFor(const QString &lesson, int records, qint64 modified) const;
    // Remembers `step` of `lesson` as read with `records` records and the
    // modification time `modified`; it becomes the most recently shown lesson.
    void remember(const QString &lesson, int step, int records, qint64 modified);
    // Whether a step is remembered for `lesson`; forget() drops it.
    bool contains(const QString &lesson) const;
    void forget(const QString &lesson);

    // The lesson open at the last exit; empty for none.
    QString lastLesson() const { return m_lastLesson; }
    void setLastLesson(const QString &lesson) { m_lastLesson = lesson; }

    // A remembered lesson as the open-lesson pop-up lists it.
    struct Recent
    {
        QString lesson;
        int step = 1;
        int records = 0;
    };
    // The lessons remembered, the most recently shown first.
    QList<Recent> recent() const;

    static constexpr int kMostLessons = 200;
    static constexpr qint64 kLargestFile = 256 * 1024;

private:
    struct Place
    {
        QString lesson;
        int step = 1;
        int records = 0;
        qint64 modified = 0;
    };

    QByteArray contents(qsizetype places) const;

    QString m_folder;
    QString m_lastLesson;
    QList<Place> m_places; // the most recently shown first
};
