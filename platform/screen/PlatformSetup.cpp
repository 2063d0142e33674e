/*
 * Selects Qt's platform plugin through the environment, which the application object reads during
 * construction.
 */
#include "PlatformSetup.h"

#include <QByteArray>
#include <QtGlobal>

void PlatformSetup::beforeApplication()
{
    if (qEnvironmentVariableIsSet("WAYLAND_DISPLAY") && !qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", QByteArrayLiteral("xcb"));
}
