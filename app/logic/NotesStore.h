#pragma once

#include <QString>

// Where the notes typed in the notes editor are kept: one file per lesson and
// one for the notes typed with no lesson open ("senza-lezione.txt"), in a
// folder of the user's data folder that only the user may enter (created with
// mode 0700). Each file is readable and writable by the user alone (0600),
// written whole or not at all (SafeFileWriter), in UTF-8.
//
// A lesson is known by its table's path with every symbolic link resolved
// (keyFor()), so the same table reached through a linked folder has the same
// notes. Its file is named after the table, then the SHA-1 of that path
// ("LEZ1-3f2a...c1.txt"), so a user can tell the files apart. The files of
// earlier versions, named after the digest of the path alone, are still
// read, and give way to the new name at the first save.
//
// load() never fails: a missing or unreadable file means no notes yet.
// save() throws EInOutError "Impossibile salvare PATH: REASON" when the file
// cannot be written, and the earlier file stays as it was.
class NotesStore
{
public:
    explicit NotesStore(const QString &folder = defaultFolder());

    // "note" in the user's data folder (QStandardPaths::AppDataLocation).
    static QString defaultFolder();

    // The path that names `lesson`'s notes: its canonical path, or its
    // absolute path when that cannot be resolved (the table is gone); empty
    // for no lesson. It is in RawPath form: a lesson opened through a
    // ShadowFolder is known by its real path's bytes, so two names that read
    // alike never share notes, and the digest of a name is that of its bytes.
    static QString keyFor(const QString &lesson);

    // The notes of `lesson` (a table's path; empty for no lesson).
    QString load(const QString &lesson) const;
    void save(const QString &lesson, const QString &text) const;

    // The file that holds the notes of `lesson`.
    QString fileFor(const QString &lesson) const;

    // Readable names for the lesson's notes: the table's name without its
    // extension, made safe for a file name ("senza-lezione" for no lesson).
    static QString displayName(const QString &lesson);

private:
    // The names earlier versions gave the notes of `lesson`.
    QStringList formerFilesFor(const QString &lesson) const;
    void makeFolder() const;

    QString m_folder;
};
