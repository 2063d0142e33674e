/*
 * Shows the main window, applies the panel arrangements and runs the exit command, then checks
 * where the four panels are and how often the program would have ended. init() builds fresh
 * windows and removes the settings file; all tests but exitWithNoLessonOpen() then call
 * showFirstTime(), because the first showing is what floats the panels. checkArrangement() asks
 * PanelArrangement for the plan of the current screen and compares it with the real windows, so
 * the expected places are not written out here. cleanup() brings floating panels home before the
 * windows are deleted.
 */
#include "ErrorCapture.h"
#include "PanelArrangement.h"
#include "ProgramWindows.h"
#include "TBitBtn.h"
#include "TMenuItem.h"
#include "TPopupMenu.h"
#include "TRegistry.h"
#include "TScreen.h"
#include "TTable.h"
#include "TToolbarButton97.h"
#include "T_VeltoRect.h"
#include "Velto_Panel.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QSettings>
#include <QTest>

// A main window whose exit command is watched instead of ending the tests.
class WatchedForm1 : public TForm1
{
public:
    int terminations = 0;

protected:
    void terminateApplication() override { ++terminations; }
};

// The first showing, the five arrangements and the exit command.
class TestArrangements : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void firstShowing();
    void arrangement_data();
    void arrangement();
    void unknownTagLeavesPanelsHome();
    void exitReturnsFloatingPanels();
    void exitWithNoLessonOpen();
    void windowManagerCloseIsTheExitCommand();
    void windowManagerCannotCloseAFloatingPanel();
    void unusableSettingsFileReportedOnce_data();
    void unusableSettingsFileReportedOnce();

private:
    void showFirstTime();
    void checkArrangement(unsigned which);
    QList<TVeltoPanel *> panels() const
    {
        return {f->PNL_CODICE, f->PNL_UNIT, f->PNL_DETTAGLI, f->PNL_MANUALE};
    }

    ProgramWindowsOf<WatchedForm1> *m_windows = nullptr;
    // Taken from m_windows->main in init(), so it must not be used once cleanup() has deleted
    // m_windows.
    WatchedForm1 *f = nullptr;
};

void TestArrangements::init()
{
    m_windows = new ProgramWindowsOf<WatchedForm1>;
    f = m_windows->main;
    QFile::remove(TRegistry::defaultFileName());
}

void TestArrangements::cleanup()
{
    // A floating panel is a child of its own form, so it is returned while the main window still
    // exists to take it back. A panel already at home has no FFloatForm and is skipped.
    for (TVeltoPanel *p : panels())
        if (p->FFloatForm)
            p->Return();
    delete m_windows;
    const QString file = TRegistry::defaultFileName();
    // One data row puts a folder in the place of the settings file, and this removes it. For a
    // plain file the call does nothing; init() removes that before the next test.
    QDir(file).removeRecursively();
    const QFileInfo info(file);
    for (const QString &aside : info.dir().entryList({info.fileName() + QStringLiteral(".*")}, QDir::Files))
        QFile::remove(info.dir().filePath(aside));
}

void TestArrangements::showFirstTime()
{
    f->show();
    QVERIFY(f->FShownOnce);
}

void TestArrangements::checkArrangement(unsigned which)
{
    const int SW = Screen().Width(), SH = Screen().Height();
    // The last argument is the client height of the main window, the same 52 that firstShowing()
    // checks.
    const PanelArrangement::Plan plan = PanelArrangement::plan(which, SW, SH, 52);
    QCOMPARE(QRect(f->Left(), f->Top(), f->Width(), f->Height()), plan.mainWindow);
    // place.panel is used as an index here, so this order must agree with the panel numbers in
    // PanelArrangement.
    TVeltoPanel *const byId[] = {f->PNL_CODICE, f->PNL_UNIT, f->PNL_DETTAGLI, f->PNL_MANUALE};
    for (const auto &place : plan.panels) {
        TVeltoPanel *panel = byId[place.panel];
        QVERIFY2(panel->FFloatForm, qPrintable(panel->objectName()));
        TForm *floating = panel->FFloatForm;
        QVERIFY(floating->isVisible());
        QVERIFY(floating->windowFlags() & Qt::FramelessWindowHint);
        QVERIFY(floating->windowFlags() & Qt::WindowStaysOnTopHint);
        QCOMPARE(QRect(floating->Left(), floating->Top(), floating->Width(), floating->Height()), place.bounds);
        QCOMPARE(panel->parentWidget(), floating);
    }
}

void TestArrangements::firstShowing()
{
    showFirstTime();
    QVERIFY(m_windows->about->isHidden());
    QVERIFY(m_windows->about->BitBtn1->isEnabled());
    QCOMPARE(f->ClientHeight(), 52);
    checkArrangement(0);
    // Each jump stored the panel's bounds.
    QSettings settings(TRegistry::defaultFileName(), QSettings::IniFormat);
    // The keys are counted by panel name, so a panel passes with six or more stored values
    // whatever else the file holds.
    const QStringList keys = settings.allKeys();
    for (const char *name : {"PNL_CODICE", "PNL_UNIT", "PNL_DETTAGLI", "PNL_MANUALE"})
        QVERIFY2(keys.filter(QString::fromLatin1(name)).size() >= 6, qPrintable(keys.join(QLatin1Char(' '))));
    // A second show event arranges nothing.
    TForm *before = f->PNL_UNIT->FFloatForm;
    f->hide();
    f->show();
    QCOMPARE(f->PNL_UNIT->FFloatForm.data(), before);
}

