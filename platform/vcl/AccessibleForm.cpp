/*
 * Registers a factory with Qt that gives top-level TForms their own accessible interface, whose
 * role follows the form's current border style.
 */
#include "AccessibleForm.h"

#include "TForm.h"

namespace {
QAccessibleInterface *formFactory(const QString &, QObject *object)
{
    // Null for other objects lets Qt go on to its other factories.
    if (auto *form = qobject_cast<TForm *>(object); form && form->isWindow())
        return new AccessibleForm(form);
    return nullptr;
}
} // namespace

AccessibleForm::AccessibleForm(TForm *form)
    : QAccessibleWidget(form, QAccessible::Window)
{
}

void AccessibleForm::install()
{
    // The static initialiser runs once, so later calls add no second factory.
    static const bool installed = [] {
        QAccessible::installFactory(formFactory);
        return true;
    }();
    Q_UNUSED(installed);
}

QAccessible::Role AccessibleForm::role() const
{
    // The border can change after the interface is made.
    return static_cast<TForm *>(widget())->BorderStyle() == bsDialog ? QAccessible::Dialog : QAccessible::Window;
}
