/*
 * Checks a newly built set of program windows against its designed values: geometry, tool tips,
 * menu pictures, control classes, the animator's settings and the background picture. No test
 * shows a window; each reads the children of m_windows directly, or calls a handler itself. init
 * and cleanup give every test function, and each data row of one, its own ProgramWindows, so a
 * width set in one row cannot reach the next.
 */
#include "ProgramWindows.h"
#include "TDBMemo.h"
#include "TImage.h"
#include "TLabel3DBorder.h"
#include "TListBox.h"
#include "TMemo.h"
#include "TMenuItem.h"
#include "TPopupMenu.h"
#include "TToolbarButton97.h"
#include "TRichEdit.h"
#include "T_VeltoRect.h"
#include "Velto_Panel.h"

#include <QTest>
#include <QToolButton>
#include <QWidgetAction>

class TestMainWindow : public QObject
{
    Q_OBJECT
private slots:
    void init() { m_windows = new ProgramWindows; }
    // QtTest runs this after a failed check too. The pointer is left as it is, since init
    // overwrites it before the next test reads it.
    void cleanup() { delete m_windows; }

    void createdAsDesigned();
    void toolbarCentresOnResize_data();
    void toolbarCentresOnResize();
    void menuPictures_data();
    void menuPictures();
    void arrangementSubmenuIsOneRowOfPictures();
    void animatorWorkingValues();
    void popupsCopyTheBackground();
    void controlClasses();

private:
    ProgramWindows *m_windows = nullptr;
};

void TestMainWindow::createdAsDesigned()
{
    TForm1 *f = m_windows->main;
    QCOMPARE(f->Left(), 112);
    QCOMPARE(f->Top(), 108);
    QCOMPARE(f->ClientWidth(), 599);
    QCOMPARE(f->ClientHeight(), 436);
    QVERIFY(f->windowFlags() & Qt::FramelessWindowHint);
    QVERIFY(!f->FShownOnce);
    QVERIFY(!f->Table1->Active());
    QCOMPARE(f->Table1->DatabaseName(), QStringLiteral("C:\\DOCUMENTI"));
    QCOMPARE(f->Table1->TableName(), QStringLiteral("LEZIONE1a"));
    // isHidden() is true only for a widget that will stay hidden when its parent is shown, so it
    // tells Panel1 apart from panels merely waiting for the form.
    QVERIFY(f->Panel1->isHidden());
    QVERIFY(f->PB->Caption().isEmpty());
    QVERIFY(f->PN->Caption().isEmpty());
    QCOMPARE(f->PNL_CODICE->geometry(), QRect(2, 52, 433, 115));
    QCOMPARE(f->PNL_UNIT->geometry(), QRect(2, 166, 216, 270));
    // These rectangles are in the form's own coordinates, and this one ends at 437 + 174 = 611,
    // beyond the client width of 599.
    QCOMPARE(f->PNL_DETTAGLI->geometry(), QRect(437, 52, 174, 114));
    QCOMPARE(f->PNL_MANUALE->geometry(), QRect(223, 167, 393, 269));
    QCOMPARE(f->PNL_CODICE->parentWidget(), f);
    QCOMPARE(f->BTNOPEN->toolTip(), QStringLiteral("Apri lezione"));
    QCOMPARE(f->BTNVELTO->toolTip(), QStringLiteral("About Velto"));
    QCOMPARE(f->BTNEXIT->toolTip(), QStringLiteral("Esci"));
    QCOMPARE(f->CopyBtn->toolTip(), QStringLiteral("Copia Codice"));
    QCOMPARE(f->SJ->Panel(3).Text, QStringLiteral("Salva"));
    // Nothing is enabled while no lesson is open.
    for (QAction *a : {static_cast<QAction *>(f->Cut1), static_cast<QAction *>(f->Copy1),
                       static_cast<QAction *>(f->tica1), static_cast<QAction *>(f->save2)})
        QVERIFY(!a->isEnabled());
}

void TestMainWindow::toolbarCentresOnResize_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("x");
    // The expected x is (width - 254) / 2 in integer division: (599 - 254) / 2 = 172.
    QTest::newRow("creation width") << 599 << 172;
    // -3 / 2 gives -1, where rounding down would give -2.
    QTest::newRow("truncates toward zero") << 251 << -1;
    // -1 / 2 truncates to 0, so 253 already puts the first button at the left edge.
    QTest::newRow("exact fit") << 253 << 0;
    QTest::newRow("full screen") << 1024 << 385;
}

void TestMainWindow::toolbarCentresOnResize()
{
    QFETCH(int, width);
    QFETCH(int, x);
    TForm1 *f = m_windows->main;
    f->setClientWidth(width);
    // Called by hand, as Qt holds back the resize event of a window that is not shown.
    f->FormResize(f);
    QCOMPARE(f->BTN_FILE->x(), x);
    QCOMPARE(f->BTNOPEN->x(), x + 66);
    QCOMPARE(f->DBNavigator1->x(), x + 90);
    QCOMPARE(f->BTNVELTO->x(), x + 206);
    QCOMPARE(f->BTNEXIT->x(), x + 230);
    // PB shares its left edge with BTN_FILE and PN with DBNavigator1, so the lower row moves with
    // the upper one.
    QCOMPARE(f->PB->x(), x);
    QCOMPARE(f->PN->x(), x + 90);
    QCOMPARE(f->BTN_FILE->y(), 2);
    QCOMPARE(f->PN->y(), 24);
    // The same rectangle is expected for every width: this picture does not move with the toolbar.
    QCOMPARE(f->Image11->geometry(), QRect(368, 8, 12, 12));
    QVERIFY(!f->Image11->isHidden());
}

