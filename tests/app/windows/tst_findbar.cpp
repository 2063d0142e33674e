/*
 * Opens a small generated lesson in the main window, sends keys and clicks to its widgets, then
 * reads back counters, marks, focus, scrolling and the current record. Qt Test runs init() before
 * and cleanup() after every data row, so rows share neither window nor files. Tests that need a
 * lesson call openLesson() first, give a display the focus, open the search from it and type. The
 * expected rows, counts and hit texts follow from what openLesson() writes, so a change there
 * reaches most tests. QTRY_ checks wait on the event loop; the plain ones need the result as soon
 * as the call returns.
 */
#include "FindBar.h"
#include "LessonDriver.h"
#include "LessonFixture.h"
#include "LessonSearchList.h"
#include "PanelSearchAndZoom.h"
#include "ProgramWindows.h"
#include "TDBMemo.h"
#include "TLabel3DBorder.h"
#include "TListBox.h"
#include "TMemo.h"
#include "TTable.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QTest>
#include <QScrollBar>
#include <QToolButton>

// The find bar on the four content panels and the search in the whole
// lesson, through the real main window and its keys.
class TestFindBar : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test finds these by name: init() and cleanup() wrap every row, and a slot ending in _data
    // supplies the rows of the slot it is named after.
    void init();
    void cleanup();

    void opensOnTheFocusedPanel_data();
    void opensOnTheFocusedPanel();
    void opensOnTheLastFocusedPanel();
    void narrowPanel();
    void listingFindAndWalk_data();
    void listingFindAndWalk();
    void listingMarksArePainted();
    void memoMarks();
    void escapeCloses_data();
    void escapeCloses();
    void followsTheStep();
    void wholeLesson();
    void wholeLessonFromTheBar();
    void wholeLessonNeedsALesson();

private:
    void openLesson();
    // Looked up afresh on each call and not checked for null, so it may be used only between
    // init() and cleanup().
    FindBar *bar() const { return f->findChild<PanelSearchAndZoom *>()->findBar(); }
    LessonSearchList *lessonSearch() const { return f->findChild<PanelSearchAndZoom *>()->lessonSearch(); }
    QWidget *display(const QString &name) const { return f->findChild<QWidget *>(name); }
    void type(const QString &text);

    ProgramWindows *m_windows = nullptr;
    LessonFixture *m_fixture = nullptr;
    // Borrowed from m_windows, which is why cleanup() does not delete it; it dangles from there
    // until the next init().
    TForm1 *f = nullptr;
};

void TestFindBar::init()
{
    m_windows = new ProgramWindows;
    m_fixture = new LessonFixture;
    f = m_windows->main;
    f->br->setInterval(0);
    f->FShownOnce = true;
    f->resize(800, 600);
    f->show();
    QVERIFY(QTest::qWaitForWindowExposed(f));
    // A widget has the focus only in the active window, so the hasFocus() checks in the tests
    // depend on this wait.
    f->activateWindow();
    QTRY_VERIFY(f->isActiveWindow());
}

void TestFindBar::cleanup()
{
    // The windows go first, while the lesson files they may have open still have their fixture.
    delete m_windows;
    delete m_fixture;
}

// Five steps; step i covers listing lines 10 (i - 1) to 10 (i - 1) + 4 and
// has the code "begin Passo(i) end;"; step 3's description says "Trova qui".
// The Unit file has 60 lines "riga i".
void TestFindBar::openLesson()
{
    QList<LessonStep> steps;
    // For i = 3 the start is "20" and the length "5", which gives rows 20 to 24, the selection
    // wholeLesson() expects. "Trova" is in one description only, and followsTheStep() relies on
    // that.
    for (int i = 1; i <= 5; ++i)
        steps << LessonFixture::step(QStringLiteral("Passo %1").arg(i), QString::number(10 * (i - 1)),
                                     QStringLiteral("5"), QStringLiteral("begin Passo(%1) end;").arg(i),
                                     i == 3 ? QStringLiteral("Trova qui: begin") : QStringLiteral("Nulla"));
    m_fixture->writeLesson(QStringLiteral("LEZ1.dbf"), steps);
    m_fixture->writeUnit(QStringLiteral("LEZ1.Pas"), 60);
    // Both files must be on disk before the lesson is opened. It opens on step 1.
    LessonDriver::open(m_fixture->path(QStringLiteral("LEZ1.dbf")));
}

