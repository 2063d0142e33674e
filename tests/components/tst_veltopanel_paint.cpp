/*
 * Checks what the panel draws, pixel by pixel, together with the rectangles it reports and the
 * values its properties keep. The frame tests configure a panel, size it, render it into an image
 * and compare chosen points, each lying on one line or fill. Settings and size must come before
 * the rendering, since the button rectangles are those of the last paint. Tests with mouse presses
 * or immediate repaints show a real window first, while hover events are sent straight to a panel
 * that is not shown. The last tests read and write through Qt's property system.
 */
#include "JumpGlyphs.h"
#include "VeltoCanvas.h"
#include "VeltoPanelSetup.h"
#include "Velto_Panel.h"

#include <QApplication>
#include <QFontMetrics>
#include <QMenu>
#include <QMetaProperty>
#include <QPainter>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTest>

#include <memory>

using Points = QList<QPoint>;

// Counts the panel's paints, to tell a repaint done at once from one queued.
class CountingPanel : public TVeltoPanel
{
public:
    using TVeltoPanel::TVeltoPanel;
    // Changes only inside paintEvent, so a higher count right after a setter means that the panel
    // was painted without a return to the event loop.
    int paints = 0;

protected:
    // Counts first and then hands over to the panel, so the picture is the same as that of a plain
    // TVeltoPanel.
    void paintEvent(QPaintEvent *e) override
    {
        ++paints;
        TVeltoPanel::paintEvent(e);
    }
};

// Has no members, so no setting can pass from one row to the next: each test builds its own panel.
// Only the store on disk is shared between the tests, and it is emptied once at the start.
class TestVeltoPanelPaint : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();

    void canvasLine_data();
    void canvasLine();
    void canvasFillRect_data();
    void canvasFillRect();

    void mainWindowPanel();
    void jumpButtonWithKeyGlyph();
    void buttonAlign_data();
    void buttonAlign();
    void pressedGripSwapsBand_data();
    void pressedGripSwapsBand();
    void pressedMenuButton();
    void menuButtonRect_data();
    void menuButtonRect();
    void jumpButtonRect_data();
    void jumpButtonRect();
    void caption_data();
    void caption();
    void transparentButtons();
    void bitmapParent_data();
    void bitmapParent();
    void glyphs_data();
    void glyphs();
    void glyphResources();
    void hoverLook_data();
    void hoverLook();
    void barePanel();
    void bitmapCopies_data();
    void bitmapCopies();
    void propertiesRoundTrip_data();
    void propertiesRoundTrip();
};

void TestVeltoPanelPaint::initTestCase()
{
    // Must come before the path is looked up below, because it changes the directory that
    // writableLocation returns.
    QStandardPaths::setTestModeEnabled(true);
    // Jumps below write to the test store; start from an empty one.
    QFile::remove(QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation)
                  + QStringLiteral("/registry.conf"));
}

// ---- Canvas rules ----

void TestVeltoPanelPaint::canvasLine_data()
{
    QTest::addColumn<QPoint>("from");
    QTest::addColumn<QPoint>("to");
    QTest::addColumn<Points>("expected");
    // The end point is not drawn. From x = 2 to x = 6 four pixels appear, 2 to 5, and the same
    // line drawn backwards covers 3 to 6. The expected lines of the frame depend on this.
    QTest::newRow("rightwards") << QPoint(2, 3) << QPoint(6, 3)
                                << Points{{2, 3}, {3, 3}, {4, 3}, {5, 3}};
    QTest::newRow("leftwards") << QPoint(6, 3) << QPoint(2, 3)
                               << Points{{6, 3}, {5, 3}, {4, 3}, {3, 3}};
    QTest::newRow("downwards") << QPoint(1, 1) << QPoint(1, 4) << Points{{1, 1}, {1, 2}, {1, 3}};
    QTest::newRow("upwards") << QPoint(1, 4) << QPoint(1, 1) << Points{{1, 4}, {1, 3}, {1, 2}};
    QTest::newRow("diagonal") << QPoint(1, 0) << QPoint(5, 4)
                              << Points{{1, 0}, {2, 1}, {3, 2}, {4, 3}};
    QTest::newRow("back diagonal") << QPoint(7, 0) << QPoint(3, 4)
                                   << Points{{7, 0}, {6, 1}, {5, 2}, {4, 3}};
    // Start and end are the same point, and since the end is left out nothing is drawn at all.
    QTest::newRow("single point") << QPoint(3, 3) << QPoint(3, 3) << Points{};
    QTest::newRow("one step") << QPoint(3, 3) << QPoint(4, 3) << Points{{3, 3}};
}

void TestVeltoPanelPaint::canvasLine()
{
    QFETCH(QPoint, from);
    QFETCH(QPoint, to);
    QFETCH(Points, expected);
    QImage image(10, 10, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        // The inner block ends the painter before the image is read.
        QPainter painter(&image);
        VeltoCanvas canvas(painter);
        canvas.setPenColor(Qt::black);
        canvas.line(from.x(), from.y(), to.x(), to.y());
    }
    Points drawn;
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x)
            if (image.pixel(x, y) == qRgb(0, 0, 0))
                drawn << QPoint(x, y);
    // The image is read row by row from left to right, while the table lists points in drawing
    // order. Sorting by y and then x brings them together: the leftward row 6, 5, 4, 3 becomes 3,
    // 4, 5, 6.
    std::sort(expected.begin(), expected.end(),
              [](QPoint a, QPoint b) { return a.y() != b.y() ? a.y() < b.y() : a.x() < b.x(); });
    QCOMPARE(drawn, expected);
}

void TestVeltoPanelPaint::canvasFillRect_data()
{
    QTest::addColumn<QRect>("edges"); // x = L, y = T, width = R, height = B
    QTest::addColumn<QRect>("covered");
    // The right and bottom edges stay free: x from 2 to 5 and y from 3 to 7 cover 3 by 4 pixels.
    // With the edges swapped, as in the next row, the same pixels are covered.
    QTest::newRow("ordinary") << QRect(2, 3, 5, 7) << QRect(2, 3, 3, 4);
    QTest::newRow("edges swapped") << QRect(5, 7, 2, 3) << QRect(2, 3, 3, 4);
    // Left and right are both 4, so nothing is covered even though the edges are 5 apart
    // vertically.
    QTest::newRow("empty") << QRect(4, 4, 4, 9) << QRect();
}

void TestVeltoPanelPaint::canvasFillRect()
{
    QFETCH(QRect, edges);
    QFETCH(QRect, covered);
    QImage image(10, 10, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        VeltoCanvas canvas(painter);
        canvas.fillRect(edges.x(), edges.y(), edges.width(), edges.height(), Qt::black);
    }
    // Each pixel is compared in both directions, so a gap inside fails just like paint outside. An
    // empty QRect contains no point, and the last row therefore demands an untouched image.
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x)
            QCOMPARE(image.pixel(x, y) == qRgb(0, 0, 0), covered.contains(x, y));
}

// ---- The frame ----

