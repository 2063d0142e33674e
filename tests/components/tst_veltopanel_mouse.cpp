/*
 * Drives a panel with synthetic mouse events and checks what moves, resizes, opens a menu or jumps
 * into a floating window. Each test starts with a fresh host and one configured panel, shows and
 * paints them, then presses, drags and releases. The paint has to come before the first press,
 * because hit areas are taken from the frame last drawn. Live drags use screen points mapped back
 * on each step; outline drags use plain panel coordinates, since the panel stays put until the
 * release. Outlines are read from a recorder, pressed looks from single pixels of a rendered
 * image.
 */
#include "ErrorCapture.h"
#include "ScreenDCRecorder.h"
#include "VeltoPanelSetup.h"
#include "Velto_Panel.h"

#include <QApplication>
#include <QFile>
#include <QMenu>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTest>

#include <memory>

using Points = QList<QPoint>;

// Counts the hide, show and move events of a watched widget.
class EventCounter : public QObject
{
public:
    int hides = 0;
    int shows = 0;
    int moves = 0;

protected:
    // Sees each event before the watched widget does, so a count can go up even if the widget
    // itself would ignore the event.
    bool eventFilter(QObject *, QEvent *e) override
    {
        switch (e->type()) {
        case QEvent::Hide: ++hides; break;
        case QEvent::Show: ++shows; break;
        case QEvent::Move: ++moves; break;
        default: break;
        }
        // False passes the event on, so the widget still hides, shows and moves as if nobody were
        // watching.
        return false;
    }
};

// Qt Test runs init and cleanup around each data row, so no row sees a panel that an earlier one
// has moved, resized or locked. A slot ending in _data fills the table for the slot of the same
// name, which fetches its columns by name.
class TestVeltoPanelMouse : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void gripEdge_data();
    void gripEdge();
    void gripByAlign_data();
    void gripByAlign();
    void menuButtonOverGrip_data();
    void menuButtonOverGrip();
    void movementClearsMenuPressed();
    void menuButtonComesUpWhenItsMenuCloses_data();
    void menuButtonComesUpWhenItsMenuCloses();
    void resizeFloor();
    void resizeLimits_data();
    void resizeLimits();
    void resizeLeavesBackgroundOut();
    void outlineMove_data();
    void outlineMove();
    void outlineMoveOfParent();
    void outlineMoveOfFloatingWindow();
    void liveMoveOfFloatingPanel();
    void jumpButtonTogglesPlace();
    void lockedPanel();
    void otherButton_data();
    void otherButton();
    void barePanelMovesNothing();

private:
    // Shows the host and paints the panel, so that its frame is known.
    void showHost();
    // A drag step to a screen point, given in the panel's own coordinates
    // of the moment, as the window system would report it.
    void moveTo(TVeltoPanel *panel, QPoint global);

    // Owns the form and, through Qt's parent link, the panel inside it. While the panel floats its
    // parent is the floating form, and then resetting this pointer would not delete it.
    std::unique_ptr<TForm> m_host;
    // Not owned. Set in init and nulled in cleanup, once the host has taken the panel with it.
    TVeltoPanel *m_panel = nullptr;
};

void TestVeltoPanelMouse::initTestCase()
{
    // Redirects the standard paths to test locations, so the file that init removes is not the one
    // of a real user.
    QStandardPaths::setTestModeEnabled(true);
}

void TestVeltoPanelMouse::init()
{
    // A jump writes to this store, and what one test leaves there could affect the next. The
    // result is ignored because the file need not exist.
    QFile::remove(QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation)
                  + QStringLiteral("/registry.conf"));
    m_host = std::make_unique<TForm>();
    m_host->setBorderStyle(bsNone);
    m_host->setGeometry(100, 100, 800, 600);
    m_panel = new TVeltoPanel(m_host.get());
    m_panel->setObjectName(QStringLiteral("PNL_MANUALE"));
    // Gives the 16-pixel bands, the 30-pixel corner and the two buttons at which the tests aim.
    // The probe colours make light, dark and face tell apart in a rendered image.
    applyMainWindowSettings(m_panel);
    applyProbeColours(m_panel);
    // The expected numbers in the tests build on this: left 50, top 60, and so right 350 and
    // bottom 260 in the host. The corner and the jump button are found from the size, 300 by 200.
    m_panel->setGeometry(50, 60, 300, 200);
}

