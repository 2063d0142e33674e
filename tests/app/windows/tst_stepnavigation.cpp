/*
 * Moves between lesson steps in a real main window by the go-to-step list and by the Alt keys, and
 * checks that the outcome matches the navigator's buttons. For each test init() shows a new window
 * with no lesson in it, and most tests then call openLesson(), whose regular layout lets expected
 * lines and counters be worked out from the step number. Steps count from 1, while list rows and
 * Unit lines count from 0. Keys for the list go to its filter field, which has the focus when the
 * list opens.
 */
#include "GoToStep.h"
#include "LessonDriver.h"
#include "LessonFixture.h"
#include "ProgramWindows.h"
#include "StepKeys.h"
#include "TDBMemo.h"
#include "TDBText.h"
#include "TLabel3DBorder.h"
#include "TListBox.h"
#include "TMemo.h"
#include "TPanel.h"
#include "TTable.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>
#include <QToolButton>

// Going to any step from the go-to-step list and walking the steps with the
// navigator's keys, through the real main window.
class TestStepNavigation : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void goToStepHasTheNavigatorsEffects_data();
    void goToStepHasTheNavigatorsEffects();
    void listOpensOnCurrentStep();
    void typingNarrowsAndEnterGoes();
    void doubleClickGoes();
    void escapeCloses();
    void counterClickOpens();
    void nothingWithoutLesson();
    void stepKeys_data();
    void stepKeys();
    void stepKeysFollowTheButtons();
    void stepKeysLeaveNotesEditing();
    void hintsNameTheKeys();

private:
    void openLesson(int steps);
    // Found among the main window's children on each call. It exists before a lesson is open and
    // while hidden, so tests can ask for isVisible() at those times too.
    GoToStep *goToStep() const { return f->findChild<GoToStep *>(); }

    ProgramWindows *m_windows = nullptr;
    LessonFixture *m_fixture = nullptr;
    // Part of m_windows and deleted with it.
    TForm1 *f = nullptr;
};

void TestStepNavigation::init()
{
    m_windows = new ProgramWindows;
    m_fixture = new LessonFixture;
    f = m_windows->main;
    // Key tests depend on the window being shown and ready for input; if this fails, the test
    // function is not run.
    QVERIFY(m_windows->showForKeys());
}

void TestStepNavigation::cleanup()
{
    // The window is deleted first, while the fixture that supplied its open lesson still exists.
    delete m_windows;
    delete m_fixture;
}

// A lesson of `steps` steps: step i has caption "Passo i", its code on line
// 2 (i - 1) for two lines, except every third step, which has no code.
void TestStepNavigation::openLesson(int steps)
{
    QList<LessonStep> list;
    for (int i = 1; i <= steps; ++i) {
        const bool code = i % 3 != 0;
        list << LessonFixture::step(QStringLiteral("Passo %1").arg(i),
                                    code ? QString::number(2 * (i - 1)) : QStringLiteral("-1"),
                                    code ? QStringLiteral("2") : QStringLiteral("0"));
    }
    // Needs at least two steps. It gives step 2 the one caption without "Passo", so a filter on
    // that word skips it.
    list[1].caption = QStringLiteral("Il form principale");
    m_fixture->writeLesson(QStringLiteral("LEZ1.dbf"), list);
    // Two lines for each step, so the last step's pair still lies inside the file: 9 steps give 18
    // lines, numbered 0 to 17.
    m_fixture->writeUnit(QStringLiteral("LEZ1.Pas"), 2 * steps);
    LessonDriver::open(m_fixture->path(QStringLiteral("LEZ1.dbf")));
}

void TestStepNavigation::goToStepHasTheNavigatorsEffects_data()
{
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::newRow("forward to a step with code") << 1 << 5;
    // Steps 6 and 9 are multiples of 3 and have no code; 1 and 5 have some. The rows thus cover
    // arrivals at both kinds of step.
    QTest::newRow("forward to a step without code") << 2 << 6;
    QTest::newRow("back to the first") << 7 << 1;
    QTest::newRow("to the last") << 1 << 9;
}

