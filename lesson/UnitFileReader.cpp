#include "UnitFileReader.h"

#include "EInOutError.h"
#include "EightBitText.h"
#include "SystemErrorText.h"

#include <QDir>
#include <QFileDevice>

#include <cerrno>

namespace {
constexpr char ControlZ = 26;
// Size of the pieces read at a time: large enough for few calls, small
// enough to stay in the cache.
constexpr qsizetype ReadChunk = 64 * 1024;
}

UnitFileReader::UnitFileReader(LineHandler onLine)
    : m_onLine(std::move(onLine))
{
}

bool UnitFileReader::feed(QByteArrayView bytes)
{
    if (m_ended)
        return false;
    const qsizetype stop = bytes.indexOf(ControlZ);
    if (stop >= 0) {
        bytes = bytes.first(stop);
        m_ended = true;
    }
    qsizetype pos = 0;
    const qsizetype size = bytes.size();
    if (m_afterCr && size > 0) {
        if (bytes[0] == '\n')
            pos = 1;
        m_afterCr = false;
    }
    while (pos < size) {
        const qsizetype cr = bytes.indexOf('\r', pos);
        if (cr < 0) {
            m_partial.append(bytes.sliced(pos));
            break;
        }
        if (m_partial.isEmpty()) {
            emitLine(bytes.sliced(pos, cr - pos));
        } else {
            m_partial.append(bytes.sliced(pos, cr - pos));
            emitLine(m_partial);
            m_partial.clear();
        }
        pos = cr + 1;
        if (pos == size)
            m_afterCr = true;
        else if (bytes[pos] == '\n')
            ++pos;
    }
    return !m_ended;
}

void UnitFileReader::finish()
{
    if (!m_partial.isEmpty()) {
        emitLine(m_partial);
        m_partial.clear();
    }
    m_ended = true;
}

void UnitFileReader::read(QIODevice *device, const QString &fileName)
{
    QByteArray buffer(ReadChunk, Qt::Uninitialized);
    for (;;) {
        errno = 0;
        const qint64 got = device->read(buffer.data(), buffer.size());
        if (got < 0) {
            // A file's read fails with the system's reason, told in the
            // program's language; another device gives its own.
            const int error = errno;
            // What was read of the current line is not a whole line.
            m_partial.clear();
            const bool systemReason = error != 0 && qobject_cast<QFileDevice *>(device);
            throw EInOutError(readErrorMessage(
                fileName, systemReason ? SystemErrorText::describe(error) : device->errorString()));
        }
        if (got == 0 || !feed(QByteArrayView(buffer.constData(), got)))
            break;
    }
    finish();
}

QString UnitFileReader::readErrorMessage(const QString &fileName, const QString &reason)
{
    return QStringLiteral("Impossibile leggere il file Unit \"%1\": %2").arg(QDir::toNativeSeparators(fileName), reason);
}

void UnitFileReader::emitLine(QByteArrayView line)
{
    // Breaks and Ctrl+Z are ASCII and never part of a UTF-8 sequence, so the
    // text is valid UTF-8 exactly when each of its lines is.
    if (m_utf8)
        m_utf8 = EightBitText::isValidUtf8(line);
    m_onLine(m_lines++, line);
}
