/*
 * Tests a list box that keeps its items as bytes and shows them decoded: bounds errors, selection,
 * batched updates, scrolling and drawing. Every test starts from an empty list sized by init() to
 * ten rows, and most fill it through fill(). Selections are read both from the list and from the
 * view's selection model, since the two must agree. The drawing tests grab the viewport and
 * compare pixels; those on row formats plug in a OneRange, which also records what it was asked,
 * and detach it after the grab.
 */
#include "EListError.h"
#include "ListBoxDelegate.h"
#include "ListBoxRowFormats.h"
#include "TListBox.h"

#include <QApplication>
#include <QItemSelectionModel>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

#include <memory>

namespace {

// Gives every row it is asked for one range in one colour, and notes what it
// was asked.
class OneRange : public ListBoxRowFormats
{
public:
    OneRange(int start, int length, const QColor &colour) : m_start(start), m_length(length), m_colour(colour) {}

    QList<QTextLayout::FormatRange> rowFormats(int row, const QString &, const QColor &background) override
    {
        // A row painted again is noted again, so tests check which rows were asked or a least
        // number, not an exact count.
        asked << row;
        backgrounds << background;
        QTextCharFormat format;
        format.setForeground(m_colour);
        // The range is the same whatever the row's text, so it may reach past the end of a short
        // row.
        return {{m_start, m_length, format}};
    }

    QList<int> asked;
    QList<QColor> backgrounds;

private:
    // Start and length count characters of the shown text, not bytes of the item.
    int m_start;
    int m_length;
    QColor m_colour;
};

} // namespace

class TestListBox : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void indexOutOfBounds_data();
    void indexOutOfBounds();
    void selectFromCode();
    void userSelection_data();
    void userSelection();
    void clearDropsItemsAndSelection();
    void updateShowsItemsOnce();
    void selectItemAddedDuringUpdate();
    void ensureVisible_data();
    void ensureVisible();
    void decoding_data();
    void decoding();
    void itemHeightAndColors();
    void keyboardMoves_data();
    void keyboardMoves();
    void dragSelectsRows_data();
    void dragSelectsRows();
    void hitTestFollowsScrolling_data();
    void hitTestFollowsScrolling();
    void selectionIsDrawnWhereTheRowIs();
    void rowsDrawnAsTheirWholeLines_data();
    void rowsDrawnAsTheirWholeLines();
    void rowFormatsLeavePlacesAlone_data();
    void rowFormatsLeavePlacesAlone();
    void rowFormatsColourTheirRanges();

private:
    void fill(int count);
    // The selection as the list reports it, and as the view holds it.
    QList<int> selectedRows() const;
    // Read straight from the selection model, to catch a view that has drifted from what
    // Selected() says.
    QList<int> viewSelectedRows() const;

    std::unique_ptr<TListBox> m_list;
};

void TestListBox::init()
{
    m_list = std::make_unique<TListBox>();
    // Room for exactly ten rows of the default 13 pixels, plus the frame at top and bottom. The
    // page steps and scroll limits expected below rest on this ten.
    m_list->resize(200, 13 * 10 + 2 * m_list->frameWidth());
}

void TestListBox::cleanup()
{
    m_list.reset();
}

void TestListBox::fill(int count)
{
    // One update around the loop, so that even 100000 items reach the view as a single insertion.
    m_list->BeginUpdate();
    for (int i = 0; i < count; ++i)
        m_list->Add("line " + QByteArray::number(i));
    m_list->EndUpdate();
}

QList<int> TestListBox::selectedRows() const
{
    QList<int> rows;
    for (int i = 0; i < m_list->Count(); ++i) {
        if (m_list->Selected(i))
            rows << i;
    }
    return rows;
}

QList<int> TestListBox::viewSelectedRows() const
{
    QList<int> rows;
    for (const QModelIndex &index : m_list->selectionModel()->selectedIndexes())
        rows << index.row();
    // selectedIndexes() promises no order, so the rows are sorted before they are compared with
    // ascending lists.
    std::sort(rows.begin(), rows.end());
    return rows;
}

