/*
 * Drives the real main window and its pop-up against lesson files written to throwaway folders,
 * then reads back the section's rows, the two captions and the captured error messages. A typical
 * test writes lessons with writeLesson(), calls showPopup(), then opens a lesson by key, by signal
 * or through the file dialog. The answer to the dialog has to be arranged before the button is
 * pressed. init() builds fresh windows and folders for each test and cleanup() takes them down, so
 * the lessons of one test are not listed in the next.
 */
#include "DialogDriver.h"
#include "ErrorCapture.h"
#include "LessonCatalog.h"
#include "LessonFixture.h"
#include "LessonShelf.h"
#include "ProgramWindows.h"
#include "ResumeStore.h"
#include "TDBNavigator.h"
#include "TExplorerBox.h"
#include "TListBox.h"
#include "LessonSourceTable.h"
#include "TLabel3DBorder.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

// The open-lesson pop-up's section below the program's folder: which lessons
// the catalogue finds (recent ones with their step, the user's and the
// system's lessons folders), how the section lists them, and opening a lesson
// from it with the keyboard or through "Altra lezione…".
class TestLessonShelf : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void sectionListsEveryKind();
    void keyboardOpensAListedLesson();
    void tabReachesTheSection();
    void lessonThatCannotBeOpenedKeepsThePopup();
    void otherLessonOpensAChosenTable();
    void otherLessonCancelledOpensNothing();
    void otherLessonOpensASource();

private:
    QStringList rows() const;
    QListWidgetItem *row(const QString &text) const;
    void writeLesson(const QString &path, int steps) const;
    static QByteArray sourceText(int steps);
    void chooseInDialog(const QString &path);
    void showPopup();

    ProgramWindows *m_windows = nullptr;
    LessonFixture *m_fixture = nullptr;
    QTemporaryDir *m_system = nullptr;
    TForm1 *f = nullptr;
};

void TestLessonShelf::initTestCase()
{
    // Switched on before init() first runs, because init() deletes LessonCatalog::userFolder()
    // with all its contents. In test mode QStandardPaths answers with separate test locations
    // instead of the user's own.
    QStandardPaths::setTestModeEnabled(true);
}

void TestLessonShelf::init()
{
    // Clears what an interrupted run may have left, since a leftover lesson would add rows to the
    // section.
    QDir(LessonCatalog::userFolder()).removeRecursively();
    m_system = new QTemporaryDir;
    // Set before the windows are built, so that whatever they look up at start already sees this
    // test's own system folder and not the lessons installed on the machine.
    qputenv("XDG_DATA_DIRS", m_system->path().toUtf8());
    m_windows = new ProgramWindows;
    m_fixture = new LessonFixture;
    f = m_windows->main;
    f->br->setInterval(0);
}

void TestLessonShelf::cleanup()
{
    // The windows go first, while the folders with the lessons they may have open still exist.
    delete m_windows;
    delete m_fixture;
    delete m_system;
    qunsetenv("XDG_DATA_DIRS");
    QDir(LessonCatalog::userFolder()).removeRecursively();
}

// Gives the headings and the lessons together, in the order shown. The texts are trimmed, so
// spaces at either end of a row do not count in comparisons.
QStringList TestLessonShelf::rows() const
{
    QStringList result;
    QListWidget *list = m_windows->open->Shelf->list();
    for (int i = 0; i < list->count(); ++i)
        result << list->item(i)->text().trimmed();
    return result;
}

// Compares the whole trimmed text, so a recent lesson is found by "LEZ1 · 7 di 12" and not by
// "LEZ1". The first match wins, and nullptr means that no row has that text.
QListWidgetItem *TestLessonShelf::row(const QString &text) const
{
    QListWidget *list = m_windows->open->Shelf->list();
    for (int i = 0; i < list->count(); ++i)
        if (list->item(i)->text().trimmed() == text)
            return list->item(i);
    return nullptr;
}

void TestLessonShelf::writeLesson(const QString &path, int steps) const
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QList<LessonStep> list;
    for (int i = 1; i <= steps; ++i)
        list << LessonFixture::step(QStringLiteral("Passo %1").arg(i), QStringLiteral("0"), QStringLiteral("1"));
    LessonSource source;
    source.setSteps(list);
    source.writeTable(path);
    // Its Unit file, so that every step's line can be selected: a step whose
    // showing fails is remembered as step 1.
    QFile unit(path.chopped(3) + QStringLiteral("Pas"));
    QVERIFY(unit.open(QIODevice::WriteOnly));
    unit.write("program Mia;\r\nbegin\r\nend.\r\n");
}

void TestLessonShelf::showPopup()
{
    f->BTNOPEN->click();
    QVERIFY(m_windows->open->isVisible());
    QVERIFY(m_windows->open->Shelf->isVisible());
}

