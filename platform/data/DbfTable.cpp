/*
 * Presents a table and its memo file as records and visible fields, giving text for display and
 * typed values. The constructor parses the table, maps visible fields to file fields and looks up
 * the memos of all live records, so a bad memo stops the opening instead of a later read. text()
 * and value() both ask rawIsNull() first, then choose by type letter, and each hands some types to
 * the other. Field numbers in the public methods count visible fields and must be translated
 * through m_visible before they reach m_file.
 */
#include "DbfTable.h"

#include "EDatabaseError.h"

#include <QDate>
#include <QDateTime>
#include <QtEndian>

#include <cmath>
#include <cstring>

namespace {

// Narrows the view from both ends without copying; a field of blanks gives an empty view.
QByteArrayView trimmedAscii(QByteArrayView raw)
{
    qsizetype b = 0;
    qsizetype e = raw.size();
    while (b < e && (raw[b] == ' ' || raw[b] == '\0'))
        ++b;
    while (e > b && (raw[e - 1] == ' ' || raw[e - 1] == '\0'))
        --e;
    return raw.sliced(b, e - b);
}

// Leading blanks stay, as in a character field they belong to the text.
QByteArrayView withoutTrailingBlanks(QByteArrayView raw)
{
    qsizetype e = raw.size();
    while (e > 0 && (raw[e - 1] == ' ' || raw[e - 1] == '\0'))
        --e;
    return raw.first(e);
}

// dBASE 7 stores doubles and autoincrement values big-endian with the sign
// bit flipped, so that their bytes sort as their values do.
quint64 dBase7Bits(QByteArrayView raw)
{
    // Nonnegative values have the top bit set in the file and need just that bit cleared; negative
    // ones were stored with all bits inverted. So BF F0 and six zero bytes is 1.0, and 40 0F
    // followed by six FF bytes is -1.0. The caller must pass 8 bytes.
    quint64 bits = qFromBigEndian<quint64>(raw.data());
    if (bits & (quint64(1) << 63))
        bits &= ~(quint64(1) << 63);
    else
        bits = ~bits;
    return bits;
}

QDate dateFromDigits(QByteArrayView raw, bool *ok)
{
    *ok = false;
    if (raw.size() != 8)
        return {};
    // Checked digit by digit because toInt would also accept a sign.
    for (char c : raw)
        if (c < '0' || c > '9')
            return {};
    const int y = QByteArrayView(raw.first(4)).toInt();
    const int m = QByteArrayView(raw.sliced(4, 2)).toInt();
    const int d = QByteArrayView(raw.sliced(6, 2)).toInt();
    // QDate checks the calendar: "20240229" is valid, while "20230229" leaves *ok false and the
    // callers show the digits instead.
    QDate date(y, m, d);
    *ok = date.isValid();
    return date;
}

QDate julianDate(qint32 day)
{
    return QDate::fromJulianDay(day);
}

} // namespace

DbfTable::DbfTable(const QByteArray &table, const QByteArray *memo, const QString &tableFileName,
                   const QString &memoFileName, std::optional<DbfMemoFile::Kind> memoKind)
    : m_file(table, tableFileName)
{
    const QList<DbfFile::Field> &fields = m_file.fields();
    for (int i = 0; i < fields.size(); ++i)
        if (!fields.at(i).system)
            m_visible.push_back(i);

    m_codePage = std::make_unique<CodePage>(CodePage::fromLanguageDriver(m_file.languageDriver()));

    // One entry for each file field: its column in m_memos, or -1 when it is no memo.
    m_memoSlot.assign(size_t(fields.size()), -1);
    for (int i = 0; i < fields.size(); ++i)
        if (m_file.isMemoField(i))
            m_memoSlot[size_t(i)] = m_memoColumns++;
    // A table without memo fields ignores the memo argument, even when one was given.
    if (m_memoColumns == 0)
        return;

    // "a.dbf" becomes "a.dbt" or "a.fpt" by family. For a name without a dot, left(-1) returns the
    // whole name and the suffix is appended.
    const QString memoName = memoFileName.isEmpty()
        ? tableFileName.left(tableFileName.lastIndexOf(QLatin1Char('.'))) + m_file.memoSuffix()
        : memoFileName;
    if (!memo)
        throw EDatabaseError(DbfFile::openFailure(
            tableFileName, QStringLiteral("manca il file memo %1, che contiene i campi memo della tabella").arg(memoName)));
    // The views kept in m_memos point into these bytes. The DbfMemoFile below ends with the try
    // block, so this member is what keeps them alive.
    m_memoData = *memo;

    try {
        const DbfMemoFile memoFile(m_memoData, memoKind.value_or(m_file.memoKind()), memoName);
        // One flat array, record by record: with 3 memo columns, record 2 and slot 1 land at 2 * 3
        // + 1 = 7.
        m_memos.resize(size_t(m_file.recordCount()) * size_t(m_memoColumns));
        // Covers picture and object memos as well, so a broken block in a field that is not shown
        // still refuses the table.
        for (int r = 0; r < m_file.recordCount(); ++r) {
            for (int i = 0; i < fields.size(); ++i) {
                const int slot = m_memoSlot[size_t(i)];
                // A field flagged null is skipped before its block number is parsed, and its entry
                // stays an empty view.
                if (slot < 0 || m_file.isNullFlagged(r, i))
                    continue;
                const quint32 block = m_file.memoBlock(r, i);
                m_memos[size_t(r) * size_t(m_memoColumns) + size_t(slot)] = memoFile.memo(block);
            }
        }
    } catch (const EDatabaseError &e) {
        // memoBlock() already throws the full sentence, while DbfMemoFile names just the memo file
        // and its fault. Passing the first kind on unchanged avoids a doubled opening.
        if (e.message().startsWith(QLatin1String("Impossibile aprire")))
            throw;
        throw EDatabaseError(DbfFile::openFailure(tableFileName, e.message()));
    }
}