void TestFindBar::type(const QString &text)
{
    // The keys go straight to the bar's edit, whichever widget has the focus, and are added to the
    // text there unless it is selected.
    QTest::keyClicks(bar()->edit(), text);
}

void TestFindBar::opensOnTheFocusedPanel_data()
{
    // The first column is the object name that display() looks up, the second that of the panel
    // expected to be the bar's parent.
    QTest::addColumn<QString>("display");
    QTest::addColumn<QString>("panel");
    QTest::newRow("unit listing") << QStringLiteral("UNIT_") << QStringLiteral("PNL_UNIT");
    QTest::newRow("code to insert") << QStringLiteral("DBMemo2") << QStringLiteral("PNL_CODICE");
    QTest::newRow("description") << QStringLiteral("DBMemo1") << QStringLiteral("PNL_DETTAGLI");
    QTest::newRow("notes") << QStringLiteral("Memo1") << QStringLiteral("PNL_MANUALE");
}

void TestFindBar::opensOnTheFocusedPanel()
{
    QFETCH(QString, display);
    QFETCH(QString, panel);
    openLesson();
    // The local string from QFETCH hides the method of the same name, hence this->.
    QWidget *w = this->display(display);
    w->setFocus();
    QTRY_VERIFY(w->hasFocus());
    QTest::keyClick(w, Qt::Key_F, Qt::ControlModifier);
    QVERIFY(bar()->isVisible());
    QCOMPARE(bar()->display(), w);
    QCOMPARE(bar()->parentWidget()->objectName(), panel);
    // The focus has moved from the display to the edit, so the user can type at once.
    QVERIFY(bar()->edit()->hasFocus());
    // At the bottom of the panel, below the display, which gives it room.
    QVERIFY(!bar()->geometry().intersects(w->geometry()));
    // geometry() is relative to the parent widget, so these comparisons mean something only while
    // bar and display sit in the same panel.
    QVERIFY(bar()->geometry().top() > w->geometry().top());
    QCOMPARE(bar()->width(), w->width());
}

void TestFindBar::opensOnTheLastFocusedPanel()
{
    openLesson();
    f->DBMemo1->setFocus();
    // The description must really have had the focus before it moves on, or there would be no last
    // panel to come back to.
    QTRY_VERIFY(f->DBMemo1->hasFocus());
    // The counter has no focus of its own: the strip's button takes it here.
    f->BTNOPEN->setFocusPolicy(Qt::StrongFocus);
    f->BTNOPEN->setFocus();
    QTRY_VERIFY(f->BTNOPEN->hasFocus());
    // The key goes to a button outside the four displays, so the bar has to choose its panel from
    // the earlier focus.
    QTest::keyClick(f->BTNOPEN, Qt::Key_F, Qt::ControlModifier);
    QCOMPARE(bar()->display(), f->DBMemo1);
}

void TestFindBar::narrowPanel()
{
    openLesson();
    f->DBMemo1->setFocus();
    QTest::keyClick(f->DBMemo1, Qt::Key_F, Qt::ControlModifier);
    // Step 1's description is "Nulla", so the counter has a result to show while the widths are
    // tested.
    type(QStringLiteral("nulla"));
    // The first label made is "Trova:".
    QLabel *label = bar()->findChild<QLabel *>(QString(), Qt::FindDirectChildrenOnly);
    QCOMPARE(label->text(), QStringLiteral("Trova:"));
    auto allInside = [this] {
        // Hidden children are skipped: they keep an old geometry that may lie outside the bar.
        for (QWidget *w : bar()->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly))
            if (w->isVisible() && !bar()->rect().contains(w->geometry()))
                return false;
        return true;
    };
    // The checks follow without a turn of the event loop, so the bar has to rearrange itself
    // during the resize.
    f->PNL_DETTAGLI->resize(600, f->PNL_DETTAGLI->height());
    QVERIFY(label->isVisible());
    QCOMPARE(bar()->wholeLessonButton()->text(), QStringLiteral("Tutta la lezione"));
    QVERIFY(allInside());
    // Narrow: the label goes, then the long button name; all stays inside.
    f->PNL_DETTAGLI->resize(230, f->PNL_DETTAGLI->height());
    QVERIFY(!label->isVisible());
    QCOMPARE(bar()->wholeLessonButton()->text(), QStringLiteral("Lezione"));
    QVERIFY(allInside());
    // However narrow the panel, the edit must keep a usable width.
    QVERIFY(bar()->edit()->width() >= 40);
    // Widening again must undo both steps, so the short form may not stick.
    f->PNL_DETTAGLI->resize(600, f->PNL_DETTAGLI->height());
    QCOMPARE(bar()->wholeLessonButton()->text(), QStringLiteral("Tutta la lezione"));
    QVERIFY(label->isVisible());
    QVERIFY(allInside());
}

