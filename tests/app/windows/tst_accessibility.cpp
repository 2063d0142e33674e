/*
 * Drives the real main window and checks what it offers to screen readers and to people working by
 * keyboard. init() builds the windows and puts a NoticeSpy on the StepAnnouncer before any lesson
 * is opened; tests that need steps then call openLesson(). Most checks ask Qt for a widget's
 * accessible interface and compare its role, name and description, while the key tests send keys
 * and look at focus, panels or menus. Changes that may arrive only through the event loop, such as
 * focus and popups, are waited for with the QTRY macros.
 */
#include "GoToStep.h"
#include "KeyboardFocusFrame.h"
#include "LessonDriver.h"
#include "LessonFixture.h"
#include "ProgramWindows.h"
#include "StepAnnouncer.h"
#include "StepKeys.h"
#include "TDBNavigator.h"
#include "TLabel3DBorder.h"
#include "TPopupMenu.h"

#include <QAccessible>
#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>
#include <QToolButton>

// Each showing of the notification, with what it says then: a screen reader
// speaks it as it appears (the accessibility bus itself is the end-to-end
// test's: here no screen reader is listening).
class NoticeSpy : public QObject
{
public:
    // The watched widget becomes the parent, so the spy is deleted with it and needs no owner in
    // the tests.
    explicit NoticeSpy(QWidget *announcer)
        : QObject(announcer)
    {
        announcer->installEventFilter(this);
    }
    // One entry for each showing, so a notice given twice appears twice and the tests can compare
    // the whole list.
    QStringList notices;

protected:
    // Reads the accessible name at the moment of the Show event, so the text has to be set before
    // the widget is shown. A widget with another role leaves a marker instead of its text, which
    // makes the comparison fail.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show) {
            QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(watched);
            notices << (iface->role() == QAccessible::Notification ? iface->text(QAccessible::Name)
                                                                   : QStringLiteral("<not a notification>"));
        }
        // False lets the event go on to the widget, which must really be shown for the later
        // visibility checks.
        return false;
    }
};

// What screen readers get from the real main window: the notice of each step
// move, the status bar's texts, the panels' names; and the keys that reach
// the menus and the panels, with the focus frame drawn only for the keyboard.
class TestAccessibility : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void eachMoveAnnouncedOnce_data();
    void eachMoveAnnouncedOnce();
    void nothingAnnouncedWhenOpening();
    void statusBarTextsAreRead();
    void statusBarMessageIsAnnounced();
    void stripButtonsSpeakItalian_data();
    void stripButtonsSpeakItalian();
    void goToStepSaysWhenNothingMatches();
    void panelsNamedByCaption();
    void windowsNamedInItalian();
    void panelButtons();
    void ctrlF6Jumps();
    void f6WalksThePanels();
    void focusFrameOnlyForTheKeyboard();
    void menuKeys_data();
    void menuKeys();

private:
    void openLesson(int steps);
    NoticeSpy *notices() const { return f->findChild<StepAnnouncer *>()->findChild<NoticeSpy *>(); }

    ProgramWindows *m_windows = nullptr;
    LessonFixture *m_fixture = nullptr;
    // Points to the main window held by m_windows; it is set again by init() and never deleted by
    // itself.
    TForm1 *f = nullptr;
};

// Runs before every test and every data row, so the step, the notes, the status texts and the
// focus start afresh.
void TestAccessibility::init()
{
    m_windows = new ProgramWindows;
    m_fixture = new LessonFixture;
    f = m_windows->main;
    QVERIFY(m_windows->showForKeys());
    // Installed before a lesson is opened, so that a notice given while opening would be caught as
    // well.
    new NoticeSpy(f->findChild<StepAnnouncer *>());
}

void TestAccessibility::cleanup()
{
    // The windows go first, since they may still have open the lesson that the fixture wrote.
    delete m_windows;
    delete m_fixture;
}