void TestVeltoPanelMouse::cleanup()
{
    // Brings a floating panel back under the host before the host is destroyed, so that both go
    // together. This also covers a test that stopped at a failed check while the panel was away.
    if (m_panel && m_panel->isJumped())
        m_panel->Return();
    m_host.reset();
    m_panel = nullptr;
}

void TestVeltoPanelMouse::showHost()
{
    m_host->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_host.get()));
    // repaint draws before it returns, unlike update, so the bands, the corner and the button
    // rectangles are in place when the first press arrives.
    m_panel->repaint();
}

void TestVeltoPanelMouse::moveTo(TVeltoPanel *panel, QPoint global)
{
    // Mapped afresh on each call, because a live drag moves the panel under the pointer. After a
    // press at (100, 16) and a step of (10, 5), the screen point for an offset of (20, 14) lies at
    // (110, 25) in the panel, no longer at (120, 30).
    QTest::mouseMove(panel, panel->mapFromGlobal(global));
}

void TestVeltoPanelMouse::gripEdge_data()
{
    QTest::addColumn<int>("y");
    QTest::addColumn<bool>("moves");
    // The band is 16 high and its inner line is on row 16, which still grips; row 17 is the first
    // one that does not.
    QTest::newRow("on the band's inner edge") << 16 << true;
    QTest::newRow("one pixel below") << 17 << false;
    QTest::newRow("top row") << 0 << true;
}

void TestVeltoPanelMouse::gripEdge()
{
    QFETCH(int, y);
    QFETCH(bool, moves);
    showHost();
    int movingSteps = 0;
    m_panel->OnMoving = [&](QObject *sender) {
        QCOMPARE(sender, m_panel);
        ++movingSteps;
    };
    const QPoint press(100, y);
    const QPoint global = m_panel->mapToGlobal(press);
    QTest::mousePress(m_panel, Qt::LeftButton, {}, press);
    QCOMPARE(m_panel->isMoving(), moves);
    moveTo(m_panel, global + QPoint(10, 5));
    moveTo(m_panel, global + QPoint(20, 14));
    QTest::mouseRelease(m_panel, Qt::LeftButton, {}, m_panel->mapFromGlobal(global + QPoint(20, 14)));
    QVERIFY(!m_panel->isMoving());
    // The offset counts from the press and the steps do not add up: 50 + 20 = 70 and 60 + 14 = 74,
    // although the first step had already moved the panel by (10, 5).
    QCOMPARE(m_panel->pos(), moves ? QPoint(70, 74) : QPoint(50, 60));
    // One call for each move event of a running drag. The press and the release add none, and a
    // press outside the grip leaves the handler silent.
    QCOMPARE(movingSteps, moves ? 2 : 0);
}

void TestVeltoPanelMouse::gripByAlign_data()
{
    QTest::addColumn<int>("align");
    QTest::addColumn<QPoint>("press");
    QTest::addColumn<bool>("moves");
    // 300 x 200 with BW 16 and BH 10: the bottom, right and all-round grips
    // measure with the other band's width where the two differ.
    QTest::newRow("alTop at BH") << int(alTop) << QPoint(150, 10) << true;
    QTest::newRow("alTop below BH") << int(alTop) << QPoint(150, 11) << false;
    QTest::newRow("alBottom at H - BW") << int(alBottom) << QPoint(150, 184) << true;
    QTest::newRow("alBottom above H - BW") << int(alBottom) << QPoint(150, 183) << false;
    QTest::newRow("alLeft at BW") << int(alLeft) << QPoint(16, 100) << true;
    QTest::newRow("alLeft right of BW") << int(alLeft) << QPoint(17, 100) << false;
    QTest::newRow("alRight at W - BW") << int(alRight) << QPoint(284, 100) << true;
    QTest::newRow("alRight left of W - BW") << int(alRight) << QPoint(283, 100) << false;
    QTest::newRow("alClient left edge measured with BH") << int(alClient) << QPoint(10, 100) << true;
    QTest::newRow("alClient inside the left band beyond BH") << int(alClient) << QPoint(11, 100) << false;
    QTest::newRow("alClient top") << int(alClient) << QPoint(150, 10) << true;
    QTest::newRow("alClient bottom") << int(alClient) << QPoint(150, 184) << true;
    QTest::newRow("alClient right") << int(alClient) << QPoint(284, 100) << true;
    QTest::newRow("alClient middle") << int(alClient) << QPoint(150, 100) << false;
    // With no edge to grip by, the whole surface serves as the grip, so even the centre starts a
    // move.
    QTest::newRow("alNone middle") << int(alNone) << QPoint(150, 100) << true;
}