void TestFindBar::listingFindAndWalk_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("keys"); // 'n' F3, 'p' Shift+F3, 'e' Enter, 'E' Shift+Enter
    QTest::addColumn<QString>("counter");
    QTest::addColumn<int>("row");
    // "riga 5" is on lines 5 and 50 to 59: eleven matches.
    QTest::newRow("first match") << QStringLiteral("RIGA 5") << QString() << QStringLiteral("1 di 11") << 5;
    // Rows count from 0 and row i holds "riga i", so the match after row 5 is the one in row 50.
    QTest::newRow("F3") << QStringLiteral("riga 5") << QStringLiteral("n") << QStringLiteral("2 di 11") << 50;
    // Ten F3 presses go from match 1 to match 11, and the eleventh comes round to match 1.
    QTest::newRow("F3 goes round") << QStringLiteral("riga 5") << QStringLiteral("nnnnnnnnnnn")
                                   << QStringLiteral("1 di 11") << 5;
    QTest::newRow("Shift+F3 goes round") << QStringLiteral("riga 5") << QStringLiteral("p")
                                         << QStringLiteral("11 di 11") << 59;
    // From match 1 the two Enters lead to 2 and 3, then Shift+Enter goes back to 2, in row 50.
    QTest::newRow("Enter and Shift+Enter") << QStringLiteral("riga 5") << QStringLiteral("eeE")
                                           << QStringLiteral("2 di 11") << 50;
    // The listing shows a brace in the number prefix of its lines, but the lines of the file have
    // none.
    QTest::newRow("line numbers are not searched") << QStringLiteral("{") << QString()
                                                   << QStringLiteral("Nessun risultato") << -1;
    QTest::newRow("no match") << QStringLiteral("zzz") << QStringLiteral("n") << QStringLiteral("Nessun risultato")
                              << -1;
}

void TestFindBar::listingFindAndWalk()
{
    QFETCH(QString, text);
    QFETCH(QString, keys);
    QFETCH(QString, counter);
    QFETCH(int, row);
    openLesson();
    f->UNIT_->setFocus();
    QTest::keyClick(f->UNIT_, Qt::Key_F, Qt::ControlModifier);
    type(text);
    for (QChar k : keys) {
        switch (k.unicode()) {
        case 'n':
            QTest::keyClick(bar()->edit(), Qt::Key_F3);
            break;
        case 'p':
            QTest::keyClick(bar()->edit(), Qt::Key_F3, Qt::ShiftModifier);
            break;
        case 'e':
            QTest::keyClick(bar()->edit(), Qt::Key_Return);
            break;
        // Any letter other than n, p and e ends up here, so a mistyped key in the data counts as
        // Shift+Enter.
        default:
            QTest::keyClick(bar()->edit(), Qt::Key_Return, Qt::ShiftModifier);
            break;
        }
    }
    QCOMPARE(bar()->counter()->text(), counter);
    const FindMatches::Match *current = bar()->matches().current();
    // Without a match current() is null; -1 stands for that, as in the data rows.
    QCOMPARE(current ? current->row : -1, row);
    if (row >= 0) {
        // The match is in view, and the step's lines are still selected.
        const QRect shown = f->UNIT_->visualRect(f->UNIT_->model()->index(row, 0));
        QVERIFY(f->UNIT_->viewport()->rect().contains(shown));
        // Both Item() and start count the number prefix. In row 50 the match starts at 7 with
        // length 6, and mid(7, 6) gives "riga 5".
        QCOMPARE(f->UNIT_->Item(row).mid(current->start, current->length).toLower(), text.toLower());
        // With lines of context above and below it, where the listing has them.
        const int top = f->UNIT_->indexAt(QPoint(0, 0)).row();
        const int visible = f->UNIT_->viewport()->height() / f->UNIT_->ItemHeight();
        // With fewer rows in view, the context above and below could not both fit and the checks
        // further down would fail for the wrong reason.
        QVERIFY(visible >= 2 * FindBar::ContextLines + 1);
        // The rows the listing shows (its closing lines come in a moment later).
        const int lines = f->UNIT_->verticalScrollBar()->maximum() + visible;
        // Near the top the listing cannot scroll further, so row 5 needs at most 5 lines above it.
        QVERIFY2(row - top >= qMin(FindBar::ContextLines, row), qPrintable(QString::number(top)));
        // top + visible - 1 is the last whole row in view. For the last row of the listing the
        // minimum is 0, as nothing follows it.
        QVERIFY2(top + visible - 1 - row >= qMin(FindBar::ContextLines, lines - 1 - row),
                 qPrintable(QString::number(top)));
    }
    // The text stays in the bar's edit, the focus too.
    QVERIFY(bar()->edit()->hasFocus());
}