// A lesson of `steps` steps captioned "Caption i", every third without code,
// the fourth (when there is one) without a caption.
void TestAccessibility::openLesson(int steps)
{
    QList<LessonStep> list;
    for (int i = 1; i <= steps; ++i) {
        // Of six steps, 3 and 6 have no code and carry -1 and 0 as their start and length.
        const bool code = i % 3 != 0;
        list << LessonFixture::step(QStringLiteral("Caption %1").arg(i),
                                    code ? QString::number(2 * (i - 1)) : QStringLiteral("-1"),
                                    code ? QStringLiteral("2") : QStringLiteral("0"));
    }
    if (list.size() > 3)
        list[3].caption = QString();
    m_fixture->writeLesson(QStringLiteral("LEZ1.dbf"), list);
    m_fixture->writeUnit(QStringLiteral("LEZ1.Pas"), 2 * steps);
    LessonDriver::open(m_fixture->path(QStringLiteral("LEZ1.dbf")));
}

// The ways of moving that must lead to the same single notice.
enum class Move { Button, Key, GoToList };
// Lets the test table store a Move in a QVariant, which addColumn and QFETCH need.
Q_DECLARE_METATYPE(Move)

void TestAccessibility::eachMoveAnnouncedOnce_data()
{
    // The button column counts for Button and Key rows, the goTo column for GoToList rows; the one
    // not used is 0.
    QTest::addColumn<Move>("move");
    QTest::addColumn<int>("button");
    QTest::addColumn<int>("goTo");
    QTest::addColumn<QString>("said");
    QTest::newRow("next button") << Move::Button << int(nbNext) << 0 << QStringLiteral("Passo 2 di 6: Caption 2");
    QTest::newRow("last button") << Move::Button << int(nbLast) << 0 << QStringLiteral("Passo 6 di 6: Caption 6");
    QTest::newRow("Alt+Right") << Move::Key << int(nbNext) << 0 << QStringLiteral("Passo 2 di 6: Caption 2");
    QTest::newRow("Alt+End") << Move::Key << int(nbLast) << 0 << QStringLiteral("Passo 6 di 6: Caption 6");
    // Without a caption the notice ends after the count, with no colon left hanging.
    QTest::newRow("go-to list, a step without caption") << Move::GoToList << 0 << 4 << QStringLiteral("Passo 4 di 6");
    // Choosing the step already shown is announced too, so the user hears that the choice was
    // taken.
    QTest::newRow("go-to list, the same step") << Move::GoToList << 0 << 1 << QStringLiteral("Passo 1 di 6: Caption 1");
}

void TestAccessibility::eachMoveAnnouncedOnce()
{
    QFETCH(Move, move);
    QFETCH(int, button);
    QFETCH(int, goTo);
    QFETCH(QString, said);
    openLesson(6);
    switch (move) {
    case Move::Button: f->DBNavigator1->button(TNavigateBtn(button))->click(); break;
    // Triggers the action itself rather than sending the key, so this covers what the shortcut
    // does, not the key combination.
    case Move::Key: f->findChild<StepKeys *>()->action(TNavigateBtn(button))->trigger(); break;
    case Move::GoToList: f->findChild<GoToStep *>()->goTo(goTo); break;
    }
    // Comparing the whole list proves three things at once: the text is right, it came only once,
    // and opening the lesson added nothing.
    QCOMPARE(notices()->notices, QStringList{said});
    auto *announcer = f->findChild<StepAnnouncer *>();
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(announcer);
    QCOMPARE(iface->role(), QAccessible::Notification);
    // The announcer keeps the text after showing it, so a screen reader that asks later gets the
    // same words.
    QCOMPARE(iface->text(QAccessible::Name), said);
}

void TestAccessibility::nothingAnnouncedWhenOpening()
{
    // Opening shows the first step; only moves are announced.
    openLesson(3);
    QVERIFY(notices()->notices.isEmpty());
    // Besides the missing Show event, the announcer must not be visible, or a screen reader could
    // still find it.
    QVERIFY(!f->findChild<StepAnnouncer *>()->isVisible());
}

