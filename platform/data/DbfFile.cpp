/*
 * Parses a dBASE-type table from a byte array into field descriptions and the offsets of its live
 * records, then serves raw cells out of the same bytes. The constructor runs in a fixed order:
 * version byte, fixed header, descriptors, field offsets, null bits, record index. Each step
 * relies on the bounds that the earlier ones checked, and a failed check ends in a thrown error.
 * The accessors do arithmetic on those stored offsets, so they depend on the constructor's checks.
 */
#include "DbfFile.h"

#include "EDatabaseError.h"

#include <QtEndian>

namespace {

// Leaves *family untouched when the version is unknown. The family later decides the descriptor
// layout, whether the flags byte is read, and which memo format applies, so a new version byte
// must join the group that agrees on all three.
bool familyOf(quint8 version, DbfFile::Family *family)
{
    switch (version) {
    case 0x03: // dBASE III to 5, FoxPro, Clipper, without memo
    case 0x83: // dBASE III+ with memo
        *family = DbfFile::DBase3;
        return true;
    case 0x43: // dBASE IV SQL table with memo
    case 0x63: // dBASE IV SQL system table with memo
    case 0x8B: // dBASE IV and 5 with memo
    case 0xCB: // dBASE IV SQL table with memo
        *family = DbfFile::DBase4;
        return true;
    case 0x04: // dBASE 7 without memo
    case 0x8C: // dBASE 7 with memo
        *family = DbfFile::DBase7;
        return true;
    case 0xF5: // FoxPro 2.x with memo
    case 0xFB: // FoxBASE+ with memo
        *family = DbfFile::FoxPro;
        return true;
    case 0x30: // Visual FoxPro
    case 0x31: // Visual FoxPro with autoincrement
    case 0x32: // Visual FoxPro with varchar or varbinary
        *family = DbfFile::VisualFoxPro;
        return true;
    default:
        return false;
    }
}

QString hexByte(int value)
{
    // toUpper applies to the digits alone, so the prefix stays lower case: 139 gives "0x8B" and 5
    // gives "0x05".
    return QLatin1String("0x") + QString::number(value, 16).rightJustified(2, QLatin1Char('0')).toUpper();
}

bool isBlankByte(char c)
{
    return c == ' ' || c == '\0';
}

} // namespace

QString DbfFile::openFailure(const QString &fileName, const QString &fault)
{
    // The two-argument arg fills both places in one pass, so a "%2" inside a file name is not
    // taken for a placeholder.
    return QStringLiteral("Impossibile aprire la lezione %1: %2").arg(fileName, fault);
}

bool DbfFile::looksLikeTable(QByteArrayView head)
{
    // The length fields read below lie within the first 32 bytes, so this one test covers all of
    // these reads.
    if (head.size() < FixedHeaderSize)
        return false;
    const auto *p = reinterpret_cast<const uchar *>(head.data());
    Family family = DBase3;
    if (!familyOf(p[Version], &family))
        return false;
    const int headerLength = qFromLittleEndian<quint16>(p + HeaderLength);
    const int recordLength = qFromLittleEndian<quint16>(p + RecordLength);
    const int firstDescriptor = family == DBase7 ? DBase7FirstDescriptor : FirstDescriptor;
    const int descriptorSize = family == DBase7 ? DBase7DescriptorSize : DescriptorSize;
    // The smallest header is the fixed part, one descriptor and the 0x0D end: 32 + 32 + 1 = 65
    // bytes, or 68 + 48 + 1 = 117 for dBASE 7. The smallest record is the deletion flag and one
    // byte of data.
    return headerLength >= firstDescriptor + descriptorSize + 1 && recordLength >= 2;
}

void DbfFile::fail(const QString &fault) const
{
    throw EDatabaseError(openFailure(m_fileName, fault));
}

