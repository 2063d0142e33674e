#pragma once

#include "ResumeStore.h"

#include <QList>
#include <QString>
#include <QStringList>

// The lessons the open-lesson pop-up offers beside the program's folder: the
// lessons shown recently (from the step memory, with the step each was left
// at), the lessons in the user's own lessons folder and those in the system's
// lessons folders, where a package or an administrator puts lessons for every
// user. Widget-free: the pop-up's section draws what this finds.
//
// A lessons folder lists its lesson tables: regular files whose extension is
// "dbf" in any letter case (a table copied from a DOS disk is LEZ1.DBF),
// sorted by name without regard to letter case. Sub-folders are not entered.
// A folder that is missing or cannot be read lists nothing.
class LessonCatalog
{
public:
    struct Entry
    {
        QString path;    // the table's full path
        QString title;   // its name without the extension
        QString detail;  // "7 di 12" for a recent lesson, else empty
        bool present = true; // false for a recent lesson that is gone
    };

    // $XDG_DATA_HOME/Parvolino/lezioni (by default ~/.local/share/...).
    static QString userFolder();
    // parvolino/lezioni in each folder of $XDG_DATA_DIRS (by default
    // /usr/local/share and /usr/share), in that order, each once.
    static QStringList systemFolders();

    // The kMostRecent most recently shown lessons of store.
    static QList<Entry> recent(const ResumeStore &store);
    // The lesson tables of one folder.
    static QList<Entry> folder(const QString &path);

    static constexpr int kMostRecent = 8;
};