void TestListBox::indexOutOfBounds_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("index");
    // With no items, index 0 is already out of bounds.
    QTest::newRow("empty list") << 0 << 0;
    QTest::newRow("negative") << 5 << -1;
    QTest::newRow("one past the end") << 5 << 5;
    QTest::newRow("far past the end") << 5 << 1000000;
}

void TestListBox::indexOutOfBounds()
{
    QFETCH(int, count);
    QFETCH(int, index);
    fill(count);
    // One row is selected beforehand so that a failing call which wrongly cleared or added a
    // selection would show in SelCount().
    if (count > 0)
        m_list->setSelected(count - 1, true);
    const QString expected = QStringLiteral("List index out of bounds (%1)").arg(index);

    // Reading, selecting, deselecting and scrolling all have to refuse the index with the same
    // message.
    const std::function<void()> calls[] = {
        [&] { m_list->Selected(index); },
        [&] { m_list->setSelected(index, true); },
        [&] { m_list->setSelected(index, false); },
        [&] { m_list->Item(index); },
        [&] { m_list->ItemBytes(index); },
        [&] { m_list->ensureVisible(index); },
    };
    for (const auto &call : calls) {
        // Starts empty for each call, so a call that returns without throwing fails the comparison
        // below.
        QString message;
        try {
            call();
        } catch (const EListError &e) {
            message = e.message();
        }
        QCOMPARE(message, expected);
    }
    // Nothing changed on the way.
    QCOMPARE(m_list->Count(), count);
    QCOMPARE(m_list->SelCount(), count > 0 ? 1 : 0);
}

void TestListBox::selectFromCode()
{
    fill(100);
    m_list->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_list.get()));
    // Remembered because selecting from code must neither move the current row nor scroll, even
    // though rows 80 to 84 are out of sight.
    const QModelIndex current = m_list->currentIndex();

    for (int i = 80; i < 85; ++i)
        m_list->setSelected(i, true);
    m_list->setSelected(82, false);
    m_list->setSelected(82, false); // deselecting twice is harmless
    m_list->setSelected(3, true);

    // Rows 80 to 84 without 82, and row 3, which was selected last but is reported first.
    QCOMPARE(selectedRows(), (QList<int>{3, 80, 81, 83, 84}));
    QCOMPARE(viewSelectedRows(), (QList<int>{3, 80, 81, 83, 84}));
    QCOMPARE(m_list->SelCount(), 5);
    QCOMPARE(m_list->currentIndex(), current);
    QCOMPARE(m_list->verticalScrollBar()->value(), 0);

    // Deselecting while walking is sound here, as it changes neither the count nor the index of
    // any row.
    for (int i = 0; i < m_list->Count(); ++i) {
        if (m_list->Selected(i))
            m_list->setSelected(i, false);
    }
    QCOMPARE(selectedRows(), QList<int>());
    QCOMPARE(viewSelectedRows(), QList<int>());
    QCOMPARE(m_list->SelCount(), 0);
}

void TestListBox::userSelection_data()
{
    // Each step: a row clicked with the modifiers, or a key pressed.
    QTest::addColumn<QList<int>>("rows");
    QTest::addColumn<QList<int>>("modifiers");
    QTest::addColumn<QList<int>>("selected");
    // Kept as int so that they fit the QList<int> columns; the test turns them back into
    // Qt::KeyboardModifiers.
    const int none = Qt::NoModifier, shift = Qt::ShiftModifier, ctrl = Qt::ControlModifier;
    QTest::newRow("plain click") << QList<int>{4} << QList<int>{none} << QList<int>{4};
    QTest::newRow("click replaces") << QList<int>{4, 2} << QList<int>{none, none} << QList<int>{2};
    QTest::newRow("shift-click extends") << QList<int>{2, 5} << QList<int>{none, shift} << QList<int>{2, 3, 4, 5};
    QTest::newRow("shift-click upwards") << QList<int>{6, 3} << QList<int>{none, shift} << QList<int>{3, 4, 5, 6};
    QTest::newRow("ctrl-click adds") << QList<int>{1, 7} << QList<int>{none, ctrl} << QList<int>{1, 7};
    // The first two clicks select 2 to 5, and Ctrl on row 3 takes that one out, leaving 2, 4 and
    // 5.
    QTest::newRow("ctrl-click removes") << QList<int>{2, 5, 3} << QList<int>{none, shift, ctrl}
                                         << QList<int>{2, 4, 5};
    // Negative rows stand for keys: -1 is Shift+Down, -2 Down.
    QTest::newRow("shift+down from a click") << QList<int>{2, -1, -1} << QList<int>{none, shift, shift}
                                              << QList<int>{2, 3, 4};
    QTest::newRow("down moves the selection") << QList<int>{2, -2} << QList<int>{none, none} << QList<int>{3};
}