DbfFile::DbfFile(const QByteArray &bytes, const QString &fileName)
    : m_bytes(bytes), m_fileName(fileName)
{
    const qsizetype size = m_bytes.size();
    // Must come before the version byte is read, since an empty array has no byte 0.
    if (size == 0)
        fail(QStringLiteral("il file è vuoto"));
    const auto *p = reinterpret_cast<const uchar *>(m_bytes.constData());
    m_version = p[Version];
    if (!familyOf(m_version, &m_family))
        fail(QStringLiteral("non è una tabella dBASE (byte di versione %1 sconosciuto)").arg(hexByte(m_version)));
    // Tested after the version, so a short file of another kind is reported as not being a table
    // rather than as a truncated one.
    if (size < FixedHeaderSize)
        fail(QStringLiteral("intestazione troncata (%1 byte attesi, %2 trovati)").arg(int(FixedHeaderSize)).arg(size));

    m_languageDriver = p[LanguageDriver];
    const int headerLength = qFromLittleEndian<quint16>(p + HeaderLength);
    m_recordLength = qFromLittleEndian<quint16>(p + RecordLength);
    const quint32 declaredRecords = qFromLittleEndian<quint32>(p + RecordCount);

    // headerLength has not been compared with the file size yet, so readDescriptors checks its
    // reads against both limits.
    if (m_family == DBase7)
        readDescriptors(DBase7FirstDescriptor, DBase7DescriptorSize, headerLength);
    else
        readDescriptors(FirstDescriptor, DescriptorSize, headerLength);

    if (headerLength > size)
        fail(QStringLiteral("intestazione troncata (%1 byte dichiarati all'offset %2, %3 trovati)")
                 .arg(headerLength).arg(int(HeaderLength)).arg(size));

    // Byte 0 of a record is the deletion flag, so fields start at 1: lengths 10 and 5 give offsets
    // 1 and 11, and used ends at 16. Offsets come from adding up the lengths, not from the
    // displacement stored in the descriptor.
    int used = 1;
    for (Field &f : m_fields) {
        f.offset = used;
        used += f.length;
    }
    // Keeps every cell inside its record. As there is at least one field of at least one byte,
    // passing this test also means that m_recordLength is 2 or more, so the division below cannot
    // be by zero.
    if (used > m_recordLength)
        fail(QStringLiteral("i campi occupano %1 byte ma l'intestazione dichiara record di %2 byte (offset %3)")
                 .arg(used).arg(m_recordLength).arg(int(RecordLength)));
    assignNullBits();

    // A file that ends before its declared records is refused rather than
    // read in part: a lesson cut short would show steps that lead nowhere.
    // Bytes after the declared records (the 0x1A end mark, or records that a
    // careless writer forgot to count) are ignored.
    const qint64 available = (size - headerLength) / m_recordLength;
    // The division rounds down, so a partial last record does not count. With a 65-byte header and
    // 20-byte records, a file of 120 bytes holds 2.
    if (qint64(declaredRecords) > available)
        fail(QStringLiteral("l'intestazione dichiara %1 record ma il file ne contiene %2 (record di %3 byte dall'offset %4, file di %5 byte)")
                 .arg(declaredRecords).arg(available).arg(m_recordLength).arg(headerLength).arg(size));

    // Reserving only after the check above keeps a false count in the header from asking for more
    // entries than the file has room for.
    m_records.reserve(declaredRecords);
    for (quint32 i = 0; i < declaredRecords; ++i) {
        const qsizetype at = headerLength + qsizetype(i) * m_recordLength;
        if (m_bytes.at(at) != DeletedFlag)
            m_records.push_back(at);
    }
}