void TestVeltoPanelMouse::gripByAlign()
{
    QFETCH(int, align);
    QFETCH(QPoint, press);
    QFETCH(bool, moves);
    m_panel->setButtonAlign(TAlign(align));
    // Unequal bands, 16 wide and 10 high, show which of the two an edge is measured with. At the
    // bottom the grip begins at 200 - 16 = 184; with the other width it would begin at 190, and
    // equal bands would hide the difference.
    m_panel->setBorderHeight(10);
    // Leaves out the corner and both buttons, which take presses for themselves, so that only the
    // band decides whether a press grips.
    m_panel->setWhatShow(TVeltoPanel::AtMovingTime);
    showHost();
    QTest::mousePress(m_panel, Qt::LeftButton, {}, press);
    QCOMPARE(m_panel->isMoving(), moves);
    QTest::mouseRelease(m_panel, Qt::LeftButton, {}, press);
}

void TestVeltoPanelMouse::menuButtonOverGrip_data()
{
    QTest::addColumn<bool>("withMenu");
    QTest::newRow("panel with a menu") << true;
    QTest::newRow("panel without a menu") << false;
}

void TestVeltoPanelMouse::menuButtonOverGrip()
{
    QFETCH(bool, withMenu);
    QMenu menu;
    menu.addAction(QStringLiteral("Seleziona Tutto "));
    if (withMenu)
        m_panel->setPopupMenu(&menu);
    int popClicks = 0;
    m_panel->OnPopClick = [&](QObject *sender) {
        QCOMPARE(sender, m_panel);
        ++popClicks;
    };
    showHost();
    // (18, 2, 28, 14) lies in the grip band; the button wins.
    QTest::mousePress(m_panel, Qt::LeftButton, {}, QPoint(28, 14));
    // (28, 14) is the bottom right pixel of the button and still counts as inside, so the hit test
    // includes the right and bottom edges.
    QVERIFY(!m_panel->isMoving());
    if (withMenu) {
        // Waits, because the menu need not be up by the time the press returns. It opens with its
        // top left at the button's bottom left, (18, 14).
        QTRY_VERIFY(menu.isVisible());
        QCOMPARE(menu.pos(), m_panel->mapToGlobal(QPoint(18, 14)));
        QVERIFY(m_panel->isMenuPressed());
        QCOMPARE(popClicks, 0);
        menu.close();
    } else {
        QVERIFY(!menu.isVisible());
        // With no menu to wait for, the button is up again before the mouse button is, and
        // OnPopClick has reported the click.
        QVERIFY(!m_panel->isMenuPressed());
        QCOMPARE(popClicks, 1);
        // Left raised.
        QCOMPARE(renderPanel(m_panel).pixelColor(18, 8).name(), nameOf(probe::light));
    }
    QTest::mouseRelease(m_panel, Qt::LeftButton, {}, QPoint(28, 14));
    QVERIFY(!m_panel->isMenuPressed());
    QCOMPARE(m_panel->pos(), QPoint(50, 60));
    QCOMPARE(renderPanel(m_panel).pixelColor(18, 8).name(), nameOf(probe::light));
}

void TestVeltoPanelMouse::movementClearsMenuPressed()
{
    QMenu menu;
    menu.addAction(QStringLiteral("Sfondo"));
    m_panel->setPopupMenu(&menu);
    showHost();
    QTest::mousePress(m_panel, Qt::LeftButton, {}, QPoint(20, 5));
    QVERIFY(m_panel->isMenuPressed());
    // (40, 40) lies outside the button. The move alone ends the pressed state, before any release
    // and while the menu may still be open.
    QTest::mouseMove(m_panel, QPoint(40, 40));
    QVERIFY(!m_panel->isMenuPressed());
    // Cleared without redrawing: the button looks pressed until a full paint.
    QCOMPARE(renderPanel(m_panel).pixelColor(18, 8).name(), nameOf(probe::dark));
    // Rendering by itself shows the frame as it was last drawn. Invalidate makes the panel draw it
    // again from its current state, which turns (18, 8) from dark to light.
    m_panel->Invalidate();
    QCOMPARE(renderPanel(m_panel).pixelColor(18, 8).name(), nameOf(probe::light));
    menu.close();
    QTest::mouseRelease(m_panel, Qt::LeftButton, {}, QPoint(40, 40));
}

