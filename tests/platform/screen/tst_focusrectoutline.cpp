/*
 * Checks the strips focusRectOutline returns for a rectangle, an offset and a clip, in two ways. A
 * table pins exact lists of strips for chosen cases, and QTest runs strips() once for each row of
 * strips_data(). A sweep over small rectangles then compares the covered pixels with an outline
 * worked out independently, whatever the order of the strips.
 */
#include "FocusRectOutline.h"

#include <QSet>
#include <QTest>

#include <climits>

class TestFocusRectOutline : public QObject
{
    Q_OBJECT
private slots:
    void strips_data();
    void strips();
    void everyOutlinePixelOnce();
};

void TestFocusRectOutline::strips_data()
{
    QTest::addColumn<TRect>("rect");
    QTest::addColumn<QPoint>("offset");
    QTest::addColumn<QRect>("clip");
    QTest::addColumn<QList<QRect>>("expected");

    const QRect screen(0, 0, 1024, 768);
    // Right and bottom edges are exclusive: {10, 20, 15, 24} covers columns 10 to 14 and rows 20
    // to 23. The order is top, bottom, left, right, and the sides run only over rows 21 and 22,
    // since the corners belong to the top and bottom strips.
    const QList<QRect> ordinary{QRect(10, 20, 5, 1), QRect(10, 23, 5, 1), QRect(10, 21, 1, 2), QRect(14, 21, 1, 2)};
    QTest::newRow("ordinary") << TRect{10, 20, 15, 24} << QPoint() << screen << ordinary;
    QTest::newRow("inverted gives the same pixels") << TRect{15, 24, 10, 20} << QPoint() << screen << ordinary;
    QTest::newRow("only left and right inverted") << TRect{15, 20, 10, 24} << QPoint() << screen << ordinary;
    QTest::newRow("no width") << TRect{10, 20, 10, 30} << QPoint() << screen << QList<QRect>{};
    QTest::newRow("no height") << TRect{10, 20, 30, 20} << QPoint() << screen << QList<QRect>{};
    QTest::newRow("one pixel wide") << TRect{10, 20, 11, 25} << QPoint() << screen << QList<QRect>{QRect(10, 20, 1, 5)};
    QTest::newRow("one pixel high") << TRect{10, 20, 15, 21} << QPoint() << screen << QList<QRect>{QRect(10, 20, 5, 1)};
    // The two rows are the top and bottom strips, which leaves 2 - 2 = 0 rows for the sides.
    QTest::newRow("two by two has no sides")
        << TRect{0, 0, 2, 2} << QPoint() << screen << QList<QRect>{QRect(0, 0, 2, 1), QRect(0, 1, 2, 1)};
    QTest::newRow("client coordinates shifted")
        << TRect{0, 0, 5, 4} << QPoint(100, 200) << screen
        << QList<QRect>{QRect(100, 200, 5, 1), QRect(100, 203, 5, 1), QRect(100, 201, 1, 2), QRect(104, 201, 1, 2)};
    // The rectangle spans columns -2 to 2 and rows 5 to 8, the clip rows 0 to 7. The bottom strip
    // (row 8) and the left one (column -2) vanish from the list instead of staying as empty
    // entries.
    QTest::newRow("cut to the clip")
        << TRect{-2, 5, 3, 9} << QPoint() << QRect(0, 0, 50, 8)
        << QList<QRect>{QRect(0, 5, 3, 1), QRect(2, 6, 1, 2)};
    QTest::newRow("wholly outside the clip") << TRect{60, 60, 70, 70} << QPoint() << QRect(0, 0, 50, 50)
                                             << QList<QRect>{};
    QTest::newRow("empty clip") << TRect{10, 20, 15, 24} << QPoint() << QRect() << QList<QRect>{};
    // The width INT_MAX - INT_MIN does not fit in an int.
    QTest::newRow("ends of int around the screen")
        << TRect{INT_MIN, INT_MIN, INT_MAX, INT_MAX} << QPoint() << screen << QList<QRect>{};
    QTest::newRow("ends of int shifted")
        << TRect{INT_MAX - 1, 0, INT_MAX, 3} << QPoint(INT_MAX, 0) << screen << QList<QRect>{};
    // The shifted right edge, INT_MAX + 5, does not fit in an int; wrapped round, it would land
    // far left of the screen and the two rows would be lost.
    QTest::newRow("edge of int along the screen")
        << TRect{INT_MIN, 10, INT_MAX, 12} << QPoint(5, 0) << screen
        << QList<QRect>{QRect(0, 10, 1024, 1), QRect(0, 11, 1024, 1)};
}

void TestFocusRectOutline::strips()
{
    QFETCH(TRect, rect);
    QFETCH(QPoint, offset);
    QFETCH(QRect, clip);
    QFETCH(QList<QRect>, expected);
    QCOMPARE(focusRectOutline(rect, offset, clip), expected);
}

// Every small rectangle, in order or inverted: the strips cover exactly the
// pixels of its outline (first and last column, first and last row), each
// once, so an exclusive-or drawing never cancels itself out.
void TestFocusRectOutline::everyOutlinePixelOnce()
{
    // Holds every coordinate from -3 to 3, so clipping removes nothing here.
    const QRect clip(-10, -10, 30, 30);
    for (int l = -3; l <= 3; ++l) {
        for (int t = -3; t <= 3; ++t) {
            for (int r = -3; r <= 3; ++r) {
                for (int b = -3; b <= 3; ++b) {
                    const int x0 = qMin(l, r), x1 = qMax(l, r), y0 = qMin(t, b), y1 = qMax(t, b);
                    QSet<QPair<int, int>> outline;
                    for (int x = x0; x < x1; ++x) {
                        for (int y = y0; y < y1; ++y) {
                            if (x == x0 || x == x1 - 1 || y == y0 || y == y1 - 1)
                                outline.insert({x, y});
                        }
                    }
                    QSet<QPair<int, int>> covered;
                    // The set hides a pixel covered twice, the count does not: with equal sets, a
                    // larger count means an overlap.
                    qsizetype count = 0;
                    for (const QRect &s : focusRectOutline(TRect{l, t, r, b}, QPoint(), clip)) {
                        // QRect::right() and bottom() are the last pixel inside, hence <= here and
                        // < for the exclusive x1 and y1.
                        for (int x = s.left(); x <= s.right(); ++x) {
                            for (int y = s.top(); y <= s.bottom(); ++y) {
                                covered.insert({x, y});
                                ++count;
                            }
                        }
                    }
                    const QByteArray where = QByteArray::number(l) + ',' + QByteArray::number(t) + ','
                        + QByteArray::number(r) + ',' + QByteArray::number(b);
                    QVERIFY2(covered == outline, where.constData());
                    QVERIFY2(count == outline.size(), where.constData());
                }
            }
        }
    }
}

QTEST_MAIN(TestFocusRectOutline)
#include "tst_focusrectoutline.moc"