// Appends one Field per descriptor until the 0x0D end byte; offsets are left for the constructor
// to fill in. A descriptor is read only once it is known to fit both the declared header and the
// real file.
void DbfFile::readDescriptors(int start, int descriptorSize, int headerLength)
{
    const qsizetype size = m_bytes.size();
    const auto *p = reinterpret_cast<const uchar *>(m_bytes.constData());
    const bool dBase7 = m_family == DBase7;
    if (dBase7 && size < start)
        fail(QStringLiteral("intestazione troncata (%1 byte attesi, %2 trovati)").arg(start).arg(size));

    qsizetype pos = start;
    for (;;) {
        if (pos >= size)
            fail(QStringLiteral("descrittori dei campi troncati: il file finisce all'offset %1 senza il terminatore 0x0D").arg(size));
        if (p[pos] == uchar(DescriptorEnd))
            break;
        if (pos + descriptorSize > headerLength)
            fail(QStringLiteral("manca il terminatore 0x0D dei descrittori dei campi (atteso entro l'offset %1, trovato %2 all'offset %3)")
                     .arg(headerLength).arg(hexByte(p[pos])).arg(pos));
        if (pos + descriptorSize > size)
            fail(QStringLiteral("descrittore del campo %1 troncato all'offset %2").arg(m_fields.size() + 1).arg(pos));

        const uchar *d = p + pos;
        Field f;
        const int nameSize = dBase7 ? 32 : 11;
        int nameLength = 0;
        // A name may fill its whole width without a NUL, so the width also ends the scan.
        while (nameLength < nameSize && d[nameLength] != 0)
            ++nameLength;
        f.name = QString::fromLatin1(reinterpret_cast<const char *>(d), nameLength).trimmed();
        f.type = char(d[dBase7 ? int(DBase7FieldType) : int(FieldType)]);
        f.length = d[dBase7 ? int(DBase7FieldLength) : int(FieldLength)];
        f.decimals = d[dBase7 ? int(DBase7FieldDecimals) : int(FieldDecimals)];
        // A length byte of 44 with a decimals byte of 1 means 44 + 256 = 300 characters. Decimals
        // are then cleared, because that byte was part of the length.
        if (f.type == 'C' && !dBase7) {
            // FoxPro and Clipper keep the high byte of a long text field's
            // length where the decimals would be.
            f.length += f.decimals * 256;
            f.decimals = 0;
        }
        if (m_family == VisualFoxPro) {
            const uchar flags = d[FieldFlags];
            f.system = flags & 0x01;
            f.binary = flags & 0x04;
            if (flags & 0x02)
                f.nullBit = -2; // given its bit once every field is known
        }
        // Set from the type alone, whatever the flags byte says, so that assignNullBits passes
        // over the column.
        if (f.type == '0') {
            f.system = true;
            f.binary = true;
        }
        if (f.name.isEmpty())
            fail(QStringLiteral("il campo %1 non ha nome (descrittore all'offset %2)").arg(m_fields.size() + 1).arg(pos));
        if (f.length == 0)
            fail(QStringLiteral("il campo %1 ha lunghezza 0 (descrittore all'offset %2)").arg(f.name).arg(pos));
        // The index is taken before the append below, when the list's size is the position this
        // field is about to get.
        if (f.type == '0' && f.name.compare(QLatin1String("_NullFlags"), Qt::CaseInsensitive) == 0)
            m_nullFlagsField = int(m_fields.size());
        m_fields.append(f);
        pos += descriptorSize;
    }
    if (m_fields.isEmpty())
        fail(QStringLiteral("la tabella non ha campi (terminatore 0x0D all'offset %1)").arg(pos));
    // The end byte must lie inside the header too. With one 32-byte descriptor it sits at offset
    // 64, so the header must declare at least 65 bytes. A longer header is accepted.
    if (pos >= headerLength)
        fail(QStringLiteral("l'intestazione dichiara %1 byte ma i descrittori dei campi arrivano all'offset %2 (offset %3)")
                 .arg(headerLength).arg(pos + 1).arg(int(HeaderLength)));
}

void DbfFile::assignNullBits()
{
    // Visual FoxPro gives one bit of _NullFlags to each variable-length field
    // (V, Q) for its length and one to each nullable field, in field order.
    int bit = 0;
    // A nullable V field that comes first uses bit 0 for its length and bit 1 for null; a nullable
    // N field after it gets bit 2. Without a _NullFlags column the -2 marks become -1, so none is
    // left after construction.
    for (Field &f : m_fields) {
        if (f.system)
            continue;
        if (f.type == 'V' || f.type == 'Q')
            ++bit;
        if (f.nullBit == -2)
            f.nullBit = m_nullFlagsField >= 0 ? bit++ : -1;
    }
}