void TestListBox::userSelection()
{
    QFETCH(QList<int>, rows);
    QFETCH(QList<int>, modifiers);
    QFETCH(QList<int>, selected);
    fill(10);
    m_list->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_list.get()));
    m_list->setFocus();

    for (int k = 0; k < rows.size(); ++k) {
        const auto mods = Qt::KeyboardModifiers(modifiers[k]);
        if (rows[k] >= 0) {
            // Worked out anew at each step, because an earlier one may have scrolled the list.
            const QPoint at = m_list->visualRect(m_list->model()->index(rows[k], 0)).center();
            QTest::mouseClick(m_list->viewport(), Qt::LeftButton, mods, at);
        } else {
            // Any negative row presses Down; the value itself is not looked at, and Shift comes
            // from the modifiers column.
            QTest::keyClick(m_list.get(), Qt::Key_Down, mods);
        }
    }
    QCOMPARE(selectedRows(), selected);
    QCOMPARE(viewSelectedRows(), selected);
    QCOMPARE(m_list->SelCount(), selected.size());
}

void TestListBox::clearDropsItemsAndSelection()
{
    fill(20);
    m_list->setSelected(3, true);
    m_list->setSelected(19, true);
    m_list->Clear();
    QCOMPARE(m_list->Count(), 0);
    QCOMPARE(m_list->model()->rowCount(), 0);
    QCOMPARE(m_list->SelCount(), 0);

    // Row 3 exists again after the refill but was selected before Clear(), so a selection kept by
    // index would reappear here.
    fill(5);
    QCOMPARE(m_list->ItemBytes(4), QByteArray("line 4"));
    QCOMPARE(selectedRows(), QList<int>());
    QCOMPARE(viewSelectedRows(), QList<int>());
}

void TestListBox::updateShowsItemsOnce()
{
    fill(3);
    // The spies are attached after the first three items, so they count only what the update
    // causes.
    QSignalSpy inserted(m_list->model(), &QAbstractItemModel::rowsInserted);
    QSignalSpy reset(m_list->model(), &QAbstractItemModel::modelReset);

    m_list->BeginUpdate();
    // Updates nest: the first EndUpdate() closes the inner one and shows nothing, the second
    // releases the items.
    m_list->BeginUpdate();
    for (int i = 0; i < 1000; ++i)
        m_list->Add("more");
    m_list->EndUpdate();
    // The outer update still holds the new items back from the view.
    QCOMPARE(m_list->Count(), 1003);
    // The list itself already gives out the held items, while the model still reports the three
    // old rows.
    QCOMPARE(m_list->ItemBytes(1002), QByteArray("more"));
    QCOMPARE(m_list->model()->rowCount(), 3);
    QCOMPARE(inserted.count(), 0);
    m_list->EndUpdate();

    QCOMPARE(m_list->model()->rowCount(), 1003);
    QCOMPARE(inserted.count(), 1);
    // The signal carries the parent, the first and the last row: 3 to 1002 are the 1000 new items
    // in one piece.
    QCOMPARE(inserted[0][1].toInt(), 3);
    QCOMPARE(inserted[0][2].toInt(), 1002);
    // A reset would make the view forget its selection and current row, so the items have to
    // arrive as an insertion.
    QCOMPARE(reset.count(), 0);

    // Outside an update every item shows at once.
    m_list->Add("last");
    QCOMPARE(m_list->model()->rowCount(), 1004);
    // An unmatched EndUpdate does nothing.
    m_list->EndUpdate();
    // Shows that the extra EndUpdate() did not upset the nesting: a later item still appears at
    // once.
    m_list->Add("after");
    QCOMPARE(m_list->model()->rowCount(), 1005);
}

