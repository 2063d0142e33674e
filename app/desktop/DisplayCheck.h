#pragma once

#include <QString>

// Whether the program can have a display, asked before the application object
// exists: without one Qt ends the process with an abort (status 134) and a
// few lines about platform plugins, which tell a user little. The program
// says instead, in Italian, that there is no display, and ends with
// CommandLine::FailureExitCode.
class DisplayCheck
{
public:
    // Why no display can be had in these surroundings, or empty. platforms:
    // QT_QPA_PLATFORM as set (a ';'-separated list Qt tries in turn; empty
    // for Qt's choice, the X server here); display, waylandDisplay: DISPLAY
    // and WAYLAND_DISPLAY.
    static QString problem(const QString &platforms, const QString &display, const QString &waylandDisplay);
    // The same for this process's environment.
    static QString problem();

    // Until the application object is made: a display that is named but
    // cannot be reached (an X server that has gone) ends the start with the
    // message above instead of Qt's abort.
    static void guardApplicationStart();
    static void applicationStarted();

    static QString noDisplayText(const QString &detail);
};
