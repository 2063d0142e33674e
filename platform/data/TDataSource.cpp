/*
 * Relays a table's recordChanged and activeChanged as the source's own dataChanged and
 * stateChanged, dropping the old table's connections before another table is wired in.
 */
#include "TDataSource.h"

#include "TTable.h"

TDataSource::TDataSource(QObject *parent)
    : QObject(parent)
{
}

void TDataSource::setDataSet(TTable *table)
{
    if (table == m_dataSet)
        return;
    disconnect(m_record);
    disconnect(m_active);
    m_dataSet = table;
    if (table) {
        m_record = connect(table, &TTable::recordChanged, this, &TDataSource::dataChanged);
        m_active = connect(table, &TTable::activeChanged, this, &TDataSource::stateChanged);
    }
}
