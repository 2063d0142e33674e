#pragma once

#include "CodePage.h"
#include "DbfFile.h"
#include "DbfMemoFile.h"

#include <QByteArray>
#include <QString>
#include <QVariant>

#include <memory>
#include <optional>
#include <vector>

// A whole dBASE table in memory: the table's bytes, its memo file's bytes and
// the code page of its text. Construction checks everything, every memo of
// every live record included, so that reading a value afterwards cannot fail.
// Values are decoded when they are asked for; a lesson of a few thousand
// steps opens in a few milliseconds that way.
//
// This is also the reader's entry point for tests and fuzzers: two byte
// arrays in, a table or an EDatabaseError out.
class DbfTable
{
public:
    // memo: the memo file's bytes, or nullptr when there is no memo file.
    // memoKind: the memo layout when the memo file's suffix says otherwise
    // than the table's version (a FoxPro .fpt beside a dBASE table).
    DbfTable(const QByteArray &table, const QByteArray *memo, const QString &tableFileName,
             const QString &memoFileName = QString(),
             std::optional<DbfMemoFile::Kind> memoKind = std::nullopt);
    ~DbfTable();
    DbfTable(const DbfTable &) = delete;
    DbfTable &operator=(const DbfTable &) = delete;

    const DbfFile &file() const { return m_file; }
    int codePage() const { return m_codePage->number(); }

    int recordCount() const { return m_file.recordCount(); }
    // Fields the user sees: system fields such as _NullFlags are left out.
    int fieldCount() const { return int(m_visible.size()); }
    QString fieldName(int field) const;
    char fieldType(int field) const;
    // Case-insensitive; -1 when there is no such field.
    int fieldIndex(const QString &name) const;

    // A blank number, date or logical, or a value flagged null, holds nothing.
    bool isNull(int record, int field) const;
    // Text without the trailing blanks of a C field; a number as written,
    // without blanks; memo text whole; "" for a null.
    QString text(int record, int field) const;
    // QVariant() for a null; otherwise int, double, QString, bool, QDate or
    // QDateTime after the field's type.
    QVariant value(int record, int field) const;

private:
    const DbfFile::Field &descriptor(int field) const;
    QByteArrayView memoBytes(int record, int field) const;
    bool rawIsNull(int record, int field) const;

    DbfFile m_file;
    QByteArray m_memoData;
    std::unique_ptr<CodePage> m_codePage;
    std::vector<int> m_visible;       // index in m_file.fields() of each visible field
    std::vector<int> m_memoSlot;      // per file field: its column among memo fields, or -1
    int m_memoColumns = 0;
    std::vector<QByteArrayView> m_memos; // record * m_memoColumns + slot
};
