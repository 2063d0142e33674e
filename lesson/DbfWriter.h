#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QVariant>

#include <memory>

class CodePage;

// Writes dBASE tables and their memo files: dBASE III (.dbt ended by 0x1A),
// dBASE IV and dBASE 7 (.dbt with block headers), FoxPro 2.x and Visual
// FoxPro (.fpt). The lesson tool writes its lessons with it, and tests make
// every kind of table the reader must understand.
//
// Values given to addRecord, by the field's type:
//  - QVariant(): a blank field, or a null flag in a Visual FoxPro nullable field;
//  - QString: text (C, M), a number as written (N, F) or a date as yyyyMMdd (D);
//  - int, double: a number (N, F, I);  bool: a logical (L);  QDate: a date (D);
//  - QByteArray: the field's bytes exactly, padded with blanks (for tests of
//    odd contents).
// Bad values throw EConvertError naming the field and the fault.
class DbfWriter
{
public:
    enum Format { DBase3, DBase4, DBase7, FoxPro2, VisualFoxPro };

    // codePage 0 writes UTF-8 text under language byte 0.
    explicit DbfWriter(Format format, int codePage = 1252);
    ~DbfWriter();

    Format format() const { return m_format; }
    // The language byte to record; by default the one that goes with the code page.
    void setLanguageDriver(quint8 driver) { m_languageDriver = driver; }
    // Memo block size of dBASE IV, dBASE 7 and FoxPro memo files.
    void setMemoBlockSize(int size) { m_blockSize = qMax(1, size); }

    // Fields must all be added before the first record.
    void addField(const QString &name, char type, int length, int decimals = 0, bool nullable = false);
    void addRecord(const QVariantList &values, bool deleted = false);

    bool hasMemo() const;
    QString memoSuffix() const;
    QByteArray tableBytes() const;
    QByteArray memoBytes() const;
    // Writes the table and, when it has memo fields, its memo file beside it
    // with the same name and memoSuffix(). Throws EInOutError.
    void write(const QString &tablePath) const;

private:
    struct Field
    {
        QString name;
        char type;
        int length;
        int decimals;
        bool nullable;
        int nullBit;
    };

    int firstMemoBlock() const;
    QByteArray memoPointer(quint32 block, int length) const;
    quint32 appendMemo(const QByteArray &data);
    QByteArray encodeText(const Field &field, const QString &text) const;
    QByteArray cellBytes(const Field &field, const QVariant &value, bool *isNull);
    int nullFlagsLength() const;
    int recordLength() const;
    int headerLength() const;

    Format m_format;
    int m_codePage;
    quint8 m_languageDriver;
    int m_blockSize;
    std::shared_ptr<CodePage> m_encoder;
    QList<Field> m_fields;
    int m_nullBits = 0;
    QByteArray m_records;
    int m_recordCount = 0;
    QByteArray m_memoBlocks; // everything after the memo file's header
    quint32 m_nextBlock = 0;
};