void TestStepNavigation::goToStepHasTheNavigatorsEffects()
{
    QFETCH(int, from);
    QFETCH(int, to);
    // What the navigator does: walk to `to` with its buttons and note the window.
    openLesson(9);
    // Last and then First, so that step 1 too is reached by a button: when `to` is 1, the loop
    // below makes no click.
    f->DBNavigator1->button(nbLast)->click();
    f->DBNavigator1->button(nbFirst)->click();
    for (int i = 1; i < to; ++i)
        f->DBNavigator1->button(nbNext)->click();
    const QString counter = f->PB->Caption();
    const QList<int> lines = LessonDriver::selectedLines(f->UNIT_);
    const QString caption = f->DBText1->text();
    const QString code = f->DBMemo2->toPlainText();
    const bool bar = f->Panel1->isVisible();
    const TColor colours[] = {f->DBMemo1->Color(), f->DBMemo1->FontColor(), f->DBMemo2->Color(),
                              f->DBMemo2->FontColor()};
    QList<bool> buttons;
    for (int b = 0; b < 4; ++b)
        buttons << f->DBNavigator1->button(TNavigateBtn(b))->isEnabled();

    // Second pass: the window is taken to `from` so that the list has to make the move to `to` by
    // itself.
    f->DBNavigator1->button(nbFirst)->click();
    for (int i = 1; i < from; ++i)
        f->DBNavigator1->button(nbNext)->click();
    goToStep()->popup();
    QVERIFY(goToStep()->isVisible());
    // With an empty filter each step has its row, so step `to` is at row to - 1.
    goToStep()->list()->setCurrentRow(to - 1);
    QTest::keyClick(goToStep()->filterEdit(), Qt::Key_Return);

    QVERIFY(!goToStep()->isVisible());
    QCOMPARE(f->Table1->RecNo(), to);
    QCOMPARE(f->PB->Caption(), counter);
    // Checked against a fixed text as well, since the comparison above would also hold if both
    // ways gave the same wrong counter.
    QCOMPARE(f->PB->Caption(), QStringLiteral("%1 di 9").arg(to));
    QCOMPARE(LessonDriver::selectedLines(f->UNIT_), lines);
    QCOMPARE(f->DBText1->text(), caption);
    QCOMPARE(f->DBMemo2->toPlainText(), code);
    QCOMPARE(f->Panel1->isVisible(), bar);
    const TColor after[] = {f->DBMemo1->Color(), f->DBMemo1->FontColor(), f->DBMemo2->Color(),
                            f->DBMemo2->FontColor()};
    // Compared by index, so both arrays must list the four colours in the same order.
    for (int i = 0; i < 4; ++i)
        QCOMPARE(after[i], colours[i]);
    for (int b = 0; b < 4; ++b)
        QCOMPARE(f->DBNavigator1->button(TNavigateBtn(b))->isEnabled(), buttons.at(b));
}

void TestStepNavigation::listOpensOnCurrentStep()
{
    openLesson(9);
    f->DBNavigator1->button(nbNext)->click();
    f->DBNavigator1->button(nbNext)->click();
    QTest::keyClick(f, Qt::Key_G, Qt::ControlModifier);
    QTRY_VERIFY(goToStep()->isVisible());
    QListWidget *list = goToStep()->list();
    QCOMPARE(list->count(), 9);
    QCOMPARE(list->item(1)->text(), QStringLiteral("2 · Il form principale"));
    // Two clicks on Next lead from step 1 to step 3, which is row 2.
    QCOMPARE(list->currentRow(), 2);
    QCOMPARE(QApplication::focusWidget(), goToStep()->filterEdit());
}

