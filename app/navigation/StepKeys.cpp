/*
 * Gives four navigator buttons a keyboard action and keeps both in the same enabled state. The
 * constructor creates the actions, extends the hints and filters the buttons' events; from then on
 * an enabled change on a button reaches eventFilter(), which has follow() copy the state to its
 * action.
 */
#include "StepKeys.h"

#include "ApplicationKeys.h"

#include <QAction>
#include <QEvent>
#include <QToolButton>

StepKeys::StepKeys(QWidget *window, TDBNavigator *navigator)
    : QObject(window)
    , m_navigator(navigator)
{
    struct Key
    {
        TNavigateBtn button;
        const char *name;   // the command in the table of keys
        const char *spoken; // the key as the hint names it
    };
    static const Key keys[] = {
        {nbFirst, "FirstStepAction", "Alt+Inizio"},
        {nbPrior, "PriorStepAction", "Alt+Sinistra"},
        {nbNext, "NextStepAction", "Alt+Destra"},
        {nbLast, "LastStepAction", "Alt+Fine"},
    };
    for (const Key &k : keys) {
        const TNavigateBtn which = k.button;
        QAction *a = ApplicationKeys::add(window, QString::fromLatin1(k.name), m_navigator,
                                          [this, which] { m_navigator->BtnClick(which); });
        m_actions[which] = a;
        QToolButton *b = m_navigator->button(which);
        b->setToolTip(QStringLiteral("%1 (%2)").arg(b->toolTip(), QString::fromLatin1(k.spoken)));
        b->installEventFilter(this);
        // Copies the state the button has now, since the filter hears only later changes.
        follow(which);
    }
}

void StepKeys::follow(TNavigateBtn which)
{
    m_actions[which]->setEnabled(m_navigator->button(which)->isEnabled());
}

bool StepKeys::eventFilter(QObject *watched, QEvent *event)
{
    // Qt sends this event after the state has changed, so follow() reads the new one. The loop
    // relies on the four buttons being numbered 0 to 3, as m_actions is.
    if (event->type() == QEvent::EnabledChange)
        for (int i = 0; i < 4; ++i)
            if (watched == m_navigator->button(TNavigateBtn(i)))
                follow(TNavigateBtn(i));
    return QObject::eventFilter(watched, event);
}
