/*
 * Builds a table and its memo file in memory and puts them on disk at the end. The field list
 * fixes every width and offset, so it must be complete before the first record is turned into
 * bytes. Each record's values become fixed-width cells in m_records, while memo text goes to
 * m_memoBlocks and leaves only its block number in the cell. Both headers are computed from the
 * fields and counters when the bytes are asked for, then put in front of the collected data.
 */
#include "DbfWriter.h"

#include "SafeFileWriter.h"

#include "CodePage.h"
#include "EConvertError.h"
#include "EInOutError.h"

#include <QDate>
#include <QFileInfo>
#include <QSaveFile>
#include <QtEndian>

#include <cmath>

namespace {

constexpr int kMemoHeaderSize = 512;

// These four overwrite bytes in place and do not grow the array, so the buffer must already reach
// past the value's last byte.
void putLe16(QByteArray &b, int at, quint16 v) { qToLittleEndian<quint16>(v, b.data() + at); }
void putLe32(QByteArray &b, int at, quint32 v) { qToLittleEndian<quint32>(v, b.data() + at); }
void putBe16(QByteArray &b, int at, quint16 v) { qToBigEndian<quint16>(v, b.data() + at); }
void putBe32(QByteArray &b, int at, quint32 v) { qToBigEndian<quint32>(v, b.data() + at); }

bool isMemoType(char type)
{
    return type == 'M' || type == 'G' || type == 'P';
}

} // namespace

DbfWriter::DbfWriter(Format format, int codePage)
    : m_format(format), m_codePage(codePage), m_languageDriver(CodePage::languageDriverOf(codePage)),
      m_blockSize(format == FoxPro2 || format == VisualFoxPro ? 64 : 512),
      m_encoder(std::make_shared<CodePage>(codePage))
{
}

DbfWriter::~DbfWriter() = default;

// Memo types ignore the given length, because their cell holds a block number: 4 binary bytes in
// Visual FoxPro, 10 text characters elsewhere. Nullable counts only for Visual FoxPro, and null
// bits are numbered among the nullable fields alone, in the order they are added.
void DbfWriter::addField(const QString &name, char type, int length, int decimals, bool nullable)
{
    Field f{name.toUpper(), type, length, decimals, nullable && m_format == VisualFoxPro, -1};
    if (isMemoType(type))
        f.length = m_format == VisualFoxPro ? 4 : 10;
    if (f.nullable)
        f.nullBit = m_nullBits++;
    m_fields.append(f);
}

// Looks at the field types, not at stored text, so a table whose memo cells are all empty still
// gets a memo file.
bool DbfWriter::hasMemo() const
{
    for (const Field &f : m_fields)
        if (isMemoType(f.type))
            return true;
    return false;
}

QString DbfWriter::memoSuffix() const
{
    return m_format == FoxPro2 || m_format == VisualFoxPro ? QStringLiteral(".fpt") : QStringLiteral(".dbt");
}

// One bit for each nullable field, rounded up to whole bytes: 8 fields take 1 byte, 9 take 2, none
// take 0.
int DbfWriter::nullFlagsLength() const
{
    return (m_nullBits + 7) / 8;
}

int DbfWriter::recordLength() const
{
    // Starts at 1 for the deletion mark in front of each record.
    int length = 1;
    for (const Field &f : m_fields)
        length += f.length;
    return length + nullFlagsLength();
}

// Must agree with what tableBytes fills in, since it sizes that buffer. The null flags take a
// descriptor of their own, and the single byte added is the 0x0D that ends the list: three dBASE
// III fields give 32 + 96 + 1 = 129.
int DbfWriter::headerLength() const
{
    const int fields = int(m_fields.size()) + (m_nullBits > 0 ? 1 : 0);
    if (m_format == DBase7)
        return 68 + fields * 48 + 1;
    if (m_format == VisualFoxPro)
        return 32 + fields * 32 + 1 + 263; // the 263-byte database container link
    return 32 + fields * 32 + 1;
}

// Block numbers count from the start of the file, so the header uses up the first ones. Rounding
// up gives 8 for 64-byte blocks (512 / 64) and 1 for 1024-byte blocks. The result is at least 1,
// which leaves 0 free to mean no memo.
int DbfWriter::firstMemoBlock() const
{
    if (m_format == DBase3)
        return 1;
    return (kMemoHeaderSize + m_blockSize - 1) / m_blockSize;
}

