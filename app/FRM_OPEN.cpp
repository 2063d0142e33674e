/*
 * Builds the pop-up that lists lesson tables and opens the chosen one in the main window. The
 * constructor makes the controls and then runs FormCreate, which takes the folder and background
 * from the running program. A double click goes to OpenFClick, which swaps the main window's
 * table, resets what is shown around it, loads the Unit file and closes the pop-up.
 */
#include "FRM_OPEN.h"

#include "Fonts.h"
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

    openf = new TExplorerBox(this);
    openf->setObjectName(QStringLiteral("openf"));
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

    OnDeactivate = [this](QObject *s) { FormDeactivate(s); };
    OnResize = [this](QObject *) { alignChildren(this, rect()); };
    // Comes last because FormCreate uses both controls; it also reads Form1, which must exist
    // before this form is made.
    TApplication::dispatch([this] { FormCreate(this); });
}

void TFRMOPEN::FormCreate(QObject *)
{
    openf->setDirectory(TApplication::exeFolder());
    Image1->setPicture(Form1->Image2->Picture());
    // Replaces the constructor's geometry with a 10 pixel margin: over an image of 397 by 94 the
    // list becomes 377 by 74.
    openf->setGeometry(10, 10, Image1->width() - 20, Image1->height() - 20);
    openf->raise();
}

void TFRMOPEN::OpenFClick(QObject *)
{
    const QString fileName = openf->FileName();
    if (fileName.isEmpty())
        return;
    // The old table is closed before its folder and name change. If Open throws, none of the lines
    // after it run, so the captions and notes are not reset for a lesson that did not open.
    Form1->Table1->Close();
    Form1->Table1->setDatabaseName(openf->Directory());
    // Only "/" separates folders here: a lesson may be called "Lez:1.dbf" or
    // "Lez\1.dbf", and the whole of that is its name.
    const QString name = fileName.mid(fileName.lastIndexOf(QLatin1Char('/')) + 1);
    Form1->Table1->setTableName(name);
    Form1->Table1->Open();
    Form1->SJ->setPanelText(0, QString());
    Form1->Memo1->clearQuietly();
    Form1->Memo1->setModified(false);
    Form1->PB->setCaption(QStringLiteral("1 di %1").arg(Form1->Table1->RecordCount()));
    Form1->PN->setCaption(name + QLatin1Char(' '));
    Form1->LessonOpened();
    // Cuts the three letters of the extension and keeps the dot: "Lez1.dbf" becomes "Lez1.Pas".
    // This relies on the "*.dbf" filter.
    Form1->LoadUnitFile(fileName.left(fileName.size() - 3) + QStringLiteral("Pas"));
    Close();
}

void TFRMOPEN::FormDeactivate(QObject *)
{
    PopupZoom::closeToPointer(this, Form1->br);
}