void TestVeltoPanelMouse::menuButtonComesUpWhenItsMenuCloses_data()
{
    QTest::addColumn<bool>("chosen");
    QTest::newRow("menu closed without a choice") << false;
    QTest::newRow("entry chosen") << true;
}

void TestVeltoPanelMouse::menuButtonComesUpWhenItsMenuCloses()
{
    QFETCH(bool, chosen);
    QMenu menu;
    QAction *entry = menu.addAction(QStringLiteral("Sfondo"));
    m_panel->setPopupMenu(&menu);
    showHost();
    QTest::mousePress(m_panel, Qt::LeftButton, {}, QPoint(20, 5));
    QTRY_VERIFY(menu.isVisible());
    QCOMPARE(renderPanel(m_panel).pixelColor(18, 8).name(), nameOf(probe::dark));
    // The open menu has the mouse: the release goes to it, never to the panel.
    if (chosen) {
        entry->trigger();
        // trigger runs the action but does not close the menu, so the closing that goes with a
        // real choice is done by hand.
        menu.hide();
    } else {
        menu.close();
    }
    // The panel has had no release, so it is the closing of the menu that must clear the flag and
    // redraw the button raised.
    QVERIFY(!m_panel->isMenuPressed());
    QCOMPARE(renderPanel(m_panel).pixelColor(18, 8).name(), nameOf(probe::light));
}

void TestVeltoPanelMouse::resizeFloor()
{
    showHost();
    const QPoint press(295, 195);
    const QPoint global = m_panel->mapToGlobal(press);
    QTest::mousePress(m_panel, Qt::LeftButton, {}, press);
    QVERIFY(m_panel->isResizing());
    QVERIFY(!m_panel->isMoving());
    // Far past the top left corner: 300 - 500 = -200 and 200 - 500 = -300 are no sizes, so both
    // directions stop at 2 * 16 + 30 = 62.
    moveTo(m_panel, global - QPoint(500, 500));
    // 2 BW + CD, in both directions (BW also for the height).
    QCOMPARE(m_panel->size(), QSize(62, 62));
    // The top left stays where it is during a resize, even when the pointer goes beyond it.
    QCOMPARE(m_panel->pos(), QPoint(50, 60));
    QTest::mouseRelease(m_panel, Qt::LeftButton, {}, m_panel->mapFromGlobal(global - QPoint(500, 500)));
    QVERIFY(!m_panel->isResizing());
}

void TestVeltoPanelMouse::resizeLimits_data()
{
    // A pair of limits works only when both of its values are set. {0, 300} with a drag of 400
    // gives 700, unlimited; {100, 0} with a drag of -280 gives 20, which only the floor raises to
    // 62.
    QTest::addColumn<QList<int>>("limits"); // MinWidth, MaxWidth, MinHeight, MaxHeight
    QTest::addColumn<QPoint>("drag");
    QTest::addColumn<QSize>("expected");
    QTest::newRow("far right stops at MaxWidth") << QList<int>{100, 300, 0, 0} << QPoint(400, 0) << QSize(300, 200);
    QTest::newRow("far left stops at MinWidth") << QList<int>{100, 300, 0, 0} << QPoint(-400, 0) << QSize(100, 200);
    QTest::newRow("within the limits") << QList<int>{100, 400, 0, 0} << QPoint(40, 0) << QSize(340, 200);
    QTest::newRow("MaxWidth without MinWidth limits nothing") << QList<int>{0, 300, 0, 0} << QPoint(400, 0) << QSize(700, 200);
    QTest::newRow("MinWidth without MaxWidth limits nothing") << QList<int>{100, 0, 0, 0} << QPoint(-280, 0) << QSize(62, 200);
    QTest::newRow("height limits") << QList<int>{0, 0, 150, 250} << QPoint(0, 400) << QSize(300, 250);
    // The floor wins over a smaller minimum: 200 - 400 = -200 ends at 62, not at 20.
    QTest::newRow("height floor under MinHeight") << QList<int>{0, 0, 20, 250} << QPoint(0, -400) << QSize(300, 62);
}

