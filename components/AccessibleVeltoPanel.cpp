/*
 * Presents the buttons that a TVeltoPanel paints on itself to screen readers as push buttons,
 * listed after the panel's real child controls. The panel's interface decides which buttons are
 * shown, their names and their places; each button object only looks that interface up and passes
 * the question or the press on to it. Button objects are made on first request, registered with Qt
 * by id and deleted with the panel's interface. install() has to run before a panel's interface is
 * first requested, because Qt keeps the one it has created.
 */
#include "AccessibleVeltoPanel.h"

#include "Velto_Panel.h"

#include <QPointer>
#include <QTimer>

namespace {
// One of the buttons a panel paints: a push button with no object of its own.
class AccessiblePanelButton : public QAccessibleInterface, public QAccessibleActionInterface
{
public:
    AccessiblePanelButton(TVeltoPanel *panel, AccessibleVeltoPanel::Button which)
        : m_panel(panel)
        , m_which(which)
    {
    }

    // Turns false once the panel is destroyed, as the guarded pointer then reads null.
    bool isValid() const override { return !m_panel.isNull(); }
    QObject *object() const override { return nullptr; }
    QWindow *window() const override { return owner() ? owner()->window() : nullptr; }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }
    QAccessibleInterface *parent() const override { return owner(); }
    QAccessibleInterface *child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    QString text(QAccessible::Text t) const override
    {
        return t == QAccessible::Name && owner() ? owner()->buttonName(m_which) : QString();
    }
    void setText(QAccessible::Text, const QString &) override {}
    QRect rect() const override { return owner() ? owner()->buttonRect(m_which) : QRect(); }
    QAccessible::Role role() const override { return QAccessible::PushButton; }
    // A button object outlives its button's display: when the panel loses its popup menu, for
    // example, the menu button stays registered but reports itself invisible.
    QAccessible::State state() const override
    {
        QAccessible::State s;
        if (!owner() || !owner()->buttons().contains(m_which) || !m_panel->isVisible())
            s.invisible = true;
        if (m_panel && !m_panel->isEnabled())
            s.disabled = true;
        return s;
    }
    // The cast is needed because the class has two bases: the action part lies at a different
    // address from the object, and a void pointer cannot correct that later.
    void *interface_cast(QAccessible::InterfaceType t) override
    {
        return t == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface *>(this) : nullptr;
    }

    QStringList actionNames() const override { return {pressAction()}; }
    void doAction(const QString &name) override
    {
        if (name == pressAction() && owner())
            owner()->press(m_which);
    }
    QStringList keyBindingsForAction(const QString &) const override { return {}; }

private:
    // Looked up at each call instead of stored, so no pointer to a deleted interface is kept. The
    // static cast holds only while the panel's interface comes from veltoPanelFactory.
    AccessibleVeltoPanel *owner() const
    {
        return m_panel ? static_cast<AccessibleVeltoPanel *>(QAccessible::queryAccessibleInterface(m_panel.data()))
                       : nullptr;
    }

    QPointer<TVeltoPanel> m_panel;
    AccessibleVeltoPanel::Button m_which;
};

// Returning null for other classes lets Qt go on to its remaining factories.
QAccessibleInterface *veltoPanelFactory(const QString &key, QObject *object)
{
    if (key == QLatin1String("TVeltoPanel"))
        if (auto *panel = qobject_cast<TVeltoPanel *>(object))
            return new AccessibleVeltoPanel(panel);
    return nullptr;
}
} // namespace

AccessibleVeltoPanel::AccessibleVeltoPanel(TVeltoPanel *panel)
    : AccessiblePanel(panel)
{
}

// The buttons have no QObject whose destruction would make Qt drop them, so they are deleted here
// by id.
AccessibleVeltoPanel::~AccessibleVeltoPanel()
{
    for (QAccessible::Id id : std::as_const(m_buttons))
        QAccessible::deleteAccessibleInterface(id);
}