void TestVeltoPanelPaint::mainWindowPanel()
{
    // The unit panel as the main window builds it, in the desktop's colours.
    TVeltoPanel panel;
    applyMainWindowSettings(&panel);
    panel.resize(216, 270);
    // Written from W and H, a point shows its distance from the right and bottom edges: the bottom
    // band starts at H - 16 = 254, and the last row is H - 1 = 269.
    const int W = 216;
    const int H = 270;
    const QImage image = renderPanel(&panel);
    const QString light = nameOf(clBtnHighlight);
    const QString dark = nameOf(clBtnShadow);
    const QString face = nameOf(clBtnFace);
    const QString work = nameOf(clAppWorkSpace);
    // These colours come from the desktop. If two of them were equal, a check could pass on the
    // wrong line, so all six pairs have to differ first.
    QVERIFY(light != dark && light != face && dark != face && work != light && work != dark && work != face);
    auto at = [&](int x, int y) { return image.pixelColor(x, y).name(); };

    // Top band: the grip, with its mitre lines.
    QCOMPARE(at(100, 0), light);
    QCOMPARE(at(100, 16), dark);
    // The mitre where the grip meets the left band runs one pixel above the diagonal, through (8,
    // 7) and (16, 15). At the right end the top line gives way to a dark mitre, which begins at W
    // - 2.
    QCOMPARE(at(8, 7), light);
    QCOMPARE(at(16, 15), light);
    QCOMPARE(at(W - 2, 0), dark);
    QCOMPARE(at(100, 8), face);
    // The other bands: raised.
    QCOMPARE(at(0, 100), light);
    QCOMPARE(at(16, 100), dark);
    QCOMPARE(at(W - 16, 100), light);
    QCOMPARE(at(W - 1, 100), dark);
    QCOMPARE(at(100, H - 16), light);
    QCOMPARE(at(100, H - 1), dark);
    QCOMPARE(at(8, 100), face);
    QCOMPARE(at(100, 100), face);
    // The corner: filled, lit inside, dark outside.
    QCOMPARE(at(W - 8, H - 25), work);
    QCOMPARE(at(W - 20, H - 8), work);
    // The corner is an angle with one arm in the right band and one in the bottom band. With a
    // dimension of 30 its first row is H - 31 and its first column W - 31, so H - 32 still shows
    // the face.
    QCOMPARE(at(W - 10, H - 31), light);
    QCOMPARE(at(W - 17, H - 25), light);
    QCOMPARE(at(W - 25, H - 17), light);
    QCOMPARE(at(W - 31, H - 5), light);
    QCOMPARE(at(W - 1, H - 31), dark);
    QCOMPARE(at(W - 1, H - 10), dark);
    QCOMPARE(at(W - 20, H - 1), dark);
    QCOMPARE(at(W - 8, H - 32), face);
    // The menu button (18, 2, 28, 14), raised.
    QCOMPARE(at(23, 8), work);
    // Light on the left and top, dark on the right and bottom. The shared pixels are fixed too:
    // (18, 14) belongs to the light left edge and (28, 2) to the dark right edge.
    QCOMPARE(at(18, 8), light);
    QCOMPARE(at(23, 2), light);
    QCOMPARE(at(18, 14), light);
    QCOMPARE(at(28, 2), dark);
    QCOMPARE(at(28, 8), dark);
    QCOMPARE(at(23, 14), dark);
    QCOMPARE(at(29, 8), face);
    QCOMPARE(at(23, 15), face);
    // The jump button (18, H - 31, 30, H - 19), pressed in while at home.
    QCOMPARE(at(24, H - 25), work);
    // The same edges with the colours exchanged, dark on the left and top and light on the right
    // and bottom, look pressed in.
    QCOMPARE(at(18, H - 25), dark);
    QCOMPARE(at(24, H - 31), dark);
    QCOMPARE(at(30, H - 25), light);
    QCOMPARE(at(24, H - 19), light);
    QCOMPARE(at(31, H - 25), face);
    QCOMPARE(at(24, H - 18), face);

    int L = 0, T = 0, R = 0, B = 0;
    // The reported rectangle includes its edges. Here 16 + 2 = 18 is the left, 18 + 10 = 28 the
    // right and 16 - 2 = 14 the bottom; the jump button below it ends at 270 - 19 = 251 and begins
    // 12 higher, at 239.
    panel.GetMenuButtonRect(L, T, R, B);
    QCOMPARE(QList<int>({L, T, R, B}), QList<int>({18, 2, 28, 14}));
    panel.GetJumpButtonRect(L, T, R, B);
    QCOMPARE(QList<int>({L, T, R, B}), QList<int>({18, H - 31, 30, H - 19}));
}

void TestVeltoPanelPaint::jumpButtonWithKeyGlyph()
{
    // The code panel: a 30-pixel jump button showing the key in its lock.
    TVeltoPanel panel;
    applyMainWindowSettings(&panel, 30, TVeltoPanel::jgKey);
    applyProbeColours(&panel);
    panel.resize(433, 115);
    const int H = 115;
    const QImage image = renderPanel(&panel);
    int L = 0, T = 0, R = 0, B = 0;
    panel.GetJumpButtonRect(L, T, R, B);
    // The bottom left corner stays in place when the button grows: the bottom is 115 - 19 = 96 as
    // for a 12-pixel button, the top is 96 - 30 = 66 and the right 18 + 30 = 48.
    QCOMPARE(QList<int>({L, T, R, B}), QList<int>({18, H - 49, 48, H - 19}));
    QCOMPARE(image.pixelColor(18, H - 40).name(), nameOf(probe::dark));
    QCOMPARE(image.pixelColor(48, H - 40).name(), nameOf(probe::light));

    // The glyph starts one pixel inside the left and top edges, at (19, 67). It is laid over the
    // button's colour, because it has an alpha channel and the fill can show through.
    QImage expected(28, 28, QImage::Format_RGB32);
    expected.fill(ColorToQColor(probe::jump));
    {
        QPainter p(&expected);
        p.drawImage(0, 0, JumpGlyphs::resource("L"));
    }
    QCOMPARE(image.copy(19, H - 48, 28, 28), expected);
    // Makes sure that the glyph leaves a mark. With an empty resource both images would be a plain
    // fill, and the comparison above would prove nothing.
    QVERIFY(expected != [] {
        QImage plain(28, 28, QImage::Format_RGB32);
        plain.fill(ColorToQColor(probe::jump));
        return plain;
    }());
}

