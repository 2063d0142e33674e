#pragma once

#include <QString>

// Where the notes typed in the notes editor are kept: one file per lesson,
// named after the lesson table's full path, and one for the notes typed with
// no lesson open, in a folder of the user's data folder that only the user
// may enter (created with mode 0700). Each file is written whole or not at
// all (SafeFileWriter), in UTF-8.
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

    // The notes of `lesson` (a table's full path; empty for no lesson).
    QString load(const QString &lesson) const;
    void save(const QString &lesson, const QString &text) const;

    // The file that holds the notes of `lesson`.
    QString fileFor(const QString &lesson) const;

private:
    void makeFolder() const;

    QString m_folder;
};