void TestVeltoPanelMouse::resizeLimits()
{
    QFETCH(QList<int>, limits);
    QFETCH(QPoint, drag);
    QFETCH(QSize, expected);
    m_panel->setMinWidth(limits[0]);
    m_panel->setMaxWidth(limits[1]);
    m_panel->setMinHeight(limits[2]);
    m_panel->setMaxHeight(limits[3]);
    showHost();
    const QPoint press(295, 195);
    const QPoint global = m_panel->mapToGlobal(press);
    QTest::mousePress(m_panel, Qt::LeftButton, {}, press);
    // Half the way first, to show that steps are measured from the press and do not add up. A drag
    // of 40 passes through 320 and ends at 340, not at 360.
    moveTo(m_panel, global + drag / 2);
    moveTo(m_panel, global + drag);
    QCOMPARE(m_panel->size(), expected);
    QTest::mouseRelease(m_panel, Qt::LeftButton, {}, m_panel->mapFromGlobal(global + drag));
}

void TestVeltoPanelMouse::resizeLeavesBackgroundOut()
{
    QImage green(2, 2, QImage::Format_RGB32);
    green.fill(QColor(0, 255, 0));
    m_panel->setBitmap(green);
    // Takes out one flag and keeps the rest, so the drag of (20, 30) widens the panel to 320 but
    // leaves it 200 high.
    m_panel->setAllow(m_panel->Allow() & ~TVeltoPanel::TAllow(TVeltoPanel::ResizeY));
    showHost();
    QCOMPARE(renderPanel(m_panel).pixelColor(100, 100).name(), QStringLiteral("#00ff00"));
    const QPoint press(295, 195);
    const QPoint global = m_panel->mapToGlobal(press);
    QTest::mousePress(m_panel, Qt::LeftButton, {}, press);
    moveTo(m_panel, global + QPoint(20, 30));
    QCOMPARE(m_panel->size(), QSize(320, 200)); // no vertical resize allowed
    // Rendered while the button is still held: the picture gives way to the face colour for the
    // length of the resize, and the release brings it back.
    QImage during = renderPanel(m_panel);
    QCOMPARE(during.pixelColor(100, 100).name(), nameOf(probe::face));
    // The corner looks pressed: its outer edge is lit.
    QCOMPARE(during.pixelColor(319, 185).name(), nameOf(probe::light));
    QTest::mouseRelease(m_panel, Qt::LeftButton, {}, m_panel->mapFromGlobal(global + QPoint(20, 30)));
    const QImage after = renderPanel(m_panel);
    QCOMPARE(after.pixelColor(100, 100).name(), QStringLiteral("#00ff00"));
    // The panel is 320 wide by now, so the corner's outer edge is on column 319. It was light
    // while pressed and is dark again once raised.
    QCOMPARE(after.pixelColor(319, 185).name(), nameOf(probe::dark));
}

void TestVeltoPanelMouse::outlineMove_data()
{
    QTest::addColumn<QPoint>("release"); // relative to the press
    QTest::addColumn<bool>("moveX");
    QTest::addColumn<QPoint>("expectedPos");
    QTest::newRow("released at the press point") << QPoint(0, 0) << true << QPoint(50, 60);
    QTest::newRow("released elsewhere") << QPoint(25, 7) << true << QPoint(75, 67);
    QTest::newRow("only vertical moves allowed") << QPoint(25, 7) << false << QPoint(50, 67);
}