void TestVeltoPanelPaint::buttonAlign_data()
{
    // Probes on a 200 x 120 panel with BW = BH = 16: the pixels where the
    // grip's mitre lines fall, or would fall.
    QTest::addColumn<int>("align");
    QTest::addColumn<Points>("lit");
    QTest::addColumn<Points>("dark");
    QTest::addColumn<Points>("face");
    // Two points at the top left tell the grips apart. With alTop the mitre passes through (8, 7)
    // and leaves (8, 9) in the face colour; with alLeft it is the other way round, because the
    // mitre lies on the gripping band's side of the diagonal.
    QTest::newRow("alTop") << int(alTop) << Points{{8, 7}, {16, 15}, {0, 118}, {184, 103}}
                           << Points{{198, 0}, {1, 119}} << Points{{8, 9}, {1, 118}};
    QTest::newRow("alBottom") << int(alBottom) << Points{{198, 0}, {1, 119}, {0, 118}, {184, 103}}
                              << Points{{100, 119}} << Points{{8, 7}, {8, 9}};
    QTest::newRow("alLeft") << int(alLeft) << Points{{8, 9}, {15, 16}, {198, 0}, {184, 103}}
                            << Points{{0, 118}, {1, 119}} << Points{{8, 7}};
    QTest::newRow("alRight") << int(alRight) << Points{{198, 0}, {0, 118}, {184, 17}}
                             << Points{{184, 103}, {1, 119}} << Points{{8, 7}, {8, 9}};
    // No mitre at the top left: (8, 7) and (8, 9) both show the face, as they do for alBottom,
    // alRight and alNone.
    QTest::newRow("alClient") << int(alClient) << Points{{198, 0}, {0, 118}, {184, 103}, {100, 104}}
                              << Points{{1, 119}, {16, 50}, {100, 16}, {199, 50}}
                              << Points{{8, 7}, {8, 9}};
    QTest::newRow("alNone") << int(alNone) << Points{{0, 0}, {0, 118}, {198, 0}, {184, 50}}
                            << Points{{0, 119}, {199, 119}, {1, 119}, {16, 16}}
                            << Points{{8, 7}, {8, 9}, {199, 0}, {184, 16}};
}

void TestVeltoPanelPaint::buttonAlign()
{
    QFETCH(int, align);
    QFETCH(Points, lit);
    QFETCH(Points, dark);
    QFETCH(Points, face);
    TVeltoPanel panel;
    applyMainWindowSettings(&panel);
    applyProbeColours(&panel);
    // Leaves out the corner and the buttons. The corner would otherwise cover (184, 103), since
    // its arm in the right band starts at row 120 - 31 = 89.
    panel.setWhatShow(TVeltoPanel::AtMovingTime);
    panel.setButtonAlign(TAlign(align));
    panel.resize(200, 120);
    const QImage image = renderPanel(&panel);
    // The message names the point, because the place of a failure inside the loop would not tell
    // which one it was.
    for (const QPoint &p : lit)
        QVERIFY2(image.pixelColor(p).name() == nameOf(probe::light), qPrintable(QStringLiteral("%1,%2").arg(p.x()).arg(p.y())));
    for (const QPoint &p : dark)
        QVERIFY2(image.pixelColor(p).name() == nameOf(probe::dark), qPrintable(QStringLiteral("%1,%2").arg(p.x()).arg(p.y())));
    for (const QPoint &p : face)
        QVERIFY2(image.pixelColor(p).name() == nameOf(probe::face), qPrintable(QStringLiteral("%1,%2").arg(p.x()).arg(p.y())));
}

void TestVeltoPanelPaint::pressedGripSwapsBand_data()
{
    QTest::addColumn<bool>("allowDown");
    QTest::newRow("pressed look allowed") << true;
    QTest::newRow("no pressed look") << false;
}

void TestVeltoPanelPaint::pressedGripSwapsBand()
{
    QFETCH(bool, allowDown);
    QWidget host;
    host.resize(400, 300);
    auto *panel = new TVeltoPanel(&host);
    applyMainWindowSettings(panel);
    applyProbeColours(panel);
    // Only the pressed look is taken away. The press must still start a move, which is checked for
    // both rows.
    if (!allowDown)
        panel->setAllow(panel->Allow() & ~TVeltoPanel::TAllow(TVeltoPanel::Down));
    panel->setGeometry(10, 10, 200, 120);
    host.show();
    QVERIFY(QTest::qWaitForWindowExposed(&host));
    panel->repaint();
    QTest::mousePress(panel, Qt::LeftButton, {}, QPoint(100, 8));
    QVERIFY(panel->isMoving());
    // Rendered between the press and the release, as the swap lasts no longer than that: row 0
    // turns dark and row 16, the inner line, turns light.
    const QImage image = renderPanel(panel);
    const QString lit = nameOf(probe::light);
    const QString dark = nameOf(probe::dark);
    // The top band and its mitres swap; the other bands stay raised.
    QCOMPARE(image.pixelColor(100, 0).name(), allowDown ? dark : lit);
    QCOMPARE(image.pixelColor(100, 16).name(), allowDown ? lit : dark);
    QCOMPARE(image.pixelColor(8, 7).name(), allowDown ? dark : lit);
    QCOMPARE(image.pixelColor(198, 0).name(), allowDown ? lit : dark);
    QCOMPARE(image.pixelColor(0, 60).name(), lit);
    QCOMPARE(image.pixelColor(16, 60).name(), dark);
    QCOMPARE(image.pixelColor(100, 104).name(), lit);
    QCOMPARE(image.pixelColor(100, 119).name(), dark);
    QTest::mouseRelease(panel, Qt::LeftButton, {}, QPoint(100, 8));
    // The release has to redraw the grip by itself; nothing here calls Invalidate.
    QCOMPARE(renderPanel(panel).pixelColor(100, 0).name(), lit);
}

void TestVeltoPanelPaint::pressedMenuButton()
{
    QWidget host;
    host.resize(400, 300);
    auto *panel = new TVeltoPanel(&host);
    applyMainWindowSettings(panel);
    applyProbeColours(panel);
    panel->setGeometry(10, 10, 200, 120);
    QMenu menu;
    menu.addAction(QStringLiteral("Sfondo"));
    panel->setPopupMenu(&menu);
    host.show();
    QVERIFY(QTest::qWaitForWindowExposed(&host));
    panel->repaint();
    // (20, 5) lies in the grip band as well as in the button. The button takes the press, so the
    // frame keeps its look and only the button changes.
    QTest::mousePress(panel, Qt::LeftButton, {}, QPoint(20, 5));
    const QImage image = renderPanel(panel);
    // Pressed in: dark top-left, light bottom-right.
    QCOMPARE(image.pixelColor(18, 8).name(), nameOf(probe::dark));
    QCOMPARE(image.pixelColor(23, 2).name(), nameOf(probe::dark));
    QCOMPARE(image.pixelColor(28, 8).name(), nameOf(probe::light));
    QCOMPARE(image.pixelColor(23, 14).name(), nameOf(probe::light));
    // Only the edges change places; the fill keeps its colour.
    QCOMPARE(image.pixelColor(23, 8).name(), nameOf(probe::menu));
    menu.close();
    QTest::mouseRelease(panel, Qt::LeftButton, {}, QPoint(20, 5));
    QCOMPARE(renderPanel(panel).pixelColor(18, 8).name(), nameOf(probe::light));
}