quint32 DbfWriter::appendMemo(const QByteArray &data)
{
    // The first number is worked out here and not in the constructor, because setMemoBlockSize may
    // still change it. After the first memo the block size must stay as it is, or the offsets of
    // blocks already laid out no longer hold.
    if (m_nextBlock == 0)
        m_nextBlock = quint32(firstMemoBlock());
    const quint32 block = m_nextBlock;
    const int blockSize = m_format == DBase3 ? 512 : m_blockSize;
    QByteArray entry;
    switch (m_format) {
    case DBase3:
        // This format stores no length, so the two end marks count towards the size: 510 bytes of
        // text fill one block, 511 need two.
        entry = data + "\x1A\x1A";
        break;
    case DBase4:
    case DBase7: {
        entry = QByteArray(8, '\0');
        entry[0] = char(0xFF);
        entry[1] = char(0xFF);
        entry[2] = 0x08;
        entry[3] = 0x00;
        // The length here includes the 8-byte block header; the FoxPro one below counts the data
        // alone and is big-endian.
        putLe32(entry, 4, quint32(data.size() + 8));
        entry += data;
        break;
    }
    case FoxPro2:
    case VisualFoxPro:
        entry = QByteArray(8, '\0');
        putBe32(entry, 0, 1); // text
        putBe32(entry, 4, quint32(data.size()));
        entry += data;
        break;
    }
    // Rounds up to whole blocks and pads with zeros, so the next memo starts on a block boundary:
    // 100 bytes of FoxPro text make a 108-byte entry, which takes two 64-byte blocks.
    const int blocks = (int(entry.size()) + blockSize - 1) / blockSize;
    entry.append(QByteArray(qsizetype(blocks) * blockSize - entry.size(), '\0'));
    // The memo file's blocks are laid out from the first one after the header.
    const qsizetype offset = (qsizetype(block) - firstMemoBlock()) * blockSize;
    if (m_memoBlocks.size() < offset)
        m_memoBlocks.append(QByteArray(offset - m_memoBlocks.size(), '\0'));
    m_memoBlocks.append(entry);
    m_nextBlock += quint32(blocks);
    return block;
}

// A 4-byte cell holds the number in binary, where 0 stands for no memo. A wider one holds
// right-aligned digits, and blanks stand for no memo.
QByteArray DbfWriter::memoPointer(quint32 block, int length) const
{
    if (length == 4) {
        QByteArray b(4, '\0');
        putLe32(b, 0, block);
        return b;
    }
    if (block == 0)
        return QByteArray(length, ' ');
    return QByteArray::number(block).rightJustified(length, ' ');
}

QByteArray DbfWriter::encodeText(const Field &field, const QString &text) const
{
    QByteArray bytes;
    if (!m_encoder->encode(text, &bytes))
        throw EConvertError(QStringLiteral("%1: il testo \"%2\" contiene caratteri che la code page %3 non rappresenta")
                                .arg(field.name, text.left(40)).arg(m_codePage));
    return bytes;
}

