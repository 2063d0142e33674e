#include "LessonNotes.h"

#include "TApplication.h"
#include "TMemo.h"
#include "TTable.h"

LessonNotes::LessonNotes(TMemo *memo, TTable *table, const NotesStore &store, QObject *parent)
    : QObject(parent)
    , m_memo(memo)
    , m_store(store)
{
    m_timer.setSingleShot(true);
    m_timer.setInterval(kQuietMs);
    connect(&m_timer, &QTimer::timeout, this, [this] { TApplication::dispatch([this] { flush(); }); });
    connect(m_memo, &QPlainTextEdit::textChanged, this, &LessonNotes::textChanged);
    connect(table, &TTable::activeChanged, this, &LessonNotes::tableActiveChanged);
}

void LessonNotes::textChanged()
{
    if (m_showing)
        return;
    m_dirty = true;
    m_timer.start();
}

void LessonNotes::tableActiveChanged(bool active)
{
    // The notes are kept before anything else happens to the editor: a
    // lesson's when its table closes, those typed with no lesson when a table
    // opens (the opening then empties the editor). After a close what is
    // typed has no lesson. Notes that cannot be written stay where they
    // belong, to be written at the next try.
    TApplication::dispatch([this, active] {
        flush();
        if (!active)
            m_lesson.clear();
    });
}

void LessonNotes::flush()
{
    m_timer.stop();
    if (!m_dirty)
        return;
    m_store.save(m_lesson, m_memo->toPlainText());
    m_dirty = false;
}

void LessonNotes::show(const QString &lesson)
{
    flush();
    m_lesson = lesson;
    const QString notes = m_store.load(lesson);
    // The same text (no notes for a lesson the opening has just emptied the
    // editor for) is left alone, and raises no change event.
    if (notes == m_memo->toPlainText())
        return;
    m_showing = true;
    m_memo->setText(notes);
    m_showing = false;
    // The notes shown have not been saved to a file of the user's choosing;
    // the editor's change event then tells the status bar.
    m_memo->setModified(false);
    if (m_memo->OnChange)
        m_memo->OnChange(m_memo);
}