void TestListBox::selectItemAddedDuringUpdate()
{
    m_list->BeginUpdate();
    m_list->Add("a");
    m_list->Add("b");
    // The view does not know row 1 yet. The list has to remember the selection and hand it over
    // when the update ends, and adding "c" in between must not disturb it.
    m_list->setSelected(1, true);
    m_list->Add("c");
    m_list->EndUpdate();
    QCOMPARE(m_list->model()->rowCount(), 3);
    QCOMPARE(selectedRows(), QList<int>{1});
    QCOMPARE(viewSelectedRows(), QList<int>{1});
}

void TestListBox::ensureVisible_data()
{
    QTest::addColumn<int>("row");
    QTest::newRow("far below") << 900;
    QTest::newRow("last") << 999;
    QTest::newRow("first") << 0;
}

void TestListBox::ensureVisible()
{
    QFETCH(int, row);
    fill(1000);
    m_list->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_list.get()));
    // Starting from the middle makes the last rows need scrolling down and row 0 scrolling up.
    m_list->verticalScrollBar()->setValue(500);
    m_list->ensureVisible(row);
    // Taken after scrolling, since the rectangle follows the scroll position; it must lie in the
    // viewport whole, not just touch it.
    const QRect rect = m_list->visualRect(m_list->model()->index(row, 0));
    QVERIFY2(m_list->viewport()->rect().contains(rect),
             qPrintable(QStringLiteral("row at y %1..%2").arg(rect.top()).arg(rect.bottom())));
}

void TestListBox::decoding_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("utf8");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("shown");
    QTest::newRow("UTF-8 e grave") << QByteArray("caff\xC3\xA8") << true << QStringLiteral("caffè")
                                   << QStringLiteral("caffè");
    // The two bytes that form one è in UTF-8 become two characters here, one for each byte.
    QTest::newRow("same bytes as Windows-1252") << QByteArray("caff\xC3\xA8") << false
                                                << QStringLiteral("caffÃ¨") << QStringLiteral("caffÃ¨");
    QTest::newRow("Windows-1252 upper half") << QByteArray("\x80\x8A\x9F\xA0\xE8\xFF") << false
                                             << QStringLiteral("€Š\u0178\u00A0èÿ") << QStringLiteral("€Š\u0178\u00A0èÿ");
    // The five bytes without a character in Windows-1252 become the control characters of the same
    // value, so none is dropped.
    QTest::newRow("Windows-1252 unassigned bytes") << QByteArray("\x81\x8D\x8F\x90\x9D") << false
                                                   << QStringLiteral("\u0081\u008D\u008F\u0090\u009D")
                                                   << QStringLiteral("\u0081\u008D\u008F\u0090\u009D");
    // E8 announces a longer sequence that z cannot continue, so E8 alone is replaced and z
    // survives.
    QTest::newRow("broken UTF-8 shown replaced") << QByteArray("a\xE8z") << true << QStringLiteral("a\uFFFDz")
                                                 << QStringLiteral("a\uFFFDz");
    // The pictures lie at U+2400 plus the code, so line feed 0x0A shows as U+240A; 0x7F has its
    // own at U+2421. Tabs stay as they are, and Item() still returns the real characters.
    QTest::newRow("control characters shown as pictures")
        << QByteArray("a\nb\tc\x01\x7F") << false << QStringLiteral("a\nb\tc\x01\x7F")
        << QStringLiteral("a\u240Ab\tc\u2401\u2421");
}

