/*
 * Reads one column of the table's current record, asking the table for its data, record index and
 * column at each call, so a move, Close or Open shows at once in a TField held elsewhere.
 * AsInteger parses the text that AsString returns.
 */
#include "TField.h"

#include "DbfTable.h"
#include "EConvertError.h"
#include "TTable.h"

TField::TField(const TTable *table, const QString &name)
    : m_table(table), m_name(name)
{
}

bool TField::IsNull() const
{
    const DbfTable *data = m_table->m_data.get();
    if (!data || m_column < 0 || m_table->m_recNo < 0)
        return true;
    return data->isNull(m_table->m_recNo, m_column);
}

QString TField::AsString() const
{
    const DbfTable *data = m_table->m_data.get();
    if (!data || m_column < 0 || m_table->m_recNo < 0)
        return {};
    return data->text(m_table->m_recNo, m_column);
}

QVariant TField::Value() const
{
    const DbfTable *data = m_table->m_data.get();
    if (!data || m_column < 0 || m_table->m_recNo < 0)
        return {};
    return data->value(m_table->m_recNo, m_column);
}

int TField::AsInteger() const
{
    const QString text = AsString();
    qsizetype i = 0;
    while (i < text.size() && text.at(i) == QLatin1Char(' '))
        ++i;
    bool negative = false;
    if (i < text.size() && (text.at(i) == QLatin1Char('-') || text.at(i) == QLatin1Char('+'))) {
        negative = text.at(i) == QLatin1Char('-');
        ++i;
    }
    const qsizetype firstDigit = i;
    qint64 magnitude = 0;
    for (; i < text.size() && text.at(i) >= QLatin1Char('0') && text.at(i) <= QLatin1Char('9'); ++i) {
        magnitude = magnitude * 10 + (text.at(i).unicode() - '0');
        // 2147483648 is let through so that "-2147483648" still parses. A larger magnitude stops
        // here, long before qint64 could overflow, and the range check below rejects it.
        if (magnitude > qint64(1) << 31)
            break;
    }
    const qint64 value = negative ? -magnitude : magnitude;
    // No digits ("", "-") or leftover characters ("12.5" stops at the point) are refused along
    // with values out of range.
    if (i == firstDigit || i != text.size() || value < INT_MIN || value > INT_MAX)
        throw EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(text));
    return int(value);
}
