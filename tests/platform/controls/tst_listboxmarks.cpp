#include "ListBoxDelegate.h"
#include "ListBoxMarks.h"
#include "ListBoxRowFormats.h"
#include "TListBox.h"
#include "TestFonts.h"

#include <QFontMetrics>
#include <QMap>
#include <QSet>
#include <QTest>
#include <QTextLayout>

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

// Runs of a row drawn bold or slanted, in the text's own colour.
struct Run
{
    int start = 0;
    int length = 0;
    bool bold = false;
    bool italic = false;
};

QList<QTextLayout::FormatRange> formatsOf(const QList<Run> &runs)
{
    QList<QTextLayout::FormatRange> formats;
    for (const Run &r : runs) {
        QTextLayout::FormatRange f;
        f.start = r.start;
        f.length = r.length;
        f.format.setFontWeight(r.bold ? QFont::Bold : QFont::Normal);
        f.format.setFontItalic(r.italic);
        formats << f;
    }
    return formats;
}

class RowRuns : public ListBoxRowFormats
{
public:
    QList<QTextLayout::FormatRange> rowFormats(int row, const QString &, const QColor &) override
    {
        return formatsOf(byRow.value(row));
    }
    QMap<int, QList<Run>> byRow;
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
    void marksKeepTheGlyphsInPlace_data();
    void marksKeepTheGlyphsInPlace();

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
    m_list->setFont(TestFonts::font(11));
    m_list->resize(300, 13 * 10 + 2 * m_list->frameWidth());
    m_list->setColor(QColor(0, 0, 255));
    m_list->setFontColor(Qt::white);
    m_list->BeginUpdate();
    for (int i = 0; i < 10000; ++i)
        m_list->Add(QByteArray("riga ") + QByteArray::number(i) + " := abc;");
    m_list->EndUpdate();
    m_list->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_list.get()));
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

Q_DECLARE_METATYPE(QList<Run>)

void TestListBoxMarks::marksKeepTheGlyphsInPlace_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QList<Run>>("runs");
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("length");
    QTest::addColumn<int>("pixelSize");
    QTest::addColumn<bool>("selected");
    const QString sposta = QStringLiteral("procedure SpostaA(DX: Integer);");
    const QList<Run> bold{{0, 9, true, false}};
    QTest::newRow("after a bold word") << sposta << bold << 10 << 6 << 11 << false;
    QTest::newRow("after a bold word, zoomed twice") << sposta << bold << 10 << 6 << 22 << false;
    QTest::newRow("after a bold word, zoomed four times") << sposta << bold << 10 << 6 << 44 << false;
    QTest::newRow("after a slanted comment")
        << QStringLiteral("{ una nota } Sposta := 1;") << QList<Run>{{0, 12, false, true}} << 13 << 6 << 11 << false;
    QTest::newRow("inside a bold word")
        << QStringLiteral("begin Sposta end") << QList<Run>{{0, 5, true, false}, {13, 3, true, false}} << 1 << 3 << 16
        << false;
    QTest::newRow("across bold and slanted runs")
        << QStringLiteral("procedure {x} begin SpostaB end;")
        << QList<Run>{{0, 9, true, false}, {10, 3, false, true}, {14, 5, true, false}, {27, 3, true, true}} << 8 << 20
        << 14 << false;
    QTest::newRow("selected row, drawn plain") << sposta << bold << 10 << 6 << 11 << true;
}