DbfTable::~DbfTable() = default;

const DbfFile::Field &DbfTable::descriptor(int field) const
{
    return m_file.fields().at(m_visible.at(size_t(field)));
}

QString DbfTable::fieldName(int field) const
{
    return descriptor(field).name;
}

char DbfTable::fieldType(int field) const
{
    return descriptor(field).type;
}

// Ignores case and returns the first match, so a later field with the same name can be reached by
// index but not by name. Hidden fields are not found.
int DbfTable::fieldIndex(const QString &name) const
{
    for (int i = 0; i < fieldCount(); ++i)
        if (descriptor(i).name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

// The field must be a memo, since a slot of -1 would index outside its record's entries. text()
// meets this by calling it for type M, which isMemoField() accepts in every family.
QByteArrayView DbfTable::memoBytes(int record, int field) const
{
    const int slot = m_memoSlot[size_t(m_visible[size_t(field)])];
    return m_memos[size_t(record) * size_t(m_memoColumns) + size_t(slot)];
}

bool DbfTable::isNull(int record, int field) const
{
    return rawIsNull(record, field);
}

// Adds to the null bits the ways a type has of saying "no value", and also reports as null the
// types that are not shown. text() and value() depend on it to remove these cases first.
bool DbfTable::rawIsNull(int record, int field) const
{
    const int index = m_visible.at(size_t(field));
    if (m_file.isNullFlagged(record, index))
        return true;
    const DbfFile::Field &f = descriptor(field);
    const QByteArrayView raw = m_file.cell(record, index);
    switch (f.type) {
    case 'N':
    case 'F':
        return trimmedAscii(raw).isEmpty();
    case 'D': {
        const QByteArrayView t = trimmedAscii(raw);
        return t.isEmpty() || t == QByteArrayView("00000000");
    }
    case 'L':
        // Anything but the eight letters, such as '?' or a blank, is null. That lets value() test
        // for the true letters alone and take the rest as false. raw[0] exists because fields of
        // length 0 are refused on opening.
        return !(raw[0] == 'T' || raw[0] == 't' || raw[0] == 'Y' || raw[0] == 'y' || raw[0] == 'F'
                 || raw[0] == 'f' || raw[0] == 'N' || raw[0] == 'n');
    case 'T':
        return raw.size() == 8 && qFromLittleEndian<qint32>(raw.data()) == 0
               && qFromLittleEndian<qint32>(raw.data() + 4) == 0;
    // A memo field pointing to block 0 is an empty text, not a null; only the null bit makes it
    // null.
    case 'M':
        return false;
    case 'G':
    case 'P':
    case 'W':
    case 'Q':
    case '@':
    case '0':
        return true; // pictures, OLE objects and other binary data are not shown
    case 'B':
        // As a memo it holds binary data and is not shown; in the FoxPro families it is a double
        // and is read.
        return m_file.isMemoField(index);
    default:
        return false;
    }
}

QString DbfTable::text(int record, int field) const
{
    if (rawIsNull(record, field))
        return {};
    const int index = m_visible.at(size_t(field));
    const DbfFile::Field &f = descriptor(field);
    const QByteArrayView raw = m_file.cell(record, index);
    switch (f.type) {
    case 'C':
    case 'V':
        return m_codePage->decode(withoutTrailingBlanks(raw));
    case 'M':
        return f.binary ? QString() : m_codePage->decode(memoBytes(record, field));
    case 'N':
    case 'F':
        // Shows the number as written in the file, so "3.50" keeps its final zero, which value()
        // would lose.
        return QString::fromLatin1(trimmedAscii(raw));
    case 'L':
        return value(record, field).toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case 'D': {
        bool ok = false;
        const QDate date = dateFromDigits(trimmedAscii(raw), &ok);
        return ok ? date.toString(QStringLiteral("dd/MM/yyyy")) : QString::fromLatin1(trimmedAscii(raw));
    }
    case 'T':
        if (raw.size() == 8)
            return value(record, field).toDateTime().toString(QStringLiteral("dd/MM/yyyy hh:mm:ss"));
        return m_codePage->decode(trimmedAscii(raw));
    case 'I':
    case 'B':
    case 'O':
    case '+':
        // These sizes must match the ones value() handles for the same letters; otherwise the two
        // methods could call each other without end.
        if (raw.size() == (f.type == 'I' || f.type == '+' ? 4 : 8))
            return value(record, field).toString();
        return m_codePage->decode(trimmedAscii(raw));
    case 'Y':
        // The integer counts ten-thousandths: 123456 is shown as "12.3456".
        if (raw.size() == 8)
            return QString::number(qFromLittleEndian<qint64>(raw.data()) / 10000.0, 'f', 4);
        return m_codePage->decode(trimmedAscii(raw));
    default:
        return m_codePage->decode(trimmedAscii(raw));
    }
}

QVariant DbfTable::value(int record, int field) const
{
    if (rawIsNull(record, field))
        return {};
    const int index = m_visible.at(size_t(field));
    const DbfFile::Field &f = descriptor(field);
    const QByteArrayView raw = m_file.cell(record, index);
    switch (f.type) {
    case 'N':
    case 'F': {
        const QByteArrayView t = trimmedAscii(raw);
        bool ok = false;
        // Whole numbers that fit become int. "3.00" and 3000000000 fail here and become double.
        const int i = t.toInt(&ok);
        if (ok)
            return i;
        const double d = t.toDouble(&ok);
        if (ok && std::isfinite(d))
            return d;
        return QString::fromLatin1(t);
    }
    case 'L':
        return raw[0] == 'T' || raw[0] == 't' || raw[0] == 'Y' || raw[0] == 'y';
    case 'D': {
        bool ok = false;
        const QDate date = dateFromDigits(trimmedAscii(raw), &ok);
        if (ok)
            return date;
        return QString::fromLatin1(trimmedAscii(raw));
    }
    case 'I':
        if (raw.size() == 4)
            return int(qFromLittleEndian<qint32>(raw.data()));
        break;
    case '+':
        if (raw.size() == 4) {
            // Big-endian with the top bit flipped: 80 00 00 05 gives 5 and 7F FF FF FF gives -1.
            // Unlike the doubles, negative values need no further inversion.
            quint32 bits = qFromBigEndian<quint32>(raw.data()) ^ 0x80000000u;
            return int(qint32(bits));
        }
        break;
    case 'B':
        if (raw.size() == 8) {
            double d;
            // Reading the bits as an integer first fixes the byte order on any host; memcpy then
            // reinterprets them as a double.
            const quint64 bits = qFromLittleEndian<quint64>(raw.data());
            std::memcpy(&d, &bits, sizeof d);
            return d;
        }
        break;
    case 'O':
        if (raw.size() == 8) {
            double d;
            const quint64 bits = dBase7Bits(raw);
            std::memcpy(&d, &bits, sizeof d);
            return d;
        }
        break;
    case 'Y':
        if (raw.size() == 8)
            return qFromLittleEndian<qint64>(raw.data()) / 10000.0;
        break;
    case 'T':
        if (raw.size() == 8) {
            // The first 4 bytes are a Julian day number, 2451545 for 1 January 2000, and the last
            // 4 are milliseconds since midnight, so 3600000 is 01:00.
            const QDate date = julianDate(qFromLittleEndian<qint32>(raw.data()));
            const qint32 ms = qFromLittleEndian<qint32>(raw.data() + 4);
            // UTC has no daylight saving changes, so adding the milliseconds gives back the stored
            // clock time on any date.
            QDateTime dt(date, QTime(0, 0), Qt::UTC);
            return dt.addMSecs(ms);
        }
        break;
    default:
        break;
    }
    // Types without a value of their own, and binary types of an unexpected
    // size, read as their text; text() turns to value() only for sizes
    // handled above, so the two never call each other in a loop.
    return text(record, field);
}
