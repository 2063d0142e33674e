#include "LessonOpener.h"

#include "Exception.h"

#include "LessonSession.h"
#include "LessonSourceTable.h"
#include "LessonSourceWatch.h"
#include "LessonWindow.h"
#include "ShadowFolder.h"
#include "TLabel3DBorder.h"
#include "TMemo.h"
#include "TStatusBar.h"
#include "TForm.h"
#include "TTable.h"
#include "UnitFileName.h"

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
    open(*LessonWindow::main(), folder, fileName);
}

void LessonOpener::openPath(const QString &path)
{
    openPath(*LessonWindow::main(), path);
}

void LessonOpener::bringToFront()
{
    bringToFront(*LessonWindow::main());
}

void LessonOpener::open(LessonWindow &window, const QString &folder, const QString &fileName)
{
    // Only "/" separates folders here: a lesson may be called "Lez:1.dbf" or
    // "Lez\1.dbf", and the whole of that is its name.
    const QString name = fileName.mid(fileName.lastIndexOf(QLatin1Char('/')) + 1);
    // A table that is no lesson is refused as one that cannot be read: the
    // table stays closed, and the counter, the name, the notes and the
    // listing keep what they showed.
    TTable *table = window.lessonTable();
    requireLesson(table);
    table->Close();
    table->setDatabaseName(folder);
    table->setTableName(name);
    table->Open();
    window.notesStatus()->setPanelText(0, QString());
    window.notes()->clearQuietly();
    window.notes()->setModified(false);
    window.stepCounter()->setCaption(QStringLiteral("1 di %1").arg(table->RecordCount()));
    window.lessonName()->setCaption(name + QLatin1Char(' '));
    const QString lesson = QFileInfo(table->filePath()).absoluteFilePath();
    window.session()->announceOpened(lesson);
    // The lesson goes to its remembered step once its lines are listed, also
    // when its Unit file could not be read whole (that is reported after).
    try {
        window.loadUnitFile(UnitFileName::of(fileName));
    } catch (...) {
        window.session()->announceListed(lesson);
        throw;
    }
    window.session()->announceListed(lesson);
}

void LessonOpener::openPath(LessonWindow &window, const QString &given)
{
    // A path that is not UTF-8 is opened through its shadow folder's link;
    // what goes wrong is told by the folder the user knows.
    const QString path = ShadowFolder::openable(given);
    try {
        openTable(window, path);
    } catch (Exception &e) {
        if (path != given)
            e.setMessage(ShadowFolder::withRealFolders(e.message()));
        throw;
    }
}

void LessonOpener::openTable(LessonWindow &window, const QString &path)
{
    // A lesson source is built into the user's cache folder and previewed:
    // a change to it or to its Unit file is built and shown again.
    if (LessonSourceTable::isSource(path)) {
        const QString table = LessonSourceWatch::build(path);
        const QFileInfo info(table);
        open(window, info.absolutePath(), info.absoluteFilePath());
        LessonSourceWatch::of(window)->watch(path, table);
        return;
    }
    const QFileInfo info(path);
    open(window, info.absolutePath(), info.absoluteFilePath());
}

void LessonOpener::check(const QString &given)
{
    const QString path = ShadowFolder::openable(given);
    try {
        checkTable(path);
    } catch (Exception &e) {
        if (path != given)
            e.setMessage(ShadowFolder::withRealFolders(e.message()));
        throw;
    }
}

void LessonOpener::checkTable(const QString &path)
{
    // A source is checked by building it, which names its first fault.
    if (LessonSourceTable::isSource(path)) {
        check(LessonSourceTable::build(path));
        return;
    }
    const QFileInfo info(path);
    TTable table;
    requireLesson(&table);
    table.setDatabaseName(info.absolutePath());
    table.setTableName(info.fileName());
    table.Open();
}

void LessonOpener::bringToFront(LessonWindow &window)
{
    TForm *form = window.form();
    if (form->isMinimized())
        form->showNormal();
    form->raise();
    form->activateWindow();
}
