#pragma once

#include "TDBNavigator.h"

#include <QObject>

#include <array>

class QAction;
class QWidget;

// Keys for the navigator that work whatever has the focus, in any of the
// program's windows: Alt+Right and Alt+Left for the next and previous step,
// Alt+Home and Alt+End for the first and last. Each key presses its navigator
// button, and is enabled exactly while that button is; the buttons' hints
// name their key.
class StepKeys : public QObject
{
    Q_OBJECT
public:
    StepKeys(QWidget *window, TDBNavigator *navigator);

    QAction *action(TNavigateBtn which) const { return m_actions[which]; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void follow(TNavigateBtn which);

    TDBNavigator *m_navigator;
    std::array<QAction *, 4> m_actions{};
};
