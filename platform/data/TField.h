#pragma once

#include <QString>
#include <QVariant>

class TTable;

// One field of a TTable's current record. The table owns its TField objects
// and keeps them for its whole life, so a reference stays valid across moves,
// Close and Open; while the table is closed, or the field is missing from the
// table now open, the field reads as null.
class TField
{
public:
    QString FieldName() const { return m_name; }
    // A blank number, date or logical, or a value flagged null.
    bool IsNull() const;
    // Text without the trailing blanks of a C field, memo text, a number as
    // written without blanks; "" for a null.
    QString AsString() const;
    // The text read as a whole number; throws EConvertError
    // "'<text>' is not a valid integer value" for anything else, a null
    // (empty text) and a number with decimals included.
    int AsInteger() const;
    // QVariant() for a null; int, double, QString, bool or QDate otherwise.
    QVariant Value() const;

private:
    friend class TTable;
    TField(const TTable *table, const QString &name);

    const TTable *m_table;
    QString m_name;
    int m_column = -1; // column in the open table, -1 when absent
};