void TestFindBar::listingMarksArePainted()
{
    openLesson();
    f->UNIT_->setFocus();
    QTest::keyClick(f->UNIT_, Qt::Key_F, Qt::ControlModifier);
    // Renders the listing and counts the pixels of exactly the two mark colours in one row: yellow
    // for a match, orange for the current one. Blended edges of letters do not count, so callers
    // test for zero or more than zero, never for an amount.
    auto markedPixels = [this](int row) {
        const QRect r = f->UNIT_->visualRect(f->UNIT_->model()->index(row, 0));
        const QImage image = f->UNIT_->viewport()->grab().toImage();
        int yellow = 0, orange = 0;
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x) {
                const QColor c = image.pixelColor(x, y);
                yellow += c == QColor(255, 255, 0);
                orange += c == QColor(255, 140, 0);
            }
        return std::pair{yellow, orange};
    };
    // The bar is open but has no text yet: this shows that the row has neither colour by itself.
    QCOMPARE(markedPixels(2), (std::pair{0, 0}));
    type(QStringLiteral("riga"));
    // Every line has one match; the current one (line 0) stands out.
    const auto current = markedPixels(0);
    const auto other = markedPixels(2);
    QVERIFY(current.second > 0);
    // The current match is painted in orange instead of yellow, not over it.
    QCOMPARE(current.first, 0);
    QVERIFY(other.first > 0);
    QCOMPARE(other.second, 0);
    // A selected line (the step's) shows its mark too.
    f->UNIT_->setSelected(3, true);
    QVERIFY(markedPixels(3).first > 0);
    QTest::keyClick(bar()->edit(), Qt::Key_Escape);
    QCOMPARE(markedPixels(2), (std::pair{0, 0}));
}

void TestFindBar::memoMarks()
{
    openLesson();
    f->Memo1->setFocus();
    QTest::keyClicks(f->Memo1, QStringLiteral("Begin; begin; BEGIN"));
    // Typing left the cursor at 19, behind the last match. It goes back to 0 before the bar opens,
    // as the count is to begin at the first match.
    f->Memo1->moveCursor(QTextCursor::Start);
    QTest::keyClick(f->Memo1, Qt::Key_F, Qt::ControlModifier);
    type(QStringLiteral("begin"));
    QCOMPARE(bar()->counter()->text(), QStringLiteral("1 di 3"));
    QList<QTextEdit::ExtraSelection> marks = f->Memo1->extraSelections();
    QCOMPARE(marks.size(), 3);
    // "Begin; " is seven characters long, so the matches start at 0, 7 and 14.
    QCOMPARE(marks.at(2).cursor.selectionStart(), 14);
    QCOMPARE(marks.at(2).cursor.selectedText(), QStringLiteral("BEGIN"));
    QCOMPARE(marks.at(0).format.background().color(), QColor(255, 140, 0));
    QCOMPARE(marks.at(1).format.background().color(), QColor(255, 255, 0));
    // Back from the first match goes round to the last, and the cursor moves to its start, 14.
    QTest::keyClick(bar()->edit(), Qt::Key_F3, Qt::ShiftModifier);
    QCOMPARE(bar()->counter()->text(), QStringLiteral("3 di 3"));
    QCOMPARE(f->Memo1->textCursor().position(), 14);
    // extraSelections() returns a copy, so the marks have to be read again after each move.
    marks = f->Memo1->extraSelections();
    QCOMPARE(marks.at(2).format.background().color(), QColor(255, 140, 0));
    // The notes are searched as they are typed.
    f->Memo1->moveCursor(QTextCursor::End);
    QTest::keyClicks(f->Memo1, QStringLiteral(" begin"));
    // The new match starts at 20 and raises the total, while the third stays current although the
    // cursor is now at the end.
    QCOMPARE(bar()->counter()->text(), QStringLiteral("3 di 4"));
    QCOMPARE(f->Memo1->extraSelections().size(), 4);
    // The marks are extra selections laid over the text, so the notes themselves hold only what
    // was typed.
    QCOMPARE(f->Memo1->Text(), QStringLiteral("Begin; begin; BEGIN begin"));
    // Notes emptied without a change notice (another lesson's notes shown)
    // leave nothing to find.
    f->Memo1->clearQuietly();
    QCOMPARE(bar()->counter()->text(), QStringLiteral("Nessun risultato"));
    QVERIFY(f->Memo1->extraSelections().isEmpty());
    // F3 with nothing found must leave the cursor where it is.
    QTest::keyClick(bar()->edit(), Qt::Key_F3);
    QCOMPARE(f->Memo1->textCursor().position(), 0);
}

