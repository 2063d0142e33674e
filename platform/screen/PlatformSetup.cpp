/*
 * Steers Qt's choice of platform through the environment, then starts the X11 queries early once
 * the application object exists, and words the limits left under Wayland.
 */
#include "PlatformSetup.h"

#include "X11Connection.h"

#include <QtGlobal>

QByteArray PlatformSetup::platformFor(const QByteArray &chosen, const QByteArray &waylandDisplay)
{
    // An empty variable counts as unset: nothing chosen with "wayland-0" gives "xcb;wayland",
    // while a chosen "offscreen" stays.
    return chosen.isEmpty() && !waylandDisplay.isEmpty() ? QByteArrayLiteral("xcb;wayland") : chosen;
}

void PlatformSetup::beforeApplication()
{
    const QByteArray platform = platformFor(qgetenv("QT_QPA_PLATFORM"), qgetenv("WAYLAND_DISPLAY"));
    if (!platform.isEmpty())
        qputenv("QT_QPA_PLATFORM", platform);
}

void PlatformSetup::afterApplication()
{
#ifdef PV_HAVE_XCB
    // Sends the atom requests without waiting for replies; does nothing when Qt gives no X11
    // connection.
    X11Connection::prepare();
#endif
}

// Matches by prefix, so variants such as "wayland-egl" count too.
QString PlatformSetup::limitsOf(const QString &platformName)
{
    // A Wayland client may neither place its windows nor keep them above
    // others, and cannot draw outside its own windows.
    if (platformName.startsWith(QLatin1String("wayland")))
        return QStringLiteral(
            "Parvolino funziona qui senza X11 (manca Xwayland): su questo desktop Wayland i pannelli non "
            "possono andare al loro posto né restare sopra le altre finestre, e le finestre si aprono "
            "senza il rettangolo che si allarga. Con Xwayland installato Parvolino funziona in pieno.");
    return QString();
}
