/*
 * Writes a lesson table and its Unit file into a fixture folder, opens the lesson through the
 * pop-up and walks it with the navigator, checking the captions, memos, colours, listing and error
 * messages after each move. openLesson() and next() are the two actions that the tests are built
 * from. Step lines count from 0, and the listing holds four more numbered, empty items than the
 * Unit file has lines, so 10 lines give items 0 to 13. Opening a lesson selects nothing in the
 * listing; a step's lines are selected when the navigator moves to it. Tests that look at errors
 * create their ErrorCapture after the preparation, so that it holds just the messages of the
 * action under test.
 */
#include "DbfWriter.h"
#include "ErrorCapture.h"
#include "FilePermissionsEnforced.h"
#include "LessonDriver.h"
#include "LessonFixture.h"
#include "LessonSync.h"
#include "PascalDraft.h"
#include "ProgramWindows.h"
#include "TDBMemo.h"
#include "TDBText.h"
#include "TLabel3DBorder.h"
#include "TListBox.h"
#include "TMemo.h"
#include "TPanel.h"
#include "TStatusBar.h"
#include "TTable.h"
#include "UnitFileCrLf.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QProcess>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <sys/stat.h>
#include <unistd.h>

// Lets QList<int> be a column of test data. It has to stand before stepSelection_data() and
// stepSelection(), which add and fetch such a column.
Q_DECLARE_METATYPE(QList<int>)

// Opening a lesson from the pop-up and walking its steps with the navigator,
// through the real controls.
class TestLessonWalk : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void openShowsFirstStep();
    void walkAllSteps();
    void stepSelection_data();
    void stepSelection();
    void sameDescriptionKeepsScheme();
    void copyCode();
    void stepRangeBeyondTheIntRange();
    void stepComesIntoView_data();
    void stepComesIntoView();
    void unitFileInAnotherCase();
    void captionShownAsWritten();
    void missingUnitKeepsListing();
    void brokenTableLeavesEverything();
    void lessonNameKeepsColonAndBackslash_data();
    void lessonNameKeepsColonAndBackslash();
    void lessonsOpenWhateverTheirWritePermission_data();
    void lessonsOpenWhateverTheirWritePermission();
    void unitFileFaultReportedOnce_data();
    void unitFileFaultReportedOnce();
    void unitFileInTheTableCodePage_data();
    void unitFileInTheTableCodePage();
    void unitFileWithLineFeedEnds();
    void syncedLessonSelectsTheMovedLines();

private:
    // Opens lesson `name` of the fixture (or of folder) through the pop-up's
    // list.
    void openLesson(const QString &name, const QString &folder = QString());
    void checkLessonWithMode(const QString &folder, int mode, bool readable);
    void next();

    ProgramWindows *m_windows = nullptr;
    LessonFixture *m_fixture = nullptr;
    TForm1 *f = nullptr;
};

void TestLessonWalk::init()
{
    // New windows for each test, so no lesson, notes or listing is carried over from the one
    // before.
    m_windows = new ProgramWindows;
    m_fixture = new LessonFixture;
    f = m_windows->main;
    // The tests do not look at the animations: run them with no waiting.
    f->br->setInterval(0);
}

void TestLessonWalk::cleanup()
{
    // The windows are deleted before the fixture, because the table they may still have open lies
    // in the fixture's folder.
    delete m_windows;
    delete m_fixture;
}

// An empty folder means the fixture's own. Another one is passed when the files were made by a
// different process, as in the second run of the permission test. Success is not checked here,
// because some tests expect the opening to fail.
void TestLessonWalk::openLesson(const QString &name, const QString &folder)
{
    LessonDriver::chooseInPopup(m_windows->open->openf, folder.isEmpty() ? m_fixture->folder() : folder, name);
}

// Clicks the real button, so the step changes as it does for the learner. A disabled Qt button
// ignores click(), so on the last step this does nothing.
void TestLessonWalk::next()
{
    f->DBNavigator1->button(nbNext)->click();
}

void TestLessonWalk::openShowsFirstStep()
{
    m_fixture->writeLesson(QStringLiteral("LEZ1.dbf"),
                           {LessonFixture::step(QStringLiteral("Primo"), QStringLiteral("0"), QStringLiteral("2"),
                                                QStringLiteral("begin\r\nend;")),
                            LessonFixture::step(QStringLiteral("Secondo"), QStringLiteral("2"), QStringLiteral("1"))});
    m_fixture->writeUnit(QStringLiteral("LEZ1.Pas"), 3);
    // Inserted as typing would be, so the notes count as modified. The check on the status bar
    // below confirms it, otherwise finding the panel empty after the opening would prove nothing.
    f->Memo1->insertPlainText(QStringLiteral("vecchie note"));
    QCOMPARE(f->SJ->Panel(0).Text, QStringLiteral("Modificato"));
    openLesson(QStringLiteral("LEZ1.dbf"));

    QVERIFY(f->Table1->Active());
    QCOMPARE(f->PB->Caption(), QStringLiteral("1 di 2"));
    QCOMPARE(f->PN->Caption(), QStringLiteral("LEZ1.dbf "));
    // The code is stored with CR LF line ends, while the memo gives its text back with LF alone.
    QCOMPARE(f->DBMemo2->toPlainText(), QStringLiteral("begin\nend;"));
    QCOMPARE(f->DBText1->text(), QStringLiteral("Primo"));
    QCOMPARE(f->DBMemo1->toPlainText(), QStringLiteral("Descrizione di Primo"));
    // Three lines of the Unit file and the four empty numbered items: indexes 0 to 6, the last
    // being "{   6} " with nothing after it.
    QCOMPARE(f->UNIT_->Count(), 7);
    QCOMPARE(f->UNIT_->Item(0), QStringLiteral("{   0} riga 0"));
    QCOMPARE(f->UNIT_->Item(6), QStringLiteral("{   6} "));
    QVERIFY(LessonDriver::selectedLines(f->UNIT_).isEmpty());
    // The lesson's notes (none yet) replace the others, and the status bar
    // describes them, not the notes left behind.
    QVERIFY(f->Memo1->toPlainText().isEmpty());
    QVERIFY(!f->Memo1->Modified());
    QVERIFY(f->SJ->Panel(0).Text.isEmpty());
    QCOMPARE(f->SJ->Panel(1).Text, QStringLiteral("Linee = 0"));
    QCOMPARE(f->SJ->Panel(2).Text, QStringLiteral("Caratteri 0"));
    // A step with code: the code scheme and the copy bar.
    QVERIFY(!f->Panel1->isHidden());
    QCOMPARE(f->DBMemo2->Color(), clBlack);
    QCOMPARE(f->DBMemo2->FontColor(), clAqua);
    QCOMPARE(f->DBMemo1->Color(), clBtnFace);
    QVERIFY(m_windows->open->isHidden());
}

