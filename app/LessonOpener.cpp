#include "LessonOpener.h"

#include "TDBNavigator.h"
#include "TLabel3DBorder.h"
#include "TMemo.h"
#include "TStatusBar.h"
#include "TTable.h"
#include "UnitFileName.h"
#include "frm_main.h"

#include <QFileInfo>

void LessonOpener::requireLesson(TTable *table)
{
    // The steps are walked by their first line and their length: a table
    // without them, or without a single step, is no lesson, and is said to be
    // none before anything of it is shown.
    table->setRequirements(true, {QStringLiteral("NUMERORIGA"), QStringLiteral("LUNGHEZZA")});
}

void LessonOpener::open(const QString &folder, const QString &fileName)
{
    // Only "/" separates folders here: a lesson may be called "Lez:1.dbf" or
    // "Lez\1.dbf", and the whole of that is its name.
    const QString name = fileName.mid(fileName.lastIndexOf(QLatin1Char('/')) + 1);
    // A table that is no lesson is refused as one that cannot be read: the
    // table stays closed, and the counter, the name, the notes and the
    // listing keep what they showed.
    requireLesson(Form1->Table1);
    Form1->Table1->Close();
    Form1->Table1->setDatabaseName(folder);
    Form1->Table1->setTableName(name);
    Form1->Table1->Open();
    Form1->SJ->setPanelText(0, QString());
    Form1->Memo1->clearQuietly();
    Form1->Memo1->setModified(false);
    Form1->PB->setCaption(QStringLiteral("1 di %1").arg(Form1->Table1->RecordCount()));
    Form1->PN->setCaption(name + QLatin1Char(' '));
    Form1->LessonOpened();
    // The lesson goes to its remembered step once its lines are listed, also
    // when its Unit file could not be read whole (that is reported after).
    try {
        Form1->LoadUnitFile(UnitFileName::of(fileName));
    } catch (...) {
        Form1->LessonLoaded();
        throw;
    }
    Form1->LessonLoaded();
}

void LessonOpener::openPath(const QString &path)
{
    const QFileInfo info(path);
    open(info.absolutePath(), info.absoluteFilePath());
}

void LessonOpener::check(const QString &path)
{
    const QFileInfo info(path);
    TTable table;
    requireLesson(&table);
    table.setDatabaseName(info.absolutePath());
    table.setTableName(info.fileName());
    table.Open();
}

void LessonOpener::bringToFront()
{
    if (Form1->isMinimized())
        Form1->showNormal();
    Form1->raise();
    Form1->activateWindow();
}
