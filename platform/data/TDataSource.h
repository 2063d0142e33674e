#pragma once

#include <QMetaObject>
#include <QObject>
#include <QPointer>

class TTable;

// Links data-aware controls to a table: they listen here, not to the table,
// so the table behind them can be changed in one place.
class TDataSource : public QObject
{
    Q_OBJECT
public:
    explicit TDataSource(QObject *parent = nullptr);

    TTable *DataSet() const { return m_dataSet; }
    void setDataSet(TTable *table);

signals:
    void dataChanged();   // the table's current record changed, or it opened or closed
    void stateChanged();  // the table opened or closed

private:
    QPointer<TTable> m_dataSet;
    QMetaObject::Connection m_record;
    QMetaObject::Connection m_active;
};