void TestLessonWalk::walkAllSteps()
{
    QList<LessonStep> steps;
    for (int i = 0; i < 12; ++i) {
        // Step 6, at index 5, is the one without code. It sits in the middle so that the walk
        // changes from the code scheme to the other one and back again.
        const bool withCode = i != 5;
        steps << LessonFixture::step(QStringLiteral("Passo %1").arg(i + 1),
                                     withCode ? QString::number(i * 2) : QStringLiteral("-1"),
                                     withCode ? QStringLiteral("2") : QStringLiteral("0"),
                                     withCode ? QStringLiteral("codice %1").arg(i + 1) : QString());
    }
    m_fixture->writeLesson(QStringLiteral("LEZ1.dbf"), steps);
    m_fixture->writeUnit(QStringLiteral("LEZ1.Pas"), 30);
    openLesson(QStringLiteral("LEZ1.dbf"));
    // Starts at 1 because opening the lesson already shows the step at index 0.
    for (int i = 1; i < 12; ++i) {
        next();
        QCOMPARE(f->PB->Caption(), QStringLiteral("%1 di 12").arg(i + 1));
        QCOMPARE(f->DBText1->text(), QStringLiteral("Passo %1").arg(i + 1));
        // Without code the emphasis moves to the description: yellow on black there, plain window
        // colours in the empty code memo, and no copy bar.
        if (i == 5) {
            QVERIFY(LessonDriver::selectedLines(f->UNIT_).isEmpty());
            QVERIFY(f->Panel1->isHidden());
            QCOMPARE(f->DBMemo1->FontColor(), clYellow);
            QCOMPARE(f->DBMemo1->Color(), clBlack);
            QCOMPARE(f->DBMemo2->Color(), clBtnFace);
            QCOMPARE(f->DBMemo2->FontColor(), clWindowText);
            QVERIFY(f->DBMemo2->toPlainText().isEmpty());
        } else {
            // Each step begins two lines after the one before and is two lines long. At index 3
            // that gives items 6 and 7, and at index 11 items 22 and 23, still inside the 30 lines
            // of the Unit file.
            QCOMPARE(LessonDriver::selectedLines(f->UNIT_), (QList<int>{i * 2, i * 2 + 1}));
            QVERIFY(!f->Panel1->isHidden());
            QCOMPARE(f->DBMemo2->toPlainText(), QStringLiteral("codice %1").arg(i + 1));
        }
    }
    // On the last step there is nowhere further to go, so the button is disabled. The other three
    // buttons are then tried from there: first, last, and one back.
    QVERIFY(!f->DBNavigator1->button(nbNext)->isEnabled());
    f->DBNavigator1->button(nbFirst)->click();
    QCOMPARE(f->PB->Caption(), QStringLiteral("1 di 12"));
    f->DBNavigator1->button(nbLast)->click();
    QCOMPARE(f->PB->Caption(), QStringLiteral("12 di 12"));
    f->DBNavigator1->button(nbPrior)->click();
    QCOMPARE(f->PB->Caption(), QStringLiteral("11 di 12"));
}

void TestLessonWalk::stepSelection_data()
{
    // The first line and the length are texts and not numbers, so that a row can leave either of
    // them blank in the table.
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("length");
    QTest::addColumn<QList<int>>("selected");
    QTest::addColumn<bool>("codeScheme");
    QTest::addColumn<QString>("error");
    // The Unit file has 10 lines, so the listing holds items 0 to 13.
    QTest::newRow("first three lines") << "0" << "3" << QList<int>{0, 1, 2} << true << QString();
    // A first line of -1 marks a step without code. Its length of 4 then selects nothing and
    // causes no error.
    QTest::newRow("no code") << "-1" << "4" << QList<int>{} << false << QString();
    // The length is read even when the first line is -1: a blank one is reported, and the step
    // still gets the scheme without code.
    QTest::newRow("no code, blank length") << "-1" << "" << QList<int>{} << false
                                           << "'' is not a valid integer value";
    // Another negative number is not the mark for "no code", so the code scheme stays. From -2
    // with length 3 the range would reach item 0, yet nothing is selected and nothing is reported.
    QTest::newRow("minus two") << "-2" << "3" << QList<int>{} << true << QString();
    QTest::newRow("zero length") << "5" << "0" << QList<int>{} << true << QString();
    // Item 9 is the last line of the file and 10 to 13 are the empty ones. The range 9 + 5 ends
    // exactly at the end of the listing, so there is no error.
    QTest::newRow("ends on the empty numbered lines") << "9" << "5" << QList<int>{9, 10, 11, 12, 13} << true
                                                       << QString();
    // The range 12 to 15 goes past item 13. The items that exist are selected first, then the
    // first index outside, 14, is reported once.
    QTest::newRow("runs past the listing") << "12" << "4" << QList<int>{12, 13} << true
                                           << "List index out of bounds (14)";
    // A blank first line is reported like a blank length, but it does not count as -1, so the code
    // scheme is kept.
    QTest::newRow("blank first line") << "" << "3" << QList<int>{} << true << "'' is not a valid integer value";
}