void TestVeltoPanelPaint::menuButtonRect_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("menuAlign");
    QTest::addColumn<int>("menuPos");
    QTest::addColumn<bool>("corner");
    QTest::addColumn<QList<int>>("expected"); // L, T, R, B
    using P = TVeltoPanel;
    // 200 x 120, BW 16, BH 10, CD 30, size 10.
    QTest::newRow("top left") << 200 << int(P::maTop) << int(P::mpLeft) << true << QList<int>{18, 2, 28, 8};
    // (200 - 10) / 2 = 95, and the right edge is one button size further, at 105.
    QTest::newRow("top centre") << 200 << int(P::maTop) << int(P::mpCenter) << true << QList<int>{95, 2, 105, 8};
    // The right edge is 200 - 16 - 2 = 182, and the left is 182 - 10 = 172.
    QTest::newRow("top right") << 200 << int(P::maTop) << int(P::mpRight) << true << QList<int>{172, 2, 182, 8};
    // A stretched button ends at 181, one pixel before the 182 of the right-aligned one. The other
    // bands show the same difference between stretched and aligned.
    QTest::newRow("top stretched") << 200 << int(P::maTop) << int(P::mpClient) << true << QList<int>{18, 2, 181, 8};
    // In the bottom band the button is two pixels narrower than its size, 18 to 26. Its top is 120
    // - 10 + 2 = 112 and its bottom 120 - 2 = 118.
    QTest::newRow("bottom left") << 200 << int(P::maBottom) << int(P::mpLeft) << true << QList<int>{18, 112, 26, 118};
    QTest::newRow("bottom centre") << 200 << int(P::maBottom) << int(P::mpCenter) << true << QList<int>{95, 112, 103, 118};
    // Ends at 200 - 30 - 4 = 166 to leave room for the corner, and begins 8 pixels before that.
    // The next row shows that the room is kept even when the corner is not shown.
    QTest::newRow("bottom right") << 200 << int(P::maBottom) << int(P::mpRight) << true << QList<int>{158, 112, 166, 118};
    QTest::newRow("bottom right without corner") << 200 << int(P::maBottom) << int(P::mpRight) << false << QList<int>{158, 112, 166, 118};
    QTest::newRow("bottom stretched") << 200 << int(P::maBottom) << int(P::mpClient) << true << QList<int>{18, 112, 165, 118};
    // In the side bands the button fills the width of the band, from 2 to 16 - 2 = 14, and its
    // size runs downwards, from 10 + 2 = 12 to 22.
    QTest::newRow("left left") << 200 << int(P::maLeft) << int(P::mpLeft) << true << QList<int>{2, 12, 14, 22};
    QTest::newRow("left centre") << 200 << int(P::maLeft) << int(P::mpCenter) << true << QList<int>{2, 55, 14, 65};
    QTest::newRow("left right") << 200 << int(P::maLeft) << int(P::mpRight) << true << QList<int>{2, 98, 14, 108};
    QTest::newRow("left stretched") << 200 << int(P::maLeft) << int(P::mpClient) << true << QList<int>{2, 12, 14, 107};
    QTest::newRow("right left") << 200 << int(P::maRight) << int(P::mpLeft) << true << QList<int>{186, 12, 198, 22};
    // In the right band the corner counts only while it is shown. With it the centre is taken in
    // the height above, (120 - 30 - 10) / 2 = 40; without it over the full height, (120 - 10) / 2
    // = 55.
    QTest::newRow("right centre with corner") << 200 << int(P::maRight) << int(P::mpCenter) << true << QList<int>{186, 40, 198, 50};
    QTest::newRow("right centre without corner") << 200 << int(P::maRight) << int(P::mpCenter) << false << QList<int>{186, 55, 198, 65};
    // Ends at 120 - 30 - 2 = 88 above the corner; without the corner it ends above the bottom
    // band, at 120 - 10 - 2 = 108.
    QTest::newRow("right right with corner") << 200 << int(P::maRight) << int(P::mpRight) << true << QList<int>{186, 78, 198, 88};
    QTest::newRow("right right without corner") << 200 << int(P::maRight) << int(P::mpRight) << false << QList<int>{186, 98, 198, 108};
    QTest::newRow("right stretched with corner") << 200 << int(P::maRight) << int(P::mpClient) << true << QList<int>{186, 12, 198, 87};
    QTest::newRow("right stretched without corner") << 200 << int(P::maRight) << int(P::mpClient) << false << QList<int>{186, 12, 198, 107};
    // (201 - 10) / 2 is 95.5 and drops to 95, the same as for a width of 200.
    QTest::newRow("odd width centre") << 201 << int(P::maTop) << int(P::mpCenter) << true << QList<int>{95, 2, 105, 8};
    // (5 - 10) / 2 is -2.5. C++ integer division gives -2, where rounding down would give -3. The
    // left edge then lies outside the panel, and it is not clamped.
    QTest::newRow("narrow centre truncates toward zero") << 5 << int(P::maTop) << int(P::mpCenter) << true << QList<int>{-2, 2, 8, 8};
}

void TestVeltoPanelPaint::menuButtonRect()
{
    QFETCH(int, width);
    QFETCH(int, menuAlign);
    QFETCH(int, menuPos);
    QFETCH(bool, corner);
    QFETCH(QList<int>, expected);
    TVeltoPanel panel;
    applyMainWindowSettings(&panel);
    // A height other than the width of 16, so that a rectangle worked out with the wrong one of
    // the two does not pass.
    panel.setBorderHeight(10);
    panel.setPopupMenuAlign(TVeltoPanel::TMenuAlign(menuAlign));
    panel.setPopupMenuPosition(TVeltoPanel::TMenuPos(menuPos));
    // Only the flag goes. The corner keeps its dimension of 30, which the bottom right position
    // still subtracts.
    if (!corner)
        panel.setWhatShow(panel.WhatShow() & ~TVeltoPanel::TShow(TVeltoPanel::ResizeButton));
    panel.resize(width, 120);
    // The image is not needed. Rendering makes the panel work out its frame for the new size, and
    // the getter answers from that frame.
    renderPanel(&panel); // the frame of the last paint
    int L = 0, T = 0, R = 0, B = 0;
    panel.GetMenuButtonRect(L, T, R, B);
    QCOMPARE(QList<int>({L, T, R, B}), expected);
}