// Handles raw bytes first, then blank values, and only then looks at the field type. It is not
// const because a memo value also appends to the memo blocks.
QByteArray DbfWriter::cellBytes(const Field &field, const QVariant &value, bool *isNull)
{
    *isNull = false;
    const int length = field.length;
    auto tooLong = [&](const QByteArray &bytes) {
        return EConvertError(QStringLiteral("%1: il valore \"%2\" non entra nel campo (%3 byte, massimo %4)")
                                 .arg(field.name, QString::fromLatin1(bytes.left(40))).arg(bytes.size()).arg(length));
    };

    // Raw bytes skip all conversion; in a memo field they stand for the pointer itself and no
    // block is written.
    if (value.typeId() == QMetaType::QByteArray) {
        const QByteArray raw = value.toByteArray();
        if (raw.size() > length)
            throw tooLong(raw);
        return raw + QByteArray(length - raw.size(), ' ');
    }
    if (!value.isValid()) {
        *isNull = field.nullable;
        if (isMemoType(field.type))
            return memoPointer(0, length);
        // Binary types are blanked with zeros, because four spaces would read as the integer
        // 538976288 (0x20202020).
        if (field.type == 'I' || field.type == 'B' || field.type == 'Y' || field.type == 'T')
            return QByteArray(length, '\0');
        return QByteArray(length, ' ');
    }

    switch (field.type) {
    case 'C': {
        const QByteArray bytes = encodeText(field, value.toString());
        if (bytes.size() > length)
            throw tooLong(bytes);
        return bytes + QByteArray(length - bytes.size(), ' ');
    }
    case 'M':
    case 'G':
    case 'P': {
        const QByteArray bytes = encodeText(field, value.toString());
        return memoPointer(bytes.isEmpty() ? 0 : appendMemo(bytes), length);
    }
    case 'N':
    case 'F': {
        QByteArray text;
        if (value.typeId() == QMetaType::Double) {
            const double d = value.toDouble();
            // Infinity and NaN would otherwise be written as words in a numeric cell.
            if (!std::isfinite(d))
                throw EConvertError(QStringLiteral("%1: numero non finito").arg(field.name));
            text = QByteArray::number(d, 'f', field.decimals);
        } else if (value.typeId() == QMetaType::Int || value.typeId() == QMetaType::LongLong) {
            text = QByteArray::number(value.toLongLong());
            // Whole numbers get the zeros the field's decimals ask for: 5 with two decimals
            // becomes "5.00".
            if (field.decimals > 0)
                text += '.' + QByteArray(field.decimals, '0');
        } else {
            text = value.toString().trimmed().toLatin1();
        }
        // Checked after formatting, so the point and decimals count: 12345 with two decimals needs
        // 8 bytes and is refused by a 7-byte field.
        if (text.size() > length)
            throw tooLong(text);
        return text.rightJustified(length, ' ');
    }
    case 'I': {
        QByteArray b(4, '\0');
        putLe32(b, 0, quint32(qint32(value.toInt())));
        return b.leftJustified(length, '\0', true);
    }
    case 'L':
        return QByteArray(1, value.toBool() ? 'T' : 'F') + QByteArray(length - 1, ' ');
    case 'D': {
        // An invalid QDate turns into empty text and so into a blank cell.
        const QByteArray text = value.typeId() == QMetaType::QDate
            ? value.toDate().toString(QStringLiteral("yyyyMMdd")).toLatin1()
            : value.toString().toLatin1();
        if (text.size() > length)
            throw tooLong(text);
        return text.leftJustified(length, ' ');
    }
    default: {
        const QByteArray bytes = encodeText(field, value.toString());
        if (bytes.size() > length)
            throw tooLong(bytes);
        return bytes + QByteArray(length - bytes.size(), ' ');
    }
    }
}

void DbfWriter::addRecord(const QVariantList &values, bool deleted)
{
    if (values.size() != m_fields.size())
        throw EConvertError(QStringLiteral("record %1: %2 valori per %3 campi")
                                .arg(m_recordCount + 1).arg(values.size()).arg(m_fields.size()));
    // The record is put together locally and joined to m_records only after every cell has
    // converted, so a bad value leaves the stored records and their count as they were.
    QByteArray record(1, deleted ? '*' : ' ');
    QByteArray nullFlags(nullFlagsLength(), '\0');
    for (int i = 0; i < m_fields.size(); ++i) {
        bool isNull = false;
        record += cellBytes(m_fields.at(i), values.at(i), &isNull);
        // Null bit 9, for example, is bit 1 of flag byte 1.
        if (isNull)
            nullFlags[m_fields.at(i).nullBit / 8] = char(nullFlags.at(m_fields.at(i).nullBit / 8) | (1 << (m_fields.at(i).nullBit % 8)));
    }
    m_records += record + nullFlags;
    ++m_recordCount;
}

