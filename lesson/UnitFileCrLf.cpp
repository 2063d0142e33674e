/*
 * Rewrites LF line ends as CR LF, in memory through convert() or on disk through convertFile(),
 * which checks the path, reads the whole file and writes it back only when the outcome is
 * Converted. describe() turns the resulting outcome into a message.
 */
#include "UnitFileCrLf.h"

#include "EInOutError.h"
#include "SafeFileWriter.h"
#include "SystemErrorText.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>

UnitFileCrLf::Result UnitFileCrLf::convert(const QByteArray &bytes, QByteArray *out)
{
    // One CR anywhere stops the conversion, so each LF counted below stands alone and CR LF can't
    // become CR CR LF. Both early returns leave out untouched.
    if (bytes.contains('\r'))
        return {HasCr, 0};
    const int lineFeeds = int(bytes.count('\n'));
    if (lineFeeds == 0)
        return {NoLineFeed, 0};
    out->clear();
    // Each LF adds one byte: "a\nb\n" grows from 4 bytes to 6.
    out->reserve(bytes.size() + lineFeeds);
    for (const char c : bytes) {
        if (c == '\n')
            out->append('\r');
        out->append(c);
    }
    return {Converted, lineFeeds};
}

UnitFileCrLf::Result UnitFileCrLf::convertFile(const QString &path)
{
    const QFileInfo info(path);
    if (!info.exists())
        throw EInOutError(QStringLiteral("Impossibile leggere %1: il file non esiste").arg(path));
    if (!info.isFile())
        throw EInOutError(QStringLiteral("Impossibile leggere %1: non è un file normale").arg(path));
    QFile file(path);
    // Cleared so that a value left by an earlier call isn't reported; if it is still 0 after a
    // failed open, Qt's own error text is used.
    errno = 0;
    if (!file.open(QIODevice::ReadOnly))
        throw EInOutError(QStringLiteral("Impossibile leggere %1: %2")
                              .arg(path, errno ? SystemErrorText::describe(errno) : file.errorString()));
    const QByteArray bytes = file.readAll();
    file.close();
    QByteArray converted;
    const Result result = convert(bytes, &converted);
    if (result.outcome == Converted)
        SafeFileWriter::write(path, converted);
    return result;
}

QString UnitFileCrLf::describe(const QString &path, const Result &result)
{
    switch (result.outcome) {
    case Converted:
        return QStringLiteral("%1: %2 a capo (LF) portati a CR LF").arg(path).arg(result.lines);
    case HasCr:
        return QStringLiteral("%1 ha già dei ritorni a capo (CR): lasciato com'è").arg(path);
    case NoLineFeed:
        return QStringLiteral("%1 non ha a capo (LF) da convertire: lasciato com'è").arg(path);
    }
    return {};
}
