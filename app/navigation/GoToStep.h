#pragma once

#include "StepList.h"

#include <QFrame>

class QAction;
class QLineEdit;
class QListWidget;
class TDBNavigator;
class TTable;

// The go-to-step list: a small pop-up under the step counter listing the open
// lesson's steps, "3 · caption", the current one selected, narrowed as the
// learner types a number or words of a caption. Enter or a double-click moves
// the table to the chosen step and raises the navigator's OnClick, exactly as
// a navigator button does; Esc closes it. It opens on a click on the counter
// and on Ctrl+G in any of the program's windows, and does nothing while no
// lesson is open.
class GoToStep : public QFrame
{
    Q_OBJECT
public:
    GoToStep(QWidget *window, TDBNavigator *navigator, TTable *table, QWidget *counter);

    // Opens the list under the counter; does nothing while the table is closed.
    void popup();
    // Moves to `step` (counted from 1) as the navigator moves, and closes the list.
    void goTo(int step);

    QLineEdit *filterEdit() const { return m_filter; }
    QListWidget *list() const { return m_list; }
    QAction *shortcutAction() const { return m_action; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *e) override;

private:
    void applyFilter();
    void goToSelected();

    TDBNavigator *m_navigator;
    TTable *m_table;
    QWidget *m_counter;
    QLineEdit *m_filter;
    QListWidget *m_list;
    QAction *m_action;
    StepList m_steps;
};
