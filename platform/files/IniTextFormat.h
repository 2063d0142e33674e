#pragma once

#include <QByteArray>
#include <QSettings>
#include <QString>

// The settings file format of the per-user store: the INI layout Qt writes
// ("[Software]" sections, "VP\PNL_UNIT\Height=270" keys, quoted and
// backslash-escaped values), read and written as text only.
//
// Qt's own INI reader turns "@Variant(...)" and "@DateTime(...)" values into
// binary streams, so a damaged settings file could make it allocate gigabytes
// or build arbitrary values. This format never decodes a typed value: a value
// written "@Type(...)" is kept as its raw bytes (a QByteArray, which the store
// reports as "not a text") and written back unchanged. Text values, and lists
// made by unquoted commas, are read as Qt reads them, and a file written here
// reads the same through Qt's INI format.
class IniTextFormat
{
public:
    // The format, registered with QSettings on first use.
    static QSettings::Format format();

    // One line's value: a QString, a QStringList (unquoted commas), or the raw
    // bytes of a typed value as a QByteArray.
    static QVariant parseValue(QByteArrayView raw);
    // A value as it is written after "key=".
    static QByteArray valueText(const QVariant &value);
    // Keys and section names: '/' and '\' swap, other characters outside
    // [A-Za-z0-9_.-] as %XX or %UXXXX.
    static QString unescapeKey(QByteArrayView raw);
    static QByteArray escapeKey(const QString &key);

    // A whole settings file into map; false when the file is not in this
    // format (a line that is neither a section, a comment nor "key=value", or
    // an unclosed section name), with what could be read still put in map.
    static bool parse(QByteArrayView data, QSettings::SettingsMap &map);
    // The whole settings file for map.
    static QByteArray text(const QSettings::SettingsMap &map);

private:
    static bool read(QIODevice &device, QSettings::SettingsMap &map);
    static bool write(QIODevice &device, const QSettings::SettingsMap &map);
    static QByteArray escapeString(const QString &text);
};
