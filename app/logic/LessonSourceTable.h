#pragma once

#include <QString>

// A lesson source (the plain text that authors write, "NAME.lesson") opened
// in the viewer: it is built afresh into a lesson table in the user's cache
// folder, beside a link to the source's Unit file (NAME.Pas next to the
// source, whatever its letter case), and that table is opened. Each source
// has a folder of its own there (named after its full path), so two sources
// of one name do not meet; building again replaces the table.
//
// build() throws ELessonSourceError with the file and line for a source that
// does not parse, and EInOutError "Impossibile aprire la lezione PATH: REASON"
// for one that is not a regular file, is larger than kLargestSource or cannot
// be read, or when the cache cannot be written.
class LessonSourceTable
{
public:
    // Parvolino/Parvolino/sorgenti in the user's cache folder
    // ($XDG_CACHE_HOME, by default ~/.cache), made for the user alone.
    static QString defaultFolder();

    static bool isSource(const QString &path);
    // The table built from source, ready to open.
    static QString build(const QString &source, const QString &folder = defaultFolder());

    static constexpr qint64 kLargestSource = 16 * 1024 * 1024;
};
