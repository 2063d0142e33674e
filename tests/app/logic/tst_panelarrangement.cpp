/*
 * Checks PanelArrangement::plan(), which turns an arrangement number, a screen size and a strip
 * height into rectangles for the main window and four panels, plus the way to place them. bounds()
 * compares the rectangles, placingOrder() the sequence of panels and two flags, for arrangements 0
 * to 4. A function ending in _data fills the table from which the test of the same name takes one
 * row per run. Plans are plain values, so no application object is needed.
 */
#include "PanelArrangement.h"

#include <QTest>

using Id = PanelArrangement::PanelId;
Q_DECLARE_METATYPE(QVector<QRect>)

// Rectangles are given as (main window, Codice, Unit, Dettagli, Manuale).
class TestPanelArrangement : public QObject
{
    Q_OBJECT
private slots:
    void bounds_data();
    void bounds();
    void placingOrder_data();
    void placingOrder();
    void outOfRangeIsEmpty();
};

void TestPanelArrangement::bounds_data()
{
    QTest::addColumn<unsigned>("arrangement");
    QTest::addColumn<int>("SW");
    QTest::addColumn<int>("SH");
    QTest::addColumn<int>("H");
    // In the first row below the unit of height is (768 - 52) div 8 = 89, so Dettagli is 3 × 89 =
    // 267 high and Codice 52 + 2 × 89 = 230. Dividing comes first: 3 × 716 div 8 would give 268.
    QTest::addColumn<QVector<QRect>>("expected");

    // 1024 × 768 with a 52-pixel strip.
    QTest::newRow("0 at 1024x768") << 0u << 1024 << 768 << 52
        << QVector<QRect>{{0, 0, 438, 52}, {438, 0, 586, 230}, {0, 319, 438, 449}, {0, 52, 438, 267}, {438, 230, 586, 538}};
    QTest::newRow("1 at 1024x768") << 1u << 1024 << 768 << 52
        << QVector<QRect>{{0, 0, 1024, 52}, {512, 52, 512, 238}, {0, 290, 1024, 238}, {0, 52, 512, 238}, {0, 528, 1024, 238}};
    // The left column and Manuale both end at 52 + 8 × 89 = 764, as the division by 8 leaves 4
    // pixels over.
    QTest::newRow("2 at 1024x768") << 2u << 1024 << 768 << 52
        << QVector<QRect>{{438, 0, 584, 52}, {0, 445, 438, 319}, {0, 178, 438, 267}, {0, 0, 438, 178}, {438, 52, 586, 712}};
    // A cascade: each panel lies 1024 div 9 = 113 right of and 716 div 10 = 71 below the one
    // before, and measures six such steps, 678 × 426.
    QTest::newRow("3 at 1024x768") << 3u << 1024 << 768 << 52
        << QVector<QRect>{{0, 0, 1024, 768}, {226, 194, 678, 426}, {113, 123, 678, 426}, {0, 52, 678, 426}, {339, 265, 678, 426}};
    QTest::newRow("4 at 1024x768") << 4u << 1024 << 768 << 52
        << QVector<QRect>{{0, 358, 1024, 52}, {0, 410, 512, 358}, {512, 0, 512, 358}, {0, 0, 512, 358}, {512, 410, 512, 358}};
    // Other screens, worked out by hand.
    QTest::newRow("0 at 1920x1080") << 0u << 1920 << 1080 << 52
        << QVector<QRect>{{0, 0, 822, 52}, {822, 0, 1098, 308}, {0, 436, 822, 644}, {0, 52, 822, 384}, {822, 308, 1098, 772}};
    QTest::newRow("3 at 800x600") << 3u << 800 << 600 << 52
        << QVector<QRect>{{0, 0, 800, 600}, {176, 160, 528, 324}, {88, 106, 528, 324}, {0, 52, 528, 324}, {264, 214, 528, 324}};
    QTest::newRow("4 at 800x600") << 4u << 800 << 600 << 52
        << QVector<QRect>{{0, 274, 800, 52}, {0, 326, 400, 274}, {400, 0, 400, 274}, {0, 0, 400, 274}, {400, 326, 400, 274}};
    // A screen lower than the strip: (40 - 52) div 8 is -1, not -2.
    QTest::newRow("0 truncates toward zero") << 0u << 700 << 40 << 52
        << QVector<QRect>{{0, 0, 300, 52}, {300, 0, 400, 50}, {0, 49, 300, -9}, {0, 52, 300, -3}, {300, 50, 400, -10}};
}

void TestPanelArrangement::bounds()
{
    QFETCH(unsigned, arrangement);
    QFETCH(int, SW);
    QFETCH(int, SH);
    QFETCH(int, H);
    QFETCH(QVector<QRect>, expected);
    const PanelArrangement::Plan plan = PanelArrangement::plan(arrangement, SW, SH, H);
    QCOMPARE(plan.mainWindow, expected[0]);
    QCOMPARE(plan.panels.size(), 4);
    // The panel's enum value picks its rectangle, so the plan may list the panels in its own
    // order; index 0 is the main window's.
    for (const auto &place : plan.panels)
        QCOMPARE(place.bounds, expected[1 + int(place.panel)]);
}

void TestPanelArrangement::placingOrder_data()
{
    QTest::addColumn<unsigned>("arrangement");
    QTest::addColumn<QVector<int>>("order");
    QTest::addColumn<bool>("sizeFirst");
    QTest::addColumn<bool>("setsHeight");
    QTest::newRow("0") << 0u << QVector<int>{Id::Codice, Id::Dettagli, Id::Unit, Id::Manuale} << false << false;
    QTest::newRow("1") << 1u << QVector<int>{Id::Dettagli, Id::Codice, Id::Unit, Id::Manuale} << false << false;
    QTest::newRow("2") << 2u << QVector<int>{Id::Manuale, Id::Dettagli, Id::Unit, Id::Codice} << true << false;
    // The order follows the cascade's offsets 0, 113, 226, 339. Here the main window takes the
    // full screen height instead of the strip's.
    QTest::newRow("3") << 3u << QVector<int>{Id::Dettagli, Id::Unit, Id::Codice, Id::Manuale} << false << true;
    QTest::newRow("4") << 4u << QVector<int>{Id::Dettagli, Id::Unit, Id::Codice, Id::Manuale} << false << false;
}

void TestPanelArrangement::placingOrder()
{
    QFETCH(unsigned, arrangement);
    QFETCH(QVector<int>, order);
    QFETCH(bool, sizeFirst);
    QFETCH(bool, setsHeight);
    const PanelArrangement::Plan plan = PanelArrangement::plan(arrangement, 1024, 768, 52);
    QVector<int> actual;
    for (const auto &place : plan.panels)
        actual << int(place.panel);
    QCOMPARE(actual, order);
    QCOMPARE(plan.order == PanelArrangement::SizeFirst, sizeFirst);
    QCOMPARE(plan.setHeight, setsHeight);
}

void TestPanelArrangement::outOfRangeIsEmpty()
{
    // Arrangements run from 0 to 4, so 5 is the first number past the end.
    QVERIFY(!PanelArrangement::isValid(5));
    QVERIFY(PanelArrangement::plan(5, 1024, 768, 52).panels.isEmpty());
}

QTEST_APPLESS_MAIN(TestPanelArrangement)
#include "tst_panelarrangement.moc"
