/*
 * Builds settings locations from current object names, so renaming changes them.
 */
#include "PanelSettings.h"

#include <QCoreApplication>

QString PanelSettings::key()
{
    // The application object must exist; instance() is null otherwise.
    return QStringLiteral("Software\\VP") + QCoreApplication::instance()->objectName();
}

QString PanelSettings::section(const QObject *panel)
{
    return panel->objectName();
}