void TestListBox::decoding()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, utf8);
    QFETCH(QString, text);
    QFETCH(QString, shown);
    m_list->Add(bytes);
    // Switched after the item was added: the stored bytes stay the same and only their reading
    // changes.
    m_list->setUtf8(utf8);
    QCOMPARE(m_list->isUtf8(), utf8);
    QCOMPARE(m_list->ItemBytes(0), bytes);
    QCOMPARE(m_list->Item(0), text);
    QCOMPARE(m_list->model()->index(0, 0).data().toString(), shown);
}

void TestListBox::itemHeightAndColors()
{
    fill(3);
    m_list->setColor(QColor(0, 0, 255));
    m_list->setFontColor(Qt::white);
    m_list->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_list.get()));
    QCOMPARE(m_list->ItemHeight(), 13);
    QCOMPARE(m_list->visualRect(m_list->model()->index(1, 0)).top(), 13);
    QCOMPARE(m_list->visualRect(m_list->model()->index(1, 0)).height(), 13);

    // Changed while the list is on screen, so the rows must be laid out again: row 2 now starts at
    // 2 * 16 = 32.
    m_list->setItemHeight(16);
    QCOMPARE(m_list->visualRect(m_list->model()->index(2, 0)).top(), 32);
    QCOMPARE(m_list->visualRect(m_list->model()->index(2, 0)).height(), 16);

    QCOMPARE(m_list->Color(), QColor(0, 0, 255));
    QCOMPARE(m_list->FontColor(), QColor(Qt::white));
    // Below the last row the background shows.
    const QImage shot = m_list->viewport()->grab().toImage();
    QCOMPARE(QColor(shot.pixel(5, shot.height() - 3)), QColor(0, 0, 255));
    // The first row's text is drawn in the font colour: on the blue ground
    // only its (smoothed) strokes have any red in them.
    bool text = false;
    for (int x = 0; x < shot.width() && !text; ++x) {
        for (int y = 0; y < 16 && !text; ++y)
            text = QColor(shot.pixel(x, y)).red() > 128;
    }
    QVERIFY(text);
}

void TestListBox::keyboardMoves_data()
{
    // 1000 rows, 10 whole rows on screen; the current row starts at 500.
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("current");
    QTest::newRow("up") << int(Qt::Key_Up) << 500 << 499;
    QTest::newRow("down") << int(Qt::Key_Down) << 500 << 501;
    // A page is ten rows but the step is nine: 500 + 9 = 509, and upwards 500 - 9 = 491.
    QTest::newRow("page down moves a page less one row") << int(Qt::Key_PageDown) << 500 << 509;
    QTest::newRow("page up") << int(Qt::Key_PageUp) << 500 << 491;
    QTest::newRow("home") << int(Qt::Key_Home) << 500 << 0;
    QTest::newRow("end") << int(Qt::Key_End) << 500 << 999;
    QTest::newRow("up stops at the first row") << int(Qt::Key_Up) << 0 << 0;
    // 995 + 9 would be 1004, which is held at the last row, 999.
    QTest::newRow("page down stops at the last row") << int(Qt::Key_PageDown) << 995 << 999;
}

void TestListBox::keyboardMoves()
{
    QFETCH(int, key);
    QFETCH(int, start);
    QFETCH(int, current);
    fill(1000);
    m_list->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_list.get()));
    m_list->setFocus();
    // Sets the row the key starts from. The key must then replace this row's selection, as exactly
    // one row is expected selected afterwards.
    m_list->setCurrentIndex(m_list->model()->index(start, 0));
    QTest::keyClick(m_list.get(), Qt::Key(key));
    QCOMPARE(m_list->currentIndex().row(), current);
    QCOMPARE(selectedRows(), QList<int>{current});
    // The new current row is on screen, whole.
    QVERIFY(m_list->viewport()->rect().contains(m_list->visualRect(m_list->currentIndex())));
}