void TestAccessibility::statusBarTextsAreRead()
{
    QAccessibleInterface *bar = QAccessible::queryAccessibleInterface(f->SJ);
    QCOMPARE(bar->role(), QAccessible::StatusBar);
    QCOMPARE(bar->childCount(), 4);
    // Two lines and eight characters: three letters, CR and LF counted as two, and three letters.
    f->Memo1->setText(QStringLiteral("uno\r\ndue"));
    f->Memo1->setModified(true);
    // The handler is called by hand after the text and the modified flag are set, so the panels
    // are filled from both.
    f->Memo1Change(f->Memo1);
    const QStringList want{QStringLiteral("Modificato"), QStringLiteral("Linee = 2"), QStringLiteral("Caratteri 8"),
                           QStringLiteral("Salva")};
    // The names are the texts now showing and change with the notes; the descriptions say what
    // each panel is for.
    const QStringList descriptions{QStringLiteral("Modifiche alle note"), QStringLiteral("Righe delle note"),
                                   QStringLiteral("Caratteri delle note"), QStringLiteral("Salva le note")};
    for (int i = 0; i < 4; ++i) {
        QAccessibleInterface *panel = bar->child(i);
        QCOMPARE(panel->role(), QAccessible::StaticText);
        QCOMPARE(panel->text(QAccessible::Name), want[i]);
        QCOMPARE(panel->text(QAccessible::Description), descriptions[i]);
        // Screen readers walk the tree in both directions, so parent and index have to agree with
        // child().
        QCOMPARE(panel->parent(), bar);
        QCOMPARE(bar->indexOfChild(panel), i);
        QVERIFY(panel->rect().isValid());
    }
}

void TestAccessibility::statusBarMessageIsAnnounced()
{
    QAccessibleInterface *bar = QAccessible::queryAccessibleInterface(f->SJ);
    QWidget *notice = f->SJ->messageNotice();
    // A second spy, since status messages have a notice widget of their own, apart from the step
    // announcer.
    auto *spy = new NoticeSpy(notice);
    const QString message = QStringLiteral("Lezione non aggiornata: il file LEZ1.dbt è troncato");
    f->SJ->showMessage(message);
    QCOMPARE(spy->notices, QStringList{message});
    // The message follows the four panels; the three it covers are not showing.
    QCOMPARE(bar->childCount(), 5);
    // The panels keep indexes 0 to 3 and the message is added as 4, so a panel's index is the same
    // with or without a message.
    QAccessibleInterface *said = bar->child(4);
    QCOMPARE(said->role(), QAccessible::Notification);
    QCOMPARE(said->text(QAccessible::Name), message);
    QCOMPARE(said->parent(), bar);
    QCOMPARE(bar->indexOfChild(said), 4);
    for (int i = 0; i < 3; ++i)
        QVERIFY2(bar->child(i)->state().invisible, qPrintable(QString::number(i)));
    // The fourth panel, "Salva", is not covered and must stay within reach while a message shows.
    QVERIFY(!bar->child(3)->state().invisible);

    // The same message again is not said again; another one is.
    f->SJ->showMessage(message);
    const QString other = QStringLiteral("Lezione non aggiornata: il file LEZ1.dbf non c'è");
    f->SJ->showMessage(other);
    // Three calls give two notices, because the repeated text in between is passed over.
    QCOMPARE(spy->notices, (QStringList{message, other}));
    QCOMPARE(bar->child(4)->text(QAccessible::Name), other);

    // A panel's new text takes the message away, and the notification with it.
    f->Memo1->setText(QStringLiteral("uno"));
    f->Memo1->setModified(true);
    f->Memo1Change(f->Memo1);
    QCOMPARE(f->SJ->message(), QString());
    QCOMPARE(bar->childCount(), 4);
    QVERIFY(!notice->isVisible());
    for (int i = 0; i < 4; ++i)
        QVERIFY(!bar->child(i)->state().invisible);
    // Taking the message away is silent; the count stays at the two texts announced before.
    QCOMPARE(spy->notices.size(), 2);
}