void TestFindBar::escapeCloses_data()
{
    QTest::addColumn<bool>("fromDisplay");
    QTest::newRow("in the bar") << false;
    QTest::newRow("in the panel searched") << true;
}

void TestFindBar::escapeCloses()
{
    QFETCH(bool, fromDisplay);
    openLesson();
    f->DBMemo2->setFocus();
    QTest::keyClick(f->DBMemo2, Qt::Key_F, Qt::ControlModifier);
    type(QStringLiteral("passo"));
    QCOMPARE(f->DBMemo2->extraSelections().size(), 1);
    // Taken while the bar is still open, to compare the height once it has closed.
    const QRect before = f->DBMemo2->geometry();
    if (fromDisplay)
        f->DBMemo2->setFocus();
    // The cast gives both branches of the conditional one common type; a memo pointer and a line
    // edit pointer have none by themselves.
    QTest::keyClick(fromDisplay ? static_cast<QWidget *>(f->DBMemo2) : bar()->edit(), Qt::Key_Escape);
    QVERIFY(bar()->isHidden());
    QVERIFY(f->DBMemo2->hasFocus());
    QVERIFY(f->DBMemo2->extraSelections().isEmpty());
    // The display has its room back.
    QVERIFY(f->DBMemo2->geometry().height() > before.height());
    // Ctrl+F again: the text looked for is still there, selected.
    QTest::keyClick(f->DBMemo2, Qt::Key_F, Qt::ControlModifier);
    // As the old text is selected, typing replaces it, while leaving it alone repeats the search.
    QCOMPARE(bar()->edit()->selectedText(), QStringLiteral("passo"));
    QCOMPARE(bar()->counter()->text(), QStringLiteral("1 di 1"));
}

void TestFindBar::followsTheStep()
{
    openLesson();
    f->DBMemo1->setFocus();
    QTest::keyClick(f->DBMemo1, Qt::Key_F, Qt::ControlModifier);
    type(QStringLiteral("trova"));
    // Step 1's description is "Nulla". Two steps on it becomes "Trova qui: begin", and the count
    // must change without any key in the bar.
    QCOMPARE(bar()->counter()->text(), QStringLiteral("Nessun risultato"));
    f->DBNavigator1->button(nbNext)->click();
    f->DBNavigator1->button(nbNext)->click();
    QCOMPARE(f->Table1->RecNo(), 3);
    QCOMPARE(bar()->counter()->text(), QStringLiteral("1 di 1"));
    QCOMPARE(f->DBMemo1->extraSelections().size(), 1);
}