void TestArrangements::arrangement_data()
{
    QTest::addColumn<int>("which");
    // Each row begins with a first showing, which has already applied arrangement 0. Rows 1 to 4
    // therefore check a change of arrangement, and row 0 checks applying the same one again.
    for (int i : {1, 2, 3, 4, 0})
        QTest::addRow("arrangement %d", i) << i;
}

void TestArrangements::arrangement()
{
    QFETCH(int, which);
    showFirstTime();
    // The index is the arrangement number, one less than the digit in the item's name: which = 1
    // triggers f->N21.
    TMenuItem *const items[] = {f->N11, f->N21, f->N31, f->N41, f->N51};
    items[which]->trigger();
    checkArrangement(unsigned(which));
    const QImage pictures[] = {f->t0, f->t1, f->t2, f->T3, f->T4};
    // Image equality includes the pixel format, so both sides are converted to RGB32 before they
    // are compared.
    QCOMPARE(f->DisponiIcone1->icon().pixmap(12, 12).toImage().convertToFormat(QImage::Format_RGB32),
             pictures[which].convertToFormat(QImage::Format_RGB32));
}

void TestArrangements::unknownTagLeavesPanelsHome()
{
    showFirstTime();
    TMenuItem stray;
    // The menu's arrangements are 0 to 4, so 7 matches none of them. The panels floated by the
    // first showing must then come home and stay there.
    stray.setTag(7);
    f->N11Click(&stray);
    for (TVeltoPanel *p : panels()) {
        QVERIFY(!p->FFloatForm);
        QCOMPARE(p->parentWidget(), f);
    }
    QCOMPARE(f->ClientHeight(), 52);
}

void TestArrangements::exitReturnsFloatingPanels()
{
    showFirstTime();
    // Two panels go home beforehand, so the exit command meets both docked and floating panels and
    // has to leave all four in the main window.
    f->PNL_UNIT->Return();
    f->PNL_DETTAGLI->Return();
    f->Esci1->trigger();
    for (TVeltoPanel *p : panels()) {
        QVERIFY(!p->FFloatForm);
        QCOMPARE(p->parentWidget(), f);
    }
    QCOMPARE(f->terminations, 1);
}

void TestArrangements::exitWithNoLessonOpen()
{
    // The window was never shown and no table is open; the exit must still end the program once,
    // without opening the table.
    QVERIFY(!f->Table1->Active());
    f->BTNEXIT->click();
    QCOMPARE(f->terminations, 1);
    QVERIFY(!f->Table1->Active());
}

void TestArrangements::windowManagerCloseIsTheExitCommand()
{
    showFirstTime();
    // What the window manager's close (Alt+F4, the task bar's Close) comes to.
    QVERIFY(!f->close());
    QCOMPARE(f->terminations, 1);
    for (TVeltoPanel *p : panels()) {
        QVERIFY(!p->FFloatForm);
        QCOMPARE(p->parentWidget(), f);
    }
    // The window stays until the program ends.
    QVERIFY(f->isVisible());
}

void TestArrangements::windowManagerCannotCloseAFloatingPanel()
{
    showFirstTime();
    QPointer<TForm> floating = f->PNL_UNIT->FFloatForm.data();
    QVERIFY(floating);
    QVERIFY(!floating->close());
    // Pending events run before the checks, so an effect of the close that was merely posted would
    // show. The QPointer turns null if the form is deleted.
    QCoreApplication::processEvents();
    QVERIFY(floating);
    QVERIFY(floating->isVisible());
    QCOMPARE(f->PNL_UNIT->FFloatForm.data(), floating.data());
    QCOMPARE(f->PNL_UNIT->parentWidget(), floating.data());
    QVERIFY(f->PNL_UNIT->isVisible());
    QCOMPARE(f->terminations, 0);
}

// A settings file the panels cannot use never keeps them from their places:
// the first showing arranges all four and says once, after the arrangement,
// what went wrong; a later arrangement says nothing more.
void TestArrangements::unusableSettingsFileReportedOnce_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("said");
    // An empty content stands for a folder in the file's place.
    QTest::newRow("folder in its place") << QByteArray() << QStringLiteral("al suo posto c'è una cartella");
    QTest::newRow("NUL bytes") << QByteArray(300, '\0') << QStringLiteral("danneggiato");
    QTest::newRow("cut short") << QByteArray("[Software]\nVP\\PNL_UNIT\\Hei") << QStringLiteral("danneggiato");
    // One byte over the limit is the smallest size that must be refused.
    QTest::newRow("far too large") << QByteArray(TRegistry::MaxFileSize + 1, ';') << QStringLiteral("troppo grande");
}

void TestArrangements::unusableSettingsFileReportedOnce()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, said);
    const QString file = TRegistry::defaultFileName();
    // With empty content the folder is made at the settings path itself; otherwise just the parent
    // folder is made, ready for the file.
    QVERIFY(QDir().mkpath(content.isEmpty() ? file : QFileInfo(file).path()));
    if (!content.isEmpty()) {
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(content);
    }
    ErrorCapture errors;
    showFirstTime();
    checkArrangement(0);
    // The message may come after the showing has returned, so the test waits for it while events
    // run.
    QTRY_COMPARE(errors.messages().size(), 1);
    const QString message = errors.messages().constFirst();
    QVERIFY2(message.contains(QDir::toNativeSeparators(file)), qPrintable(message));
    QVERIFY2(message.contains(said), qPrintable(message));
    QVERIFY2(!message.contains(QStringLiteral("non è un file di impostazioni valido")), qPrintable(message));

    f->N21->trigger();
    checkArrangement(1);
    // A second message that was only queued would be delivered here, before the count is checked.
    QCoreApplication::sendPostedEvents();
    QCOMPARE(errors.messages().size(), 1);
}

QTEST_MAIN(TestArrangements)
#include "tst_arrangements.moc"