// The first column holds object names, by which the test finds the buttons. The visible button may
// show only a picture or a short word, so the spoken name and description are fixed here.
void TestAccessibility::stripButtonsSpeakItalian_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("description");
    QTest::newRow("file") << "BTN_FILE" << "File" << "Apre il menu File (F10)";
    QTest::newRow("open") << "BTNOPEN" << "Apri lezione" << "Apri lezione";
    QTest::newRow("about") << "BTNVELTO" << "Informazioni su Parvolino" << "Mostra le informazioni sul programma";
    QTest::newRow("exit") << "BTNEXIT" << "Esci" << "Esci";
}

void TestAccessibility::stripButtonsSpeakItalian()
{
    QFETCH(QString, button);
    QFETCH(QString, name);
    QFETCH(QString, description);
    auto *w = f->findChild<QWidget *>(button);
    // A renamed button stops the test here instead of leaving a null pointer for the lines below.
    QVERIFY(w);
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(w);
    QCOMPARE(iface->text(QAccessible::Name), name);
    QCOMPARE(iface->text(QAccessible::Description), description);
}

// When the filter matches no step, the list must say so in a row of its own that can be read but
// not chosen, and must recover when the filter is cleared.
void TestAccessibility::goToStepSaysWhenNothingMatches()
{
    openLesson(5);
    GoToStep *list = f->findChild<GoToStep *>();
    list->popup();
    QTRY_VERIFY(list->isVisible());
    QTest::keyClicks(list->filterEdit(), QStringLiteral("nessuna didascalia xyz"));
    // The single row is the message itself, since none of the five captions contains the words
    // typed.
    QCOMPARE(list->list()->count(), 1);
    QAccessibleInterface *rows = QAccessible::queryAccessibleInterface(list->list());
    QVERIFY(rows);
    QStringList said;
    for (int i = 0; i < rows->childCount(); ++i)
        said << rows->child(i)->text(QAccessible::Name);
    // The collected names go into the failure text, so a failing run shows what a screen reader
    // would have read.
    QVERIFY2(said.contains(QStringLiteral("Nessun passo")), qPrintable(said.join(QStringLiteral(" | "))));
    // The row cannot be chosen: Enter goes nowhere and the list stays open.
    QVERIFY(!list->list()->item(0)->flags().testFlag(Qt::ItemIsSelectable));
    // The row is made current by force, so that Enter is tried in the least favourable case.
    list->list()->setCurrentRow(0);
    QTest::keyClick(list->filterEdit(), Qt::Key_Return);
    // Still the first step, which opening had shown.
    QCOMPARE(f->Table1->RecNo(), 1);
    QVERIFY(list->isVisible());
    // Words that match bring the steps back, without the row.
    list->filterEdit()->clear();
    QCOMPARE(list->list()->count(), 5);
    for (int i = 0; i < 5; ++i)
        QVERIFY(list->list()->item(i)->text() != QStringLiteral("Nessun passo"));
    list->hide();
}

void TestAccessibility::panelsNamedByCaption()
{
    // Each panel must be a pane named by its current caption, so a changed caption needs no second
    // text kept in step.
    for (TVeltoPanel *p : {f->PNL_CODICE, f->PNL_UNIT, f->PNL_DETTAGLI, f->PNL_MANUALE}) {
        QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(p);
        QCOMPARE(iface->role(), QAccessible::Pane);
        QCOMPARE(iface->text(QAccessible::Name), p->Caption());
    }
    // An accessible name of its own wins over the caption.
    QCOMPARE(QAccessible::queryAccessibleInterface(f->Panel1)->text(QAccessible::Name),
             QStringLiteral("Barra di copia del codice"));
}

