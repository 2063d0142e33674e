#pragma once

#include "TForm.h"

class TBitBtn;
class TImage;
class TLabelEffect;

// The about box: the product's name, a badge and three contact lines over the
// program's gradient, with an OK button. It is also the start-up splash. It is
// centred on the screen the first time it is shown and keeps its place after.
class TFRMABOUT : public TForm
{
    Q_OBJECT
public:
    explicit TFRMABOUT(QWidget *parent = nullptr);

    TImage *Image2 = nullptr;
    TImage *Image1 = nullptr;
    TLabelEffect *LabelEffect1 = nullptr;
    TLabelEffect *LabelEffect3 = nullptr;
    TLabelEffect *LabelEffect4 = nullptr;
    TLabelEffect *w = nullptr;
    TBitBtn *BitBtn1 = nullptr;

    void FormCreate(QObject *Sender);
    void BitBtn1Click(QObject *Sender);

protected:
    void showEvent(QShowEvent *e) override;

private:
    bool m_placed = false;
};

extern TFRMABOUT *FRMABOUT;
