#include "LessonCloser.h"

#include "LessonSession.h"
#include "LessonWindow.h"
#include "TLabel3DBorder.h"
#include "TListBox.h"
#include "TTable.h"

#include <QString>

void LessonCloser::close(LessonWindow &window)
{
    if (!window.lessonTable()->Active())
        return;
    window.lessonTable()->Close();
    window.unitListing()->Clear();
    window.stepCounter()->setCaption(QString());
    window.lessonName()->setCaption(QString());
    // The displays in the colours the window is made with: the last step's
    // scheme (with or without code) belongs to no lesson now.
    window.showNoStep();
    window.session()->announceClosed();
}
