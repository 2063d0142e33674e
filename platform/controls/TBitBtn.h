#pragma once

#include "TNotifyEvent.h"

#include <QPushButton>

// A push button with a glyph. Of the kind OK it shows the OK caption with a
// check mark, is the window's default button, and gives the modal result OK.
class TBitBtn : public QPushButton
{
    Q_OBJECT
public:
    enum TBitBtnKind { bkCustom, bkOK };

    explicit TBitBtn(QWidget *parent = nullptr);
    void setKind(TBitBtnKind kind);
    TBitBtnKind Kind() const { return m_kind; }

    TNotifyEvent OnClick;

private:
    TBitBtnKind m_kind = bkCustom;
};