void TestVeltoPanelMouse::outlineMove()
{
    QFETCH(QPoint, release);
    QFETCH(bool, moveX);
    QFETCH(QPoint, expectedPos);
    // Without AtMovingTime a drag shows only an outline, and the panel itself is placed at the
    // release.
    m_panel->setWhatShow(m_panel->WhatShow() & ~TVeltoPanel::TShow(TVeltoPanel::AtMovingTime));
    if (!moveX)
        m_panel->setAllow(m_panel->Allow() & ~TVeltoPanel::TAllow(TVeltoPanel::MoveX));
    showHost();
    EventCounter counter;
    // Installed after the host is shown, so that the first Show is not counted.
    m_panel->installEventFilter(&counter);
    ScreenDCRecorder recorder;
    int movingSteps = 0;
    m_panel->OnMoving = [&](QObject *) { ++movingSteps; };

    const QPoint press(100, 8);
    QTest::mousePress(m_panel, Qt::LeftButton, {}, press);
    QVERIFY(m_panel->isMoving());
    // Panel coordinates can be used as they are, since the panel does not move during the drag and
    // the mapping to the screen stays the same.
    QTest::mouseMove(m_panel, press + QPoint(10, 3));
    QCOMPARE(m_panel->pos(), QPoint(50, 60)); // nothing moves until the release
    QTest::mouseMove(m_panel, press + release);
    QTest::mouseRelease(m_panel, Qt::LeftButton, {}, press + release);
    QVERIFY(!m_panel->isMoving());
    QCOMPARE(m_panel->pos(), expectedPos);
    // OnMoving follows the move events and not the panel: it is called twice even though the
    // position changes at the release at the latest.
    QCOMPARE(movingSteps, 2);

    // The outline lives in the host's client area: drawn, then erased and
    // drawn again at each step, erased at the release.
    const int sx = moveX ? 1 : 0;
    // Edges and not a size: 50 + 300 = 350 and 60 + 200 = 260.
    const TRect start{50, 60, 350, 260};
    auto shifted = [&](QPoint d) {
        return TRect{start.Left + sx * d.x(), start.Top + d.y(), start.Right + sx * d.x(), start.Bottom + d.y()};
    };
    // Each position comes twice, once drawn and once erased. For a release at (25, 7) the top left
    // goes (50, 60), (60, 63), (75, 67). Without horizontal moves sx is 0 and the left edge stays
    // at 50.
    const QList<TRect> expected{start, start, shifted({10, 3}), shifted({10, 3}), shifted(release), shifted(release)};
    QCOMPARE(recorder.drawn(), expected);
    QCOMPARE(recorder.events().first().kind, ScreenDCRecorder::Acquired);
    QCOMPARE(recorder.events().first().window, m_host.get());
    QCOMPARE(recorder.events().last().kind, ScreenDCRecorder::Released);
    QCOMPARE(recorder.openSurfaces(), 0);

    // A real move hides the panel, moves it and shows it again, each exactly once. A release at
    // the press point does none of the three.
    const bool moved = release != QPoint(0, 0);
    QCOMPARE(counter.hides, moved ? 1 : 0);
    QCOMPARE(counter.shows, moved ? 1 : 0);
    QCOMPARE(counter.moves, moved ? 1 : 0);
}

void TestVeltoPanelMouse::outlineMoveOfParent()
{
    // The panel moves its parent, a container inside the host: the outline
    // is drawn in the host, around the container.
    auto *box = new TPanel(m_host.get());
    box->setGeometry(20, 30, 500, 400);
    m_panel->setParent(box);
    m_panel->setGeometry(10, 10, 300, 200);
    // Qt hides a widget when its parent changes, so it has to be shown again before it can appear
    // with the host.
    m_panel->show();
    m_panel->setWhatToMove(TVeltoPanel::wmParent);
    m_panel->setWhatShow({});
    showHost();
    ScreenDCRecorder recorder;
    QTest::mousePress(m_panel, Qt::LeftButton, {}, QPoint(100, 8));
    // From (100, 8) to (130, 28) is a shift of (30, 20). It takes the container from (20, 30) to
    // (50, 50), and its right and bottom edges from 520 and 430 to 550 and 450.
    QTest::mouseMove(m_panel, QPoint(130, 28));
    QTest::mouseRelease(m_panel, Qt::LeftButton, {}, QPoint(130, 28));
    const TRect start{20, 30, 520, 430};
    const TRect end{50, 50, 550, 450};
    QCOMPARE(recorder.drawn(), (QList<TRect>{start, start, end, end}));
    QCOMPARE(recorder.events().first().window, m_host.get());
    QCOMPARE(box->pos(), QPoint(50, 50));
    // The panel travels with its container, so its place inside it does not change.
    QCOMPARE(m_panel->pos(), QPoint(10, 10));
}