void TestVeltoPanelPaint::jumpButtonRect_data()
{
    QTest::addColumn<int>("position");
    QTest::addColumn<int>("measuredFrom");
    QTest::addColumn<QPoint>("topLeft");
    using P = TVeltoPanel;
    // 200 x 120, BW 16, BH 10, size 12; jpUser at (7, 9).
    QTest::newRow("top left, client area") << int(P::jpTopLeft) << int(P::jtClientArea) << QPoint(18, 12);
    // From the right, 200 - 16 - 12 - 3 = 169. The bottom rows follow in the same way with the
    // lower band, 120 - 10 - 12 - 3 = 95.
    QTest::newRow("top right, client area") << int(P::jpTopRight) << int(P::jtClientArea) << QPoint(169, 12);
    QTest::newRow("bottom left, client area") << int(P::jpBottomLeft) << int(P::jtClientArea) << QPoint(18, 95);
    QTest::newRow("bottom right, client area") << int(P::jpBottomRight) << int(P::jtClientArea) << QPoint(169, 95);
    QTest::newRow("user, client area") << int(P::jpUser) << int(P::jtClientArea) << QPoint(7, 9);
    QTest::newRow("top left, border") << int(P::jpTopLeft) << int(P::jtBorder) << QPoint(2, 2);
    // Measured from the panel's own edge, the bands drop out of the sum: 200 - 12 - 3 = 185, and
    // 120 - 12 - 3 = 105 for the bottom. The button then lies over the band.
    QTest::newRow("top right, border") << int(P::jpTopRight) << int(P::jtBorder) << QPoint(185, 2);
    QTest::newRow("bottom left, border") << int(P::jpBottomLeft) << int(P::jtBorder) << QPoint(2, 105);
    QTest::newRow("bottom right, border") << int(P::jpBottomRight) << int(P::jtBorder) << QPoint(185, 105);
    // The user's own place is taken as given, so (7, 9) comes out the same for both references.
    QTest::newRow("user, border") << int(P::jpUser) << int(P::jtBorder) << QPoint(7, 9);
}

void TestVeltoPanelPaint::jumpButtonRect()
{
    QFETCH(int, position);
    QFETCH(int, measuredFrom);
    QFETCH(QPoint, topLeft);
    TVeltoPanel panel;
    applyMainWindowSettings(&panel);
    applyProbeColours(&panel);
    panel.setBorderHeight(10);
    panel.setJumpButtonPosition(TVeltoPanel::TJumpPosition(position));
    panel.setJumpButtonParent(TVeltoPanel::TJumpParent(measuredFrom));
    // Set in all rows, which shows that the four fixed positions ignore the user's left and top.
    panel.setJumpButtonLeft(7);
    panel.setJumpButtonTop(9);
    // Shows the jump button alone. The corner, for one, would share the place of the button at
    // (185, 105).
    panel.setWhatShow(TVeltoPanel::JumpButton);
    panel.resize(200, 120);
    const QImage image = renderPanel(&panel);
    int L = 0, T = 0, R = 0, B = 0;
    panel.GetJumpButtonRect(L, T, R, B);
    QCOMPARE(QList<int>({L, T, R, B}), QList<int>({topLeft.x(), topLeft.y(), topLeft.x() + 12, topLeft.y() + 12}));
    QCOMPARE(image.pixelColor(L + 6, T + 6).name(), nameOf(probe::jump));
    // Dark on the left and light on the right, because the panel is at home and its button is
    // drawn pressed in.
    QCOMPARE(image.pixelColor(L, T + 6).name(), nameOf(probe::dark));
    QCOMPARE(image.pixelColor(R, T + 6).name(), nameOf(probe::light));
}

void TestVeltoPanelPaint::caption_data()
{
    QTest::addColumn<QString>("caption");
    QTest::addColumn<int>("borderHeight"); // -1: the caption's own height
    QTest::addColumn<int>("width");        // -1: just wide enough
    QTest::addColumn<bool>("drawn");
    QTest::newRow("fits") << QStringLiteral("Codice da inserire") << 16 << 433 << true;
    QTest::newRow("just wide enough") << QStringLiteral("Codice da inserire") << 16 << -1 << true;
    // The -2 means one pixel less than the caption needs, and the -3 among the heights one pixel
    // more than the caption's own. The test replaces both once it has measured the font.
    QTest::newRow("one pixel too narrow") << QStringLiteral("Codice da inserire") << 16 << -2 << false;
    // The band has to be taller than the text: an equal height leaves the caption out, and one
    // more pixel brings it in.
    QTest::newRow("height equals band") << QStringLiteral("Unit") << -1 << 216 << false;
    QTest::newRow("band one pixel taller") << QStringLiteral("Unit") << -3 << 216 << true;
    // A caption of blanks leaves no mark, and the next row counts tabs and line ends as blanks
    // too.
    QTest::newRow("spaces only") << QStringLiteral("    ") << 16 << 216 << false;
    QTest::newRow("control characters only") << QStringLiteral("\t\r\n ") << 16 << 216 << false;
    QTest::newRow("blanks around") << QStringLiteral("  Dettagli  ") << 16 << 216 << true;
}

void TestVeltoPanelPaint::caption()
{
    QFETCH(QString, caption);
    QFETCH(int, borderHeight);
    QFETCH(int, width);
    QFETCH(bool, drawn);
    const QFontMetrics metrics(captionFont());
    const int h = metrics.height();
    // Measured with its blanks. For the row with blanks around the word, the box checked below is
    // therefore wider than the visible text.
    const int w = metrics.horizontalAdvance(caption);
    if (borderHeight == -1)
        borderHeight = h;
    else if (borderHeight == -3)
        borderHeight = h + 1;
    // The rows with a band of 16 rely on this. A taller font would drop their captions because of
    // the height, and the width rule would go untested.
    QVERIFY(h < 16);
    // A = W - 2 BW - 4 must reach the caption's width.
    if (width == -1)
        width = w + 2 * 16 + 4;
    else if (width == -2)
        width = w + 2 * 16 + 4 - 1;

    // Called twice with nothing but the text changed, so whatever differs between the two images
    // is the caption. The buttons are left out because the menu button sits in the same band.
    auto build = [&](const QString &text) {
        auto panel = std::make_unique<TVeltoPanel>();
        applyMainWindowSettings(panel.get());
        applyProbeColours(panel.get());
        panel->setFont(captionFont());
        panel->setBorderHeight(borderHeight);
        panel->setWhatShow({});
        panel->setCaption(text);
        panel->resize(width, 80);
        return renderPanel(panel.get());
    };
    const QImage with = build(caption);
    const QImage without = build(QString());
    // Grows to the smallest rectangle around all pixels that differ, and stays empty when the
    // images are equal.
    QRect changed;
    for (int y = 0; y < with.height(); ++y)
        for (int x = 0; x < with.width(); ++x)
            if (with.pixel(x, y) != without.pixel(x, y))
                changed |= QRect(x, y, 1, 1);
    QCOMPARE(!changed.isEmpty(), drawn);
    if (drawn) {
        // The text lies inside its measured box, centred in the top band.
        const int A = width - 2 * 16 - 4;
        // For the row that is just wide enough A equals w, and the box starts at 0 + 16 + 2 = 18.
        // One spare column on each side allows for letters that reach past their advance; no spare
        // row is given.
        const QRect box((A - w) / 2 + 16 + 2, (borderHeight - h) / 2, w, h);
        QVERIFY2(box.adjusted(-1, 0, 1, 0).contains(changed),
                 qPrintable(QStringLiteral("text at %1,%2 %3x%4").arg(changed.x()).arg(changed.y())
                                .arg(changed.width()).arg(changed.height())));
    }
}

