/*
 * Builds the pop-up in two parts, the folder list over a picture and the LessonShelf below it, and
 * connects their events to opening a lesson and closing the window. The picture comes from Form1,
 * so Form1 and its Image2 must exist before this form is constructed. The upper part is laid out
 * at its designed size first, and the window is enlarged for the section at the very end.
 */
#include "FRM_OPEN.h"

#include "Fonts.h"
#include "LessonOpener.h"
#include "LessonResume.h"
#include "LessonShelf.h"
#include "TAlign.h"
#include "PopupZoom.h"
#include "TApplication.h"
#include "TExplorerBox.h"
#include "TImage.h"
#include "TLabel3DBorder.h"
#include "TMemo.h"
#include "TStatusBar.h"
#include "TTable.h"
#include "frm_main.h"

#include <QListWidget>

TFRMOPEN *FRMOPEN = nullptr;

TFRMOPEN::TFRMOPEN(QWidget *parent)
    : TForm(parent)
{
    FRMOPEN = this;
    setObjectName(QStringLiteral("FRMOPEN"));
    setCaption(QStringLiteral("Apri lezione"));
    setBorderStyle(bsNone);
    setFormStyle(fsStayOnTop);
    setFont(Fonts::msSansSerif(-11));
    move(248, 356);
    resize(397, 94);

    Image1 = new TImage(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(rect());
    setAlign(Image1, alClient);
    Image1->setAccessibleName(QStringLiteral("Sfondo"));

    openf = new TExplorerBox(this);
    openf->setObjectName(QStringLiteral("openf"));
    // Provisional: FormCreate replaces it with a 10-pixel frame inside Image1, which at 397 × 94
    // gives 377 × 74.
    openf->setGeometry(9, 7, 380, 81);
    openf->setFrameShape(QFrame::NoFrame);
    openf->setFilter(QStringLiteral("*.dbf"));
    openf->setShowFileExt(false);
    openf->setColumns(2);
    openf->setItemHeight(16);
    openf->setColor(QColor(255, 0, 0));
    openf->setFont(Fonts::msSansSerif(-11));
    openf->OnDblClick = [this](QObject *s) { OpenFClick(s); };
    setFocusProxy(openf);
    openf->setAccessibleName(QStringLiteral("Lezioni"));

    OnDeactivate = [this](QObject *s) { FormDeactivate(s); };
    // The designed controls keep the designed area; the section lies below.
    OnResize = [this](QObject *) { alignChildren(this, QRect(0, 0, width(), kListHeight)); };
    TApplication::dispatch([this] { FormCreate(this); });

    Shelf = new LessonShelf(this);
    Shelf->setGeometry(0, kListHeight, width(), LessonShelf::kHeight);
    Shelf->setPicture(Form1->Image2->Picture());
    Shelf->setDialogParent(Form1);
    // Called later, at each refresh of the section, so unlike the lines above it allows for Form1
    // being null. Without a LessonResume in the main window the store is loaded afresh.
    Shelf->setMemory([] {
        // The step shown now is written first, so the list and the file agree.
        if (auto *resume = Form1 ? Form1->findChild<LessonResume *>() : nullptr) {
            resume->flush();
            return resume->store();
        }
        ResumeStore store;
        store.load();
        return store;
    });
    connect(Shelf, &LessonShelf::chosen, this, [this] { Close(); });
    // The section goes on to run its file chooser after this Close, so closing must hide the form
    // and not delete it or the section.
    connect(Shelf, &LessonShelf::choosing, this, [this] { Close(); });
    setTabOrder(openf, Shelf->list());
    // Each showing starts in the designed list, wherever the focus was left.
    OnShow = [this](QObject *) { openf->setFocus(Qt::OtherFocusReason); };
    // Grows the window to 94 + 156 = 250 only now, because Image1 and FormCreate took their sizes
    // from the designed height.
    resize(width(), kListHeight + LessonShelf::kHeight);
}

void TFRMOPEN::FormCreate(QObject *)
{
    openf->setDirectory(TApplication::exeFolder());
    Image1->setPicture(Form1->Image2->Picture());
    openf->setGeometry(10, 10, Image1->width() - 20, Image1->height() - 20);
    openf->raise();
}

// An empty name means there is no file to open, and the pop-up stays. Close comes last, so an
// exception thrown while opening leaves the pop-up on screen.
void TFRMOPEN::OpenFClick(QObject *)
{
    const QString fileName = openf->FileName();
    if (fileName.isEmpty())
        return;
    LessonOpener::open(openf->Directory(), fileName);
    Close();
}

void TFRMOPEN::FormDeactivate(QObject *)
{
    PopupZoom::closeToPointer(this, Form1->br);
}
