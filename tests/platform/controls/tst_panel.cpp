/*
 * Checks a TPanel's client rectangle, the layout of aligned children inside it, its resize
 * callback, its painted frame and its popup menu. The expected rectangles rest on one sum: the
 * inset on each side is the border width plus one pixel for each bevel other than bvNone. Layout
 * tests give children an alignment through setAlign(), change the panel or a child, and compare
 * geometries, mostly at once, so that a layout put off until later would fail. Where showing the
 * panel or a deferred layout matters, the test waits first.
 */
#include "TPanel.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QImage>
#include <QMenu>
#include <QTest>

#include <memory>

class TestPanel : public QObject
{
    Q_OBJECT
private slots:
    void defaults();
    void bounds();
    void clientRect_data();
    void clientRect();
    void alignedChildrenFillClientRect();
    void layoutFollowsChildren();
    void hiddenPanelLaysOutWhenShown();
    void childAddedIsLaidOut();
    void onResizeFiresOnEverySizeChange();
    void paintsColourAndBevels();
    void contextMenuShowsPopupMenu();
};

void TestPanel::defaults()
{
    TPanel panel;
    QCOMPARE(panel.BorderWidth(), 0);
    QCOMPARE(panel.Color(), clBtnFace);
    QCOMPARE(panel.BevelOuter(), bvRaised);
    QCOMPARE(panel.BevelInner(), bvNone);
    QCOMPARE(panel.Locked(), false);
    QCOMPARE(panel.PopupMenu(), nullptr);
    QCOMPARE(panel.Caption(), QString());
}

void TestPanel::bounds()
{
    // Being a child keeps the panel's position relative to host, out of the window manager's
    // hands. The host is declared first so that the panel is destroyed before it; the other way
    // round, host would delete an object on the stack.
    QWidget host;
    TPanel panel(&host);
    panel.setLeft(2);
    panel.setTop(166);
    panel.setWidth(216);
    panel.setHeight(270);
    QCOMPARE(panel.geometry(), QRect(2, 166, 216, 270));
    QCOMPARE(panel.Left(), 2);
    QCOMPARE(panel.Top(), 166);
    QCOMPARE(panel.Width(), 216);
    QCOMPARE(panel.Height(), 270);
}

void TestPanel::clientRect_data()
{
    // Bevels travel as int, so the table needs no metatype for TBevelCut; clientRect() casts them
    // back.
    QTest::addColumn<int>("borderWidth");
    QTest::addColumn<int>("outer");
    QTest::addColumn<int>("inner");
    QTest::addColumn<QRect>("expected");
    QTest::newRow("plain raised") << 0 << int(bvRaised) << int(bvNone) << QRect(1, 1, 98, 58);
    // The inset is 16 + 1 = 17, which leaves 100 - 34 = 66 by 60 - 34 = 26.
    QTest::newRow("main window panel") << 16 << int(bvRaised) << int(bvNone) << QRect(17, 17, 66, 26);
    QTest::newRow("copy bar") << 1 << int(bvRaised) << int(bvLowered) << QRect(3, 3, 94, 54);
    QTest::newRow("no bevels") << 0 << int(bvNone) << int(bvNone) << QRect(0, 0, 100, 60);
    // The inset is 40 + 1 + 1 = 42. The height would be 60 - 84 = -24 and is held at 0, while the
    // width is still 16 and the corner stays at the inset.
    QTest::newRow("border wider than panel") << 40 << int(bvRaised) << int(bvRaised) << QRect(42, 42, 16, 0);
}

void TestPanel::clientRect()
{
    QFETCH(int, borderWidth);
    QFETCH(int, outer);
    QFETCH(int, inner);
    QFETCH(QRect, expected);
    TPanel panel;
    panel.resize(100, 60);
    panel.setBorderWidth(borderWidth);
    panel.setBevelOuter(TBevelCut(outer));
    panel.setBevelInner(TBevelCut(inner));
    QCOMPARE(panel.ClientRect().topLeft(), expected.topLeft());
    QCOMPARE(panel.ClientRect().size(), expected.size());
}

