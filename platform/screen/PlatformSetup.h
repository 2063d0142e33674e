#pragma once

#include <QByteArray>
#include <QString>

// Settings that must be made before the application object exists, and what
// the platform chosen then cannot give.
namespace PlatformSetup {

// The program places its windows, keeps its panels on top and draws its zoom
// rectangles through X11: on a Wayland session it runs through Xwayland, and
// only where there is no X server at all (no Xwayland) on Wayland itself. The
// platform list for Qt, given the user's QT_QPA_PLATFORM and WAYLAND_DISPLAY:
// on a Wayland session where the user chose none, "xcb;wayland" (Qt takes the
// first that starts); otherwise the user's choice, empty for Qt's own.
QByteArray platformFor(const QByteArray &chosen, const QByteArray &waylandDisplay);

// Sets QT_QPA_PLATFORM to platformFor() the environment, when there is one.
void beforeApplication();

// Right after the application object is made: on X11, asks the server for
// what the first window will need of it, so that the answers are in by then.
void afterApplication();

// What the program cannot do on the Qt platform named platformName, said in
// Italian for the user; empty where it can do everything (X11, and the
// offscreen platform of the tests).
QString limitsOf(const QString &platformName);

} // namespace PlatformSetup