void TestAccessibility::windowsNamedInItalian()
{
    QAccessibleInterface *main = QAccessible::queryAccessibleInterface(f);
    QCOMPARE(main->role(), QAccessible::Window);
    QCOMPARE(main->text(QAccessible::Name), QStringLiteral("Parvolino"));
    QAccessibleInterface *about = QAccessible::queryAccessibleInterface(m_windows->about);
    QCOMPARE(about->role(), QAccessible::Dialog);
    QCOMPARE(about->text(QAccessible::Name), QStringLiteral("Informazioni su Parvolino"));
    QCOMPARE(QAccessible::queryAccessibleInterface(m_windows->help)->text(QAccessible::Name), QStringLiteral("Guida"));
    QCOMPARE(QAccessible::queryAccessibleInterface(m_windows->open)->text(QAccessible::Name),
             QStringLiteral("Apri lezione"));
    // A panel's floating window is named after the panel.
    f->PNL_UNIT->Jump();
    QVERIFY(f->PNL_UNIT->FFloatForm);
    // The floating window exists only after Jump(), so its name can be asked for only here.
    QCOMPARE(QAccessible::queryAccessibleInterface(f->PNL_UNIT->FFloatForm.data())->text(QAccessible::Name),
             QStringLiteral("Unit"));
    f->PNL_UNIT->Return();
}

// The two buttons in the panel's header are reached as its last two accessible children, the jump
// button first and the menu button after it. They are pressed through the accessible action, as
// assistive technology would do it.
void TestAccessibility::panelButtons()
{
    QAccessibleInterface *panel = QAccessible::queryAccessibleInterface(f->PNL_CODICE);
    // Counting from the end skips whatever other children the panel has before the buttons.
    const int n = panel->childCount();
    QAccessibleInterface *jump = panel->child(n - 2);
    QAccessibleInterface *menu = panel->child(n - 1);
    QCOMPARE(jump->role(), QAccessible::PushButton);
    QCOMPARE(jump->text(QAccessible::Name), QStringLiteral("Stacca il pannello"));
    QCOMPARE(menu->role(), QAccessible::PushButton);
    QCOMPARE(menu->text(QAccessible::Name), QStringLiteral("Menu del pannello"));
    QCOMPARE(panel->indexOfChild(jump), n - 2);
    QCOMPARE(jump->parent(), panel);
    int L = 0, T = 0, R = 0, B = 0;
    f->PNL_CODICE->GetJumpButtonRect(L, T, R, B);
    // GetJumpButtonRect() answers in the panel's coordinates, while accessible rectangles are in
    // screen coordinates, hence the mapping.
    QCOMPARE(jump->rect().topLeft(), f->PNL_CODICE->mapToGlobal(QPoint(L, T)));

    jump->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    QTRY_VERIFY(f->PNL_CODICE->isJumped());
    // The same interface now gives the opposite name, so the name follows the panel's state
    // instead of being fixed when the interface is made.
    QCOMPARE(jump->text(QAccessible::Name), QStringLiteral("Riporta il pannello"));
    menu->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    QTRY_VERIFY(f->PopupMenu3->isVisible());
    // The menu is closed before the next press, as an open popup takes the input for itself.
    f->PopupMenu3->hide();
    jump->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    QTRY_VERIFY(!f->PNL_CODICE->isJumped());
}

// Ctrl+F6 detaches the panel that holds the focus: DBMemo2 has it, so PNL_CODICE goes and PNL_UNIT
// stays where it is.
void TestAccessibility::ctrlF6Jumps()
{
    f->DBMemo2->setFocus(Qt::MouseFocusReason);
    QTRY_COMPARE(QApplication::focusWidget(), f->DBMemo2);
    QTest::keyClick(f->DBMemo2, Qt::Key_F6, Qt::ControlModifier);
    QTRY_VERIFY(f->PNL_CODICE->isJumped());
    QVERIFY(!f->PNL_UNIT->isJumped());
    f->PNL_CODICE->Return();
}

// F6 goes through the panels' main controls in a ring and Shift+F6 goes back. From Memo1, the
// last, the first press comes round to DBMemo2; after four presses the walk is at Memo1 again and
// then turns back.
void TestAccessibility::f6WalksThePanels()
{
    f->Memo1->setFocus(Qt::MouseFocusReason);
    QTRY_COMPARE(QApplication::focusWidget(), f->Memo1);
    const QList<QPair<Qt::KeyboardModifiers, QWidget *>> walk{
        {Qt::NoModifier, f->DBMemo2}, {Qt::NoModifier, f->UNIT_}, {Qt::NoModifier, f->DBMemo1},
        {Qt::NoModifier, f->Memo1}, {Qt::ShiftModifier, f->DBMemo1}, {Qt::ShiftModifier, f->UNIT_}};
    for (const auto &[modifiers, next] : walk) {
        // The key goes to whatever has the focus, so each press starts from where the one before
        // arrived.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F6, modifiers);
        QTRY_COMPARE(QApplication::focusWidget(), next);
    }
}

