#pragma once

#include "NotesStore.h"

#include <QObject>
#include <QTimer>

class TMemo;
class TTable;

// Keeps the notes editor's text with the lesson it was typed for. The text is
// written to the store about a second after typing stops (each change
// restarts a single-shot timer), when the lesson table opens or closes
// (another lesson is being opened, or the program ends) and on flush(). show() then puts the
// next lesson's kept notes in the editor. Until a lesson is shown, and after
// its table closes, what is typed belongs to the set for "no lesson open".
//
// Keeping the notes leaves the editor's Modified flag alone: it keeps meaning
// "not saved to a file of the user's choosing" (showing a lesson's notes
// clears it, as opening a lesson always has).
class LessonNotes : public QObject
{
    Q_OBJECT
public:
    LessonNotes(TMemo *memo, TTable *table, const NotesStore &store, QObject *parent = nullptr);

    // Keeps the current notes, then shows the notes of `lesson` (a table's
    // full path; empty for no lesson) and types into them from now on.
    void show(const QString &lesson);
    // Writes the notes now if they changed since they were last kept.
    // Throws EInOutError when they cannot be written; they stay to be kept.
    void flush();

    QString lesson() const { return m_lesson; }
    const NotesStore &store() const { return m_store; }

    // The pause in typing after which the notes are kept.
    static constexpr int kQuietMs = 1000;

private:
    void textChanged();
    void tableActiveChanged(bool active);

    TMemo *m_memo;
    NotesStore m_store;
    QTimer m_timer;
    QString m_lesson;
    bool m_dirty = false;
    bool m_showing = false;
};
