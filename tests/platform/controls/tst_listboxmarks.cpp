/*
 * Fills a TListBox with 10000 short rows, hands it marks to paint, and counts exact-colour pixels
 * in a grab of its viewport to see where they landed. Tests put marks for a row in m_marks, pass
 * its address to setMarks() and measure with pixels(), taking x limits from xOf(). Grabbing
 * renders the viewport afresh, so a measurement also makes the list ask RowMarks for marks, which
 * it notes in asked.
 */
#include "ListBoxDelegate.h"
#include "ListBoxMarks.h"
#include "TListBox.h"

#include <QFontMetrics>
#include <QMap>
#include <QSet>
#include <QTest>

#include <memory>

namespace {
// Marks kept per row, noting which rows the list asked for.
class RowMarks : public ListBoxMarks
{
public:
    QList<Mark> marks(int row) const override
    {
        // The query is const, hence the mutable set. A row with no entry yields an empty list, and
        // value() adds nothing to the map.
        asked << row;
        return byRow.value(row);
    }
    QMap<int, QList<Mark>> byRow;
    mutable QSet<int> asked;
};

const QColor kMarked(255, 255, 0);
const QColor kCurrent(255, 140, 0);
} // namespace

// The marks a list box paints over its rows: on the characters given, on
// selected rows too, and only for the rows on screen.
class TestListBoxMarks : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void marksOnTheirCharacters_data();
    void marksOnTheirCharacters();
    void onlyRowsDrawnAreAsked();
    void markBeyondTheShownTextIsNotPainted();
    void noMarksWithoutHook();

private:
    // Pixels of colour in row's band of the viewport, from x on, or in
    // [from, to).
    int pixels(int row, const QColor &colour, int from = 0, int to = -1) const;
    // Where character i of row's text starts on screen.
    int xOf(int row, int i) const;

    std::unique_ptr<TListBox> m_list;
    RowMarks m_marks;
};

void TestListBoxMarks::init()
{
    m_list = std::make_unique<TListBox>();
    m_list->resize(300, 13 * 10 + 2 * m_list->frameWidth());
    // Blue and white differ from both mark colours, so neither background nor text can be counted
    // as a mark.
    m_list->setColor(QColor(0, 0, 255));
    m_list->setFontColor(Qt::white);
    m_list->BeginUpdate();
    for (int i = 0; i < 10000; ++i)
        m_list->Add(QByteArray("riga ") + QByteArray::number(i) + " := abc;");
    m_list->EndUpdate();
    m_list->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_list.get()));
    // Drops the marks and asked rows of the previous test; the new list has no hook until a test
    // sets one.
    m_marks = RowMarks();
}

void TestListBoxMarks::cleanup()
{
    m_list.reset();
}

int TestListBoxMarks::xOf(int row, int i) const
{
    // Measures the first i characters: in row 3, i = 10 gives the left edge of the "a" in "abc".
    return ListBoxDelegate::TextIndent + QFontMetrics(m_list->font()).horizontalAdvance(m_list->Item(row), i);
}

int TestListBoxMarks::pixels(int row, const QColor &colour, int from, int to) const
{
    const QImage image = m_list->viewport()->grab().toImage();
    const QRect r = m_list->visualRect(m_list->model()->index(row, 0));
    // right() is the last column inside the row, so one is added to make the limit exclusive, as
    // for a given to.
    if (to < 0)
        to = r.right() + 1;
    int n = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = qMax(from, r.left()); x < qMin(to, r.right() + 1); ++x)
            n += image.pixelColor(x, y) == colour;
    return n;
}

void TestListBoxMarks::marksOnTheirCharacters_data()
{
    QTest::addColumn<bool>("selected");
    QTest::addColumn<bool>("current");
    QTest::newRow("plain row") << false << false;
    QTest::newRow("selected row") << true << false;
    QTest::newRow("current mark") << false << true;
}

void TestListBoxMarks::marksOnTheirCharacters()
{
    QFETCH(bool, selected);
    QFETCH(bool, current);
    if (selected)
        m_list->setSelected(3, true);
    // "abc" in "riga 3 := abc;"
    m_marks.byRow[3] = {{10, 3, current}};
    m_list->setMarks(&m_marks);
    const QColor colour = current ? kCurrent : kMarked;
    const QColor other = current ? kMarked : kCurrent;
    QVERIFY(pixels(3, colour, xOf(3, 10), xOf(3, 13)) > 0);
    QCOMPARE(pixels(3, colour, 0, xOf(3, 10)), 0);
    // Starts one column late, so a mark may run one pixel over its end.
    QCOMPARE(pixels(3, colour, xOf(3, 13) + 1), 0);
    QCOMPARE(pixels(3, other), 0);
    QCOMPARE(pixels(2, colour), 0);
    QCOMPARE(pixels(4, colour), 0);
}

void TestListBoxMarks::onlyRowsDrawnAreAsked()
{
    for (int row = 0; row < 10000; ++row)
        m_marks.byRow[row] = {{0, 4, false}};
    m_list->setMarks(&m_marks);
    m_list->ensureVisible(5000);
    // Scrolling may already have painted rows, so only those asked for by the next grab are kept.
    m_marks.asked.clear();
    m_list->viewport()->grab();
    const int top = m_list->indexAt(QPoint(0, 0)).row();
    // Shows that the list did scroll; with top at 0 the range below would let through rows far off
    // screen.
    QVERIFY(top > 4000);
    QVERIFY(!m_marks.asked.isEmpty());
    for (int row : m_marks.asked)
        QVERIFY2(row >= top && row <= 5001, qPrintable(QString::number(row)));
    QVERIFY(pixels(5000, kMarked) > 0);
}

void TestListBoxMarks::markBeyondTheShownTextIsNotPainted()
{
    // One line of a megabyte: a mark far along it is off screen.
    m_list->Add(QByteArray(1024 * 1024, 'x'));
    const int last = m_list->Count() - 1;
    m_list->ensureVisible(last);
    // The near mark proves that this row is painted with marks at all; the far one has the other
    // colour, so the two can be told apart.
    m_marks.byRow[last] = {{1, 2, false}, {500000, 5, true}};
    m_list->setMarks(&m_marks);
    QCOMPARE(pixels(last, kCurrent), 0);
    QVERIFY(pixels(last, kMarked, xOf(last, 1), xOf(last, 3)) > 0);
}

void TestListBoxMarks::noMarksWithoutHook()
{
    m_marks.byRow[1] = {{0, 4, false}};
    m_list->setMarks(&m_marks);
    // Without this count, the zero after the hook is removed could also mean that the mark had not
    // been painted before.
    QVERIFY(pixels(1, kMarked) > 0);
    m_list->setMarks(nullptr);
    QCOMPARE(pixels(1, kMarked), 0);
}

QTEST_MAIN(TestListBoxMarks)
#include "tst_listboxmarks.moc"
