#pragma once

#include <QLabel>

// A label whose text stands out in relief: a white highlight one pixel up and
// to the left, a black shadow one pixel down and to the right, the text itself
// in its font colour. Centred horizontally, transparent.
class TLabelEffect : public QLabel
{
    Q_OBJECT
public:
    explicit TLabelEffect(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *e) override;
};