void TestPanel::alignedChildrenFillClientRect()
{
    // The code panel's layout: a memo over a copy bar aligned to the bottom.
    TPanel panel;
    panel.setBorderWidth(16);
    panel.resize(433, 115);
    auto *memo = new QWidget(&panel);
    auto *bar = new QWidget(&panel);
    bar->resize(10, 32);
    setAlign(bar, alBottom);
    setAlign(memo, alClient);
    // The memo was created first, yet the bar gets its strip and the memo what is left: the bar
    // starts at 66 and the memo is 49 high.
    QCOMPARE(bar->geometry(), QRect(17, 115 - 17 - 32, 433 - 34, 32));
    QCOMPARE(memo->geometry(), QRect(17, 17, 433 - 34, 115 - 34 - 32));

    // The panel is not shown and no events are processed here, so the children must be in place
    // when the setters return.
    panel.setWidth(600);
    panel.setHeight(300);
    QCOMPARE(bar->geometry(), QRect(17, 300 - 17 - 32, 600 - 34, 32));
    QCOMPARE(memo->geometry(), QRect(17, 17, 600 - 34, 300 - 34 - 32));

    panel.setBorderWidth(4);
    QCOMPARE(memo->geometry(), QRect(5, 5, 600 - 10, 300 - 10 - 32));
}

void TestPanel::layoutFollowsChildren()
{
    TPanel panel;
    panel.setBorderWidth(16);
    panel.resize(400, 300);
    auto *caption = new QWidget(&panel);
    caption->resize(10, 20);
    setAlign(caption, alTop);
    auto *memo = new QWidget(&panel);
    setAlign(memo, alClient);
    auto *bar = new QWidget(&panel);
    bar->resize(10, 32);
    // An explicit hide() keeps the bar hidden when the panel is shown; a child without one would
    // appear along with its parent.
    bar->hide();
    setAlign(bar, alBottom);
    panel.show();
    QVERIFY(QTest::qWaitForWindowExposed(&panel));
    // A hidden aligned child takes no room.
    QCOMPARE(memo->geometry(), QRect(17, 37, 366, 246));

    bar->show();
    // The bar's top is 300 - 17 - 32 = 251, and the memo loses the same 32 pixels, from 246 to
    // 214.
    QCOMPARE(bar->geometry(), QRect(17, 251, 366, 32));
    QCOMPARE(memo->geometry(), QRect(17, 37, 366, 214));

    // A child at the top that grows pushes the rest down.
    caption->resize(caption->width(), 50);
    // The memo starts at 17 + 50 = 67 and keeps 300 - 34 - 50 - 32 = 184. There is no wait, so the
    // child's own resize has to set off the layout.
    QCOMPARE(memo->geometry(), QRect(17, 67, 366, 184));

    bar->hide();
    QCOMPARE(memo->geometry(), QRect(17, 67, 366, 216));

    // Without an alignment the caption stays visible but claims no strip, so the memo gets the
    // full 300 - 34 = 266.
    setAlign(caption, alNone);
    QCOMPARE(memo->geometry(), QRect(17, 17, 366, 266));

    // The caption has left the layout by now, so deleting it must not move the memo.
    delete caption;
    QCOMPARE(memo->geometry(), QRect(17, 17, 366, 266));
}

void TestPanel::hiddenPanelLaysOutWhenShown()
{
    TPanel panel;
    panel.resize(400, 300);
    auto *memo = new QWidget(&panel);
    setAlign(memo, alClient);
    auto *bar = new QWidget(&panel);
    bar->resize(10, 32);
    setAlign(bar, alBottom);
    panel.setBorderWidth(16);
    // Setting the border lays out the children even while the panel is hidden: 300 - 34 - 32 =
    // 234.
    QCOMPARE(memo->geometry(), QRect(17, 17, 366, 234));
    // Changes to a child of a hidden panel take effect when it is shown.
    bar->resize(10, 40);
    panel.resize(500, 300);
    panel.show();
    QVERIFY(QTest::qWaitForWindowExposed(&panel));
    // Both pending changes count: the bar's new height puts it at 300 - 17 - 40 = 243, and the
    // panel's new width gives 500 - 34 = 466.
    QCOMPARE(bar->geometry(), QRect(17, 243, 466, 40));
    QCOMPARE(memo->geometry(), QRect(17, 17, 466, 226));
}

