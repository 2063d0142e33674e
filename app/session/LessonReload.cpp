#include "LessonReload.h"

#include "LessonSession.h"
#include "LessonWindow.h"
#include "TTable.h"
#include "UnitFileName.h"

#include <QFileInfo>

void LessonReload::reload()
{
    reload(*LessonWindow::main());
}

void LessonReload::reload(LessonWindow &window)
{
    TTable *table = window.lessonTable();
    if (!table->Active())
        return;
    table->Refresh();
    window.session()->announceReadAgain();
    window.loadUnitFile(UnitFileName::of(QFileInfo(table->filePath()).absoluteFilePath()));
    // As a move of the navigator shows a step, so that the step memory hears
    // whether it could be shown.
    window.showCurrentStep();
}
