#pragma once

#include <QLabel>

// A label inside a raised one-pixel frame, its text centred vertically, with
// no background of its own so the window's picture shows through.
class TLabel3DBorder : public QLabel
{
    Q_OBJECT
public:
    explicit TLabel3DBorder(QWidget *parent = nullptr);

    QString Caption() const { return text(); }
    void setCaption(const QString &caption) { setText(caption); }

protected:
    void paintEvent(QPaintEvent *e) override;
};