void TestPanel::childAddedIsLaidOut()
{
    TPanel panel;
    panel.resize(100, 80);
    auto *child = new QWidget(&panel);
    setAlign(child, alClient);
    auto *late = new QWidget;
    // The alignment is set while there is no parent to lay the widget out, so it must still hold
    // once the panel takes it in.
    setAlign(late, alTop);
    late->resize(5, 10);
    late->setParent(&panel);
    // Given its place once the control has returned to the event loop.
    QTRY_COMPARE(late->geometry(), QRect(1, 1, 98, 10));
    // The older child gives up the 10 pixels at the top: it starts at 1 + 10 and keeps 80 - 2 - 10
    // = 68.
    QCOMPARE(child->geometry(), QRect(1, 11, 98, 68));
}

void TestPanel::onResizeFiresOnEverySizeChange()
{
    TPanel panel;
    int fired = 0;
    QObject *sender = nullptr;
    panel.OnResize = [&](QObject *s) {
        ++fired;
        sender = s;
    };
    panel.show();
    QVERIFY(QTest::qWaitForWindowExposed(&panel));
    // Showing the panel may fire the callback too, so the counts are taken relative to this point.
    const int before = fired;
    panel.setWidth(panel.Width() + 10);
    panel.setHeight(panel.Height() + 5);
    QCOMPARE(fired, before + 2);
    QCOMPARE(sender, &panel);
    // A move leaves the size alone, so the count must not change.
    panel.setLeft(panel.Left() + 3);
    QCOMPARE(fired, before + 2);
}

void TestPanel::paintsColourAndBevels()
{
    // The copy bar's panel: lowered inner bevel, one pixel of border, black.
    TPanel panel;
    panel.resize(40, 32);
    panel.setBevelInner(bvLowered);
    panel.setBorderWidth(1);
    panel.setColor(clBlack);
    QImage image(panel.size(), QImage::Format_RGB32);
    // Renders without showing the panel. From the edge inwards, ring 0 is the outer bevel, ring 1
    // the border, ring 2 the inner bevel, and the face starts at 3.
    panel.render(&image);
    const QString light = ColorToQColor(clBtnHighlight).name();
    const QString dark = ColorToQColor(clBtnShadow).name();
    // If the two colours were equal, the checks below could not tell a raised bevel from a lowered
    // one.
    QVERIFY(light != dark);
    QCOMPARE(image.pixelColor(0, 0).name(), light);
    QCOMPARE(image.pixelColor(20, 0).name(), light);
    QCOMPARE(image.pixelColor(0, 16).name(), light);
    QCOMPARE(image.pixelColor(39, 16).name(), dark);
    QCOMPARE(image.pixelColor(20, 31).name(), dark);
    QCOMPARE(image.pixelColor(39, 31).name(), dark);
    QCOMPARE(image.pixelColor(1, 1).name(), QStringLiteral("#000000"));
    // The lowered bevel swaps the sides, dark at top and left. Its far edges lie two pixels in, at
    // 39 - 2 = 37 and 31 - 2 = 29.
    QCOMPARE(image.pixelColor(2, 2).name(), dark);
    QCOMPARE(image.pixelColor(2, 16).name(), dark);
    QCOMPARE(image.pixelColor(37, 16).name(), light);
    QCOMPARE(image.pixelColor(20, 29).name(), light);
    QCOMPARE(image.pixelColor(3, 3).name(), QStringLiteral("#000000"));
    QCOMPARE(image.pixelColor(20, 16).name(), QStringLiteral("#000000"));
}

void TestPanel::contextMenuShowsPopupMenu()
{
    TPanel panel;
    panel.resize(100, 60);
    panel.show();
    QVERIFY(QTest::qWaitForWindowExposed(&panel));
    QMenu menu;
    menu.addAction(QStringLiteral("Sfondo"));
    panel.setPopupMenu(&menu);
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5), panel.mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(&panel, &event);
    // Polls for a while, so the menu may open either during the event or shortly after it.
    QTRY_VERIFY(menu.isVisible());
    menu.close();
}

QTEST_MAIN(TestPanel)
#include "tst_panel.moc"
