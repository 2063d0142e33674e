#pragma once

#include <QLabel>

class TDataSource;

// A label that shows one field of the current record of its data source,
// wrapping its words and growing or shrinking in height to fit its text.
class TDBText : public QLabel
{
    Q_OBJECT
public:
    explicit TDBText(QWidget *parent = nullptr);

    void setDataSource(TDataSource *source);
    void setDataField(const QString &field);

protected:
    void resizeEvent(QResizeEvent *e) override;

private:
    void refresh();
    void fitHeight();

    TDataSource *m_source = nullptr;
    QString m_field;
};
