#pragma once

#include <QList>
#include <QMap>
#include <QString>
#include <QVariant>

#include <utility>

// The per-user settings store: named text values grouped in sections under a
// key path such as "Software\VP". The desktop has no registry, so the values
// live in a settings file in the user's configuration folder, with the key
// path, section and value name joined into one settings key ("Software/VP/
// PNL_UNIT/Height"), in the INI layout read and written as text only
// (IniTextFormat).
//
// The file is read once, when the store is made. A file the store cannot use
// is set aside, renamed with the suffix ".danneggiato" (a number follows when
// that name is taken), so nothing is lost and the store starts empty: a file
// that is not a settings file (cut short, random bytes, NUL bytes) and one
// larger than MaxFileSize, far larger than any the program writes. Notice()
// then says what was done, for the user. A file that cannot be read, or a
// folder in its place, makes every reading throw ERegistryException.
//
// Every write goes to the file at once, through SafeFileWriter: the old file
// or the new one whole, never half a file; a settings file that is a symbolic
// link stays a link and the file it leads to gets the values; in a folder that
// takes no new file, the file is written in place after a copy is put in
// safety. A write that fails throws ERegistryException naming the file and
// the reason, in Italian; the values stay set in this store all the same. A
// read-only settings file is respected: it is never replaced.
class TRegistry
{
public:
    // The store in the user's configuration folder (defaultFileName()).
    TRegistry();
    // The store kept in the given file.
    explicit TRegistry(const QString &fileName);
    ~TRegistry();
    TRegistry(const TRegistry &) = delete;
    TRegistry &operator=(const TRegistry &) = delete;

    // The program writes a few hundred bytes; a settings file past this size
    // is no file of the program's and is set aside unread.
    static constexpr qint64 MaxFileSize = 64 * 1024;

    // Where the per-user store lives: "registry.conf" in the application's
    // configuration folder (under the test folder when the standard paths are
    // in test mode).
    static QString defaultFileName();
    QString FileName() const { return m_fileName; }

    // What the store did with a file it could not use, for the user ("the
    // file ... was renamed ..."); empty when it did nothing of the kind.
    QString Notice() const { return m_notice; }
    // Where that file now is; empty when nothing was set aside.
    QString SetAsideFileName() const { return m_setAside; }

    // Makes keyPath ("Software\VP", '\' or '/' separated) the current key.
    // A key comes into being with the first value written under it, so
    // opening a missing key always succeeds.
    void OpenKey(const QString &keyPath);
    QString CurrentPath() const { return m_key; }

    // Whether the section under the current key holds any value. The empty
    // section is the current key itself.
    bool SectionExists(const QString &section) const;
    bool ValueExists(const QString &section, const QString &name) const;
    // The value's text; empty when the value is missing. Throws
    // ERegistryException when the store cannot be read or the value is not
    // text (a list, for instance).
    QString ReadString(const QString &section, const QString &name) const;
    // Sets the value, creating its section when missing, and writes the store
    // to its file. Throws ERegistryException when the file cannot be written.
    void WriteString(const QString &section, const QString &name, const QString &value);
    // Sets several values of one section, in the order given, and writes the
    // store to its file once: either all of them reach the file or, with
    // ERegistryException, none.
    void WriteStrings(const QString &section, const QList<std::pair<QString, QString>> &values);
    // Removes the value, and writes the store to its file.
    void DeleteValue(const QString &section, const QString &name);

private:
    void load();
    void setAside(const QString &fault);
    QString settingsKey(const QString &section, const QString &name) const;
    void checkReadable() const;
    void save();

    QString m_fileName;
    QString m_key;
    QMap<QString, QVariant> m_values;
    // Why the file cannot be read; empty when it was read or is missing.
    QString m_readError;
    QString m_notice;
    QString m_setAside;
};