void TestVeltoPanelMouse::outlineMoveOfFloatingWindow()
{
    showHost();
    m_panel->Jump();
    m_panel->setWhatShow({});
    // The jump has given the panel a new parent; painting it again puts the frame in place for the
    // press that follows.
    m_panel->repaint();
    TForm *form = m_panel->FFloatForm;
    QVERIFY(form);
    const QPoint formPos = form->pos();
    ScreenDCRecorder recorder;
    QTest::mousePress(m_panel, Qt::LeftButton, {}, QPoint(100, 8));
    QTest::mouseMove(m_panel, QPoint(90, 48));
    QTest::mouseRelease(m_panel, Qt::LeftButton, {}, QPoint(90, 48));
    // A top-level window's outline is drawn on the screen, in screen pixels.
    const TRect start{formPos.x(), formPos.y(), formPos.x() + 300, formPos.y() + 200};
    // The pointer goes from (100, 8) to (90, 48), so horizontal edges and vertical edges shift by
    // 40 down and 10 to the left.
    const TRect end{start.Left - 10, start.Top + 40, start.Right - 10, start.Bottom + 40};
    QCOMPARE(recorder.drawn(), (QList<TRect>{start, start, end, end}));
    QCOMPARE(recorder.events().first().window, nullptr);
    QCOMPARE(form->pos(), formPos + QPoint(-10, 40));
}

void TestVeltoPanelMouse::liveMoveOfFloatingPanel()
{
    showHost();
    m_panel->Jump();
    m_panel->repaint();
    TForm *form = m_panel->FFloatForm;
    QVERIFY(form);
    const QPoint formPos = form->pos();
    QList<QPoint> seen;
    // Notes where the window is at the moment of the call, which tells whether the handler runs
    // before or after the step takes effect.
    m_panel->OnMoving = [&](QObject *) { seen << form->pos(); };
    const QPoint press(100, 8);
    const QPoint global = m_panel->mapToGlobal(press);
    QTest::mousePress(m_panel, Qt::LeftButton, {}, press);
    moveTo(m_panel, global + QPoint(5, 5));
    moveTo(m_panel, global + QPoint(30, -20));
    QTest::mouseRelease(m_panel, Qt::LeftButton, {}, m_panel->mapFromGlobal(global + QPoint(30, -20)));
    // The window moves; OnMoving sees it already moved, after each step.
    QCOMPARE(seen, (QList<QPoint>{formPos + QPoint(5, 5), formPos + QPoint(30, -20)}));
    // The panel sits at the origin of its floating form and stays there, because the drag moves
    // the form.
    QCOMPARE(m_panel->pos(), QPoint(0, 0));
}

void TestVeltoPanelMouse::jumpButtonTogglesPlace()
{
    showHost();
    // The jump button of the unit panel: (18, H - 31, 30, H - 19).
    const QPoint button(24, 200 - 25);
    // The press alone makes the jump, without waiting for the release. With a height of 200 the
    // button is (18, 169, 30, 181), and (24, 175) is its middle.
    QTest::mousePress(m_panel, Qt::LeftButton, {}, button);
    QVERIFY(m_panel->isJumped());
    // A guarded pointer, which turns null when the form is deleted. The check at the end waits for
    // that, and a plain pointer could not show it.
    QPointer<TForm> form = m_panel->FFloatForm.data();
    QVERIFY(form);
    QCOMPARE(m_panel->parentWidget(), form.data());
    QTest::mouseRelease(m_panel, Qt::LeftButton, {}, button);

    m_panel->repaint();
    QTest::mousePress(m_panel, Qt::LeftButton, {}, button);
    QVERIFY(!m_panel->isJumped());
    QCOMPARE(m_panel->parentWidget(), m_host.get());
    QVERIFY(!m_panel->FFloatForm);
    QVERIFY(!form->isVisible());
    QTest::mouseRelease(m_panel, Qt::LeftButton, {}, button);
    // The window that delivered the press goes once it has been handled.
    QTRY_VERIFY(form.isNull());
}