void TestMainWindow::menuPictures_data()
{
    QTest::addColumn<QString>("menu");
    QTest::addColumn<int>("position");
    QTest::addColumn<bool>("hasPicture");
    QTest::newRow("Taglia") << "PopupMenu1" << 0 << true;
    QTest::newRow("Copia") << "PopupMenu1" << 1 << true;
    QTest::newRow("Incolla") << "PopupMenu1" << 2 << true;
    // The same entry differs by menu: Seleziona Tutto has a picture in PopupMenu3 only, Salva in
    // PopupMenu1 only.
    QTest::newRow("context Seleziona Tutto") << "PopupMenu1" << 4 << false;
    QTest::newRow("context Salva") << "PopupMenu1" << 6 << true;
    QTest::newRow("panel Seleziona Tutto") << "PopupMenu3" << 0 << true;
    QTest::newRow("panel Salva") << "PopupMenu3" << 2 << false;
    QTest::newRow("Tipo di Carattere") << "PopupMenu3" << 4 << true;
    QTest::newRow("Sfondo") << "PopupMenu3" << 5 << true;
    QTest::newRow("Apri Lezione") << "PopupMenu2" << 0 << true;
    QTest::newRow("Help") << "PopupMenu2" << 1 << true;
    QTest::newRow("About") << "PopupMenu2" << 2 << true;
    QTest::newRow("Disponi Icone") << "PopupMenu2" << 4 << true;
    QTest::newRow("Esci") << "PopupMenu2" << 5 << true;
}

void TestMainWindow::menuPictures()
{
    QFETCH(QString, menu);
    QFETCH(int, position);
    QFETCH(bool, hasPicture);
    auto *m = m_windows->main->findChild<TPopupMenu *>(menu);
    QVERIFY(m);
    QAction *entry = m->Items(position);
    QVERIFY(entry);
    QCOMPARE(!entry->icon().isNull(), hasPicture);
    QVERIFY(!entry->isCheckable());
    // value(0) yields an invalid size for an icon without sizes, so the comparison fails instead
    // of reading past the list.
    if (hasPicture)
        QCOMPARE(entry->icon().availableSizes().value(0), QSize(12, 12));
}

void TestMainWindow::arrangementSubmenuIsOneRowOfPictures()
{
    TForm1 *f = m_windows->main;
    const QList<TMenuItem *> items{f->N11, f->N21, f->N31, f->N41, f->N51};
    for (int i = 0; i < 5; ++i) {
        QCOMPARE(items[i]->Tag(), i);
        QVERIFY(items[i]->text().isEmpty());
        QVERIFY(!items[i]->icon().isNull());
    }
    // An empty submenu gives a null action here, which the cast passes on and the next check
    // stops.
    auto *holder = qobject_cast<QWidgetAction *>(f->DisponiIconeMenu->actions().value(0));
    QVERIFY(holder);
    const auto buttons = holder->defaultWidget()->findChildren<QToolButton *>();
    QCOMPARE(buttons.size(), 5);
    for (QToolButton *b : buttons)
        QCOMPARE(b->toolButtonStyle(), Qt::ToolButtonIconOnly);
}

void TestMainWindow::animatorWorkingValues()
{
    TVeltoRect *br = m_windows->main->br;
    QCOMPARE(br->NumberOfRect(), 50);
    QCOMPARE(br->ShowTrail(), false);
    // The cast gives both sides of QCOMPARE the same type.
    QCOMPARE(int(br->Interval()), 2);
    QCOMPARE(br->AutomationStyle(), atDirect);
    QCOMPARE(br->ScreenRiferiment(), srScreen);
}

void TestMainWindow::popupsCopyTheBackground()
{
    const QImage &background = m_windows->main->Image2->Picture();
    // A strip one pixel wide, red at the top and yellow at the bottom: only green changes, from 2
    // to 248.
    QCOMPARE(background.size(), QSize(1, 60));
    QCOMPARE(background.pixelColor(0, 0), QColor(253, 2, 1));
    QCOMPARE(background.pixelColor(0, 59), QColor(253, 248, 1));
    // QImage equality compares content, so a separate copy of the picture passes as well.
    QCOMPARE(m_windows->open->Image1->Picture(), background);
    QCOMPARE(m_windows->about->Image2->Picture(), background);
    QCOMPARE(m_windows->help->Image1->Picture(), background);
}

void TestMainWindow::controlClasses()
{
    TForm1 *f = m_windows->main;
    QVERIFY(qobject_cast<TDBMemo *>(f->DBMemo1));
    // qobject_cast also accepts descendants, so this rules out TMemo anywhere among the base
    // classes.
    QVERIFY(!qobject_cast<TMemo *>(static_cast<QWidget *>(f->DBMemo1)));
    QVERIFY(!qobject_cast<TMemo *>(static_cast<QWidget *>(f->DBMemo2)));
    QVERIFY(qobject_cast<TMemo *>(static_cast<QWidget *>(f->Memo1)));
    QVERIFY(qobject_cast<TListBox *>(static_cast<QWidget *>(f->UNIT_)));
    QVERIFY(!qobject_cast<TListBox *>(static_cast<QWidget *>(m_windows->help->re)));
}

QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
