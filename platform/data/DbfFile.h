#pragma once

#include "DbfMemoFile.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>

#include <vector>

// The structure of a dBASE table file: header, field descriptors and the
// places of its live records, read from the file's bytes. It knows dBASE III,
// III+, IV, 5 and 7, FoxBASE+, FoxPro 2.x and Visual FoxPro tables. Values
// are left as raw bytes; DbfTable turns them into text and numbers.
//
// Every inconsistency that would make a read leave the bytes is found here,
// at construction, and thrown as an EDatabaseError naming the file, the
// fault and, where it helps, the byte offset.
class DbfFile
{
public:
    // Layout of the fixed part of the table header.
    enum HeaderOffset {
        Version = 0,                 // file type; bit 7 or the FoxPro codes tell a memo file
        LastUpdate = 1,              // 3 bytes: year since 1900, month, day
        RecordCount = 4,             // uint32 LE: records in the file, deleted ones included
        HeaderLength = 8,            // uint16 LE: bytes before the first record
        RecordLength = 10,           // uint16 LE: bytes of one record, deletion flag included
        IncompleteTransaction = 14,  // dBASE IV: 1 while a transaction is open
        Encrypted = 15,              // dBASE IV: 1 for an encrypted table
        TableFlags = 28,             // production index (dBASE) or cdx/memo/dbc flags (Visual FoxPro)
        LanguageDriver = 29,         // code page of the text, 0 when the writer recorded none
        FirstDescriptor = 32,        // field descriptors, 32 bytes each, ended by 0x0D
        DBase7DriverName = 32,       // dBASE 7: 32-byte name of the language driver
        DBase7FirstDescriptor = 68,  // dBASE 7: field descriptors, 48 bytes each, ended by 0x0D
        FixedHeaderSize = 32
    };
    // Layout of one field descriptor.
    enum DescriptorOffset {
        FieldName = 0,               // 11 bytes, NUL padded
        FieldType = 11,              // type letter: C, N, F, M, I, L, D, ...
        FieldDisplacement = 12,      // uint32 LE: place in the record (Visual FoxPro)
        FieldLength = 16,            // bytes of the field; for C also FieldDecimals * 256
        FieldDecimals = 17,          // digits after the point
        FieldFlags = 18,             // Visual FoxPro: 1 system, 2 nullable, 4 binary
        DescriptorSize = 32,
        DBase7FieldName = 0,         // dBASE 7: 32 bytes, NUL padded
        DBase7FieldType = 32,        // dBASE 7: type letter
        DBase7FieldLength = 33,      // dBASE 7: bytes of the field
        DBase7FieldDecimals = 34,    // dBASE 7: digits after the point
        DBase7DescriptorSize = 48
    };
    enum Family { DBase3, DBase4, DBase7, FoxPro, VisualFoxPro };

    static constexpr char DescriptorEnd = 0x0D;
    static constexpr char DeletedFlag = '*';

    struct Field
    {
        QString name;
        char type = 'C';
        int offset = 0;       // from the start of the record; the deletion flag is byte 0
        int length = 0;
        int decimals = 0;
        int nullBit = -1;     // bit in _NullFlags that marks a null value, -1 when none
        bool binary = false;  // Visual FoxPro binary flag, or a type that holds no text
        bool system = false;  // hidden column such as _NullFlags
    };

    // Message of every error raised while a table is opened.
    static QString openFailure(const QString &fileName, const QString &fault);
    // Whether head, the first bytes of a file (FixedHeaderSize at least),
    // begins as a table this reader knows: a known version byte, a header long
    // enough for one field descriptor, a record long enough for one field. A
    // quick look, for telling tables among other files by their content; the
    // table may still be refused when it is read.
    static bool looksLikeTable(QByteArrayView head);

    // Reads the structure; the bytes are shared, not copied. Throws
    // EDatabaseError.
    DbfFile(const QByteArray &bytes, const QString &fileName);

    QString fileName() const { return m_fileName; }
    quint8 version() const { return m_version; }
    Family family() const { return m_family; }
    quint8 languageDriver() const { return m_languageDriver; }

    // Every field, system fields included, in file order.
    const QList<Field> &fields() const { return m_fields; }
    bool isMemoField(int field) const;
    bool hasMemoFields() const;
    // The memo layout that the table's version implies, and the file suffix.
    DbfMemoFile::Kind memoKind() const;
    QString memoSuffix() const;

    // Records not marked deleted, in file order.
    int recordCount() const { return int(m_records.size()); }
    QByteArrayView cell(int record, int field) const;
    bool isNullFlagged(int record, int field) const;
    // Block number kept in a memo field: 10 ASCII digits, or a 4-byte LE
    // integer when the field is 4 bytes long. 0 means no memo. Throws
    // EDatabaseError for a field that holds something else.
    quint32 memoBlock(int record, int field) const;

private:
    [[noreturn]] void fail(const QString &fault) const;
    void readDescriptors(int start, int size, int headerLength);
    void assignNullBits();

    QByteArray m_bytes;
    QString m_fileName;
    quint8 m_version = 0;
    Family m_family = DBase3;
    quint8 m_languageDriver = 0;
    int m_recordLength = 0;
    int m_nullFlagsField = -1;
    QList<Field> m_fields;
    std::vector<qsizetype> m_records;  // byte offset of each live record
};