void TestStepNavigation::typingNarrowsAndEnterGoes()
{
    openLesson(12);
    goToStep()->popup();
    QTest::keyClicks(goToStep()->filterEdit(), QStringLiteral("1"));
    // Matches the step numbers 1, 10, 11 and 12.
    QCOMPARE(goToStep()->list()->count(), 4);
    QTest::keyClicks(goToStep()->filterEdit(), QStringLiteral("1"));
    // The filter now reads "11", which leaves one step.
    QCOMPARE(goToStep()->list()->count(), 1);
    QTest::keyClick(goToStep()->filterEdit(), Qt::Key_Return);
    QCOMPARE(f->PB->Caption(), QStringLiteral("11 di 12"));
    QCOMPARE(LessonDriver::selectedLines(f->UNIT_), (QList<int>{20, 21}));

    // Words of a caption, then the arrows walk what is shown.
    goToStep()->popup();
    // The "11" typed before must be gone, or the next word would be added to it.
    QCOMPARE(goToStep()->filterEdit()->text(), QString());
    QTest::keyClicks(goToStep()->filterEdit(), QStringLiteral("passo"));
    // Step 11 is current in the lesson, yet typing puts the selection on the first match.
    QCOMPARE(goToStep()->list()->currentRow(), 0);
    QTest::keyClick(goToStep()->filterEdit(), Qt::Key_Down);
    QTest::keyClick(goToStep()->filterEdit(), Qt::Key_Down);
    QTest::keyClick(goToStep()->filterEdit(), Qt::Key_Return);
    // The filter ignores case and drops step 2, so the rows are steps 1, 3, 4 and so on. Two
    // presses of Down from row 0 reach row 2, which is step 4.
    QCOMPARE(f->PB->Caption(), QStringLiteral("4 di 12"));
}

