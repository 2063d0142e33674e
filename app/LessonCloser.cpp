#include "LessonCloser.h"

#include "TLabel3DBorder.h"
#include "TListBox.h"
#include "TTable.h"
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
    Form1->LessonClosed();
}
