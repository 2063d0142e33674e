#include "LessonCloser.h"

#include "TDBMemo.h"
#include "TLabel3DBorder.h"
#include "TListBox.h"
#include "TPanel.h"
#include "TTable.h"
#include "Velto_Panel.h"
#include "frm_main.h"

#include <QString>

void LessonCloser::close()
{
    if (!Form1->Table1->Active())
        return;
    Form1->Table1->Close();
    Form1->UNIT_->Clear();
    Form1->PB->setCaption(QString());
    Form1->PN->setCaption(QString());
    // The displays in the colours the window is made with: the last step's
    // scheme (with or without code) belongs to no lesson now.
    Form1->Panel1->hide();
    Form1->DBMemo1->setColor(clBtnFace);
    Form1->DBMemo1->setFontColor(clRed);
    Form1->DBMemo2->setColor(clBlack);
    Form1->DBMemo2->setFontColor(clAqua);
    Form1->PNL_CODICE->realign();
    Form1->LessonClosed();
}