void TestVeltoPanelPaint::transparentButtons()
{
    TVeltoPanel panel;
    applyMainWindowSettings(&panel);
    applyProbeColours(&panel);
    // Added to the flags already set, so the corner and both buttons are still drawn and lose only
    // their fills.
    panel.setWhatShow(panel.WhatShow() | TVeltoPanel::TrasparentButtons);
    panel.resize(200, 120);
    const QImage image = renderPanel(&panel);
    const QString face = nameOf(probe::face);
    // No fills: the panel's colour shows inside the corner and the buttons.
    QCOMPARE(image.pixelColor(192, 95).name(), face);
    QCOMPARE(image.pixelColor(180, 112).name(), face);
    QCOMPARE(image.pixelColor(23, 8).name(), face);
    QCOMPARE(image.pixelColor(24, 95).name(), face);
    // The edges are still there.
    QCOMPARE(image.pixelColor(18, 8).name(), nameOf(probe::light));
    QCOMPARE(image.pixelColor(28, 8).name(), nameOf(probe::dark));
    QCOMPARE(image.pixelColor(18, 95).name(), nameOf(probe::dark));
    QCOMPARE(image.pixelColor(199, 100).name(), nameOf(probe::dark));
    // 200 - 17 = 183 is the inner edge of the corner's arm in the right band. It is light as
    // before, since only the fill is left out.
    QCOMPARE(image.pixelColor(183, 95).name(), nameOf(probe::light));
}

void TestVeltoPanelPaint::bitmapParent_data()
{
    QTest::addColumn<int>("parent");
    QTest::addColumn<Points>("picture");
    QTest::addColumn<Points>("face");
    // 200 x 120, BW = BH = 16: jtBorder covers (17, 17) to (182, 102).
    QTest::newRow("whole panel") << int(TVeltoPanel::jtClientArea)
                                 << Points{{8, 60}, {100, 8}, {17, 17}, {100, 60}, {192, 60}} << Points{};
    // The picture runs from 16 + 1 = 17 to 200 - 16 - 2 = 182 across and to 120 - 16 - 2 = 102
    // down. Column 183 and row 103 still show the face, between the picture and the band lines at
    // 184 and 104.
    QTest::newRow("inside the frame") << int(TVeltoPanel::jtBorder) << Points{{17, 17}, {182, 102}, {100, 60}}
                                      << Points{{8, 60}, {100, 8}, {183, 60}, {100, 103}, {192, 60}};
}

void TestVeltoPanelPaint::bitmapParent()
{
    QFETCH(int, parent);
    QFETCH(Points, picture);
    QFETCH(Points, face);
    TVeltoPanel panel;
    applyMainWindowSettings(&panel);
    applyProbeColours(&panel);
    panel.setWhatShow({});
    panel.setBitmapParent(TVeltoPanel::TJumpParent(parent));
    // One colour throughout, so the result is the same whether the picture is stretched or
    // repeated.
    QImage green(2, 2, QImage::Format_RGB32);
    green.fill(QColor(0, 255, 0));
    panel.setBitmap(green);
    panel.resize(200, 120);
    const QImage image = renderPanel(&panel);
    for (const QPoint &p : picture)
        QVERIFY2(image.pixelColor(p).name() == QStringLiteral("#00ff00"), qPrintable(QStringLiteral("%1,%2").arg(p.x()).arg(p.y())));
    for (const QPoint &p : face)
        QVERIFY2(image.pixelColor(p).name() == nameOf(probe::face), qPrintable(QStringLiteral("%1,%2").arg(p.x()).arg(p.y())));
}

void TestVeltoPanelPaint::glyphs_data()
{
    QTest::addColumn<int>("gryps");
    QTest::addColumn<bool>("floating");
    QTest::addColumn<QString>("resource"); // empty: the panel's own bitmap
    using P = TVeltoPanel;
    QTest::newRow("key at home") << int(P::jgKey) << false << "L";
    QTest::newRow("key floating") << int(P::jgKey) << true << "U";
    QTest::newRow("light at home") << int(P::jgLight) << false << "OFF";
    QTest::newRow("light floating") << int(P::jgLight) << true << "ON";
    QTest::newRow("own bitmap at home") << int(P::jgUser) << false << QString();
    QTest::newRow("own bitmap floating") << int(P::jgUser) << true << QString();
    // The text is not one of the four glyph names, so a null image is expected for it. Drawing
    // that changes nothing, and the plain button fill remains as the expected picture.
    QTest::newRow("no glyph") << int(P::jgNone) << false << "none";
}

void TestVeltoPanelPaint::glyphs()
{
    QFETCH(int, gryps);
    QFETCH(bool, floating);
    QFETCH(QString, resource);
    QWidget host;
    host.resize(500, 300);
    auto *panel = new TVeltoPanel(&host);
    panel->setObjectName(QStringLiteral("PNL_GLYPH"));
    applyMainWindowSettings(panel, 30, TVeltoPanel::TJumpGryps(gryps));
    applyProbeColours(panel);
    panel->setGeometry(10, 10, 300, 150);
    // Two plain colours tell which bitmap was used, and 4 by 4 pixels have to be stretched to the
    // 28 by 28 of the glyph area.
    QImage home(4, 4, QImage::Format_RGB32);
    home.fill(Qt::blue);
    QImage away(4, 4, QImage::Format_RGB32);
    away.fill(Qt::red);
    panel->setHomeBitmap(home);
    panel->setFloatingBitmap(away);
    // Whatever happens below, the panel comes home before the host goes.
    const auto comeHome = qScopeGuard([panel] {
        // Runs on an early return from a failed check too. The guard is declared after the host
        // and so goes first; a floating panel is no longer the host's child, and the host would
        // not delete it.
        if (panel->isJumped())
            panel->Return();
    });
    if (floating)
        panel->Jump();
    QCOMPARE(panel->isJumped(), floating);
    const QImage image = renderPanel(panel);

    QImage expected(28, 28, QImage::Format_RGB32);
    expected.fill(ColorToQColor(probe::jump));
    {
        QPainter p(&expected);
        // The panel's own bitmap is stretched to the glyph area, while a resource is drawn at its
        // natural size.
        if (resource.isEmpty())
            p.drawImage(QRect(0, 0, 28, 28), floating ? away : home);
        else
            p.drawImage(0, 0, JumpGlyphs::resource(resource.toLatin1().constData()));
    }
    // The button's top edge is at 150 - 49 = 101, so the glyph begins one pixel further in, at
    // (19, 102).
    QCOMPARE(image.copy(19, 150 - 48, 28, 28), expected);
    // Raised while floating, pressed in at home.
    QCOMPARE(image.pixelColor(18, 150 - 40).name(), nameOf(floating ? probe::light : probe::dark));
}

