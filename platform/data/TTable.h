#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

#include <map>
#include <memory>

class DbfTable;
class TField;

enum TTableType { ttDefault, ttParadox, ttDBase, ttFoxPro, ttASCII };

// The lesson table: a dBASE table opened read-only and read whole into memory
// (lessons are small), then walked record by record. Data-aware displays
// follow it through TDataSource.
class TTable : public QObject
{
    Q_OBJECT
public:
    explicit TTable(QObject *parent = nullptr);
    ~TTable() override;

    TTableType TableType() const { return m_tableType; }
    void setTableType(TTableType type) { m_tableType = type; }
    // The folder; a closing "/" or "\" is optional.
    QString DatabaseName() const { return m_databaseName; }
    void setDatabaseName(const QString &name) { m_databaseName = name; }
    // The file name with its extension; ".dbf" is assumed when it has none.
    QString TableName() const { return m_tableName; }
    void setTableName(const QString &name) { m_tableName = name; }

    // Reads the table and its memo file and stands on the first record.
    // Throws EDatabaseError naming the file and the fault; the table then
    // stays closed. Does nothing when the table is already open.
    void Open();
    // Does nothing when the table is closed.
    void Close();
    // Reads the open table and its memo file again from the disk, staying on
    // the same record number, or on the last record when fewer remain. The
    // table stays open throughout (activeChanged is not raised); the displays
    // follow through recordChanged. Throws EDatabaseError like Open when the
    // files cannot be read as they are now; the table then keeps what it had.
    // Does nothing when the table is closed.
    void Refresh();
    bool Active() const { return m_data != nullptr; }

    // What a table must hold to be read (by Open and Refresh): at
    // least one record, and each of `fields`. A table without is refused
    // with an EDatabaseError that says what it lacks.
    void setRequirements(bool records, const QStringList &fields);

    int RecordCount() const;
    // Counted from 1; 0 while closed or when the table has no records.
    int RecNo() const { return m_recNo + 1; }

    // Moves stop at either end and do nothing while the table is closed.
    void First();
    void Prior();
    void Next();
    void Last();
    // Moves to record `value` (counted from 1), kept within the table; does
    // nothing while the table is closed or empty.
    void setRecNo(int value);
    bool Bof() const { return m_bof; }
    bool Eof() const { return m_eof; }

    // Case-insensitive. Throws EDatabaseError when the table is closed or
    // has no such field.
    TField &FieldByName(const QString &name);
    // nullptr when the table is closed or has no such field.
    TField *FindField(const QString &name);
    QStringList FieldNames() const;
    // The text of field `name` in every record, in record order, read without
    // moving. Throws EDatabaseError like FieldByName.
    QStringList FieldTexts(const QString &name) const;

    // The file that Open reads: DatabaseName and TableName joined.
    QString filePath() const;
    static QString filePath(const QString &databaseName, const QString &tableName);
    // Windows code page of the open table's text, 0 for none recorded (or closed).
    int codePage() const;

signals:
    void activeChanged(bool active);
    void recordChanged();
    // Refresh has read the table again (after its recordChanged).
    void refreshed();

private:
    friend class TField;
    void moveTo(int index);
    std::unique_ptr<DbfTable> readFiles(const QString &path) const;
    TField *fieldObject(int column);

    TTableType m_tableType = ttDefault;
    QString m_databaseName;
    QString m_tableName;
    std::unique_ptr<DbfTable> m_data;
    int m_recNo = -1;  // index of the current record, -1 when none
    bool m_bof = true;
    bool m_eof = true;
    std::map<QString, std::unique_ptr<TField>> m_fields; // by upper-case name
    bool m_requireRecords = false;
    QStringList m_requiredFields;
};