void TestStepNavigation::doubleClickGoes()
{
    openLesson(9);
    goToStep()->popup();
    QVERIFY(QTest::qWaitForWindowExposed(goToStep()));
    QListWidget *list = goToStep()->list();
    // A row has no usable rectangle until the list is laid out, and the click position is computed
    // from it.
    QTRY_VERIFY(!list->visualItemRect(list->item(4)).isEmpty());
    const QRect r = list->visualItemRect(list->item(4));
    // Through the pop-up's window, as the window system delivers it.
    const QPoint at = list->viewport()->mapTo(goToStep(), r.center());
    // Events sent to a window handle take window coordinates, hence the mapping from the list's
    // viewport above.
    QTest::mouseClick(goToStep()->windowHandle(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(goToStep()->windowHandle(), Qt::LeftButton, {}, at);
    QTRY_COMPARE(f->PB->Caption(), QStringLiteral("5 di 9"));
    QVERIFY(!goToStep()->isVisible());
}

void TestStepNavigation::escapeCloses()
{
    openLesson(9);
    goToStep()->popup();
    // Row 6 is step 7. Selecting it first shows that Escape drops a pending choice and the lesson
    // stays on step 1.
    goToStep()->list()->setCurrentRow(6);
    QTest::keyClick(goToStep()->filterEdit(), Qt::Key_Escape);
    QVERIFY(!goToStep()->isVisible());
    QCOMPARE(f->Table1->RecNo(), 1);
    QCOMPARE(f->PB->Caption(), QStringLiteral("1 di 9"));
}

void TestStepNavigation::counterClickOpens()
{
    openLesson(9);
    QTest::mouseClick(f->PB, Qt::LeftButton);
    QTRY_VERIFY(goToStep()->isVisible());
    QCOMPARE(goToStep()->list()->count(), 9);
}

void TestStepNavigation::nothingWithoutLesson()
{
    QTest::mouseClick(f->PB, Qt::LeftButton);
    QTest::keyClick(f, Qt::Key_G, Qt::ControlModifier);
    // Delivers whatever the click and the key may have queued, so a list opening late would still
    // be caught.
    QCoreApplication::processEvents();
    QVERIFY(!goToStep()->isVisible());
    QCOMPARE(f->PB->Caption(), QString());
}

void TestStepNavigation::stepKeys_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::newRow("Alt+Right") << int(Qt::Key_Right) << 1 << 2;
    QTest::newRow("Alt+Left") << int(Qt::Key_Left) << 4 << 3;
    QTest::newRow("Alt+Home") << int(Qt::Key_Home) << 4 << 1;
    QTest::newRow("Alt+End") << int(Qt::Key_End) << 2 << 9;
    // At either end the key has nowhere to go and the record number must stay as it is.
    QTest::newRow("Alt+Right on the last") << int(Qt::Key_Right) << 9 << 9;
    QTest::newRow("Alt+Home on the first") << int(Qt::Key_Home) << 1 << 1;
}

void TestStepNavigation::stepKeys()
{
    QFETCH(int, key);
    QFETCH(int, from);
    QFETCH(int, to);
    openLesson(9);
    for (int i = 1; i < from; ++i)
        f->DBNavigator1->button(nbNext)->click();
    // Whatever has the focus: the unit listing here.
    f->UNIT_->setFocus();
    QTest::keyClick(f->UNIT_, Qt::Key(key), Qt::AltModifier);
    QCOMPARE(f->Table1->RecNo(), to);
    if (to != from) {
        QCOMPARE(f->PB->Caption(), QStringLiteral("%1 di 9").arg(to));
        // Steps without code have no lines to compare. For step 2 the expected lines are 2 and 3.
        if (to % 3 != 0)
            QCOMPARE(LessonDriver::selectedLines(f->UNIT_), (QList<int>{2 * (to - 1), 2 * (to - 1) + 1}));
    }
}

void TestStepNavigation::stepKeysFollowTheButtons()
{
    // The actions exist before a lesson is opened, but all four are disabled until then.
    auto *keys = f->findChild<StepKeys *>();
    QVERIFY(keys);
    for (int b = 0; b < 4; ++b)
        QVERIFY(!keys->action(TNavigateBtn(b))->isEnabled());
    openLesson(3);
    // Used after each change of state. A QCOMPARE that fails in here returns from the lambda, not
    // from the test.
    auto check = [&] {
        for (int b = 0; b < 4; ++b)
            QCOMPARE(keys->action(TNavigateBtn(b))->isEnabled(),
                     f->DBNavigator1->button(TNavigateBtn(b))->isEnabled());
    };
    check();
    QVERIFY(keys->action(nbNext)->isEnabled());
    QVERIFY(!keys->action(nbPrior)->isEnabled());
    f->DBNavigator1->button(nbLast)->click();
    check();
    QVERIFY(!keys->action(nbNext)->isEnabled());
    // Closing the table changes the buttons' state without a click, and the actions must follow
    // that too.
    f->Table1->Close();
    check();
}

void TestStepNavigation::stepKeysLeaveNotesEditing()
{
    openLesson(9);
    f->Memo1->setFocus();
    QTest::keyClicks(f->Memo1, QStringLiteral("abc"));
    // Puts the cursor between "b" and "c", where a further move to the right would show.
    QTest::keyClick(f->Memo1, Qt::Key_Left);
    QTest::keyClick(f->Memo1, Qt::Key_Right, Qt::AltModifier);
    QCOMPARE(f->PB->Caption(), QStringLiteral("2 di 9"));
    QTest::keyClicks(f->Memo1, QStringLiteral("X"));
    // Had Alt+Right also reached the editor as a cursor move, the X would have landed after the
    // "c" and given "abcX".
    QCOMPARE(f->Memo1->toPlainText(), QStringLiteral("abXc"));
    QCOMPARE(QApplication::focusWidget(), f->Memo1);
}

void TestStepNavigation::hintsNameTheKeys()
{
    // The hints use the Italian key names: Inizio is Home and Fine is End, the keys exercised in
    // stepKeys().
    QCOMPARE(f->DBNavigator1->button(nbFirst)->toolTip(), QStringLiteral("Primo passo (Alt+Inizio)"));
    QCOMPARE(f->DBNavigator1->button(nbPrior)->toolTip(), QStringLiteral("Passo precedente (Alt+Sinistra)"));
    QCOMPARE(f->DBNavigator1->button(nbNext)->toolTip(), QStringLiteral("Passo seguente (Alt+Destra)"));
    QCOMPARE(f->DBNavigator1->button(nbLast)->toolTip(), QStringLiteral("Ultimo passo (Alt+Fine)"));
}

QTEST_MAIN(TestStepNavigation)
#include "tst_stepnavigation.moc"