void TestLessonShelf::sectionListsEveryKind()
{
    const QString recentLesson = m_fixture->path(QStringLiteral("LEZ1.dbf"));
    writeLesson(recentLesson, 12);
    ResumeStore store;
    // SPARITA has no file on the disk, which makes it the lesson that is gone. It is remembered
    // before LEZ1 yet expected below it, so the lesson remembered later comes first.
    store.remember(m_fixture->path(QStringLiteral("SPARITA.dbf")), 2, 5, 0);
    store.remember(recentLesson, 7, 12, 0);
    store.save();
    writeLesson(LessonCatalog::userFolder() + QStringLiteral("/Mia.dbf"), 1);
    writeLesson(m_system->path() + QStringLiteral("/parvolino/lezioni/Comune.DBF"), 1);
    // The next start finds the memory written.
    delete m_windows;
    m_windows = new ProgramWindows(ProgramStart::Restart);
    // The old pointer came from the windows just deleted, so it is taken again, and the interval
    // set in init() has to be set again too.
    f = m_windows->main;
    f->br->setInterval(0);

    showPopup();
    QCOMPARE(rows(), (QStringList{"Lezioni recenti", "LEZ1 · 7 di 12", "SPARITA · 2 di 5", "Le mie lezioni", "Mia",
                                  "Lezioni per tutti", "Comune"}));
    // Headings and lessons that are gone cannot be chosen; a lesson that is
    // gone is drawn greyed.
    QVERIFY(!(row(QStringLiteral("Lezioni recenti"))->flags() & Qt::ItemIsSelectable));
    QVERIFY(!(row(QStringLiteral("SPARITA · 2 di 5"))->flags() & Qt::ItemIsEnabled));
    QVERIFY(row(QStringLiteral("Mia"))->flags() & Qt::ItemIsSelectable);
    // The path keeps the extension as it is on the disk: "Comune.DBF" is found in capitals and not
    // turned into ".dbf".
    QCOMPARE(LessonShelf::pathOf(row(QStringLiteral("Comune"))),
             m_system->path() + QStringLiteral("/parvolino/lezioni/Comune.DBF"));

    // A lesson added while the pop-up is closed is listed at the next showing.
    m_windows->open->Close();
    writeLesson(LessonCatalog::userFolder() + QStringLiteral("/Altra.dbf"), 1);
    showPopup();
    QVERIFY(row(QStringLiteral("Altra")));
}

void TestLessonShelf::keyboardOpensAListedLesson()
{
    const QString lesson = LessonCatalog::userFolder() + QStringLiteral("/Mia.dbf");
    writeLesson(lesson, 3);
    showPopup();
    QListWidget *list = m_windows->open->Shelf->list();
    list->setFocus();
    QTest::keyClick(list, Qt::Key_Home);
    QTest::keyClick(list, Qt::Key_Down);
    // Checked before Return is pressed, so that a wrong row shows up here and not as a failure to
    // open.
    QCOMPARE(LessonShelf::pathOf(list->currentItem()), lesson);
    // Created just before the key, so the messages it holds belong to the opening.
    ErrorCapture errors;
    QTest::keyClick(list, Qt::Key_Return);
    QCOMPARE(errors.messages(), QStringList());
    QCOMPARE(f->PB->Caption(), QStringLiteral("1 di 3"));
    QCOMPARE(f->PN->Caption(), QStringLiteral("Mia.dbf "));
    QVERIFY(!m_windows->open->isVisible());

    // Moved on and the pop-up opened at once, before the memory's pause is
    // over: the lesson is listed at the step shown.
    f->DBNavigator1->button(nbNext)->click();
    QCOMPARE(f->PB->Caption(), QStringLiteral("2 di 3"));
    showPopup();
    // Mia is in the user's folder as well, so the comparison stops after the first two rows, which
    // are the ones that depend on the remembered step.
    QCOMPARE(rows().mid(0, 2), (QStringList{"Lezioni recenti", "Mia · 2 di 3"}));
}

void TestLessonShelf::tabReachesTheSection()
{
    showPopup();
    TFRMOPEN *popup = m_windows->open;
    popup->activateWindow();
    // Keyboard focus goes to a widget only in an active window, and activation comes through the
    // event loop. Without this wait the focus checks below could run too early.
    QVERIFY(QTest::qWaitForWindowActive(popup));
    popup->openf->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(popup->openf));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(popup->Shelf->list()));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(popup->Shelf->otherButton()));
    // Space presses the button, as a person on the keyboard would.
    cancelNextSaveDialog();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    // Cancelling the dialog closes the pop-up as well; it does not lead back to the section.
    QVERIFY(!popup->isVisible());

    // The next showing starts in the designed list again.
    showPopup();
    popup->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(popup));
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(popup->openf));
}

void TestLessonShelf::lessonThatCannotBeOpenedKeepsThePopup()
{
    const QString broken = LessonCatalog::userFolder() + QStringLiteral("/Rotta.dbf");
    // Listing goes by the file, not its contents: this one holds plain text and still gets a row,
    // so the fault appears when it is opened.
    QDir().mkpath(LessonCatalog::userFolder());
    QFile file(broken);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("non è una tabella");
    file.close();
    showPopup();
    ErrorCapture errors;
    QListWidgetItem *item = row(QStringLiteral("Rotta"));
    QVERIFY(item);
    // Sends the list's own activation signal, which skips the key handling already covered by
    // keyboardOpensAListedLesson().
    emit m_windows->open->Shelf->list()->itemActivated(item);
    QCOMPARE(errors.messages().size(), 1);
    QVERIFY2(errors.messages().first().contains(QStringLiteral("Rotta.dbf")), qPrintable(errors.messages().first()));
    QVERIFY(m_windows->open->isVisible());
    // No lesson was open before, so an empty step caption shows that the failed one left nothing
    // behind.
    QVERIFY(f->PB->Caption().isEmpty());
}