// The frame depends on how the focus came: by key it appears around the focused control, by mouse
// it stays hidden or goes away.
void TestAccessibility::focusFrameOnlyForTheKeyboard()
{
    KeyboardFocusFrame *frame = nullptr;
    // Searched among all widgets because the frame moves to the parent of the control it
    // surrounds, so it has no fixed place in the tree.
    for (QWidget *w : QApplication::allWidgets())
        if (auto *found = qobject_cast<KeyboardFocusFrame *>(w))
            frame = found;
    QVERIFY(frame);
    f->Memo1->setFocus(Qt::MouseFocusReason);
    QTRY_COMPARE(QApplication::focusWidget(), f->Memo1);
    QVERIFY(!frame->isVisible());

    QTest::keyClick(f->Memo1, Qt::Key_F6);
    QTRY_COMPARE(QApplication::focusWidget(), f->DBMemo2);
    QTRY_VERIFY(frame->isVisible());
    // With the same parent, the two geometries are in the same coordinates and can be compared
    // directly.
    QCOMPARE(frame->parentWidget(), f->DBMemo2->parentWidget());
    QCOMPARE(frame->geometry(), f->DBMemo2->geometry());

    // The frame follows the focus as it moves on by keys...
    QTest::keyClick(f->DBMemo2, Qt::Key_F6);
    QTRY_COMPARE(QApplication::focusWidget(), f->UNIT_);
    QCOMPARE(frame->geometry(), f->UNIT_->geometry());
    QCOMPARE(frame->parentWidget(), f->UNIT_->parentWidget());
    // ...and goes at the first mouse press, and stays away while the mouse moves it.
    QTest::mouseClick(f->Memo1->viewport(), Qt::LeftButton);
    QTRY_VERIFY(!frame->isVisible());
    f->DBMemo2->setFocus(Qt::MouseFocusReason);
    QTRY_COMPARE(QApplication::focusWidget(), f->DBMemo2);
    QVERIFY(!frame->isVisible());
    // Tab brings it back.
    QTest::keyClick(f->DBMemo2, Qt::Key_Tab);
    QTRY_VERIFY(frame->isVisible());
    // Where Tab leads is not laid down here; the frame only has to surround whatever has the
    // focus.
    QCOMPARE(frame->target(), QApplication::focusWidget());
}

// The keys are sent from the notes, Memo1, so the rows for the context menu and the panel's menu
// name the ones belonging there. F10 alone opens the File menu.
void TestAccessibility::menuKeys_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QString>("menu");
    QTest::newRow("F10, the File menu") << int(Qt::Key_F10) << int(Qt::NoModifier) << QStringLiteral("PopupMenu2");
    QTest::newRow("Shift+F10, the context menu") << int(Qt::Key_F10) << int(Qt::ShiftModifier)
                                                 << QStringLiteral("PopupMenu1");
    QTest::newRow("Menu key, the context menu") << int(Qt::Key_Menu) << int(Qt::NoModifier)
                                                << QStringLiteral("PopupMenu1");
    QTest::newRow("Ctrl+F10, the panel's menu") << int(Qt::Key_F10) << int(Qt::ControlModifier)
                                                << QStringLiteral("PopupMenu3");
}

void TestAccessibility::menuKeys()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(QString, menu);
    auto *popup = f->findChild<TPopupMenu *>(menu);
    QVERIFY(popup);
    f->Memo1->setFocus(Qt::MouseFocusReason);
    QTRY_COMPARE(QApplication::focusWidget(), f->Memo1);
    QTest::keyClick(f->Memo1, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QTRY_VERIFY(popup->isVisible());
    // Closed again so that an open popup does not hold on to the input when the windows are
    // deleted.
    popup->hide();
}

QTEST_MAIN(TestAccessibility)
#include "tst_accessibility.moc"
