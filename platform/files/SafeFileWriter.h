#pragma once

#include <QByteArray>
#include <QString>

// Writes a whole file so that what was there before is never lost.
//
// The path may be a symbolic link: the file it leads to is written and the link
// stays. A link in a folder that everyone may write and that has the sticky bit
// (/tmp) is followed only when it belongs to this user or to the folder's
// owner, as the kernel itself does (fs.protected_symlinks): another user's link
// there is refused, so nobody can make a save replace a file of ours. A file that is read-only (no write permission for anyone, or none for
// this user) is refused, as are a folder and anything else that is not a plain
// file (a pipe, a device).
//
// Normally the bytes go to a temporary file beside the target, named
// ".NAME.parvolino-XXXXXX" and locked while the save runs; every write and the
// flush to disk are checked, and only then is it renamed over the target, which
// keeps its permissions. A failure leaves the earlier file as it was.
//
// Where the folder allows no new file or no rename but the file itself may be
// written, the earlier content is first copied into the program's data folder
// (backupFolder()), then the file is overwritten in place and flushed to disk,
// and the copy is removed. If the write fails part-way the copy stays, and the
// error says where it is.
//
// Every save first removes the temporary files that earlier saves to the same
// folder left behind when they were killed: files of that name, owned by this
// user, that no running save holds locked and that have not changed for a
// while. Anything else is left alone.
//
// Every failure throws ESaveError (an EInOutError) "Impossibile salvare PATH:
// REASON".
class SafeFileWriter
{
public:
    // newFileMode: the permissions of a file that did not exist yet; -1 for
    // 0666 less the umask. A file replaced keeps its own.
    static void write(const QString &path, const QByteArray &bytes, int newFileMode = -1);

    // Where the copies of overwritten files are kept while a save runs.
    static QString backupFolder();

    // What follows the file name in a temporary file's name, before the six
    // random characters.
    static constexpr char TemporaryTag[] = ".parvolino-";
    // A temporary file unchanged for this long, and held by no save, is stale.
    static constexpr int StaleAfterSeconds = 10;
};