void TestLessonShelf::otherLessonOpensAChosenTable()
{
    const QString lesson = m_fixture->path(QStringLiteral("Altrove.dbf"));
    writeLesson(lesson, 4);
    showPopup();
    QStringList filters;
    QString title;
    // The answer writes into filters and title by reference while the dialog is open, so both are
    // declared before it and read after the click. The path is also put in the name field, when
    // the dialog has one, so that the full path is what gets accepted.
    answerNextDialog<QFileDialog>([&](QFileDialog *d) {
        filters = d->nameFilters();
        title = d->windowTitle();
        d->selectFile(lesson);
        if (auto *name = d->findChild<QLineEdit *>(QStringLiteral("fileNameEdit")))
            name->setText(lesson);
        return true;
    });
    ErrorCapture errors;
    m_windows->open->Shelf->otherButton()->click();
    QCOMPARE(errors.messages(), QStringList());
    QCOMPARE(title, QStringLiteral("Altra lezione"));
    QCOMPARE(filters.value(0), QStringLiteral("Lezioni e sorgenti di lezione (*.dbf *.DBF *.lesson)"));
    QVERIFY(!m_windows->open->isVisible());
    QCOMPARE(f->PB->Caption(), QStringLiteral("1 di 4"));
    QCOMPARE(f->PN->Caption(), QStringLiteral("Altrove.dbf "));
}

void TestLessonShelf::otherLessonCancelledOpensNothing()
{
    showPopup();
    cancelNextSaveDialog();
    ErrorCapture errors;
    m_windows->open->Shelf->otherButton()->click();
    QCOMPARE(errors.messages(), QStringList());
    // A cancelled choice closes the pop-up without a message, while a lesson that fails to open
    // leaves it showing.
    QVERIFY(!m_windows->open->isVisible());
    QVERIFY(f->PB->Caption().isEmpty());
}

QByteArray TestLessonShelf::sourceText(int steps)
{
    QList<LessonStep> list;
    for (int i = 1; i <= steps; ++i)
        list << LessonFixture::step(QStringLiteral("Passo %1").arg(i), QStringLiteral("1"), QStringLiteral("2"));
    LessonSource source;
    source.setSteps(list);
    return source.toText().toUtf8();
}

// Arranges the answer and returns before any dialog exists. The path is therefore captured by
// value, as a reference could outlive the caller's string.
void TestLessonShelf::chooseInDialog(const QString &path)
{
    answerNextDialog<QFileDialog>([path](QFileDialog *d) {
        d->selectFile(path);
        if (auto *name = d->findChild<QLineEdit *>(QStringLiteral("fileNameEdit")))
            name->setText(path);
        return true;
    });
}

void TestLessonShelf::otherLessonOpensASource()
{
    // A lesson source with its Unit file beside it, in another letter case.
    m_fixture->writeFile(QStringLiteral("bozza.lesson"), sourceText(2));
    m_fixture->writeUnit(QStringLiteral("bozza.PAS"), 5);
    const QString source = m_fixture->path(QStringLiteral("bozza.lesson"));
    showPopup();
    chooseInDialog(source);
    ErrorCapture errors;
    m_windows->open->Shelf->otherButton()->click();
    QCOMPARE(errors.messages(), QStringList());
    QCOMPARE(f->PB->Caption(), QStringLiteral("1 di 2"));
    // The caption names the table built from the source, hence "bozza.dbf" although "bozza.lesson"
    // was chosen.
    QCOMPARE(f->PN->Caption(), QStringLiteral("bozza.dbf "));
    // The listing comes from the Unit file beside the source.
    QCOMPARE(f->UNIT_->Item(0), QStringLiteral("{   0} riga 0"));
    QCOMPARE(f->UNIT_->Item(4), QStringLiteral("{   4} riga 4"));
    QVERIFY(f->Table1->filePath().startsWith(LessonSourceTable::defaultFolder()));
    // Chosen again after an edit, the table is built afresh.
    m_fixture->writeFile(QStringLiteral("bozza.lesson"), sourceText(3));
    showPopup();
    chooseInDialog(source);
    m_windows->open->Shelf->otherButton()->click();
    QCOMPARE(errors.messages(), QStringList());
    QCOMPARE(f->PB->Caption(), QStringLiteral("1 di 3"));
    // cleanup() does not remove the folder of built tables, so this test removes it itself.
    QDir(LessonSourceTable::defaultFolder()).removeRecursively();
}

QTEST_MAIN(TestLessonShelf)
#include "tst_lessonshelf.moc"
