#pragma once

#include "TColor.h"

#include <QObject>

class QWidget;

// The colour dialog: offers Color, and keeps the colour chosen.
class TColorDialog : public QObject
{
    Q_OBJECT
public:
    explicit TColorDialog(QObject *parent = nullptr);

    TColor Color() const { return m_color; }
    void setColor(TColor color) { m_color = color; }
    bool Execute(QWidget *parent = nullptr);

private:
    TColor m_color = clBlack;
};
