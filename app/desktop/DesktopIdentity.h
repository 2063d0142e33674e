#pragma once

#include <QIcon>
#include <QString>

class QWidget;

// How the program presents itself to the desktop: the desktop entry its
// windows belong to (parvolino.desktop, which task bars and docks match), the
// icon every window carries, and the version the build was made as (the same
// as the package's). Applied once, right after the application object exists;
// the icon follows once the first window is on screen.
class DesktopIdentity
{
public:
    static void apply();
    // Gives every window the program's icon as soon as `first` (the splash)
    // has been mapped and exposed, or hidden or destroyed before that: the
    // pictures cost a millisecond to decode and send, which the first showing
    // need not wait for. Windows that exist by then take the icon at once,
    // later ones as they are made.
    static void applyIconOnceShown(QWidget *first);

    static QString version();
    static QString desktopFileName();
    // The program's icon, the copy built into the executable, in the sizes a
    // window carries (16 to 64 pixels).
    static QIcon icon();
};
