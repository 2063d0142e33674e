#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <array>
#include <functional>

class QFileSystemWatcher;
class TTable;

// The live preview: while a lesson is open, its table, its memo file and its
// Unit file are watched, and when any of them changes on the disk (rebuilt by
// the lesson tool, saved by an editor) the lesson is read again.
//
// The files are watched one by one (a write in place) and through their
// folder: a file replaced by a rename, as editors and QSaveFile replace it,
// or deleted and made again, is another file, watched anew once it is
// there. A reading waits for a quiet moment after the last change, so a
// rebuild that writes three files is read once. A reading that fails (a file
// caught half written, or missing for a moment) leaves what is shown and is
// tried again a little later, a few times; only when it still fails once the
// files have stopped changing is it reported, once, through `report`, never
// in an error box. A later reading that succeeds withdraws the report
// (`report` with an empty text).
//
// A lesson opened through a ShadowFolder is watched there (the links lead the
// file watches to the real files), and through its real folder as well, whose
// changes are first brought to the shadow folder.
//
// The watching follows the table: it starts when a lesson's table opens and
// stops when it closes, so nothing of an earlier lesson stays watched.
class LessonWatcher : public QObject
{
    Q_OBJECT
public:
    // reload reads the lesson again and throws an Exception when it cannot;
    // report shows its text to the user (empty: take it away).
    LessonWatcher(TTable *table, std::function<void()> reload, std::function<void(const QString &)> report,
                  QObject *parent = nullptr);

    // The lesson's files being watched now, and their folder.
    QStringList watchedFiles() const;
    QString watchedFolder() const;

    // The quiet moment after the last change before reading.
    static constexpr int kQuietMs = 250;
    // The waits before each new try of a reading that failed: about three
    // seconds in all.
    static constexpr std::array<int, 4> kRetryMs{250, 500, 1000, 1250};

signals:
    // After each reading, whether it succeeded or failed (with its message).
    void reloaded();
    void reloadFailed(const QString &message);

private:
    void start(const QString &tablePath);
    void stop();
    void fileChanged();
    void folderChanged();
    void changed();
    void attempt();
    // Watches the lesson's files that exist now and are not watched yet.
    void watchFiles();
    // The lesson's files as they stand on the disk now, whatever their
    // letter case.
    QStringList lessonFiles() const;
    // What the lesson's files are now (which file, size, times), to tell a
    // change of them among the changes of their folder.
    QByteArray snapshot() const;

    std::function<void()> m_reload;
    std::function<void(const QString &)> m_report;
    QFileSystemWatcher *m_watcher;
    QTimer m_timer;
    QString m_table;
    QString m_folder;
    // For a lesson opened through a shadow folder, the link to its real
    // folder, watched as well; empty for any other lesson.
    QString m_realFolder;
    QByteArray m_seen;
    int m_failures = 0;
    bool m_reported = false;
};