void TestLessonWalk::stepSelection()
{
    QFETCH(QString, line);
    QFETCH(QString, length);
    QFETCH(QList<int>, selected);
    QFETCH(bool, codeScheme);
    QFETCH(QString, error);
    // The row's values go into the second step, because a selection is made by moving to a step
    // and not by opening the lesson.
    m_fixture->writeLesson(QStringLiteral("LEZ1.dbf"),
                           {LessonFixture::step(QStringLiteral("uno"), QStringLiteral("0"), QStringLiteral("1")),
                            LessonFixture::step(QStringLiteral("due"), line, length)});
    m_fixture->writeUnit(QStringLiteral("LEZ1.Pas"), 10);
    openLesson(QStringLiteral("LEZ1.dbf"));
    // Lines the learner selected by hand go at the next click.
    f->UNIT_->setSelected(7, true);
    ErrorCapture errors;
    next();
    QCOMPARE(f->PB->Caption(), QStringLiteral("2 di 2"));
    // None of the expected lists contains item 7, so a selection left over from the learner would
    // make this comparison fail.
    QCOMPARE(LessonDriver::selectedLines(f->UNIT_), selected);
    QCOMPARE(!f->Panel1->isHidden(), codeScheme);
    QCOMPARE(f->DBMemo2->Color(), codeScheme ? clBlack : clBtnFace);
    QCOMPARE(errors.messages(), error.isEmpty() ? QStringList{} : QStringList{error});
}

// The second step has no code and would normally change the scheme, as in walkAllSteps(). Here
// both steps share the same description, and moving between them leaves the code scheme and the
// copy bar in place.
void TestLessonWalk::sameDescriptionKeepsScheme()
{
    const QString same = QStringLiteral("Stesso testo");
    m_fixture->writeLesson(QStringLiteral("LEZ1.dbf"),
                           {LessonFixture::step(QStringLiteral("uno"), QStringLiteral("0"), QStringLiteral("1"),
                                                QStringLiteral("a;"), same),
                            LessonFixture::step(QStringLiteral("due"), QStringLiteral("-1"), QStringLiteral("0"),
                                                QString(), same)});
    m_fixture->writeUnit(QStringLiteral("LEZ1.Pas"), 3);
    openLesson(QStringLiteral("LEZ1.dbf"));
    next();
    QCOMPARE(f->PB->Caption(), QStringLiteral("2 di 2"));
    QVERIFY(!f->Panel1->isHidden());
    QCOMPARE(f->DBMemo2->Color(), clBlack);
}

void TestLessonWalk::copyCode()
{
    m_fixture->writeLesson(QStringLiteral("LEZ1.dbf"),
                           {LessonFixture::step(QStringLiteral("uno"), QStringLiteral("0"), QStringLiteral("2"),
                                                QStringLiteral("Button1.Caption := 'Ciao';\r\nShowMessage('x');"))});
    m_fixture->writeUnit(QStringLiteral("LEZ1.Pas"), 3);
    openLesson(QStringLiteral("LEZ1.dbf"));
    f->CopyBtn->click();
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("Button1.Caption := 'Ciao';\nShowMessage('x');"));
    // With nothing selected the button copies the whole code, and the code is left selected in the
    // memo.
    QCOMPARE(f->DBMemo2->SelLength(), f->DBMemo2->Text().size());
    // With a selection, the seven characters of "Button1", just that part is copied and the
    // selection stays as it was.
    f->DBMemo2->setSelection(0, 7);
    f->CopyBtn->click();
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("Button1"));
    QCOMPARE(f->DBMemo2->SelLength(), 7);
}

// Tables from other tools may have wider numeric fields than the lesson tool
// writes: a range whose end passes the int range stops at the listing's end.
void TestLessonWalk::stepRangeBeyondTheIntRange()
{
    // The table is written field by field here, because the numeric fields need a width of 11 to
    // hold the large values below.
    DbfWriter writer(DbfWriter::DBase3);
    writer.addField(QStringLiteral("CODICE"), 'M', 10);
    writer.addField(QStringLiteral("DIDASCALIA"), 'C', 20);
    writer.addField(QStringLiteral("DESCRIZION"), 'M', 10);
    writer.addField(QStringLiteral("NUMERORIGA"), 'N', 11, 0);
    writer.addField(QStringLiteral("LUNGHEZZA"), 'N', 11, 0);
    writer.addRecord({QString(), QStringLiteral("uno"), QString(), 0, 1});
    writer.addRecord({QString(), QStringLiteral("due"), QString(), 12, 2147483000});
    // The first line and the length add up to 4294966000, beyond the largest int, 2147483647. The
    // step before ends at 2147483012, which still fits, so both sides of the limit are tried.
    writer.addRecord({QString(), QStringLiteral("tre"), QString(), 2147483000, 2147483000});
    writer.write(m_fixture->path(QStringLiteral("LEZ1.dbf")));
    m_fixture->writeUnit(QStringLiteral("LEZ1.Pas"), 10);
    openLesson(QStringLiteral("LEZ1.dbf"));
    ErrorCapture errors;
    next();
    QCOMPARE(LessonDriver::selectedLines(f->UNIT_), (QList<int>{12, 13}));
    // A single message for a range of two thousand million lines: the selection stops at the first
    // index that does not exist.
    QCOMPARE(errors.messages(), QStringList{QStringLiteral("List index out of bounds (14)")});
    next();
    QCOMPARE(f->PB->Caption(), QStringLiteral("3 di 3"));
    // This step starts outside the listing, so nothing is selected, and the message names the
    // first line itself. The capture has been collecting since the step before, hence two messages
    // in all.
    QVERIFY(LessonDriver::selectedLines(f->UNIT_).isEmpty());
    QCOMPARE(errors.messages().size(), 2);
    QCOMPARE(errors.messages().at(1), QStringLiteral("List index out of bounds (2147483000)"));
}

