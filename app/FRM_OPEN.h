#pragma once

#include "TForm.h"

class TExplorerBox;
class TImage;

// The open-lesson pop-up: a small borderless window over the program's
// gradient, listing the lessons of the program's folder. Choosing one opens it
// in the main window; the pop-up closes, zooming back to the pointer, whenever
// it loses activation.
class TFRMOPEN : public TForm
{
    Q_OBJECT
public:
    explicit TFRMOPEN(QWidget *parent = nullptr);

    TImage *Image1 = nullptr;
    TExplorerBox *openf = nullptr;

    void FormCreate(QObject *Sender);
    void FormDeactivate(QObject *Sender);
    void OpenFClick(QObject *Sender);
};

extern TFRMOPEN *FRMOPEN;
