#include "ListBoxTextCache.h"

#include <QApplication>
#include <QFontMetrics>
#include <QTest>

#include <memory>

// The cache's decoder counts the bytes it is given: what a row costs to draw
// is what it decodes, and a long item must cost no more than a short one.
class TestListBoxTextCache : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void longItemDecodesWhatFits_data();
    void longItemDecodesWhatFits();
    void shortItemIsWhole_data();
    void shortItemIsWhole();
    void repaintDecodesNoMore();
    void widerRowDecodesFurther();
    void zeroWidthCharactersStopAtTheRowBound();
    void fontChangeAndClearStartAfresh();
    void keptTextIsBounded();

private:
    QString shown(int row, const QByteArray &bytes, int width);
    int advance(const QString &text) const;

    std::unique_ptr<ListBoxTextCache> m_cache;
    qsizetype m_decoded = 0;
    QFont m_font;
};

void TestListBoxTextCache::init()
{
    m_decoded = 0;
    m_font = QApplication::font();
    m_cache = std::make_unique<ListBoxTextCache>([this](QByteArrayView bytes) {
        m_decoded += bytes.size();
        return QString::fromUtf8(bytes);
    });
}

void TestListBoxTextCache::cleanup()
{
    m_cache.reset();
}

QString TestListBoxTextCache::shown(int row, const QByteArray &bytes, int width)
{
    return m_cache->shown(row, bytes, m_font, width);
}

int TestListBoxTextCache::advance(const QString &text) const
{
    return QFontMetrics(m_font).horizontalAdvance(text);
}

static QByteArray repeated(const QByteArray &piece, qsizetype size)
{
    QByteArray bytes;
    bytes.reserve(size + piece.size());
    while (bytes.size() < size)
        bytes += piece;
    return bytes;
}

void TestListBoxTextCache::longItemDecodesWhatFits_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("width");
    const QByteArray pascal("    Total := Total + Items[i].Price; // line feed only\n");
    QTest::newRow("6 MB of ASCII") << repeated(pascal, 6 << 20) << 700;
    QTest::newRow("6 MB of two-byte letters") << repeated("\xC3\xA8\xC3\xA0\xC3\xB2 ", 6 << 20) << 700;
    QTest::newRow("6 MB of three-byte signs") << repeated("\xE2\x82\xAC", 6 << 20) << 700;
    QTest::newRow("50 MB on a wide screen") << repeated(pascal, 50 << 20) << 3840;
    QTest::newRow("just over the whole-item size")
        << repeated(pascal, ListBoxTextCache::WholeItemBytes + 1) << 300;
}

void TestListBoxTextCache::longItemDecodesWhatFits()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, width);
    const QString text = shown(0, bytes, width);
    // The start of the item and no more than a screen's worth of it.
    QVERIFY2(m_decoded <= 16 * 1024, qPrintable(QString::number(m_decoded)));
    QVERIFY(text.size() < bytes.size());
    QVERIFY(QString::fromUtf8(bytes).startsWith(text));
    // Enough of it to fill the row, with characters to spare past its edge.
    QVERIFY(advance(text.chopped(8)) > width);
}

void TestListBoxTextCache::shortItemIsWhole_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("width");
    QTest::newRow("empty") << QByteArray() << 700;
    QTest::newRow("a line of source") << QByteArray("{   7} begin") << 700;
    QTest::newRow("wider than the row") << repeated("abcdefgh", 1000) << 50;
    QTest::newRow("no room at all") << QByteArray("x := 1;") << 0;
    QTest::newRow("UTF-8 at the whole-item size")
        << repeated("\xC3\xA8", ListBoxTextCache::WholeItemBytes).left(ListBoxTextCache::WholeItemBytes) << 10;
}

void TestListBoxTextCache::shortItemIsWhole()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, width);
    QCOMPARE(shown(3, bytes, width), QString::fromUtf8(bytes));
}

void TestListBoxTextCache::repaintDecodesNoMore()
{
    const QByteArray item = repeated("procedure TForm1.Button1Click(Sender: TObject); ", 6 << 20);
    const QByteArray line("{   1} end;");
    const QString text = shown(0, item, 700);
    shown(1, line, 700);
    const qsizetype first = m_decoded;
    QVERIFY(first > 0);
    for (int repaint = 0; repaint < 3; ++repaint) {
        QCOMPARE(shown(0, item, 700), text);
        QCOMPARE(shown(1, line, 700), QString::fromUtf8(line));
        // A narrower row needs nothing more either.
        QCOMPARE(shown(0, item, 300), text);
    }
    QCOMPARE(m_decoded, first);
}

void TestListBoxTextCache::widerRowDecodesFurther()
{
    const QByteArray item = repeated("0123456789", 6 << 20);
    const QString narrow = shown(0, item, 100);
    const int wider = advance(narrow) + 500;
    const qsizetype before = m_decoded;
    const QString wide = shown(0, item, wider);
    QVERIFY(m_decoded > before);
    QVERIFY(wide.startsWith(narrow));
    QVERIFY(advance(wide.chopped(8)) > wider);
}

void TestListBoxTextCache::zeroWidthCharactersStopAtTheRowBound()
{
    // Characters that take no room never fill the row; decoding still stops
    // (the row's bytes taken a few times over as the start grows), and stays
    // stopped whatever the width asked for.
    const QByteArray item = repeated("\xE2\x80\x8B", 6 << 20); // zero width space
    const QString text = shown(0, item, 700);
    QVERIFY(m_decoded <= 2 * ListBoxTextCache::MaxRowBytes);
    QVERIFY(text.size() <= ListBoxTextCache::MaxRowBytes);
    const qsizetype first = m_decoded;
    shown(0, item, 4000);
    QCOMPARE(m_decoded, first);
}

void TestListBoxTextCache::fontChangeAndClearStartAfresh()
{
    const QByteArray item = repeated("begin end; ", 1 << 20);
    const QString text = shown(0, item, 400);
    const qsizetype once = m_decoded;

    m_cache->clear();
    QCOMPARE(shown(0, item, 400), text);
    QCOMPARE(m_decoded, 2 * once);

    // In a font twice as wide, the same width takes half the characters:
    // what was kept for the old font is not taken for the new one.
    m_font.setPointSizeF(m_font.pointSizeF() * 2);
    const QString bigger = shown(0, item, 400);
    QVERIFY(m_decoded > 2 * once);
    QVERIFY(advance(bigger.chopped(8)) > 400);
}

void TestListBoxTextCache::keptTextIsBounded()
{
    // Enough long rows to hold more than the cache keeps: the rows drawn
    // longest ago are decoded again, the last ones are not.
    const QByteArray item = repeated("x", ListBoxTextCache::MaxRowBytes);
    const int rows = int(2 * ListBoxTextCache::MaxCharacters / ListBoxTextCache::MaxRowBytes);
    for (int row = 0; row < rows; ++row)
        shown(row, item, 1000000);
    const qsizetype all = m_decoded;
    shown(rows - 1, item, 1000000);
    QCOMPARE(m_decoded, all);
    shown(0, item, 1000000);
    QCOMPARE(m_decoded, all + item.size());
}

QTEST_MAIN(TestListBoxTextCache)
#include "tst_listboxtextcache.moc"