void AccessibleVeltoPanel::install()
{
    // The static's initializer runs once, so repeated calls do not register the factory again.
    static const bool installed = [] {
        QAccessible::installFactory(veltoPanelFactory);
        return true;
    }();
    Q_UNUSED(installed);
}

TVeltoPanel *AccessibleVeltoPanel::panel() const
{
    return static_cast<TVeltoPanel *>(widget());
}

// The order here fixes the child indexes. The menu button needs both its flag and a popup menu.
QList<AccessibleVeltoPanel::Button> AccessibleVeltoPanel::buttons() const
{
    QList<Button> shown;
    if (panel()->WhatShow().testFlag(TVeltoPanel::JumpButton))
        shown << JumpButton;
    if (panel()->WhatShow().testFlag(TVeltoPanel::MenuButton) && panel()->PopupMenu())
        shown << MenuButton;
    return shown;
}

QString AccessibleVeltoPanel::buttonName(Button which) const
{
    if (which == MenuButton)
        return QStringLiteral("Menu del pannello");
    return panel()->isJumped() ? QStringLiteral("Riporta il pannello") : QStringLiteral("Stacca il pannello");
}

// R and B lie just past the button, while QRect takes inclusive corners, hence the - 1: L = 10 and
// R = 26 give a width of 16. A hidden panel yields an empty rectangle.
QRect AccessibleVeltoPanel::buttonRect(Button which) const
{
    if (!panel()->isVisible())
        return QRect();
    int L = 0, T = 0, R = 0, B = 0;
    if (which == MenuButton)
        panel()->GetMenuButtonRect(L, T, R, B);
    else
        panel()->GetJumpButtonRect(L, T, R, B);
    return QRect(panel()->mapToGlobal(QPoint(L, T)), panel()->mapToGlobal(QPoint(R - 1, B - 1)));
}

void AccessibleVeltoPanel::press(Button which)
{
    // After the screen reader's call has returned: the jump moves the panel
    // into another window, and the menu runs until it closes.
    QPointer<TVeltoPanel> target = panel();
    // With the panel as context, the call is dropped if the panel is destroyed first.
    QTimer::singleShot(0, target, [target, which] {
        if (target)
            target->pressButton(which == MenuButton ? TVeltoPanel::MenuButton : TVeltoPanel::JumpButton);
    });
}

// The enum value is the index into m_buttons, so the loop also registers any lower values: asking
// first for value 1 creates 0 and 1. This needs values that count up from 0 without gaps.
QAccessibleInterface *AccessibleVeltoPanel::buttonInterface(Button which) const
{
    while (m_buttons.size() <= int(which))
        m_buttons.append(QAccessible::registerAccessibleInterface(
            new AccessiblePanelButton(panel(), Button(m_buttons.size()))));
    return QAccessible::accessibleInterface(m_buttons.at(int(which)));
}

int AccessibleVeltoPanel::childCount() const
{
    return AccessiblePanel::childCount() + int(buttons().size());
}

// With 3 controls and only the menu button shown, index 3 is the menu button and index 4 gives
// null.
QAccessibleInterface *AccessibleVeltoPanel::child(int index) const
{
    const int controls = AccessiblePanel::childCount();
    if (index < controls)
        return AccessiblePanel::child(index);
    const QList<Button> shown = buttons();
    return index - controls < shown.size() ? buttonInterface(shown.at(index - controls)) : nullptr;
}

// Must mirror child(). Buttons not yet registered are passed over without creating them, since no
// caller can hold their interface.
int AccessibleVeltoPanel::indexOfChild(const QAccessibleInterface *child) const
{
    const QList<Button> shown = buttons();
    for (int i = 0; i < shown.size(); ++i)
        if (int(shown[i]) < m_buttons.size() && QAccessible::accessibleInterface(m_buttons.at(int(shown[i]))) == child)
            return AccessiblePanel::childCount() + i;
    return AccessiblePanel::indexOfChild(child);
}