// A mark lies on the characters it marks, and they are drawn black where the
// unmarked row draws them, whatever bold and slanted runs come before: row 3
// is drawn without its mark and with it, and in every column of the mark the
// ink of the glyphs is compared.
void TestListBoxMarks::marksKeepTheGlyphsInPlace()
{
    QFETCH(QString, text);
    QFETCH(QList<Run>, runs);
    QFETCH(int, start);
    QFETCH(int, length);
    QFETCH(int, pixelSize);
    QFETCH(bool, selected);

    const QFont font = TestFonts::font(pixelSize);
    QVERIFY(TestFonts::isShipped(font));
    m_list->setFont(font);
    m_list->setItemHeight(QFontMetrics(font).height() + 2);
    m_list->resize(60 * pixelSize, 6 * m_list->ItemHeight() + 2 * m_list->frameWidth());
    m_list->Clear();
    for (int i = 0; i < 6; ++i)
        m_list->Add(text.toUtf8());
    RowRuns formats;
    formats.byRow[3] = runs;
    m_list->setRowFormats(&formats);
    if (selected)
        m_list->setSelected(3, true);
    const QRect r = m_list->visualRect(m_list->model()->index(3, 0));
    const QImage plain = m_list->viewport()->grab().toImage().copy(r);
    m_marks.byRow[3] = {{start, length, false}};
    m_list->setMarks(&m_marks);
    const QImage marked = m_list->viewport()->grab().toImage().copy(r);
    m_list->setRowFormats(nullptr);

    // Where the row's layout puts the marked characters: a selected row is
    // drawn without its runs.
    QTextLayout layout(text, font);
    if (!selected)
        layout.setFormats(formatsOf(runs));
    layout.beginLayout();
    QTextLine line = layout.createLine();
    line.setLineWidth(r.width());
    layout.endLayout();
    const int left = ListBoxDelegate::TextIndent + qRound(line.cursorToX(start));
    const int right = ListBoxDelegate::TextIndent + qRound(line.cursorToX(start + length));
    QVERIFY(right - left > 2);

    // The ground of the mark covers those characters and no more.
    int markFrom = marked.width();
    int markTo = -1;
    for (int x = 0; x < marked.width(); ++x)
        for (int y = 0; y < marked.height(); ++y)
            if (marked.pixelColor(x, y) == kMarked) {
                markFrom = qMin(markFrom, x);
                markTo = qMax(markTo, x);
            }
    QVERIFY2(qAbs(markFrom - left) <= 1 && qAbs(markTo + 1 - right) <= 1,
             qPrintable(QStringLiteral("mark on %1..%2, characters on %3..%4").arg(markFrom).arg(markTo + 1).arg(left).arg(right)));

    // Ink as a share of the way from the ground to the text's colour, added
    // up per column: white (or the selection's text) on the row's ground
    // unmarked, black on the mark's ground marked.
    const QPalette palette = m_list->palette();
    const QPalette::ColorGroup group = m_list->isActiveWindow() ? QPalette::Active : QPalette::Inactive;
    const QColor ground = selected ? palette.color(group, QPalette::Highlight) : m_list->Color();
    const QColor ink = selected ? palette.color(group, QPalette::HighlightedText) : m_list->FontColor();
    const auto share = [](const QColor &c, const QColor &from, const QColor &to) {
        const double d = qGray(to.rgb()) - qGray(from.rgb());
        return d == 0 ? 0.0 : qBound(0.0, (qGray(c.rgb()) - qGray(from.rgb())) / d, 1.0);
    };
    double plainInk = 0;
    double worst = 0;
    int worstX = -1;
    // The columns strictly inside the mark: at its edges a glyph of the
    // neighbours may lean in.
    for (int x = markFrom + 1; x < markTo; ++x) {
        double before = 0;
        double after = 0;
        for (int y = 0; y < plain.height(); ++y) {
            before += share(plain.pixelColor(x, y), ground, ink);
            after += share(marked.pixelColor(x, y), kMarked, Qt::black);
        }
        plainInk += before;
        if (qAbs(before - after) > worst) {
            worst = qAbs(before - after);
            worstX = x;
        }
    }
    QVERIFY(plainInk > pixelSize);
    // Up to a pixel's worth of difference per column, from the blending on
    // other colours.
    QVERIFY2(worst <= 1.0 + pixelSize / 11.0,
             qPrintable(QStringLiteral("column %1 differs by %2 pixels of ink").arg(worstX).arg(worst)));
}

QTEST_MAIN(TestListBoxMarks)
#include "tst_listboxmarks.moc"