QByteArray DbfWriter::tableBytes() const
{
    const bool memo = hasMemo();
    QByteArray header(headerLength(), '\0');
    quint8 version = 0x03;
    switch (m_format) {
    case DBase3: version = memo ? 0x83 : 0x03; break;
    case DBase4: version = memo ? 0x8B : 0x03; break;
    case DBase7: version = memo ? 0x8C : 0x04; break;
    case FoxPro2: version = memo ? 0xF5 : 0x03; break;
    case VisualFoxPro: version = 0x30; break;
    }
    header[0] = char(version);
    const QDate today = QDate::currentDate();
    // The year is stored as an offset from 1900 in one byte: 2025 becomes 125.
    header[1] = char(today.year() - 1900);
    header[2] = char(today.month());
    header[3] = char(today.day());
    putLe32(header, 4, quint32(m_recordCount));
    putLe16(header, 8, quint16(headerLength()));
    putLe16(header, 10, quint16(recordLength()));
    if (m_format == VisualFoxPro && memo)
        header[28] = 0x02;
    header[29] = char(m_languageDriver);

    const bool dBase7 = m_format == DBase7;
    const int descriptorSize = dBase7 ? 48 : 32;
    int pos = dBase7 ? 68 : 32;
    // Offset 0 of a record is the deletion mark, so the first field lies at 1; after a 10-byte
    // field the next lies at 11.
    int displacement = 1;
    // Each call moves pos and displacement on, so descriptors must be written in the same order as
    // the cells of a record, null flags last. Cutting the name leaves a zero byte between it and
    // the type.
    auto descriptor = [&](const QString &name, char type, int length, int decimals, quint8 flags) {
        const QByteArray n = name.toLatin1().left(dBase7 ? 31 : 10);
        header.replace(pos, n.size(), n);
        header[pos + (dBase7 ? 32 : 11)] = type;
        if (dBase7) {
            header[pos + 33] = char(length);
            header[pos + 34] = char(decimals);
        } else {
            if (m_format == VisualFoxPro)
                putLe32(header, pos + 12, quint32(displacement));
            // A long text field puts the high part of its length where the decimals normally go:
            // 300 is stored as 44 and 1.
            if (type == 'C' && length > 255) {
                header[pos + 16] = char(length % 256);
                header[pos + 17] = char(length / 256);
            } else {
                header[pos + 16] = char(length);
                header[pos + 17] = char(decimals);
            }
            header[pos + 18] = char(flags);
        }
        displacement += length;
        pos += descriptorSize;
    };
    for (const Field &f : m_fields)
        descriptor(f.name, f.type, f.length, f.decimals, f.nullable ? 0x02 : 0x00);
    if (m_nullBits > 0)
        descriptor(QStringLiteral("_NullFlags"), '0', nullFlagsLength(), 0, 0x05);
    // By now pos is just past the last descriptor. In Visual FoxPro the 263 bytes that follow stay
    // zero.
    header[pos] = 0x0D;
    return header + m_records + QByteArray(1, 0x1A);
}

QByteArray DbfWriter::memoBytes() const
{
    QByteArray header(kMemoHeaderSize, '\0');
    // With no memo stored yet, the next free block is the first one after the header.
    const quint32 next = m_nextBlock == 0 ? quint32(firstMemoBlock()) : m_nextBlock;
    switch (m_format) {
    case DBase3:
        putLe32(header, 0, next);
        header[16] = 0x03;
        break;
    case DBase4:
    case DBase7:
        putLe32(header, 0, next);
        putLe32(header, 4, quint32(m_blockSize));
        putLe16(header, 20, quint16(m_blockSize));
        break;
    case FoxPro2:
    case VisualFoxPro:
        putBe32(header, 0, next);
        putBe16(header, 6, quint16(m_blockSize));
        break;
    }
    // A block smaller than the header starts its blocks right after it.
    const int blockSize = m_format == DBase3 ? 512 : m_blockSize;
    const qsizetype firstOffset = qsizetype(firstMemoBlock()) * blockSize;
    // Fills the gap up to the first block when the header does not end on a block boundary: with
    // 100-byte blocks the first is number 6 at offset 600, so 88 zeros are added.
    if (header.size() < firstOffset)
        header.append(QByteArray(firstOffset - header.size(), '\0'));
    return header + m_memoBlocks;
}

void DbfWriter::write(const QString &tablePath) const
{
    SafeFileWriter::write(tablePath, tableBytes());
    if (hasMemo()) {
        const QFileInfo info(tablePath);
        // Only the last suffix is replaced, so "a.b.dbf" gets "a.b.fpt" or "a.b.dbt". The table
        // has already been written by this point.
        SafeFileWriter::write(info.path() + QLatin1Char('/') + info.completeBaseName() + memoSuffix(), memoBytes());
    }
}