void TestLessonWalk::stepComesIntoView_data()
{
    // The listing's top line before the click, the step's first line, and
    // whether the step is longer than the listing shows. A negative first line
    // counts back from the line below the last one in view.
    QTest::addColumn<int>("top");
    QTest::addColumn<int>("first");
    QTest::addColumn<bool>("longer");
    QTest::newRow("below, fits") << 0 << 120 << false;
    QTest::newRow("below, longer than the view") << 0 << 120 << true;
    QTest::newRow("above, fits") << 150 << 20 << false;
    QTest::newRow("above, longer than the view") << 150 << 20 << true;
    QTest::newRow("cut by the bottom edge") << 100 << -2 << false;
    // Fourteen lines from 190 end at item 203, the last one, where the listing cannot scroll any
    // further.
    QTest::newRow("ends on the last lines") << 0 << 190 << false;
}

// After a click the step's lines are all in view when they fit, else its
// first line is at the top.
void TestLessonWalk::stepComesIntoView()
{
    QFETCH(int, top);
    QFETCH(int, first);
    QFETCH(bool, longer);
    f->FShownOnce = true;
    f->show();
    // The height of the listing is measured next, and it is settled once the window is really on
    // the screen.
    QVERIFY(QTest::qWaitForWindowExposed(f));
    // Whole lines only: the division drops a line that is partly visible at the bottom.
    const int shown = f->UNIT_->viewport()->height() / f->UNIT_->ItemHeight();
    QVERIFY2(shown >= 8, qPrintable(QString::number(shown)));
    // Turns the count from the bottom into a line number: -2 with top 100 and 20 lines shown
    // becomes 118.
    if (first < 0)
        first += top + shown;
    // The Unit file has 200 lines: items 0 to 203.
    const int length = longer ? shown + 3 : (first == 190 ? 14 : 5);
    m_fixture->writeLesson(QStringLiteral("LEZ1.dbf"),
                           {LessonFixture::step(QStringLiteral("uno"), QStringLiteral("0"), QStringLiteral("1")),
                            LessonFixture::step(QStringLiteral("due"), QString::number(first),
                                                QString::number(length))});
    m_fixture->writeUnit(QStringLiteral("LEZ1.Pas"), 200);
    openLesson(QStringLiteral("LEZ1.dbf"));
    // Scrolled after the opening, which fills the listing. A scroll bar limits its value to its
    // range, so the next line checks that the position was really taken.
    f->UNIT_->verticalScrollBar()->setValue(top);
    QCOMPARE(f->UNIT_->verticalScrollBar()->value(), top);
    next();
    QCOMPARE(LessonDriver::selectedLines(f->UNIT_).size(), length);
    const int nowTop = f->UNIT_->verticalScrollBar()->value();
    // A step of shown + 3 lines cannot fit, so one position is right: its first line at the top.
    if (longer) {
        QCOMPARE(nowTop, first);
    } else {
        // The step fits when its first line is not above the top and its last is not below the
        // bottom. With 20 lines shown, a step of 5 lines from 118 allows any top line from 103 to
        // 118.
        QVERIFY2(nowTop <= first && first + length <= nowTop + shown,
                 qPrintable(QStringLiteral("top %1, step %2..%3, %4 lines shown")
                                .arg(nowTop).arg(first).arg(first + length - 1).arg(shown)));
    }
}

// Lessons made on systems that ignore letter case name their Unit file
// "LEZ1.Pas" whatever its case on the disk.
void TestLessonWalk::unitFileInAnotherCase()
{
    m_fixture->writeLesson(QStringLiteral("LEZ1.dbf"),
                           {LessonFixture::step(QStringLiteral("uno"), QStringLiteral("0"), QStringLiteral("1")),
                            LessonFixture::step(QStringLiteral("due"), QStringLiteral("1"), QStringLiteral("2"))});
    // No file has the exact name "LEZ1.Pas" here, so on a file system that tells letter case apart
    // the listing is filled only if the name is matched whatever its case.
    m_fixture->writeUnit(QStringLiteral("lez1.PAS"), 4);
    ErrorCapture errors;
    openLesson(QStringLiteral("LEZ1.dbf"));
    next();
    QCOMPARE(errors.messages(), QStringList{});
    QCOMPARE(f->UNIT_->Count(), 8);
    QCOMPARE(f->UNIT_->Item(3), QStringLiteral("{   3} riga 3"));
    QCOMPARE(LessonDriver::selectedLines(f->UNIT_), (QList<int>{1, 2}));
}

void TestLessonWalk::captionShownAsWritten()
{
    const QString caption = QStringLiteral("<b>Uses</b> &amp;");
    m_fixture->writeLesson(QStringLiteral("LEZ1.dbf"),
                           {LessonFixture::step(caption, QStringLiteral("0"), QStringLiteral("1"))});
    m_fixture->writeUnit(QStringLiteral("LEZ1.Pas"), 2);
    openLesson(QStringLiteral("LEZ1.dbf"));
    // The text reads the same however it is drawn, so this check alone cannot tell plain
    // characters from markup. The width below does.
    QCOMPARE(f->DBText1->text(), caption);
    // Shown as its characters, not as bold "Uses &": as wide as the text itself.
    const int written = f->DBText1->fontMetrics().horizontalAdvance(caption);
    QVERIFY2(f->DBText1->sizeHint().width() >= written,
             qPrintable(QStringLiteral("%1 < %2").arg(f->DBText1->sizeHint().width()).arg(written)));
}

