/*
 * Registers a factory with Qt that gives each TImage, derived classes included, an interface with
 * the graphic role.
 */
#include "AccessibleImage.h"

#include "TImage.h"

namespace {
QAccessibleInterface *imageFactory(const QString &, QObject *object)
{
    if (auto *image = qobject_cast<TImage *>(object))
        return new AccessibleImage(image);
    return nullptr;
}
} // namespace

AccessibleImage::AccessibleImage(TImage *image)
    : QAccessibleWidget(image, QAccessible::Graphic)
{
}

void AccessibleImage::install()
{
    // The static initialiser runs once, so repeated calls install one factory.
    static const bool installed = [] {
        QAccessible::installFactory(imageFactory);
        return true;
    }();
    Q_UNUSED(installed);
}