void TestListBox::dragSelectsRows_data()
{
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::addColumn<QList<int>>("selected");
    QTest::newRow("downwards") << 2 << 5 << QList<int>{2, 3, 4, 5};
    QTest::newRow("upwards") << 6 << 3 << QList<int>{3, 4, 5, 6};
    QTest::newRow("within one row") << 4 << 4 << QList<int>{4};
    QTest::newRow("to the last row") << 7 << 9 << QList<int>{7, 8, 9};
}

void TestListBox::dragSelectsRows()
{
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(QList<int>, selected);
    fill(10);
    m_list->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_list.get()));
    const int h = m_list->ItemHeight();
    // The middle of the row: with h = 13, row 2 gives y = 26 + 6 = 32. This holds only while the
    // list is not scrolled, which ten rows never need.
    const QPoint start(20, from * h + h / 2);
    const QPoint end(20, to * h + h / 2);
    QTest::mousePress(m_list->viewport(), Qt::LeftButton, {}, start);
    // A move has no button of its own but reports the left one as held; without that state it
    // would be plain hovering and not a drag.
    QMouseEvent move(QEvent::MouseMove, end, m_list->viewport()->mapToGlobal(end), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QApplication::sendEvent(m_list->viewport(), &move);
    QTest::mouseRelease(m_list->viewport(), Qt::LeftButton, {}, end);
    QCOMPARE(selectedRows(), selected);
    QCOMPARE(viewSelectedRows(), selected);
}

void TestListBox::hitTestFollowsScrolling_data()
{
    QTest::addColumn<int>("top");
    QTest::newRow("at the start") << 0;
    QTest::newRow("in the middle") << 4321;
    // The largest scroll value, 100000 - 10, with the last ten rows in view.
    QTest::newRow("at the end") << 99990;
}

void TestListBox::hitTestFollowsScrolling()
{
    QFETCH(int, top);
    fill(100000);
    m_list->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_list.get()));
    // The scroll bar counts rows: its largest value puts the last row at the
    // bottom of the ten whole rows shown.
    QCOMPARE(m_list->verticalScrollBar()->maximum(), 100000 - 10);
    m_list->verticalScrollBar()->setValue(top);
    const int h = m_list->ItemHeight();
    QCOMPARE(m_list->indexAt(QPoint(10, 0)).row(), top);
    // y = 3 * 13 + 1 = 40 is the second pixel line of the third row below the top one.
    QCOMPARE(m_list->indexAt(QPoint(10, 3 * h + 1)).row(), top + 3);
    QCOMPARE(m_list->visualRect(m_list->model()->index(top + 7, 0)).top(), 7 * h);
    // A row is as wide as the viewport, whatever the length of its text.
    QCOMPARE(m_list->visualRect(m_list->model()->index(top, 0)).width(), m_list->viewport()->width());
    // Just above the viewport there is no row to hit, even when rows are scrolled out of sight
    // there.
    QVERIFY(!m_list->indexAt(QPoint(10, -1)).isValid());
}

void TestListBox::selectionIsDrawnWhereTheRowIs()
{
    fill(100000);
    m_list->setColor(Qt::white);
    m_list->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_list.get()));
    m_list->setSelected(99000, true);
    // Needed because selecting from code does not scroll.
    m_list->ensureVisible(99000);
    const QRect rect = m_list->visualRect(m_list->model()->index(99000, 0));
    QVERIFY(m_list->viewport()->rect().contains(rect));
    const QImage shot = m_list->viewport()->grab().toImage();
    // Either highlight colour is accepted, since the window may or may not be active when it is
    // grabbed.
    const QColor highlight = m_list->palette().color(QPalette::Inactive, QPalette::Highlight);
    const QColor highlightActive = m_list->palette().color(QPalette::Active, QPalette::Highlight);
    // Sampled near the right edge, beyond the short text, so that the pixel is ground and not part
    // of a letter.
    const QColor inRow(shot.pixel(rect.right() - 2, rect.center().y()));
    QVERIFY2(inRow == highlight || inRow == highlightActive, qPrintable(inRow.name()));
    // A row next to it is not selected and shows the background.
    const int other = rect.top() > rect.height() ? rect.top() - rect.height() / 2 : rect.bottom() + rect.height() / 2;
    // The neighbour is the row above, or the one below when the selected row stands at the very
    // top.
    QCOMPARE(QColor(shot.pixel(rect.right() - 2, other)), QColor(Qt::white));
}

