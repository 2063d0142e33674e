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
    // The program's own pictures in the sizes window managers and task bars
    // draw, up to 64 pixels: every window sends each size to the X server as
    // it is mapped, and larger ones (the launcher's) come from the installed
    // icon theme, through the desktop entry, not from the window. The theme is
    // not searched: it holds the same pictures.
    QIcon builtIn;
    for (const int size : {16, 24, 32, 48, 64})
        builtIn.addFile(QStringLiteral(":/icons/%1/parvolino.png").arg(size), QSize(size, size));
    return builtIn;
}