void TestLessonWalk::missingUnitKeepsListing()
{
    m_fixture->writeLesson(QStringLiteral("LEZ1.dbf"),
                           {LessonFixture::step(QStringLiteral("uno"), QStringLiteral("0"), QStringLiteral("1"))});
    m_fixture->writeUnit(QStringLiteral("LEZ1.Pas"), 5);
    // LEZ2 is written without a Unit file. It still opens, and the listing of LEZ1 stays with its
    // 5 + 4 items.
    m_fixture->writeLesson(QStringLiteral("LEZ2.dbf"),
                           {LessonFixture::step(QStringLiteral("altro"), QStringLiteral("3"), QStringLiteral("2")),
                            LessonFixture::step(QStringLiteral("altro 2"), QStringLiteral("1"), QStringLiteral("1"))});
    openLesson(QStringLiteral("LEZ1.dbf"));
    QCOMPARE(f->UNIT_->Count(), 9);
    openLesson(QStringLiteral("LEZ2.dbf"));
    QCOMPARE(f->PN->Caption(), QStringLiteral("LEZ2.dbf "));
    QCOMPARE(f->PB->Caption(), QStringLiteral("1 di 2"));
    QCOMPARE(f->UNIT_->Count(), 9);
    QCOMPARE(f->UNIT_->Item(4), QStringLiteral("{   4} riga 4"));
    next();
    // The steps of LEZ2 select lines in the listing that was kept from LEZ1.
    QCOMPARE(LessonDriver::selectedLines(f->UNIT_), QList<int>{1});
}

void TestLessonWalk::brokenTableLeavesEverything()
{
    m_fixture->writeLesson(QStringLiteral("LEZ1.dbf"),
                           {LessonFixture::step(QStringLiteral("uno"), QStringLiteral("0"), QStringLiteral("1"))});
    m_fixture->writeUnit(QStringLiteral("LEZ1.Pas"), 2);
    openLesson(QStringLiteral("LEZ1.dbf"));
    m_fixture->writeFile(QStringLiteral("ROTTA.dbf"), QByteArray("questa non è una tabella"));
    f->Memo1->setPlainText(QStringLiteral("note da tenere"));
    // Opening LEZ1 hid the pop-up. It is shown again here, so finding it visible at the end means
    // that the failed opening left it open.
    m_windows->open->Show();
    ErrorCapture errors;
    openLesson(QStringLiteral("ROTTA.dbf"));
    QCOMPARE(errors.messages().size(), 1);
    QVERIFY2(errors.messages().constFirst().contains(QStringLiteral("ROTTA.dbf")),
             qPrintable(errors.messages().constFirst()));
    // The table of LEZ1 is no longer open after the failure, but its captions, the notes and the
    // listing of 2 + 4 items are still there.
    QVERIFY(!f->Table1->Active());
    QCOMPARE(f->PN->Caption(), QStringLiteral("LEZ1.dbf "));
    QCOMPARE(f->PB->Caption(), QStringLiteral("1 di 1"));
    QCOMPARE(f->Memo1->toPlainText(), QStringLiteral("note da tenere"));
    QCOMPARE(f->UNIT_->Count(), 6);
    QVERIFY(m_windows->open->isVisible());
}

// On Linux only "/" separates folders: a colon or a backslash is part of the
// lesson's name, and the table opened is the one of that whole name.
void TestLessonWalk::lessonNameKeepsColonAndBackslash_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("colon") << QStringLiteral("Lez:1.dbf");
    // The doubled backslash is C++ spelling; the file name holds a single one.
    QTest::newRow("backslash") << QStringLiteral("Lez\\1.dbf");
}

void TestLessonWalk::lessonNameKeepsColonAndBackslash()
{
    QFETCH(QString, name);
    m_fixture->writeLesson(name, {LessonFixture::step(QStringLiteral("giusta"), QStringLiteral("0"), QStringLiteral("1")),
                                  LessonFixture::step(QStringLiteral("seconda"), QStringLiteral("1"), QStringLiteral("1"))});
    // Replaces the last three characters, so "Lez:1.dbf" gets its Unit file as "Lez:1.Pas".
    m_fixture->writeUnit(name.left(name.size() - 3) + QStringLiteral("Pas"), 2);
    // What the name would be if it were cut at the colon or the backslash.
    m_fixture->writeLesson(QStringLiteral("1.dbf"),
                           {LessonFixture::step(QStringLiteral("sbagliata"), QStringLiteral("0"), QStringLiteral("1"))});
    m_fixture->writeUnit(QStringLiteral("1.Pas"), 5);
    ErrorCapture errors;
    openLesson(name);
    QCOMPARE(errors.messages(), QStringList{});
    QCOMPARE(f->PN->Caption(), name + QLatin1Char(' '));
    // The two lessons differ in everything checked from here on. The wrong one would show
    // "sbagliata", "1 di 1" and a listing of 5 + 4 items instead of 2 + 4.
    QCOMPARE(f->DBText1->text(), QStringLiteral("giusta"));
    QCOMPARE(f->PB->Caption(), QStringLiteral("1 di 2"));
    QCOMPARE(f->UNIT_->Count(), 6);
}

// The program only reads its lessons: one the user may read opens whoever owns
// it and whatever its write permission (a shared install is owned by root,
// mode 644 or 444). One the user cannot read is reported by name, and the
// previous lesson's notes stay as they were.
//
// Run as root, the test also runs each row again as the unprivileged user
// "nobody" over the same root-owned files, where the permissions really bite.
void TestLessonWalk::lessonsOpenWhateverTheirWritePermission_data()
{
    // The modes are octal. The owner can read with 644, 444 and 600, another user with 644 and
    // 444, and root with any of them, so the expected result depends on who runs the row.
    QTest::addColumn<int>("mode");
    QTest::newRow("644") << 0644;
    QTest::newRow("444") << 0444;
    QTest::newRow("600") << 0600;
    QTest::newRow("000") << 0000;
}

