#pragma once

#include <QString>

// Where a lesson whose path is not UTF-8 (see RawPath) is opened from: a
// folder of the program's own made for the lesson's folder, in which each
// entry of that folder stands as a symbolic link named in UTF-8 (its own name
// when that is UTF-8, else its name read as Windows-1252, RawPath::readable)
// that leads to the entry by its real bytes. The table engine, the Unit
// file's lookup whatever the letter case, the listing of the lesson's folder
// and the watching of its files (inotify follows links) then all work on
// names Qt can hold, and reach the real files.
//
// A name read that way may equal, in some letter case, the name of an entry
// that is UTF-8 (a real "LEZIONEè.dbf" beside "LEZIONE\xe8.dbf"). When its
// base name (up to the last dot) equals such an entry's base name, every
// entry of that base name that is not UTF-8 gets "~1" (or the first number
// that is free) after its base name, so no entry hides another and a table,
// its memo file and its Unit file still go together.
//
// The shadow folders stand in <runtime>/parvolino-nomi-<pid>/<digest of the
// folder>/<folder's name>/, beside a link <digest>-cartella to the real folder
// (which a watcher can watch: inotify follows it), <runtime> being $XDG_RUNTIME_DIR when it is the
// user's own with mode 0700, else /tmp/parvolino-<uid>, made 0700. Each of
// these folders is made with mode 0700 and checked before use (lstat: a real
// folder, the user's, that nobody else may enter): one another user could
// have made, or a link, is never followed, and opening the lesson fails with
// the reason. Each opening brings the shadow folder up to date with the real
// folder. The program's shadow folders go when it ends, and those of programs
// no longer running when the next one starts (removeStale()).
class ShadowFolder
{
public:
    // The path to open for `path` (in RawPath form): path itself when it is
    // UTF-8, else its entry in the shadow folder of its folder (whether or
    // not the file exists). Throws EInOutError, naming the lesson and the
    // reason, when no shadow folder can be had.
    static QString openable(const QString &path);

    // What a lesson opened at `path` is known by (its notes, its step): its
    // path with every link resolved, in RawPath form, so that two names never
    // meet; for an entry of a shadow folder whose file has gone, the path it
    // leads to; else the absolute path.
    static QString resolvedPath(const QString &path);

    // The text with the path of each shadow folder made by this program
    // replaced by its real folder's, as readable (RawPath::readable): for
    // messages that name a lesson's files.
    static QString withRealFolders(const QString &text);

    // For a path in a shadow folder, the link to that folder's real folder;
    // empty for any other path.
    static QString realFolderLink(const QString &path);
    // Brings the shadow folder of the entry at path up to date with its real
    // folder again, as opening that entry does. Throws EInOutError as
    // openable() does.
    static void refresh(const QString &path);

    // Whether path lies in this program's shadow folders.
    static bool contains(const QString &path);
    // This program's folder of shadow folders; empty when there is no safe
    // place for it.
    static QString root();

    // Removes the shadow folders of this user's programs that no longer run.
    static void removeStale();
    // Removes this program's shadow folders.
    static void removeOwn();
};
