#pragma once

#include "NotesStore.h"

#include <QHash>
#include <QMap>
#include <QObject>
#include <QTimer>

class QWidget;
class TMemo;
class TStatusBar;
class TTable;

// Keeps the notes editor's text with the lesson it was typed for.
//
// Every change the user makes is taken at once as the text of the lesson
// shown (show()), so nothing written later can be anything but that text:
// emptying or refilling the editor for another lesson never reaches a file.
// The text is written to the store about a second after typing stops (each
// change restarts a single-shot timer), when the lesson table opens or closes
// (another lesson is being opened or closed, or the program ends) and on
// flush().
//
// A text that cannot be written stays in memory with its lesson: showing
// that lesson again shows it, and it is tried again every few seconds and at
// every pause, until it is in its file. The first failure is said once, in
// the default error report after the command under way has finished (never
// while a lesson is being opened); the later tries are quiet, and the status
// bar says when the notes are saved again.
//
// The editor's Modified flag keeps meaning "not saved to a file of the
// user's choosing", per lesson: each lesson's notes come back with the flag
// they had when it was left (clear when first shown in a run).
//
// Leaving the program: readyToLeave() (the exit command) and keepForEnd() (a
// termination signal) try the files once more and put what is still unsaved
// in a copy where it can go, the runtime folder ($XDG_RUNTIME_DIR) or else the
// home folder.
class LessonNotes : public QObject
{
    Q_OBJECT
public:
    LessonNotes(TMemo *memo, TTable *table, TStatusBar *status, const NotesStore &store, QObject *parent = nullptr);

    // Shows the notes of `lesson` (a table's path; empty for no lesson), the
    // text not yet written when there is one, and types into them from now
    // on. The status bar then describes the notes shown.
    void show(const QString &lesson);
    // Writes now every text not yet in its file. Never throws: what cannot be
    // written stays, as above.
    void flush();
    // The notes shown were saved to a file of the user's choosing.
    void savedToFile();

    // For the exit command: true when every text is in its file. Otherwise
    // writes the copies and asks (a modal box over `parent`) whether to leave
    // without the notes, naming the copies; true when the user says so.
    bool readyToLeave(QWidget *parent);
    // For an end that cannot wait for the user (a termination signal): tries
    // the files once more, writes what is still unsaved to a copy, and says on
    // standard error where each text went. Never throws, never asks.
    void keepForEnd();

    // Whether every text typed is in its file.
    bool allKept() const { return m_unsaved.isEmpty(); }
    QString lesson() const { return m_lesson; }
    const NotesStore &store() const { return m_store; }

    // Where the copies go, the first folder that takes one: the runtime
    // folder, then the home folder.
    static QStringList fallbackFolders();

    // The pause in typing after which the notes are kept.
    static constexpr int kQuietMs = 1000;
    // How often unsaved notes are tried again.
    static constexpr int kRetryMs = 3000;

private:
    struct Unsaved
    {
        QString lesson;
        QString text;
        QString problem; // why the last try failed
    };
    struct Copy
    {
        QString text;
        QString file;
    };

    void textChanged();
    // Writes what is unsaved; true when nothing is left. Remembers the last
    // failure's text, also with its notes.
    bool writeUnsaved();
    void reportProblem();
    // The copy of each unsaved text, written where it can go ("" for a text
    // no folder took), by lesson key.
    QMap<QString, QString> writeCopies();
    static QString writeCopy(const QString &lesson, const QString &text);

    TMemo *m_memo;
    TStatusBar *m_status;
    NotesStore m_store;
    QTimer m_timer;
    QTimer m_retry;
    QString m_lesson;
    QString m_key; // m_lesson's, as NotesStore::keyFor gives it
    QMap<QString, Unsaved> m_unsaved;  // by NotesStore::keyFor
    QHash<QString, bool> m_modified;   // by NotesStore::keyFor
    QHash<QString, Copy> m_copies;     // by NotesStore::keyFor
    QString m_problem;
    bool m_failing = false;
    bool m_reportQueued = false;
    bool m_showing = false;
    bool m_described = false;
    bool m_ended = false;
    bool m_asking = false;
};