void TestLessonWalk::lessonsOpenWhateverTheirWritePermission()
{
    QFETCH(int, mode);
    // The first run finds this variable unset and sets it for the process it starts. A run that
    // finds it set uses the folder named there.
    static const char folderVariable[] = "PV_TEST_LESSON_FOLDER";
    const QString given = qEnvironmentVariable(folderVariable);
    if (!given.isEmpty()) {
        // The second run, as another user than the files' owner.
        checkLessonWithMode(given, mode, mode & 0004);
        // Stops here so that the second run neither writes files of its own nor starts a third
        // process.
        return;
    }

    // ALTRO keeps the permissions it was created with. It is the lesson that is already open when
    // LEZ is tried.
    m_fixture->writeLesson(QStringLiteral("ALTRO.dbf"),
                           {LessonFixture::step(QStringLiteral("altro"), QStringLiteral("0"), QStringLiteral("1"))});
    m_fixture->writeLesson(QStringLiteral("LEZ.dbf"),
                           {LessonFixture::step(QStringLiteral("uno"), QStringLiteral("0"), QStringLiteral("1")),
                            LessonFixture::step(QStringLiteral("due"), QStringLiteral("1"), QStringLiteral("1"))});
    m_fixture->writeUnit(QStringLiteral("LEZ.Pas"), 2);
    // The table and its memo file get the same mode. The Unit file is left alone, so a refusal
    // comes from the lesson itself.
    for (const char *name : {"LEZ.dbf", "LEZ.dbt"})
        QCOMPARE(::chmod(QFile::encodeName(m_fixture->path(QString::fromLatin1(name))).constData(), mode_t(mode)), 0);
    // The folder must be open to others too: without the right to enter it, the second user could
    // not reach even a readable lesson.
    QCOMPARE(::chmod(QFile::encodeName(m_fixture->folder()).constData(), 0755), 0);

    const bool root = ::geteuid() == 0;
    // Root reads files whatever their mode, so as root each row counts as readable here. Otherwise
    // the owner's read bit decides.
    checkLessonWithMode(m_fixture->folder(), mode, root || (mode & 0400));
    if (!root)
        return;

    // The second user needs a home that it can write to, so the folder is given to user and group
    // 65534, the ones the process is started with.
    QTemporaryDir home;
    QVERIFY(home.isValid());
    QCOMPARE(::chown(QFile::encodeName(home.path()).constData(), 65534, 65534), 0);
    QProcess run;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QString::fromLatin1(folderVariable), m_fixture->folder());
    env.insert(QStringLiteral("HOME"), home.path());
    // The inherited value names the runtime folder of the user running this process, which is not
    // the one of the new user.
    env.remove(QStringLiteral("XDG_RUNTIME_DIR"));
    run.setProcessEnvironment(env);
    // Both output streams are read as one, so a failure message below shows all that the second
    // run printed.
    run.setProcessChannelMode(QProcess::MergedChannels);
    const QString self = QCoreApplication::applicationFilePath();
    // The group and the supplementary groups are dropped along with the user, so that the
    // permission bits for others decide. The argument after the program names this function and
    // the current row, so one row is run and not the whole test.
    run.start(QStringLiteral("setpriv"),
              {QStringLiteral("--reuid=65534"), QStringLiteral("--regid=65534"), QStringLiteral("--clear-groups"),
               QStringLiteral("--"), self,
               QStringLiteral("lessonsOpenWhateverTheirWritePermission:") + QString::fromLatin1(QTest::currentDataTag())});
    // Waits at most 120000 ms, two minutes, so that a second run that hangs ends as a failure of
    // this row.
    QVERIFY2(run.waitForFinished(120000), "the run as another user did not end");
    const QByteArray output = run.readAll();
    // A Qt test program ends with an exit code other than 0 when a test fails, so failures in the
    // second run reach this one.
    QVERIFY2(run.exitStatus() == QProcess::NormalExit && run.exitCode() == 0, output.constData());
    // The row really ran there, and passed.
    QVERIFY2(output.contains("PASS   : TestLessonWalk::lessonsOpenWhateverTheirWritePermission("), output.constData());
}

// Opens ALTRO, adds notes to it, then tries LEZ. When LEZ is readable it must be shown in full;
// when it is not, what was there before must be untouched. The folder is a parameter because in
// the second run the files belong to the fixture of the first process.
void TestLessonWalk::checkLessonWithMode(const QString &folder, int mode, bool readable)
{
    openLesson(QStringLiteral("ALTRO.dbf"), folder);
    QCOMPARE(f->PN->Caption(), QStringLiteral("ALTRO.dbf "));
    // Inserted and not set as a whole, so the notes count as modified, which is checked again
    // after the refusal.
    f->Memo1->insertPlainText(QStringLiteral("note da tenere"));
    // Opening ALTRO hid the pop-up; it is shown again so that its state after the next opening can
    // be judged.
    m_windows->open->Show();
    ErrorCapture errors;
    openLesson(QStringLiteral("LEZ.dbf"), folder);
    if (readable) {
        QCOMPARE(errors.messages(), QStringList{});
        QVERIFY(f->Table1->Active());
        QCOMPARE(f->PN->Caption(), QStringLiteral("LEZ.dbf "));
        QCOMPARE(f->PB->Caption(), QStringLiteral("1 di 2"));
        QCOMPARE(f->UNIT_->Count(), 6);
        return;
    }
    QCOMPARE(errors.messages().size(), 1);
    const QString message = errors.messages().constFirst();
    // The message must give the full path of the table and the reason. On failure the mode is
    // printed in octal with three digits, so 0 appears as 000.
    QVERIFY2(message.contains(QDir(folder).filePath(QStringLiteral("LEZ.dbf"))) && message.contains(QStringLiteral("permesso negato")),
             qPrintable(QStringLiteral("mode %1: %2").arg(mode, 3, 8, QLatin1Char('0')).arg(message)));
    QVERIFY(!f->Table1->Active());
    QCOMPARE(f->PN->Caption(), QStringLiteral("ALTRO.dbf "));
    QCOMPARE(f->Memo1->toPlainText(), QStringLiteral("note da tenere"));
    QVERIFY(f->Memo1->Modified());
    QVERIFY(m_windows->open->isVisible());
}

