/*
 * Loads a text file as decoded lines, throwing EInOutError with a reason when the path is
 * unusable. The raw lines are all gathered first, because one encoding is chosen for the whole
 * file once reading is done.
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
    // QFileInfo::exists() follows links, so a dangling one needs the second test. read() still
    // refuses it, with a message of its own.
    return info.exists() || info.isSymLink();
}

UnitFileLines UnitFileLines::read(const QString &name, int codePage)
{
    UnitFileLines result;
    result.m_fileName = CaselessPath::resolve(name);
    // Throws, so the checks below never continue past a failure. It needs m_fileName to be set
    // already.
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
    // Copies the bytes, since a view does not own them.
    UnitFileReader reader([&raw](int, QByteArrayView line) { raw.append(line.toByteArray()); });
    reader.read(&file, result.m_fileName);
    result.m_utf8 = reader.isValidUtf8();
    const CodePage decoder(codePage);
    for (const QByteArray &line : raw) {
        for (char c : line)
            if (uchar(c) >= 0x80) {
                result.m_nonAscii = true;
                break;
            }
        // Valid UTF-8 wins over codePage, which matters only for other files; there 0 selects
        // Windows-1252.
        if (result.m_utf8)
            result.m_lines.append(QString::fromUtf8(line));
        else if (codePage == 0)
            result.m_lines.append(EightBitText::fromWindows1252(line));
        else
            result.m_lines.append(decoder.decode(line));
    }
    return result;
}