// The family matters only for B; the other letters listed are memos in each of them.
bool DbfFile::isMemoField(int field) const
{
    const Field &f = m_fields.at(field);
    switch (f.type) {
    case 'M':
    case 'G':
    case 'P':
        return true;
    case 'B': // binary memo in dBASE, a double in FoxPro
        return m_family != VisualFoxPro && m_family != FoxPro;
    default:
        return false;
    }
}

bool DbfFile::hasMemoFields() const
{
    for (int i = 0; i < m_fields.size(); ++i)
        if (isMemoField(i))
            return true;
    return false;
}

DbfMemoFile::Kind DbfFile::memoKind() const
{
    switch (m_family) {
    case DBase3: return DbfMemoFile::DBase3;
    case DBase4:
    case DBase7: return DbfMemoFile::DBase4;
    case FoxPro:
    case VisualFoxPro: return DbfMemoFile::FoxPro;
    }
    return DbfMemoFile::DBase3;
}

QString DbfFile::memoSuffix() const
{
    // Derived from memoKind so that suffix and layout cannot disagree.
    return memoKind() == DbfMemoFile::FoxPro ? QStringLiteral(".fpt") : QStringLiteral(".dbt");
}

// The record number counts live records from 0 and is not range-checked here. The view points into
// m_bytes, so it must not outlive them.
QByteArrayView DbfFile::cell(int record, int field) const
{
    const Field &f = m_fields.at(field);
    return QByteArrayView(m_bytes.constData() + m_records[size_t(record)] + f.offset, f.length);
}

bool DbfFile::isNullFlagged(int record, int field) const
{
    const int bit = m_fields.at(field).nullBit;
    // A negative bit also covers a table without _NullFlags, so the cell call below never gets
    // field -1.
    if (bit < 0)
        return false;
    const QByteArrayView flags = cell(record, m_nullFlagsField);
    // A flags column too short for this bit counts as not null.
    if (bit / 8 >= flags.size())
        return false;
    // Bits count from the lowest of each byte: bit 10 is bit 2 of byte 1.
    return (uchar(flags[bit / 8]) >> (bit % 8)) & 1;
}

quint32 DbfFile::memoBlock(int record, int field) const
{
    const QByteArrayView raw = cell(record, field);
    if (raw.size() == 4)
        return qFromLittleEndian<quint32>(raw.data());
    // Blanks or NULs may stand on either side of the digits: "        12" gives 12, and a field of
    // blanks alone gives 0, no memo.
    quint64 block = 0;
    int i = 0;
    while (i < raw.size() && isBlankByte(raw[i]))
        ++i;
    int digits = 0;
    for (; i < raw.size() && raw[i] >= '0' && raw[i] <= '9'; ++i, ++digits) {
        block = block * 10 + quint64(raw[i] - '0');
        // Stopping at the first value above 32 bits keeps the 64-bit sum from wrapping on a long
        // field, and leaves block too large for the test below to accept.
        if (block > 0xFFFFFFFFu)
            break;
    }
    while (i < raw.size() && isBlankByte(raw[i]))
        ++i;
    // Any byte left over means the field was not a single number: "1 2" stops at the 2 and is
    // refused.
    if (i != raw.size() || block > 0xFFFFFFFFu) {
        QString shown;
        for (char c : raw)
            shown += (c >= 0x20 && c < 0x7F) ? QChar::fromLatin1(c) : QChar(u'?');
        fail(QStringLiteral("numero di blocco memo non valido \"%1\" nel campo %2 del record %3 (offset %4)")
                 .arg(shown.trimmed(), m_fields.at(field).name)
                 .arg(record + 1)
                 .arg(m_records[size_t(record)] + m_fields.at(field).offset));
    }
    return quint32(block);
}
