/*
 * Sets the application-wide version, desktop file name and window icon from three getters that can
 * also be called alone.
 */
#include "DesktopIdentity.h"

#include "ParvolinoVersion.h"

#include <QApplication>

void DesktopIdentity::apply()
{
    QApplication::setApplicationVersion(version());
    QGuiApplication::setDesktopFileName(desktopFileName());
    QApplication::setWindowIcon(icon());
}

QString DesktopIdentity::version()
{
    return QStringLiteral(PV_VERSION);
}

QString DesktopIdentity::desktopFileName()
{
    return QStringLiteral("parvolino");
}

QIcon DesktopIdentity::icon()
{
    QIcon builtIn;
    // Each size adds its own picture, so 16 gives ":/icons/16/parvolino.png", and Qt picks the
    // nearest when drawing.
    for (const int size : {16, 24, 32, 48, 64, 128, 256})
        builtIn.addFile(QStringLiteral(":/icons/%1/parvolino.png").arg(size), QSize(size, size));
    return QIcon::fromTheme(QStringLiteral("parvolino"), builtIn);
}
