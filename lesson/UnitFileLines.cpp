/*
 * Loads a Unit file into memory as decoded lines. The read method resolves the name's letter case,
 * turns away anything but a plain file, has UnitFileReader cut the bytes into raw lines, and
 * decodes these only afterwards. A separate byte scan tells whether the text breaks its lines with
 * line feeds alone, and splitAtLineFeeds derives a second listing from one already loaded.
 */
#include "UnitFileLines.h"

#include "CaselessPath.h"
#include "CodePage.h"
#include "EInOutError.h"
#include "EightBitText.h"
#include "UnitFileReader.h"

#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QList>

bool UnitFileLines::exists(const QString &fileName)
{
    const QFileInfo info(CaselessPath::resolve(fileName));
    // QFileInfo::exists follows a symbolic link, so a link to a missing target needs the second
    // test to count as present; read then refuses it with a reason of its own.
    return info.exists() || info.isSymLink();
}

UnitFileLines UnitFileLines::read(const QString &name, int codePage)
{
    UnitFileLines result;
    result.m_fileName = CaselessPath::resolve(name);
    const auto fail = [&](const QString &reason) {
        throw EInOutError(UnitFileReader::readErrorMessage(result.m_fileName, reason));
    };
    const QFileInfo info(result.m_fileName);
    if (!info.exists())
        fail(info.isSymLink() ? QStringLiteral("il collegamento simbolico rimanda a un file che non esiste")
                              : QStringLiteral("il file non esiste"));
    if (info.isDir())
        fail(QStringLiteral("è una cartella, non un file"));
    if (!info.isFile())
        fail(QStringLiteral("non è un file normale"));
    QFile file(result.m_fileName);
    if (!file.open(QIODevice::ReadOnly))
        fail(file.errorString());

    QList<QByteArray> raw;
    bool sawLineFeed = false;
    // The view points into memory the reader reuses, so each line is copied.
    UnitFileReader reader([&raw](int, QByteArrayView line) { raw.append(line.toByteArray()); });
    reader.read(&file, result.m_fileName);
    // Final only once the whole text has passed: one malformed sequence in the last line sends
    // every line to the code page.
    result.m_utf8 = reader.isValidUtf8();
    const CodePage decoder(codePage);
    // Each carriage return ends a line, so a text with line feeds and no
    // carriage return is one line; a carriage return may still close it.
    for (const QByteArray &line : raw)
        sawLineFeed = sawLineFeed || line.contains('\n');
    // The file is scanned again only for a single line holding a line feed: "a\nb\r" also gives
    // one raw line, and its carriage return makes the answer false.
    result.m_lineFeedOnly = raw.size() == 1 && sawLineFeed && hasLineFeedEndsOnly(result.m_fileName);
    for (const QByteArray &line : raw) {
        for (char c : line)
            if (uchar(c) >= 0x80) {
                result.m_nonAscii = true;
                break;
            }
        if (result.m_utf8)
            result.m_lines.append(QString::fromUtf8(line));
        else if (codePage == 0)
            result.m_lines.append(EightBitText::fromWindows1252(line));
        else
            result.m_lines.append(decoder.decode(line));
    }
    return result;
}

bool UnitFileLines::hasLineFeedEndsOnly(const QString &fileName)
{
    QFile file(CaselessPath::resolve(fileName));
    if (!QFileInfo(file.fileName()).isFile() || !file.open(QIODevice::ReadOnly))
        return false;
    bool sawLineFeed = false;
    QByteArray buffer(64 * 1024, Qt::Uninitialized);
    for (;;) {
        const qint64 got = file.read(buffer.data(), buffer.size());
        if (got <= 0)
            return sawLineFeed;
        QByteArrayView piece(buffer.constData(), got);
        // The cut comes before the search for a carriage return, so one standing after the Ctrl+Z
        // does not count.
        const qsizetype stop = piece.indexOf(char(26));
        if (stop >= 0)
            piece = piece.first(stop);
        if (piece.contains('\r'))
            return false;
        sawLineFeed = sawLineFeed || piece.contains('\n');
        if (stop >= 0)
            return sawLineFeed;
    }
}

UnitFileLines UnitFileLines::splitAtLineFeeds() const
{
    UnitFileLines result = *this;
    result.m_lines.clear();
    for (qsizetype i = 0; i < m_lines.size(); ++i) {
        // "a\nb\n" splits into "a", "b" and an empty piece, which is dropped only at the end of
        // the last line.
        QStringList pieces = m_lines.at(i).split(QLatin1Char('\n'));
        // A line feed closing the text adds no line.
        if (i == m_lines.size() - 1 && pieces.size() > 1 && pieces.last().isEmpty())
            pieces.removeLast();
        result.m_lines.append(pieces);
    }
    result.m_lineFeedOnly = false;
    return result;
}
