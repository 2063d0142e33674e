/*
 * Carries file names that are not valid UTF-8 through QString without loss. Each byte that cannot
 * be decoded becomes a lone low surrogate, 0xDC00 plus the byte, and toBytes turns it back before
 * a system call. Strings made by fromBytes must therefore go through toBytes to reach the file,
 * while readable is for display only.
 */
#include "RawPath.h"

#include "EightBitText.h"

#include <QDir>
#include <QFile>
#include <QStringList>

#include <climits>
#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr char16_t FirstEscape = 0xDC80;
constexpr char16_t LastEscape = 0xDCFF;

// A low surrogate after a high one is half of an ordinary character: U+1F480 is stored as D83D
// DC80, and its DC80 must not be taken for a raw byte.
bool isEscape(const QString &path, qsizetype i)
{
    const char16_t c = path.at(i).unicode();
    return c >= FirstEscape && c <= LastEscape && (i == 0 || !path.at(i - 1).isHighSurrogate());
}

// The length of the UTF-8 sequence that a byte begins, judged by that byte
// alone; 0 for a byte that begins none.
qsizetype sequenceLength(uchar lead)
{
    if (lead < 0x80)
        return 1;
    if (lead >= 0xC2 && lead <= 0xDF)
        return 2;
    if (lead >= 0xE0 && lead <= 0xEF)
        return 3;
    if (lead >= 0xF0 && lead <= 0xF4)
        return 4;
    return 0;
}

} // namespace

QString RawPath::fromBytes(const QByteArray &bytes)
{
    const QString decoded = QFile::decodeName(bytes);
    // A name that survives the round trip needs no escapes.
    if (QFile::encodeName(decoded) == bytes)
        return decoded;
    QString path;
    path.reserve(bytes.size());
    for (qsizetype i = 0; i < bytes.size();) {
        const qsizetype length = sequenceLength(uchar(bytes.at(i)));
        // The length is checked first because sliced must not reach past the end. In
        // "caf\xE9.pas", E9 announces three bytes but ".p" does not continue it, so E9 alone is
        // escaped.
        if (length > 0 && i + length <= bytes.size()
            && EightBitText::isValidUtf8(QByteArrayView(bytes).sliced(i, length))) {
            path += QString::fromUtf8(bytes.constData() + i, length);
            i += length;
        } else {
            // ASCII bytes always pass the test above, so the byte is 0x80 or more and the result
            // stays within the escape range.
            path += QChar(char16_t(0xDC00 + uchar(bytes.at(i))));
            ++i;
        }
    }
    return path;
}

QByteArray RawPath::toBytes(const QString &path)
{
    if (!holdsRawBytes(path))
        return QFile::encodeName(path);
    QByteArray bytes;
    bytes.reserve(path.size());
    qsizetype run = 0; // where the text since the last escape began
    for (qsizetype i = 0; i < path.size(); ++i) {
        if (!isEscape(path, i))
            continue;
        bytes += QStringView(path).sliced(run, i - run).toUtf8();
        bytes += char(path.at(i).unicode() - 0xDC00);
        run = i + 1;
    }
    bytes += QStringView(path).sliced(run).toUtf8();
    return bytes;
}

bool RawPath::holdsRawBytes(const QString &path)
{
    for (qsizetype i = 0; i < path.size(); ++i)
        if (isEscape(path, i))
            return true;
    return false;
}

QString RawPath::readable(const QString &path)
{
    if (!holdsRawBytes(path))
        return path;
    QStringList parts = path.split(QLatin1Char('/'));
    // Judged part by part, so one Windows-1252 folder does not garble the UTF-8 names beside it.
    for (QString &part : parts)
        if (holdsRawBytes(part))
            part = EightBitText::fromWindows1252(toBytes(part));
    return parts.join(QLatin1Char('/'));
}

bool RawPath::isFile(const QString &path)
{
    struct stat st{};
    return !path.isEmpty() && ::stat(toBytes(path).constData(), &st) == 0 && S_ISREG(st.st_mode);
}

QString RawPath::absolute(const QString &path)
{
    if (path.isEmpty())
        return path;
    if (path.startsWith(QLatin1Char('/')))
        return QDir::cleanPath(path);
    // The working folder by its bytes: it may not be UTF-8 either. cleanPath
    // is string work only, it never decodes or encodes.
    char folder[PATH_MAX];
    const QString base = ::getcwd(folder, sizeof folder) ? fromBytes(QByteArray(folder)) : QDir::currentPath();
    return QDir::cleanPath(base + QLatin1Char('/') + path);
}

QString RawPath::resolved(const QString &path)
{
    if (path.isEmpty())
        return QString();
    char buffer[PATH_MAX];
    // realpath fails when any part of the path is missing, which gives an empty result.
    if (!::realpath(toBytes(absolute(path)).constData(), buffer))
        return QString();
    return fromBytes(QByteArray(buffer));
}
