#pragma once

#include "TCustomMemo.h"

class TDataSource;

// A memo that shows one memo field of the current record of its data source.
// It is not a TMemo: commands that edit plain memos leave it alone. Its change
// event fires only when the text shown really changes.
class TDBMemo : public TCustomMemo
{
    Q_OBJECT
public:
    explicit TDBMemo(QWidget *parent = nullptr);

    void setDataSource(TDataSource *source);
    void setDataField(const QString &field);
    QString DataField() const { return m_field; }

private:
    void refresh();

    TDataSource *m_source = nullptr;
    QString m_field;
};
