#include "LessonReload.h"

#include "LessonSearchList.h"
#include "TDBMemo.h"
#include "TDBNavigator.h"
#include "TTable.h"
#include "UnitFileName.h"
#include "frm_main.h"

#include <QFileInfo>

void LessonReload::reload()
{
    TTable *table = Form1->Table1;
    if (!table->Active())
        return;
    table->Refresh();
    if (auto *search = Form1->findChild<LessonSearchList *>())
        search->lessonRead();
    Form1->LoadUnitFile(UnitFileName::of(QFileInfo(table->filePath()).absoluteFilePath()));
    // The description may be the same while the step gained or lost its
    // code: the colours are set again all the same.
    Form1->DBMemo1Change(Form1->DBMemo1);
    // As a move of the navigator shows a step, so that the step memory hears
    // whether it could be shown.
    TDBNavigator *navigator = Form1->DBNavigator1;
    if (navigator->OnClick)
        navigator->OnClick(navigator, nbNext);
}
