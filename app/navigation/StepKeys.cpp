#include "StepKeys.h"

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
        QKeyCombination keys;
        const char *name;   // the action's object name
        const char *spoken; // the key as the hint names it
    };
    static const Key keys[] = {
        {nbFirst, Qt::ALT | Qt::Key_Home, "FirstStepAction", "Alt+Inizio"},
        {nbPrior, Qt::ALT | Qt::Key_Left, "PriorStepAction", "Alt+Sinistra"},
        {nbNext, Qt::ALT | Qt::Key_Right, "NextStepAction", "Alt+Destra"},
        {nbLast, Qt::ALT | Qt::Key_End, "LastStepAction", "Alt+Fine"},
    };
    for (const Key &k : keys) {
        auto *a = new QAction(window);
        a->setObjectName(QString::fromLatin1(k.name));
        a->setShortcut(QKeySequence(k.keys));
        a->setShortcutContext(Qt::ApplicationShortcut);
        const TNavigateBtn which = k.button;
        connect(a, &QAction::triggered, m_navigator, [this, which] { m_navigator->BtnClick(which); });
        window->addAction(a);
        m_actions[which] = a;
        QToolButton *b = m_navigator->button(which);
        b->setToolTip(QStringLiteral("%1 (%2)").arg(b->toolTip(), QString::fromLatin1(k.spoken)));
        b->installEventFilter(this);
        follow(which);
    }
}

void StepKeys::follow(TNavigateBtn which)
{
    m_actions[which]->setEnabled(m_navigator->button(which)->isEnabled());
}

bool StepKeys::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::EnabledChange)
        for (int i = 0; i < 4; ++i)
            if (watched == m_navigator->button(TNavigateBtn(i)))
                follow(TNavigateBtn(i));
    return QObject::eventFilter(watched, event);
}