// A Unit file that is there but cannot be listed is reported once, in
// Italian, with its name and the reason, when the lesson opens; the steps then
// select what the listing holds without further errors.
void TestLessonWalk::unitFileFaultReportedOnce_data()
{
    // The kind picks how the test spoils the Unit file, and the reason is a piece of the message
    // expected for it. The last kind has no branch of its own in the test and falls to the final
    // else.
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("reason");
    QTest::newRow("named pipe") << QStringLiteral("fifo") << QStringLiteral("non è un file normale ma una pipe con nome");
    QTest::newRow("folder of that name") << QStringLiteral("folder") << QStringLiteral("è una cartella, non un file");
    QTest::newRow("symbolic link loop") << QStringLiteral("loop") << QStringLiteral("troppi collegamenti simbolici");
    QTest::newRow("no read permission") << QStringLiteral("mode 000") << QStringLiteral("permesso negato");
}

void TestLessonWalk::unitFileFaultReportedOnce()
{
    QFETCH(QString, kind);
    QFETCH(QString, reason);
    m_fixture->writeLesson(QStringLiteral("LEZ1.dbf"),
                           {LessonFixture::step(QStringLiteral("uno"), QStringLiteral("0"), QStringLiteral("1")),
                            LessonFixture::step(QStringLiteral("due"), QStringLiteral("1"), QStringLiteral("2")),
                            LessonFixture::step(QStringLiteral("tre"), QStringLiteral("3"), QStringLiteral("1"))});
    const QString unitFile = m_fixture->path(QStringLiteral("LEZ1.Pas"));
    // The POSIX calls below take the file name as bytes, in the encoding Qt uses for names on the
    // disk.
    const QByteArray native = QFile::encodeName(unitFile);
    if (kind == QLatin1String("fifo")) {
        // Opening it must not wait for a writer that never comes.
        QCOMPARE(::mkfifo(native.constData(), 0644), 0);
    } else if (kind == QLatin1String("folder")) {
        QVERIFY(QDir().mkdir(unitFile));
    } else if (kind == QLatin1String("loop")) {
        // The link points to its own name in the same folder, so following it never ends and the
        // system gives up with an error.
        QCOMPARE(::symlink("LEZ1.Pas", native.constData()), 0);
    } else {
        m_fixture->writeUnit(QStringLiteral("LEZ1.Pas"), 4);
        QCOMPARE(::chmod(native.constData(), 0), 0);
    }
    ErrorCapture errors;
    {
        // Root could read a file of mode 000, so for the opening the permissions are made to
        // count. The block limits this to the opening, and effective() is checked first, as
        // otherwise the last row could not show the fault.
        const FilePermissionsEnforced asPlainUser;
        QVERIFY(asPlainUser.effective());
        openLesson(QStringLiteral("LEZ1.dbf"));
    }
    QCOMPARE(errors.messages().size(), 1);
    const QString message = errors.messages().constFirst();
    QVERIFY2(message.startsWith(QStringLiteral("Impossibile leggere il file Unit \"%1\"").arg(unitFile))
                 && message.contains(reason),
             qPrintable(message));
    QVERIFY(f->Table1->Active());
    QCOMPARE(f->PN->Caption(), QStringLiteral("LEZ1.dbf "));
    // The two moves go to steps whose lines, 1 to 3, were never loaded. Here that gives no "List
    // index out of bounds", unlike a range that runs past a loaded listing, so the count of
    // messages stays at one.
    next();
    next();
    QCOMPARE(f->PB->Caption(), QStringLiteral("3 di 3"));
    QCOMPARE(errors.messages().size(), 1);
    QVERIFY(LessonDriver::selectedLines(f->UNIT_).isEmpty());
}

// A Unit file that is not UTF-8 is read in the code page its lesson table
// names, or in Windows-1252 when the table names none; saved, it gives back
// its own bytes.
void TestLessonWalk::unitFileInTheTableCodePage_data()
{
    // The rows store the same text in three encodings, so the shown text is equal while the bytes
    // differ. A code page of 0 stands for a table that names none. In the last row the bytes are
    // valid UTF-8, and that wins over the 850 of the table.
    QTest::addColumn<int>("codePage");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("shown");
    QTest::newRow("850 table, 850 unit") << 850 << QByteArray("x := 'perch\x8A gi\x85';") << QStringLiteral("x := 'perchè già';");
    QTest::newRow("table without a code page, 1252 unit")
        << 0 << QByteArray("x := 'perch\xE8 gi\xE0';") << QStringLiteral("x := 'perchè già';");
    QTest::newRow("850 table, UTF-8 unit")
        << 850 << QByteArray("x := 'perch\xC3\xA8 gi\xC3\xA0';") << QStringLiteral("x := 'perchè già';");
}

void TestLessonWalk::unitFileInTheTableCodePage()
{
    QFETCH(int, codePage);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, shown);
    LessonSource source;
    source.setCodePage(codePage);
    source.setSteps({LessonFixture::step(QStringLiteral("uno"), QStringLiteral("0"), QStringLiteral("1"))});
    source.writeTable(m_fixture->path(QStringLiteral("LEZ1.dbf")));
    // Written as raw bytes with CR LF ends. The line under test is the second one, item 1 of the
    // listing.
    m_fixture->writeFile(QStringLiteral("LEZ1.Pas"), "begin\r\n" + bytes + "\r\nend.\r\n");
    openLesson(QStringLiteral("LEZ1.dbf"));
    QCOMPARE(f->Table1->codePage(), codePage);
    QCOMPARE(f->UNIT_->Item(1), QStringLiteral("{   1} ") + shown);
    // The listing's text is checked both through Item() and through the model that the view draws
    // from, so the two cannot drift apart.
    QCOMPARE(f->UNIT_->model()->index(1, 0).data().toString(), QStringLiteral("{   1} ") + shown);
    // The bytes are kept beside the decoded text and come back unchanged after the item's number.
    QCOMPARE(f->UNIT_->ItemBytes(1), QByteArray("{   1} ") + bytes);
}

