#include "AccessiblePanel.h"

#include "TPanel.h"

namespace {
// Asked for each class of the object, the most derived first: a class derived
// from TPanel with an interface of its own is given that one.
QAccessibleInterface *panelFactory(const QString &key, QObject *object)
{
    if (key != QLatin1String("TPanel"))
        return nullptr;
    if (auto *panel = qobject_cast<TPanel *>(object))
        return new AccessiblePanel(panel);
    return nullptr;
}
} // namespace

AccessiblePanel::AccessiblePanel(TPanel *panel)
    : QAccessibleWidget(panel, QAccessible::Pane)
{
}

void AccessiblePanel::install()
{
    static const bool installed = [] {
        QAccessible::installFactory(panelFactory);
        return true;
    }();
    Q_UNUSED(installed);
}

QString AccessiblePanel::text(QAccessible::Text t) const
{
    const QString own = QAccessibleWidget::text(t);
    if (t == QAccessible::Name && own.isEmpty())
        return static_cast<TPanel *>(widget())->Caption();
    return own;
}