void TestVeltoPanelMouse::lockedPanel()
{
    QMenu menu;
    menu.addAction(QStringLiteral("Sfondo"));
    m_panel->setPopupMenu(&menu);
    m_panel->setLocked(true);
    showHost();
    // One point for each thing a press can do: the grip, the menu button, the corner and the jump
    // button.
    for (const QPoint &p : {QPoint(100, 8), QPoint(20, 5), QPoint(295, 195), QPoint(24, 175)}) {
        QTest::mousePress(m_panel, Qt::LeftButton, {}, p);
        QVERIFY(!m_panel->isMoving());
        QVERIFY(!m_panel->isResizing());
        QVERIFY(!m_panel->isJumped());
        QVERIFY(!menu.isVisible());
        QTest::mouseRelease(m_panel, Qt::LeftButton, {}, p);
    }

    // A drag that began before the lock: its moves are ignored, its release
    // still ends it.
    m_panel->setLocked(false);
    const QPoint press(100, 8);
    const QPoint global = m_panel->mapToGlobal(press);
    QTest::mousePress(m_panel, Qt::LeftButton, {}, press);
    moveTo(m_panel, global + QPoint(10, 10));
    QCOMPARE(m_panel->pos(), QPoint(60, 70));
    // Locked in the middle of a drag. The step of (10, 10) has brought the panel to (60, 70), and
    // the next one must not take it on to (90, 100).
    m_panel->setLocked(true);
    moveTo(m_panel, global + QPoint(40, 40));
    QCOMPARE(m_panel->pos(), QPoint(60, 70));
    QTest::mouseRelease(m_panel, Qt::LeftButton, {}, m_panel->mapFromGlobal(global + QPoint(40, 40)));
    QVERIFY(!m_panel->isMoving());
    // The top line is light, so the release has also drawn the grip raised again although the
    // panel is locked.
    QCOMPARE(renderPanel(m_panel).pixelColor(100, 0).name(), nameOf(probe::light));
}

void TestVeltoPanelMouse::otherButton_data()
{
    QTest::addColumn<int>("moveButton");
    QTest::addColumn<int>("pressed");
    QTest::addColumn<bool>("moves");
    QTest::newRow("left button answers mbLeft") << int(mbLeft) << int(Qt::LeftButton) << true;
    QTest::newRow("right button ignored by mbLeft") << int(mbLeft) << int(Qt::RightButton) << false;
    QTest::newRow("right button answers mbRight") << int(mbRight) << int(Qt::RightButton) << true;
    QTest::newRow("middle button answers mbMiddle") << int(mbMiddle) << int(Qt::MiddleButton) << true;
    QTest::newRow("left button ignored by mbMiddle") << int(mbMiddle) << int(Qt::LeftButton) << false;
}

void TestVeltoPanelMouse::otherButton()
{
    QFETCH(int, moveButton);
    QFETCH(int, pressed);
    QFETCH(bool, moves);
    m_panel->setMouseButtonMove(TMouseButton(moveButton));
    showHost();
    const auto button = Qt::MouseButton(pressed);
    QTest::mousePress(m_panel, button, {}, QPoint(100, 8));
    QCOMPARE(m_panel->isMoving(), moves);
    // Only the release of the same button ends the drag.
    if (moves) {
        // A button other than the one that drags: right for a left drag, left for the others.
        const Qt::MouseButton other = button == Qt::LeftButton ? Qt::RightButton : Qt::LeftButton;
        QTest::mousePress(m_panel, other, {}, QPoint(100, 8));
        QTest::mouseRelease(m_panel, other, {}, QPoint(100, 8));
        QVERIFY(m_panel->isMoving());
    }
    QTest::mouseRelease(m_panel, button, {}, QPoint(100, 8));
    QVERIFY(!m_panel->isMoving());
}

void TestVeltoPanelMouse::barePanelMovesNothing()
{
    auto *bare = TVeltoPanel::createBare(m_host.get());
    bare->setGeometry(400, 300, 100, 60);
    showHost();
    bare->repaint();
    ScreenDCRecorder recorder;
    QTest::mousePress(bare, Qt::LeftButton, {}, QPoint(50, 30));
    // A bare panel has no bands and grips anywhere, so a press in its middle starts a move.
    QVERIFY(bare->isMoving());
    QTest::mouseMove(bare, QPoint(80, 50));
    QTest::mouseRelease(bare, Qt::LeftButton, {}, QPoint(80, 50));
    QCOMPARE(bare->pos(), QPoint(400, 300));
    QCOMPARE(bare->size(), QSize(100, 60));
    const TRect r{400, 300, 500, 360};
    // It allows no direction, so the offset of (30, 20) is dropped. The outline is still drawn and
    // erased for the press and again for the move, four times in the same place, with edges at 400
    // + 100 = 500 and 300 + 60 = 360.
    QCOMPARE(recorder.drawn(), (QList<TRect>{r, r, r, r}));
}

QTEST_MAIN(TestVeltoPanelMouse)
#include "tst_veltopanel_mouse.moc"
