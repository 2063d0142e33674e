#pragma once

#include "TForm.h"

class TImage;
class TRichEdit;

// The help pop-up: the help file shown in a read-only text box over the
// program's gradient. The file is read afresh at every opening; the pop-up
// closes, zooming back to the pointer, as soon as it loses activation.
class TfrmHelp : public TForm
{
    Q_OBJECT
public:
    explicit TfrmHelp(QWidget *parent = nullptr);

    TImage *Image1 = nullptr;
    TRichEdit *re = nullptr;

    void FormCreate(QObject *Sender);
    void FormActivate(QObject *Sender);
    void FormResize(QObject *Sender);
    void FormDeactivate(QObject *Sender);

private:
    void loadHelpText();
    void layOutText();
};

extern TfrmHelp *frmHelp;