void TestListBox::rowsDrawnAsTheirWholeLines_data()
{
    // Each row's line, then rows of ordinary source around it.
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<bool>("utf8");
    // Appends whole pieces until the size is reached. The result may run a little over, but no
    // piece, and so no UTF-8 sequence, is cut.
    const auto repeated = [](const QByteArray &piece, qsizetype size) {
        QByteArray bytes;
        while (bytes.size() < size)
            bytes += piece;
        return bytes;
    };
    // Ends in a line feed, which belongs to the item and is drawn as a picture; the row stays one
    // line.
    const QByteArray pascal("{   3}   Total := Total + Items[i].Price; // prezzo in \x80\n");
    QTest::newRow("a line that fits") << QByteArray("{   0} begin") << false;
    QTest::newRow("wider than the list") << pascal + pascal + pascal << false;
    QTest::newRow("tabs and control characters") << QByteArray("{   1}\tif a\x01b\x7F then\r\n  x;\tend") << false;
    QTest::newRow("ligatures and kerning") << repeated("ffi fl AV To Wa -> != ", 3000) << false;
    QTest::newRow("a long line of line-feed ends") << repeated(pascal, 200000) << false;
    QTest::newRow("a long UTF-8 line") << repeated("{  12} caff\xC3\xA8 \xE2\x82\xAC \xF0\x9F\x98\x80 ", 100000)
                                       << true;
}

// What a row shows of its item is what the whole line drawn from the row's
// left edge shows there, however long the line.
void TestListBox::rowsDrawnAsTheirWholeLines()
{
    QFETCH(QByteArray, line);
    QFETCH(bool, utf8);
    // left(90) counts bytes. In the UTF-8 case a piece has 23, so after three pieces (69) the cut
    // keeps 21 more and ends inside the four-byte emoji; the row then closes with a broken
    // sequence. Short rows around the long one show whether it disturbs its neighbours.
    const QList<QByteArray> lines{"{   0} unit Unit1;", line, "{   2}", line.left(90), "{   4} end."};
    for (const QByteArray &bytes : lines)
        m_list->Add(bytes);
    m_list->setUtf8(utf8);
    m_list->setColor(Qt::white);
    m_list->setFontColor(Qt::black);
    // Without the focus frame: the rows alone.
    m_list->setFocusPolicy(Qt::NoFocus);
    m_list->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_list.get()));
    const QImage shot = m_list->viewport()->grab().toImage();

    QImage expected(shot.size(), shot.format());
    // Set before painting, so that the painter works in the same logical coordinates as the widget
    // on a scaled screen.
    expected.setDevicePixelRatio(shot.devicePixelRatio());
    expected.fill(Qt::white);
    QPainter painter(&expected);
    painter.setFont(m_list->font());
    painter.setPen(Qt::black);
    const QFontMetrics metrics(m_list->font());
    const int h = m_list->ItemHeight();
    for (int row = 0; row < lines.size(); ++row) {
        // Centres the font's height in the row, then goes down by the ascent. With h = 13, height
        // 11 and ascent 9, row 2 has its baseline at 26 + 1 + 9 = 36.
        const int baseline = row * h + (h - metrics.height()) / 2 + metrics.ascent();
        // Takes the shown text from the model, so control pictures and replaced bytes are the same
        // on both sides. The line is drawn whole and the image's edge cuts it.
        painter.drawText(QPoint(ListBoxDelegate::TextIndent, baseline),
                         m_list->model()->index(row, 0).data().toString());
    }
    painter.end();
    QCOMPARE(shot, expected);
}

void TestListBox::rowFormatsLeavePlacesAlone_data()
{
    // The same lines serve here, so plain and formatted drawing are held to the same cases.
    rowsDrawnAsTheirWholeLines_data();
}

