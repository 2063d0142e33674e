#pragma once

#include <QString>

class LessonWindow;
class TTable;

// Opens a lesson in the main window: the table, its step counter and name,
// an empty notes memo and the lesson's Unit file. The open-lesson pop-up, the
// command line, a later start's hand-over and a dropped table all open a
// lesson this way.
class LessonOpener
{
public:
    // fileName: the table's path (in folder, or absolute); its Unit file is
    // the same name with the extension "Pas", found whatever the letter case.
    static void open(LessonWindow &window, const QString &folder, const QString &fileName);
    // A table anywhere on the disk, or a lesson source ("NAME.lesson"),
    // built into the user's cache folder, shown and watched for changes. The
    // path is in RawPath form: one that is not UTF-8 is opened through its
    // ShadowFolder.
    static void openPath(LessonWindow &window, const QString &path);
    // The same in the program's main window.
    static void open(const QString &folder, const QString &fileName);
    static void openPath(const QString &path);
    // Throws EDatabaseError, naming the file and the fault, when path is not
    // a lesson table that can be read (missing, not a file, too large,
    // unreadable, not dBASE, without steps or without the fields the steps
    // are walked by); for a source, ELessonSourceError (or EInOutError) when
    // it cannot be built.
    static void check(const QString &path);
    // Makes table refuse, when it reads, a table that is not a lesson.
    static void requireLesson(TTable *table);
    // Brings the window's strip to the front and activates it.
    static void bringToFront(LessonWindow &window);
    static void bringToFront();

private:
    // openPath() and check() of a path Qt can open.
    static void openTable(LessonWindow &window, const QString &path);
    static void checkTable(const QString &path);
};
