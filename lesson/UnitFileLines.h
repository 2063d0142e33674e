#pragma once

#include <QString>
#include <QStringList>

// A Unit file's lines as the viewer lists them: a carriage return ends a
// line (and swallows a line feed right after it), a line feed alone is part
// of the line, a Ctrl+Z ends the file. The text is UTF-8 when the whole file
// is valid UTF-8, else in the lesson table's code page, or Windows-1252 when
// the table names none (code page 0).
class UnitFileLines
{
public:
    // Whether anything of that name (whatever its letter case) is there.
    static bool exists(const QString &fileName);
    // Throws EInOutError, with the viewer's message, when the file cannot be
    // opened or read.
    static UnitFileLines read(const QString &fileName, int codePage);
    // Whether the text of the file (up to a Ctrl+Z) has line feeds but no
    // carriage return: written by an editor that ends lines with LF alone, it
    // is listed as one line. Reads only as far as the first carriage return.
    // False when the file cannot be read.
    static bool hasLineFeedEndsOnly(const QString &fileName);

    // The same lines split at each line feed as well, as the file's author
    // sees them in an editor that ends lines with LF alone.
    UnitFileLines splitAtLineFeeds() const;

    const QString &fileName() const { return m_fileName; }
    const QStringList &lines() const { return m_lines; }
    bool isUtf8() const { return m_utf8; }
    // Lines with at least one character beyond ASCII.
    bool hasNonAscii() const { return m_nonAscii; }
    // Line feeds and no carriage return (see hasLineFeedEndsOnly()).
    bool lineFeedEndsOnly() const { return m_lineFeedOnly; }
    // Valid UTF-8 that opens with a byte-order mark (kept as U+FEFF at the
    // start of the first line, as the viewer lists it).
    bool hasByteOrderMark() const { return m_utf8 && !m_lines.isEmpty() && m_lines.first().startsWith(QChar(0xFEFF)); }

private:
    QString m_fileName;
    QStringList m_lines;
    bool m_utf8 = true;
    bool m_nonAscii = false;
    bool m_lineFeedOnly = false;
};