void TestVeltoPanelPaint::glyphResources()
{
    for (const char *name : {"U", "L", "ON", "OFF"}) {
        const QImage image = JumpGlyphs::resource(name);
        QCOMPARE(image.size(), QSize(28, 28));
        // The expected pictures above depend on this: the button's colour shows wherever the glyph
        // is transparent.
        QVERIFY(image.hasAlphaChannel());
    }
    QVERIFY(JumpGlyphs::resource("U") != JumpGlyphs::resource("L"));
    QVERIFY(JumpGlyphs::resource("ON") != JumpGlyphs::resource("OFF"));
    QVERIFY(JumpGlyphs::resource("X").isNull());
    // Names are matched by case, so U is found and u is not. An unknown, empty or null name gives
    // a null image, which callers can draw without any effect.
    QVERIFY(JumpGlyphs::resource("u").isNull());
    QVERIFY(JumpGlyphs::resource("").isNull());
    QVERIFY(JumpGlyphs::resource(nullptr).isNull());
}

void TestVeltoPanelPaint::hoverLook_data()
{
    QTest::addColumn<int>("style");
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<bool>("leave");
    QTest::addColumn<bool>("flat");
    using P = TVeltoPanel;
    // The flat look needs all of it together: the Office 97 style, an enabled panel, and a pointer
    // that has come and gone. Entering alone keeps the 3-D look, as the next row shows.
    QTest::newRow("office 97, entered and left") << int(P::bsOffice97) << true << true << true;
    QTest::newRow("office 97, entered only") << int(P::bsOffice97) << true << false << false;
    QTest::newRow("office 97, disabled") << int(P::bsOffice97) << false << true << false;
    QTest::newRow("standard, entered and left") << int(P::bsStandard) << true << true << false;
}

void TestVeltoPanelPaint::hoverLook()
{
    QFETCH(int, style);
    QFETCH(bool, enabled);
    QFETCH(bool, leave);
    QFETCH(bool, flat);
    TVeltoPanel panel;
    applyMainWindowSettings(&panel);
    applyProbeColours(&panel);
    panel.setButtonStyle(TVeltoPanel::TButtonStyle(style));
    panel.setCaption(QStringLiteral("Manuale"));
    panel.setFont(captionFont());
    panel.setEnabled(enabled);
    panel.resize(200, 120);
    // Taken before the first hover event. It serves as the reference for the caption strip and, at
    // the end, for the whole picture.
    const QImage before = renderPanel(&panel);

    // Sent by hand, because the panel is never shown and no real pointer can cross it.
    QEnterEvent enter(QPointF(50, 50), QPointF(50, 50), panel.mapToGlobal(QPointF(50, 50)));
    QApplication::sendEvent(&panel, &enter);
    if (leave) {
        QEvent leaveEvent(QEvent::Leave);
        QApplication::sendEvent(&panel, &leaveEvent);
    }
    const QImage after = renderPanel(&panel);
    // In the flat look light and dark lines take one and the same colour, so both expectations
    // become equal and the pressed jump button no longer differs from a raised one.
    const QString edge = flat ? nameOf(probe::flat) : nameOf(probe::light);
    const QString shade = flat ? nameOf(probe::flat) : nameOf(probe::dark);
    QCOMPARE(after.pixelColor(100, 0).name(), edge);   // frame
    QCOMPARE(after.pixelColor(8, 7).name(), edge);     // grip mitre
    QCOMPARE(after.pixelColor(199, 60).name(), shade); // frame
    QCOMPARE(after.pixelColor(183, 95).name(), edge);  // corner
    QCOMPARE(after.pixelColor(199, 110).name(), shade);
    QCOMPARE(after.pixelColor(18, 8).name(), edge);    // menu button
    QCOMPARE(after.pixelColor(28, 8).name(), shade);
    QCOMPARE(after.pixelColor(18, 95).name(), shade);  // jump button, pressed in
    QCOMPARE(after.pixelColor(30, 95).name(), edge);
    // The fills, the background and the caption stay.
    QCOMPARE(after.pixelColor(23, 8).name(), nameOf(probe::menu));
    QCOMPARE(after.pixelColor(100, 60).name(), nameOf(probe::face));
    // Columns 40 to 159 and rows 1 to 14 hold the caption, but neither the band lines on rows 0
    // and 16 nor the menu button, which ends at column 28. The strip must therefore be unchanged
    // even when the edges are flat.
    QCOMPARE(after.copy(40, 1, 120, 14), before.copy(40, 1, 120, 14));

    // A full paint draws the 3-D look again.
    panel.Invalidate();
    // Compares the whole image and not just chosen points, so that no trace of the hover may
    // remain anywhere.
    QCOMPARE(renderPanel(&panel), before);
}

void TestVeltoPanelPaint::barePanel()
{
    // A bare panel starts from zeros and empty sets, unlike a constructed one, whose border width
    // is 10 and whose alignment is alClient, as the design row of the round trip shows.
    std::unique_ptr<TVeltoPanel> panel(TVeltoPanel::createBare());
    QCOMPARE(panel->ColorHI(), clBlack);
    QCOMPARE(panel->ColorLO(), clBlack);
    QCOMPARE(panel->BorderHeight(), 0);
    QCOMPARE(panel->BorderWidth(), 0);
    QCOMPARE(panel->ButtonAlign(), alNone);
    QCOMPARE(panel->WhatShow(), TVeltoPanel::TShow());
    QCOMPARE(panel->Allow(), TVeltoPanel::TAllow());
    QCOMPARE(panel->CornerDimension(), 0);
    QCOMPARE(panel->JumpButtonSize(), 0);
    QCOMPARE(panel->ButtonStyle(), TVeltoPanel::bsOffice97);
    QCOMPARE(panel->WhatToMove(), TVeltoPanel::wmSelf);
    QCOMPARE(panel->isJumped(), false);
    panel->resize(100, 60);
    const QImage image = renderPanel(panel.get());
    const QString black = QStringLiteral("#000000");
    const QString face = nameOf(clBtnFace);
    QVERIFY(face != black);
    // A black ring, no bands, no corner, no buttons.
    QCOMPARE(image.pixelColor(0, 0).name(), black);
    QCOMPARE(image.pixelColor(50, 0).name(), black);
    QCOMPARE(image.pixelColor(0, 30).name(), black);
    QCOMPARE(image.pixelColor(99, 30).name(), black);
    QCOMPARE(image.pixelColor(50, 59).name(), black);
    QCOMPARE(image.pixelColor(99, 59).name(), black);
    // The ring is one pixel thick: (1, 1) and (98, 58) lie directly inside it and already show the
    // face. (95, 55) would be in the corner if there were one.
    for (const QPoint &p : {QPoint(1, 1), QPoint(50, 30), QPoint(95, 55), QPoint(98, 58), QPoint(5, 5)})
        QCOMPARE(image.pixelColor(p).name(), face);
}

void TestVeltoPanelPaint::bitmapCopies_data()
{
    QTest::addColumn<QByteArray>("property");
    QTest::newRow("Bitmap") << QByteArray("Bitmap");
    QTest::newRow("FloatingBitmap") << QByteArray("FloatingBitmap");
    QTest::newRow("HomeBitmap") << QByteArray("HomeBitmap");
    QTest::newRow("PopupMenuBitmap") << QByteArray("PopupMenuBitmap");
}

