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
    // The program's icon: the installed theme's, or the copy built into the
    // executable when the theme has none (running from the build tree).
    static QIcon icon();
};