// A row drawn in formats has its characters where the plain row has them:
// formats that change nothing draw the rows as they were.
void TestListBox::rowFormatsLeavePlacesAlone()
{
    QFETCH(QByteArray, line);
    QFETCH(bool, utf8);
    const QList<QByteArray> lines{"{   0} unit Unit1;", line, "{   2}", line.left(90), "{   4} end."};
    for (const QByteArray &bytes : lines)
        m_list->Add(bytes);
    m_list->setUtf8(utf8);
    m_list->setColor(Qt::white);
    m_list->setFontColor(Qt::black);
    m_list->setFocusPolicy(Qt::NoFocus);
    m_list->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_list.get()));
    const QImage plain = m_list->viewport()->grab().toImage();

    // The same black as the font, from character 3 to 42. The range begins inside the braces, so
    // each row is split in mid-text, and it runs past the end of the six characters of row 2.
    OneRange same(3, 40, Qt::black);
    m_list->setRowFormats(&same);
    const QImage formatted = m_list->viewport()->grab().toImage();
    m_list->setRowFormats(nullptr);
    // Without this check the images could match simply because the formats were never asked for.
    QVERIFY(same.asked.size() >= lines.size());
    QCOMPARE(formatted, plain);
}

// The range is drawn in its colour and nothing else is; a selected row keeps
// the selection's look and is not asked.
void TestListBox::rowFormatsColourTheirRanges()
{
    for (const char *text : {"{   0} alpha beta gamma", "{   1} alpha beta gamma", "{   2} alpha beta gamma"})
        m_list->Add(QByteArray(text));
    m_list->setColor(Qt::white);
    m_list->setFontColor(Qt::black);
    m_list->setFocusPolicy(Qt::NoFocus);
    QFont font = m_list->font();
    // Without smoothing a letter's pixel is exactly red or not red at all, which the exact
    // comparison below relies on.
    font.setStyleStrategy(QFont::NoAntialias);
    m_list->setFont(font);
    m_list->setSelected(1, true);
    // Characters 13 to 16 are "beta": the braces take 0 to 5, "alpha" 7 to 11, and 6 and 12 are
    // spaces.
    OneRange red(13, 4, Qt::red);
    m_list->setRowFormats(&red);
    m_list->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_list.get()));
    const QImage shot = m_list->viewport()->grab().toImage();
    // The list outlives this function and is destroyed in cleanup(), while red is a local, so the
    // pointer is taken back here.
    m_list->setRowFormats(nullptr);

    QVERIFY(!red.asked.isEmpty());
    QVERIFY(!red.asked.contains(1));
    QVERIFY(red.asked.contains(0) && red.asked.contains(2));
    // An unselected row is offered the list's own colour as its background.
    QCOMPARE(red.backgrounds.first(), QColor(Qt::white));
    const QFontMetrics metrics(font);
    const QString text = m_list->Item(0);
    // The pixel span of "beta", from the widths of the text before it and up to its end. It is
    // measured on row 0 and used for all three rows, which differ only in the digit.
    const int from = ListBoxDelegate::TextIndent + metrics.horizontalAdvance(text.left(13));
    const int to = ListBoxDelegate::TextIndent + metrics.horizontalAdvance(text.left(17));
    const int h = m_list->ItemHeight();
    for (int row = 0; row < 3; ++row) {
        int redInside = 0;
        int redOutside = 0;
        for (int y = row * h; y < (row + 1) * h; ++y) {
            for (int x = 0; x < shot.width(); ++x) {
                if (QColor(shot.pixel(x, y)) != QColor(Qt::red))
                    continue;
                if (x >= from && x < to)
                    ++redInside;
                else
                    ++redOutside;
            }
        }
        // Even one red pixel outside the span fails, so neither the neighbouring words nor the
        // selected row may pick up the colour.
        QCOMPARE(redOutside, 0);
        // Rows 0 and 2 must show red; row 1 is selected and must show none.
        QCOMPARE(redInside > 0, row != 1);
    }
}

QTEST_MAIN(TestListBox)
#include "tst_listbox.moc"
