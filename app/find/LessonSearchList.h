#pragma once

#include "LessonSearch.h"

#include <QFrame>

#include <functional>

class GoToStep;
class QAction;
class QLabel;
class QLineEdit;
class LessonSearchHits;
class QListView;
class TTable;

// The search in the whole lesson: a small pop-up with the text looked for and
// the hits in every step's caption, description and code, listed by step
// ("3 · codice: …x := 1…"), updated as the learner types. Enter or a
// double-click on a hit goes to its step exactly as the go-to-step list does
// (the navigator's move); Esc closes it. It opens from the find bar's
// "Tutta la lezione" and on Ctrl+Shift+F in any of the program's windows, and
// does nothing while no lesson is open. The lesson's texts are gathered once
// for each reading of the lesson (its opening, a reload after it changed on
// disk: lessonRead()), at the first search after it.
class LessonSearchList : public QFrame
{
    Q_OBJECT
public:
    LessonSearchList(QWidget *window, TTable *table, GoToStep *goTo, QWidget *counter);

    // Opens the pop-up with text; under anchor when given, else under the
    // step counter. Does nothing while the table is closed.
    void popup(const QString &text, QWidget *anchor = nullptr);
    // Goes to the step of the hit shown at row, and closes the pop-up.
    void choose(int row);

    QLineEdit *edit() const { return m_edit; }
    QListView *list() const { return m_list; }
    QLabel *counter() const { return m_counter; }

    // The lesson was read again: the next search gathers its texts anew, and
    // an open pop-up searches them at once.
    void lessonRead();

    // Told of the hit chosen, after the move to its step, with the text.
    std::function<void(const LessonSearch::Hit &, const QString &)> OnChosen;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *e) override;

private:
    void applySearch();
    void chooseCurrent();
    void indexLesson();

    TTable *m_table;
    GoToStep *m_goTo;
    QWidget *m_counterWidget;
    QLineEdit *m_edit;
    QLabel *m_counter;
    QListView *m_list;
    LessonSearchHits *m_hits;
    LessonSearch m_lesson;
    bool m_indexed = false;
};