void TestVeltoPanelPaint::bitmapCopies()
{
    QFETCH(QByteArray, property);
    CountingPanel panel;
    applyMainWindowSettings(&panel);
    panel.resize(200, 120);
    // A hidden widget is not painted, so without a visible window the count could not go up.
    panel.show();
    QVERIFY(QTest::qWaitForWindowExposed(&panel));
    QImage source = backgroundPicture();
    // A deep copy, because source itself is overwritten further down.
    const QImage original = source.copy();
    const int paintsBefore = panel.paints;
    // setProperty returns false for a name that the class does not declare, so a mistyped row
    // fails here. The property is found through the base class, as CountingPanel declares none of
    // its own.
    QVERIFY(panel.setProperty(property.constData(), source));
    // Repainted at once, without going back to the event loop.
    QVERIFY(panel.paints > paintsBefore);

    // QImage shares its pixels until one of the holders writes. The fill gives source its own
    // pixels, and the panel must still have the old picture.
    source.fill(Qt::black);
    QCOMPARE(panel.property(property.constData()).value<QImage>(), original);
    {
        // The image handed over is gone before the property is read, so the panel has to keep a
        // hold on the pixels itself.
        QImage temporary = source;
        panel.setProperty(property.constData(), temporary);
    }
    QCOMPARE(panel.property(property.constData()).value<QImage>(), source);
    // A null image is accepted and takes the picture away.
    panel.setProperty(property.constData(), QImage());
    QVERIFY(panel.property(property.constData()).value<QImage>().isNull());
}

void TestVeltoPanelPaint::propertiesRoundTrip_data()
{
    QTest::addColumn<bool>("designValues");
    QTest::newRow("design values") << true;
    QTest::newRow("every property changed") << false;
}

void TestVeltoPanelPaint::propertiesRoundTrip()
{
    QFETCH(bool, designValues);
    // Declared before both panels, so it outlives them; each may hold a pointer to it.
    QMenu menu;
    TVeltoPanel source;
    // One setter call for each of the properties copied below. A negative left offset and a colour
    // that is no named constant are among them, to show that values are kept as given.
    if (!designValues) {
        using P = TVeltoPanel;
        source.setWhatToMove(P::wmParent);
        source.setMouseButtonMove(mbMiddle);
        source.setColorHI(0x123456);
        source.setColorLO(clGrayText);
        source.setButtonAlign(alRight);
        source.setCornerDimension(44);
        source.setCornerColor(clRed);
        source.setMaxWidth(300);
        source.setMaxHeight(301);
        source.setMinWidth(100);
        source.setMinHeight(101);
        source.setBorderHeight(7);
        source.setJumpButtonSize(30);
        source.setJumpGryps(P::jgUser);
        source.setFloatingBitmap(JumpGlyphs::resource("ON"));
        source.setHomeBitmap(JumpGlyphs::resource("OFF"));
        source.setAllow(P::TAllow(P::MoveX | P::ResizeY));
        source.setWhatShow(P::TShow(P::TrasparentButtons | P::MenuButton));
        source.setJumpButtonPosition(P::jpUser);
        source.setJumpButtonParent(P::jtBorder);
        source.setJumpButtonLeft(-3);
        source.setJumpButtonTop(40);
        source.setJumpButtonColor(clBlue);
        source.setPopupMenuAlign(P::maRight);
        source.setPopupMenuPosition(P::mpClient);
        source.setPopupMenuSize(14);
        source.setPopupMenuBitmap(JumpGlyphs::resource("U"));
        source.setPopupMenuColor(clYellow);
        source.setBitmap(backgroundPicture());
        source.setBitmapParent(P::jtBorder);
        source.setButtonStyle(P::bsStandard);
        source.setFlat97Color(clAqua);
        source.setBorderWidth(3);
        source.setCaption(QStringLiteral("Manuale"));
        source.setColor(clBlack);
        source.setLocked(true);
        source.setBevelInner(bvLowered);
        source.setBevelOuter(bvNone);
        source.setPopupMenu(&menu);
    }

    // Written to a stored form property by property, and read back.
    const QMetaObject *meta = &TVeltoPanel::staticMetaObject;
    // Index of the first property that TPanel itself declares. Starting there takes in those of
    // TPanel and of TVeltoPanel, and leaves out those inherited from further up.
    const int first = TPanel::staticMetaObject.propertyOffset();
    QVariantMap stored;
    // Filed under the name, so two properties of the same name would fall together and the count
    // below would be short.
    for (int i = first; i < meta->propertyCount(); ++i)
        stored.insert(QString::fromLatin1(meta->property(i).name()), meta->property(i).read(&source));
    // The 32 run from WhatToMove to Flat97Color in the list above, the 7 from BorderWidth to
    // PopupMenu. A property added to either class changes the sum, and then needs a setter call
    // above as well.
    QCOMPARE(stored.size(), 32 + 7);

    // Starts bare, so that a write without effect shows up. In the design row a lost border width
    // would stay at 0 instead of becoming 10.
    std::unique_ptr<TVeltoPanel> copy(TVeltoPanel::createBare());
    for (int i = first; i < meta->propertyCount(); ++i) {
        const QMetaProperty p = meta->property(i);
        // write returns false for a read-only property or a value of the wrong type, and the
        // message then gives the property's name.
        QVERIFY2(p.write(copy.get(), stored.value(QString::fromLatin1(p.name()))), p.name());
    }
    // A pass of its own after all the writes, which also catches a setter that changes some other
    // property on the way.
    for (int i = first; i < meta->propertyCount(); ++i) {
        const QMetaProperty p = meta->property(i);
        QVERIFY2(p.read(copy.get()) == p.read(&source), p.name());
    }
    // The comparison above only shows that both panels agree. These fixed values also catch the
    // case where both are wrong in the same way.
    if (designValues) {
        QCOMPARE(copy->BorderWidth(), 10);
        QCOMPARE(copy->ButtonAlign(), alClient);
        QCOMPARE(copy->WhatShow(), TVeltoPanel::TShow(TVeltoPanel::AtMovingTime | TVeltoPanel::ResizeButton
                                                      | TVeltoPanel::JumpButton | TVeltoPanel::MenuButton));
        // 0x1F is the five lowest bits together, 1 + 2 + 4 + 8 + 16 = 31.
        QCOMPARE(int(copy->Allow().toInt()), 0x1F);
        QCOMPARE(copy->Flat97Color(), clGrayText);
    } else {
        QCOMPARE(copy->MouseButtonMove(), mbMiddle);
        // Two flags were set above, TrasparentButtons and MenuButton, and together they make 0x08
        // + 0x10 = 0x18.
        QCOMPARE(int(copy->WhatShow().toInt()), 0x18);
        QCOMPARE(copy->Bitmap(), backgroundPicture());
        QCOMPARE(copy->PopupMenu(), &menu);
    }
}

QTEST_MAIN(TestVeltoPanelPaint)
#include "tst_veltopanel_paint.moc"
