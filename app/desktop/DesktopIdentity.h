#pragma once

#include <QIcon>
#include <QString>

// How the program presents itself to the desktop: the desktop entry its
// windows belong to (parvolino.desktop, which task bars and docks match), the
// icon every window carries, and the version the build was made as (the same
// as the package's). Applied once, right after the application object exists.
class DesktopIdentity
{
public:
    static void apply();

    static QString version();
    static QString desktopFileName();
    // The program's icon, the copy built into the executable, in the sizes a
    // window carries (16 to 64 pixels).
    static QIcon icon();
};
