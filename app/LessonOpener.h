#pragma once

#include <QString>

// Opens a lesson in the main window: the table, its step counter and name,
// an empty notes memo and the lesson's Unit file. The open-lesson pop-up, the
// command line, a later start's hand-over and a dropped table all open a
// lesson this way.
class LessonOpener
{
public:
    // fileName: the table's path (in folder, or absolute); its Unit file is
    // the same name with the extension "Pas", found whatever the letter case.
    static void open(const QString &folder, const QString &fileName);
    // A table anywhere on the disk.
    static void openPath(const QString &path);
    // Throws EDatabaseError, naming the file and the fault, when path is not
    // a lesson table that can be read (missing, unreadable, not dBASE).
    static void check(const QString &path);
    // Brings the main window's strip to the front and activates it.
    static void bringToFront();
};
