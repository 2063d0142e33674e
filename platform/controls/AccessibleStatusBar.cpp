/*
 * Presents a status bar to assistive tools as a parent with one child per panel, plus the message
 * notice while it is visible. The factory supplies the interfaces of the bar and of the notice,
 * which are real widgets. Panels have no object, so child creates their interfaces on demand and
 * registers them with QAccessible; the position of an id in m_panels is the panel's index, which
 * lookups and change events rely on.
 */
#include "AccessibleStatusBar.h"

#include "TStatusBar.h"

#include <QPointer>

namespace {
// One panel of a status bar: a label with no object of its own.
class AccessibleStatusPanel : public QAccessibleInterface
{
public:
    AccessibleStatusPanel(TStatusBar *bar, int index)
        : m_bar(bar)
        , m_index(index)
    {
    }

    // The interface can outlive its panel: the QPointer turns null when the bar is destroyed, and
    // the index falls out of range when the bar has fewer panels than before.
    bool isValid() const override { return m_bar && m_index < m_bar->panelCount(); }
    QObject *object() const override { return nullptr; }
    QWindow *window() const override
    {
        QAccessibleInterface *p = parent();
        return p ? p->window() : nullptr;
    }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }
    QAccessibleInterface *parent() const override { return QAccessible::queryAccessibleInterface(m_bar.data()); }
    QAccessibleInterface *child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }

    QString text(QAccessible::Text t) const override
    {
        if (!isValid())
            return QString();
        switch (t) {
        case QAccessible::Name: return m_bar->Panel(m_index).Text;
        case QAccessible::Description: return m_bar->Panel(m_index).Description;
        default: return QString();
        }
    }
    void setText(QAccessible::Text, const QString &) override {}
    QRect rect() const override
    {
        if (!isValid() || !m_bar->isVisible())
            return QRect();
        const QRect r = m_bar->panelRect(m_index);
        // Accessible rectangles are in screen coordinates, while panelRect is relative to the bar.
        return QRect(m_bar->mapToGlobal(r.topLeft()), r.size());
    }
    QAccessible::Role role() const override { return QAccessible::StaticText; }
    QAccessible::State state() const override
    {
        QAccessible::State s;
        s.readOnly = true;
        // A message of the bar covers every panel but the last.
        const bool covered = isValid() && !m_bar->message().isEmpty() && m_index < m_bar->panelCount() - 1;
        // With three panels and a message showing, panels 0 and 1 are reported invisible and panel
        // 2 is not.
        if (!isValid() || !m_bar->isVisible() || covered)
            s.invisible = true;
        return s;
    }

private:
    QPointer<TStatusBar> m_bar;
    int m_index;
};

QAccessibleInterface *statusBarFactory(const QString &, QObject *object)
{
    if (auto *bar = qobject_cast<TStatusBar *>(object))
        return new AccessibleStatusBar(bar);
    // The notice is recognised by identity, as the very object its parent bar returns from
    // messageNotice, so other children of the bar get no interface here.
    if (auto *bar = object ? qobject_cast<TStatusBar *>(object->parent()) : nullptr;
        bar && bar->messageNotice() == object)
        return new QAccessibleWidget(bar->messageNotice(), QAccessible::Notification);
    return nullptr;
}
} // namespace

AccessibleStatusBar::AccessibleStatusBar(TStatusBar *bar)
    : QAccessibleWidget(bar, QAccessible::StatusBar)
{
}

AccessibleStatusBar::~AccessibleStatusBar()
{
    // Registered interfaces without an object are not removed along with any widget, so they are
    // deleted here by id.
    for (QAccessible::Id id : std::as_const(m_panels))
        QAccessible::deleteAccessibleInterface(id);
}

void AccessibleStatusBar::install()
{
    static const bool installed = [] {
        QAccessible::installFactory(statusBarFactory);
        return true;
    }();
    Q_UNUSED(installed);
}

void AccessibleStatusBar::panelTextChanged(TStatusBar *bar, int index)
{
    if (!QAccessible::isActive())
        return;
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(bar);
    // Asking for the child creates its interface if nobody has yet. The event is built from that
    // interface because a panel has no object to name; an index out of range gives null and sends
    // nothing.
    if (QAccessibleInterface *panel = iface ? iface->child(index) : nullptr) {
        QAccessibleEvent event(panel, QAccessible::NameChanged);
        QAccessible::updateAccessibility(&event);
    }
}

TStatusBar *AccessibleStatusBar::bar() const
{
    return static_cast<TStatusBar *>(widget());
}

int AccessibleStatusBar::childCount() const
{
    return bar()->panelCount() + (bar()->messageNotice()->isVisible() ? 1 : 0);
}

QAccessibleInterface *AccessibleStatusBar::child(int index) const
{
    if (index < 0 || index >= childCount())
        return nullptr;
    // The range check has passed, so this index is reached only while the notice is visible: with
    // three panels it is child 3.
    if (index == bar()->panelCount())
        return QAccessible::queryAccessibleInterface(bar()->messageNotice());
    // The list is filled without gaps: a first request for panel 2 registers 0, 1 and 2. Entries
    // stay when panels go away, and serve again if the count grows back.
    while (m_panels.size() <= index)
        m_panels.append(QAccessible::registerAccessibleInterface(
            new AccessibleStatusPanel(bar(), int(m_panels.size()))));
    return QAccessible::accessibleInterface(m_panels.at(index));
}

int AccessibleStatusBar::indexOfChild(const QAccessibleInterface *child) const
{
    // Panels return a null object, so only the notice can match here; they are found below by
    // comparing interface pointers.
    if (child && child->object() && child->object() == bar()->messageNotice())
        return bar()->messageNotice()->isVisible() ? bar()->panelCount() : -1;
    for (int i = 0; i < m_panels.size(); ++i)
        if (QAccessible::accessibleInterface(m_panels.at(i)) == child)
            return i;
    return -1;
}
