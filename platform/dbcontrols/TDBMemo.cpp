/*
 * Keeps a memo's text equal to one field of the data source's current record. Changes of source,
 * field name, record or open state lead to refresh, which shows nothing when there is no open
 * table or no such field.
 */
#include "TDBMemo.h"

#include "TDataSource.h"
#include "TField.h"
#include "TTable.h"

TDBMemo::TDBMemo(QWidget *parent)
    : TCustomMemo(parent)
{
}

void TDBMemo::setDataSource(TDataSource *source)
{
    if (m_source)
        disconnect(m_source, nullptr, this, nullptr);
    m_source = source;
    if (m_source) {
        connect(m_source, &TDataSource::dataChanged, this, &TDBMemo::refresh);
        connect(m_source, &TDataSource::stateChanged, this, &TDBMemo::refresh);
    }
    refresh();
}

void TDBMemo::setDataField(const QString &field)
{
    m_field = field;
    refresh();
}

void TDBMemo::refresh()
{
    QString shown;
    TTable *table = m_source ? m_source->DataSet() : nullptr;
    if (table && table->Active()) {
        if (TField *field = table->FindField(m_field))
            shown = field->AsString();
    }
    // toPlainText gives lines ended by "\n", so other endings would make the comparison below
    // differ every time. The pair goes first, or "\r\n" would become two line ends.
    shown.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    shown.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    if (shown != toPlainText())
        setPlainText(shown);
}