void TestFindBar::wholeLesson()
{
    openLesson();
    f->UNIT_->setFocus();
    QTest::keyClick(f->UNIT_, Qt::Key_F, Qt::ControlModifier | Qt::ShiftModifier);
    LessonSearchList *search = lessonSearch();
    QTRY_VERIFY(search->isVisible());
    QTest::keyClicks(search->edit(), QStringLiteral("BEGIN"));
    QStringList shown;
    for (int i = 0; i < search->list()->model()->rowCount(); ++i)
        shown << search->list()->model()->index(i, 0).data().toString();
    // Hits come in step order, and within a step the description comes before the code, as step 3
    // shows.
    QCOMPARE(shown, (QStringList{QStringLiteral("1 · codice: begin Passo(1) end;"),
                                 QStringLiteral("2 · codice: begin Passo(2) end;"),
                                 QStringLiteral("3 · descrizione: Trova qui: begin"),
                                 QStringLiteral("3 · codice: begin Passo(3) end;"),
                                 QStringLiteral("4 · codice: begin Passo(4) end;"),
                                 QStringLiteral("5 · codice: begin Passo(5) end;")}));
    // The counter gives the steps with a hit, not the hits: six rows, but five steps.
    QCOMPARE(search->counter()->text(), QStringLiteral("In 5 passi"));
    // Down to the fourth hit, Enter: step 3, as the navigator would go there,
    // and the find bar shows the text in that step's code.
    for (int i = 0; i < 3; ++i)
        QTest::keyClick(search->edit(), Qt::Key_Down);
    QTest::keyClick(search->edit(), Qt::Key_Return);
    QVERIFY(!search->isVisible());
    QCOMPARE(f->Table1->RecNo(), 3);
    QCOMPARE(f->PB->Caption(), QStringLiteral("3 di 5"));
    QCOMPARE(LessonDriver::selectedLines(f->UNIT_), (QList<int>{20, 21, 22, 23, 24}));
    QCOMPARE(bar()->display(), f->DBMemo2);
    QCOMPARE(bar()->edit()->text(), QStringLiteral("BEGIN"));
    QCOMPARE(bar()->counter()->text(), QStringLiteral("1 di 1"));

    QTest::keyClick(f->DBMemo2, Qt::Key_F, Qt::ControlModifier | Qt::ShiftModifier);
    QTRY_VERIFY(search->isVisible());
    // setText() replaces the text whatever the last search left in the edit.
    search->edit()->setText(QStringLiteral("zzz"));
    QCOMPARE(search->list()->model()->rowCount(), 0);
    QCOMPARE(search->counter()->text(), QStringLiteral("Nessun risultato"));
    // Enter with an empty list must not move to another step.
    QTest::keyClick(search->edit(), Qt::Key_Return);
    QCOMPARE(f->Table1->RecNo(), 3);
    QTest::keyClick(search->edit(), Qt::Key_Escape);
    QVERIFY(!search->isVisible());
}

void TestFindBar::wholeLessonFromTheBar()
{
    openLesson();
    f->UNIT_->setFocus();
    QTest::keyClick(f->UNIT_, Qt::Key_F, Qt::ControlModifier);
    // The bracket is searched as plain text. The listing has no such text, only the code of step 5
    // does, so the button must pass on the text even where the bar finds nothing.
    type(QStringLiteral("passo(5"));
    bar()->wholeLessonButton()->click();
    LessonSearchList *search = lessonSearch();
    QTRY_VERIFY(search->isVisible());
    QCOMPARE(search->edit()->text(), QStringLiteral("passo(5"));
    QCOMPARE(search->list()->model()->rowCount(), 1);
    QVERIFY(QTest::qWaitForWindowExposed(search));
    QListView *list = search->list();
    const QModelIndex first = list->model()->index(0, 0);
    // Until the list has laid out its rows this rectangle is empty and would give no point to
    // click.
    QTRY_VERIFY(!list->visualRect(first).isEmpty());
    // Through the pop-up's window, as the window system delivers it.
    const QPoint at = list->viewport()->mapTo(search, list->visualRect(first).center());
    QTest::mouseClick(search->windowHandle(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(search->windowHandle(), Qt::LeftButton, {}, at);
    QTRY_VERIFY(!search->isVisible());
    QCOMPARE(f->Table1->RecNo(), 5);
    QCOMPARE(f->PB->Caption(), QStringLiteral("5 di 5"));
}

void TestFindBar::wholeLessonNeedsALesson()
{
    // openLesson() is left out on purpose here: asked to open with no lesson, the pop-up must stay
    // hidden.
    lessonSearch()->popup(QStringLiteral("x"));
    QVERIFY(!lessonSearch()->isVisible());
}

// Creates the application object and runs the slots. The moc file is included below because the
// Q_OBJECT class is declared in a source file, not in a header.
QTEST_MAIN(TestFindBar)
#include "tst_findbar.moc"
