#pragma once

#include <QList>
#include <QString>

#include <memory>
#include <utility>

class QSettings;

// The per-user settings store: named text values grouped in sections under a
// key path such as "Software\VP". The desktop has no registry, so the values
// live in a settings file in the user's configuration folder, with the key
// path, section and value name joined into one settings key ("Software/VP/
// PNL_UNIT/Height"), in the INI layout read and written as text only
// (IniTextFormat). Every write is flushed to the file at once; the file is
// replaced atomically, so an interrupted write never leaves half a file.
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

    // Where the per-user store lives: "registry.conf" in the application's
    // configuration folder (under the test folder when the standard paths are
    // in test mode).
    static QString defaultFileName();
    QString FileName() const { return m_fileName; }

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
    QString settingsKey(const QString &section, const QString &name) const;
    void checkReadable() const;
    void flush(const QString &what);

    QString m_fileName;
    QString m_key;
    std::unique_ptr<QSettings> m_settings;
};
