/*
 * Finds a memo's bytes from its block number without copying them. The constructor settles the
 * block size from the header, and memo() multiplies by it to get a start offset, then takes the
 * length from the block's head or searches for an end mark, depending on the layout. The returned
 * views point into the bytes that this object shares with its creator, so one of the two must keep
 * them alive and unchanged.
 */
#include "DbfMemoFile.h"

#include "EDatabaseError.h"

#include <QtEndian>

DbfMemoFile::DbfMemoFile(const QByteArray &bytes, Kind kind, const QString &fileName)
    : m_bytes(bytes), m_kind(kind), m_fileName(fileName)
{
    const int headerSize = kind == FoxPro ? int(FptHeaderSize) : int(DbtHeaderSize);
    // Writers that never stored a memo may leave a header shorter than a
    // block, but the fields we read must be there.
    const int needed = kind == FoxPro ? FptBlockSize + 2 : (kind == DBase4 ? DbtBlockSize + 2 : 4);
    // The minimum is 8 bytes for FoxPro, 22 for dBASE IV and 4 for dBASE III, enough for the
    // header reads below.
    if (m_bytes.size() < needed)
        fail(QStringLiteral("intestazione troncata (%1 byte attesi, %2 trovati)")
                 .arg(headerSize).arg(m_bytes.size()));

    const auto *p = reinterpret_cast<const uchar *>(m_bytes.constData());
    switch (kind) {
    case DBase3:
        m_blockSize = 512;
        break;
    case DBase4: {
        int size = qFromLittleEndian<quint16>(p + DbtBlockSize);
        // A zero at offset 20 sends the search to the 32-bit field at offset 4. If that is zero
        // too, or above 65535, the size falls back to 512.
        if (size == 0) {
            const quint32 alt = qFromLittleEndian<quint32>(p + DbtBlockSizeDBase7);
            size = alt <= 0xFFFF ? int(alt) : 0;
        }
        m_blockSize = size == 0 ? 512 : size;
        // A smaller block could not hold the 8-byte head of a memo.
        if (m_blockSize < DbtBlockHeaderSize)
            fail(QStringLiteral("dimensione dei blocchi non valida (%1 byte, offset %2)")
                     .arg(m_blockSize).arg(int(DbtBlockSize)));
        break;
    }
    case FoxPro:
        m_blockSize = qFromBigEndian<quint16>(p + FptBlockSize);
        // A size of 0 would place every block at offset 0; this layout has no default to fall back
        // on.
        if (m_blockSize == 0)
            fail(QStringLiteral("dimensione dei blocchi nulla (offset %1)").arg(int(FptBlockSize)));
        break;
    }
}

void DbfMemoFile::fail(const QString &fault) const
{
    throw EDatabaseError(QStringLiteral("file memo %1: %2").arg(m_fileName, fault));
}

QByteArrayView DbfMemoFile::memo(quint32 block) const
{
    if (block == 0)
        return {};
    // Computed in 64 bits, as a 32-bit block number times the block size can exceed 32 bits. With
    // 64-byte blocks, block 8 starts at 512, just past the header, while block 7 at 448 is
    // refused.
    const qint64 start = qint64(block) * m_blockSize;
    const qint64 size = m_bytes.size();
    const qint64 headerSize = m_kind == FoxPro ? qint64(FptHeaderSize) : qint64(DbtHeaderSize);
    if (start < headerSize)
        fail(QStringLiteral("il blocco %1 cade nell'intestazione (offset %2)").arg(block).arg(start));
    if (start >= size)
        fail(QStringLiteral("il blocco %1 è oltre la fine del file (offset %2, dimensione %3)")
                 .arg(block).arg(start).arg(size));
    const char *data = m_bytes.constData();
    const auto *p = reinterpret_cast<const uchar *>(data + start);
    const qint64 left = size - start;

    if (m_kind == FoxPro) {
        if (left < FptBlockHeaderSize)
            fail(QStringLiteral("intestazione del blocco %1 troncata (offset %2)").arg(block).arg(start));
        const quint32 length = qFromBigEndian<quint32>(p + FptBlockLength);
        // Compared with what is left after the head, since this length leaves the head out.
        if (length > quint64(left - FptBlockHeaderSize))
            fail(QStringLiteral("il memo del blocco %1 supera la fine del file (%2 byte dichiarati, %3 presenti, offset %4)")
                     .arg(block).arg(length).arg(left - FptBlockHeaderSize).arg(start));
        return QByteArrayView(data + start + FptBlockHeaderSize, qsizetype(length));
    }

    // The size test comes first, so the mark and the length behind it are read only when 8 bytes
    // are there.
    if (m_kind == DBase4 && left >= DbtBlockHeaderSize && p[0] == 0xFF && p[1] == 0xFF
        && p[2] == 0x08 && p[3] == 0x00) {
        const quint32 length = qFromLittleEndian<quint32>(p + DbtBlockLength);
        // The length includes the head, so a value below 8 would wrap in the unsigned subtraction
        // below. A stored 20 means 12 bytes of memo.
        if (length < DbtBlockHeaderSize)
            fail(QStringLiteral("lunghezza del memo del blocco %1 non valida (%2 byte, offset %3)")
                     .arg(block).arg(length).arg(start + DbtBlockLength));
        if (length > quint64(left))
            fail(QStringLiteral("il memo del blocco %1 supera la fine del file (%2 byte dichiarati, %3 presenti, offset %4)")
                     .arg(block).arg(length).arg(left).arg(start));
        return QByteArrayView(data + start + DbtBlockHeaderSize, qsizetype(length - DbtBlockHeaderSize));
    }

    // The search may cross block boundaries up to the end of the file. The mark itself is left
    // out, so a memo that starts with it is empty.
    const void *end = memchr(p, 0x1A, size_t(left));
    if (!end)
        fail(QStringLiteral("il memo del blocco %1 non ha il terminatore 0x1A (offset %2)").arg(block).arg(start));
    return QByteArrayView(data + start, static_cast<const char *>(end) - (data + start));
}
