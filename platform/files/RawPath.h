#pragma once

#include <QByteArray>
#include <QString>

// File names as the system keeps them: bytes, which need not be UTF-8. Qt
// holds a file name as UTF-8 text, so a name written in another code page
// (from an old DOS or Windows disk: "LEZIONE\xe8.dbf") has no QString of its
// own: QFile::decodeName turns each stray byte into U+FFFD, and two names
// come back as one.
//
// The RawPath form of a path holds any bytes without loss: the bytes of a
// valid UTF-8 name are its characters, exactly as QFile::decodeName gives
// them; in any other name each byte that is not part of a valid UTF-8
// sequence stands as the lone low surrogate U+DC00 + byte (U+DC80 to U+DCFF),
// which no UTF-8 text holds. Such a string is for carrying and comparing a
// path only: Qt's own file calls cannot open it (ShadowFolder gives a path
// they can), and readable() is what a user is shown.
class RawPath
{
public:
    // The path with these bytes.
    static QString fromBytes(const QByteArray &bytes);
    // The bytes of a path in RawPath form; fromBytes(toBytes(p)) == p.
    static QByteArray toBytes(const QString &path);
    // Whether the path holds bytes that are not UTF-8.
    static bool holdsRawBytes(const QString &path);

    // The path as a user reads it: each part of it (between the "/") that is
    // not UTF-8 is read as Windows-1252, the code page such names were
    // mostly written in. Two parts that are not UTF-8 never read alike, but
    // one may read as a UTF-8 part does.
    static QString readable(const QString &path);

    // Whether a plain file (links followed) stands at path.
    static bool isFile(const QString &path);
    // The path made absolute against the working folder, "." and ".." taken
    // out of it as written.
    static QString absolute(const QString &path);
    // The path with every symbolic link resolved (realpath(3)); empty when
    // it cannot be resolved (nothing there, a loop, no right to look).
    static QString resolved(const QString &path);
};