// A Unit file saved by a Linux editor is listed as one line, by the listing's line rule,
// and the status bar says why; converted with the lesson tool, the steps
// drafted from it select their lines.
void TestLessonWalk::unitFileWithLineFeedEnds()
{
    // Eight lines that end in LF alone. The blank ones count too, which gives "var" index 2 and
    // "begin" index 5.
    const QByteArray lf = "program Prova;\n\nvar\n  N: Integer;\n\nbegin\n  N := 1;\nend.\n";
    m_fixture->writeFile(QStringLiteral("LEZ1.Pas"), lf);
    const LessonSource draft = PascalDraft::draft(m_fixture->path(QStringLiteral("LEZ1.Pas")));
    QCOMPARE(draft.steps().size(), 3);
    draft.writeTable(m_fixture->path(QStringLiteral("LEZ1.dbf")));

    openLesson(QStringLiteral("LEZ1.dbf"));
    // One line for the whole file and the four empty items.
    QCOMPARE(f->UNIT_->Count(), 5);
    QVERIFY2(f->SJ->message().startsWith(QStringLiteral("File Unit mostrato come una riga sola: le sue righe finiscono "
                                                        "con il solo LF")),
             qPrintable(f->SJ->message()));

    // Read again once converted, as the live preview does: the note goes.
    QCOMPARE(UnitFileCrLf::convertFile(m_fixture->path(QStringLiteral("LEZ1.Pas"))).outcome, UnitFileCrLf::Converted);
    // Loads the Unit file alone, with the lesson still open. The lesson is then opened again to
    // see that this way shows no note either.
    f->LoadUnitFile(m_fixture->path(QStringLiteral("LEZ1.Pas")));
    QCOMPARE(f->SJ->message(), QString());
    QCOMPARE(f->UNIT_->Count(), 8 + 4);
    openLesson(QStringLiteral("LEZ1.dbf"));
    QCOMPARE(f->SJ->message(), QString());
    QCOMPARE(f->UNIT_->Count(), 8 + 4);
    // Steps 2 and 3: "var ... N: Integer;" and the main block.
    next();
    QCOMPARE(LessonDriver::selectedLines(f->UNIT_), (QList<int>{2, 3}));
    QCOMPARE(f->UNIT_->Item(3), QStringLiteral("{   3}   N: Integer;"));
    next();
    // The block from "begin" to "end." is items 5, 6 and 7; the blank line at index 4 belongs to
    // neither step.
    QCOMPARE(LessonDriver::selectedLines(f->UNIT_), (QList<int>{5, 6, 7}));
}

// A line inserted at the top of the Unit file moves every step; after the
// lesson tool's sync each step selects its own code again.
void TestLessonWalk::syncedLessonSelectsTheMovedLines()
{
    const LessonSource lesson = LessonSource::readFile(QStringLiteral(PV_SOURCE_DIR "/samples/LEZ1.lesson"));
    // The table gets the line numbers of the sample as they are, while the Unit file written below
    // has one more line at the top. Until the sync runs, each numbered step is one line too early.
    lesson.writeTable(m_fixture->path(QStringLiteral("LEZ1.dbf")));
    QFile unit(QStringLiteral(PV_SOURCE_DIR "/samples/LEZ1.Pas"));
    QVERIFY(unit.open(QIODevice::ReadOnly));
    m_fixture->writeFile(QStringLiteral("LEZ1.Pas"), "{ Una riga in piu' in cima }\r\n" + unit.readAll());

    const LessonSync sync = LessonSync::run(m_fixture->path(QStringLiteral("LEZ1.dbf")), false);
    QVERIFY(sync.isComplete());
    // Makes sure that the sync had something to move, so the test cannot pass on a lesson that
    // already matched.
    QVERIFY(!sync.moves().isEmpty());

    openLesson(QStringLiteral("LEZ1.dbf"));
    // The lesson in memory still has the old line numbers, which makes it the measure for the new
    // ones. Opening selects nothing, so the loop relies on the first step of the sample having a
    // negative line and being skipped.
    for (int n = 0; n < lesson.steps().size(); ++n) {
        if (n > 0)
            next();
        const LessonStep &s = lesson.steps().at(n);
        // A step without code has no lines to compare. The move to it has already been made above,
        // so the window and the loop stay on the same step.
        if (s.line.toInt() < 0)
            continue;
        const QStringList code = StepLocator::codeLines(s.code);
        const QList<int> lines = LessonDriver::selectedLines(f->UNIT_);
        // The comparison below takes one selected line for each line of code, so there must be at
        // least that many.
        QVERIFY2(lines.size() >= code.size(), qPrintable(QString::number(n + 1)));
        // One line was inserted above everything, so each step starts exactly one line lower than
        // in the sample.
        QCOMPARE(lines.first(), s.line.toInt() + 1);
        // Skips the first 7 characters of an item, the number in front as in "{   3} ", and
        // compares the rest without the spaces at either end, so a difference in indentation does
        // not count.
        for (int k = 0; k < code.size(); ++k)
            QCOMPARE(f->UNIT_->Item(lines.at(k)).mid(7).trimmed(), code.at(k).trimmed());
    }
}

QTEST_MAIN(TestLessonWalk)
#include "tst_lessonwalk.moc"
