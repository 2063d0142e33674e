#pragma once

#include "TForm.h"

class TExplorerBox;
class TImage;
class LessonShelf;

// The open-lesson pop-up: a small borderless window over the program's
// gradient, listing the lessons of the program's folder. Choosing one opens it
// in the main window; the pop-up closes, zooming back to the pointer, whenever
// it loses activation. Below the designed list, the section Shelf offers the
// recent lessons, the user's and the system's lessons folders and a file
// chooser; the window is as much taller.
class TFRMOPEN : public TForm
{
    Q_OBJECT
public:
    explicit TFRMOPEN(QWidget *parent = nullptr);

    TImage *Image1 = nullptr;
    TExplorerBox *openf = nullptr;
    LessonShelf *Shelf = nullptr;

    // The designed window's height, above the section.
    static constexpr int kListHeight = 94;

    void FormCreate(QObject *Sender);
    void FormDeactivate(QObject *Sender);
    void OpenFClick(QObject *Sender);
};

extern TFRMOPEN *FRMOPEN;
