/*
 * Checks that Pascal code takes its token colours in two displays: a list box through
 * ListingColouring and a memo through PascalHighlighter. Each is tested alone first, then both
 * inside the main window with a lesson written by LessonFixture. List tests grab the viewport and
 * compare the colours found, or ask stateAt for the lexer State a row starts in; memo tests mostly
 * read the format ranges of the text layout. The members m_list, m_colouring and m_memo are filled
 * by the tests that need them and emptied by cleanup.
 */
#include "ErrorCapture.h"
#include "LessonFixture.h"
#include "LessonOpener.h"
#include "ListBoxDelegate.h"
#include "ListingColouring.h"
#include "PascalColours.h"
#include "PascalHighlighter.h"
#include "ProgramWindows.h"
#include "TColor.h"
#include "TDBNavigator.h"
#include "TCustomMemo.h"
#include "TListBox.h"
#include "TestFonts.h"
#include "UnitListing.h"

#include <QApplication>
#include <QPainter>
#include <QRandomGenerator>
#include <QTest>
#include <QTextBlock>

#include <memory>

using TokenKind = PascalLexer::TokenKind;
using State = PascalLexer::State;

namespace {

// The kinds memoLinesColoured can recognise in a format; a format that matches none of them shows
// up there as a question mark.
constexpr TokenKind ColouredKinds[] = {TokenKind::ReservedWord, TokenKind::Number, TokenKind::String,
                                       TokenKind::Comment, TokenKind::Directive};

// A font drawn without smoothing, so that every pixel of a glyph has the
// colour it is drawn in: the one shipped with the tests, so that its glyphs
// fit the rows whatever fonts the machine has.
QFont crispFont()
{
    QFont font = TestFonts::font(11);
    // The flag is added to the strategy the font already has, so its other preferences stay.
    font.setStyleStrategy(QFont::StyleStrategy(font.styleStrategy() | QFont::NoAntialias));
    return font;
}

// The colours of the pixels of image within rect.
QSet<QRgb> coloursIn(const QImage &image, const QRect &rect)
{
    QSet<QRgb> found;
    // Clipping keeps pixel() inside the image; a rectangle wholly outside it leaves an empty area,
    // and the result is an empty set.
    const QRect area = rect.intersected(image.rect());
    // Alpha is forced to opaque, so that the values equal those of qRgb() and QColor::rgb()
    // whatever the format of the grabbed image.
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            found.insert(image.pixel(x, y) | 0xff000000u);
    return found;
}

// Turns a set into text that can be compared and read in a failure message. QSet has no fixed
// order, hence the sort: blue and white always give "#0000ff #ffffff".
QString names(const QSet<QRgb> &colours)
{
    QStringList list;
    for (QRgb c : colours)
        list << QColor(c).name();
    list.sort();
    return list.join(QLatin1Char(' '));
}

// The State of each item worked out line by line from the first.
QList<State> statesFromTop(const TListBox &list)
{
    QList<State> states;
    State state;
    for (int row = 0; row < list.Count(); ++row) {
        // Stored before the row itself is read, so states[row] is what the row starts in, not what
        // it leaves behind.
        states << state;
        const QByteArray item = list.ItemBytes(row);
        // The lexer must not see the line number prefix, whose brace would open a comment. The
        // first "} " ends the prefix even when the code has a closing brace of its own. Every item
        // needs such a prefix, or the cut falls in the wrong place.
        state = PascalLexer::stateAfter(QByteArrayView(item).sliced(item.indexOf("} ") + 2), state);
    }
    return states;
}

} // namespace

// QCOMPARE finds this overload through the type's namespace and prints both States when they
// differ. QtTest frees the returned string, so it has to come from QTest::toString.
char *toString(const PascalLexer::State &s)
{
    return QTest::toString(QStringLiteral("context %1, quotes %2").arg(int(s.context)).arg(int(s.quotes)));
}

class TestPascalColouring : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanup();

    void listingRowsDrawnInTokenColours();
    void listingStatesFollowTheLines_data();
    void listingStatesFollowTheLines();
    void listingForgetsReplacedItems();
    void listingFollowsBackground();
    void listingGoneFirst();

    void memoLinesColoured();
    void memoFollowsBackground();
    void memoSelectionKeepsItsColours();

    void mainWindowColoursBothPanels();
    void codeStartsWhereTheListingIs_data();
    void codeStartsWhereTheListingIs();

private:
    void showList(int rows);
    std::unique_ptr<TListBox> m_list;
    std::unique_ptr<ListingColouring> m_colouring;
    std::unique_ptr<TCustomMemo> m_memo;
};

void TestPascalColouring::initTestCase()
{
    // The rows are drawn in the shipped font, in every style the colours use.
    for (bool bold : {false, true})
        for (bool italic : {false, true}) {
            // A failure here ends the whole run and names the family used instead, where otherwise
            // the colour comparisons would fail with nothing pointing to the font.
            QFont font = crispFont();
            font.setBold(bold);
            font.setItalic(italic);
            QVERIFY2(TestFonts::isShipped(font), qPrintable(QFontInfo(font).family()));
        }
}

void TestPascalColouring::cleanup()
{
    // The colouring goes before the list it was built on. Resetting an empty pointer does nothing,
    // so this serves tests that made only a memo, or that have already released their objects.
    m_colouring.reset();
    m_list.reset();
    m_memo.reset();
}

void TestPascalColouring::showList(int rows)
{
    // Builds the list but does not show it: tests that grab pixels call show() themselves, and
    // those that only ask for States need no window.
    m_list = std::make_unique<TListBox>();
    m_list->setFont(crispFont());
    m_list->setColor(QColor(0, 0, 255));
    m_list->setFontColor(Qt::white);
    m_list->setFocusPolicy(Qt::NoFocus);
    // Thirteen pixels a row, so six rows make a viewport about 78 pixels high.
    m_list->resize(400, 13 * rows);
}

// Each row draws its prefix and its plain code white, its tokens in their
// colours, a comment opened on one row on into the next, and a selected row
// in the selection's colours alone.
void TestPascalColouring::listingRowsDrawnInTokenColours()
{
    showList(6);
    // Row 0 opens a comment that row 2 closes, row 4 has a reserved word inside a comment, and row
    // 5 is the one selected below.
    const QList<QByteArray> code{"begin { open", "still comment", "end } x := 'a';", "  y := $FF; {$R+}",
                                 "(* begin *) z", "selected 'row' { x }"};
    for (int i = 0; i < code.size(); ++i)
        m_list->Add(FormatLineNumberBytes(i), code[i]);
    // Attached after the rows were added, so it also has to colour items it never saw arrive.
    m_colouring = std::make_unique<ListingColouring>(m_list.get());
    m_list->setSelected(5, true);
    m_list->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_list.get()));
    const QImage shot = m_list->viewport()->grab().toImage();

    const PascalColours colours = PascalColours::lightSet();
    const QRgb blue = qRgb(0, 0, 255);
    const QRgb white = qRgb(255, 255, 255);
    const QRgb reserved = colours.color(TokenKind::ReservedWord).rgb();
    const QRgb comment = colours.color(TokenKind::Comment).rgb();
    const QRgb string = colours.color(TokenKind::String).rgb();
    const QRgb number = colours.color(TokenKind::Number).rgb();
    const QRgb directive = colours.color(TokenKind::Directive).rgb();
    const QFontMetrics metrics(m_list->font());
    // Measured on the first prefix and used for all rows, whose numbers have one digit each.
    const int prefixWidth = ListBoxDelegate::TextIndent + metrics.horizontalAdvance(QStringLiteral("{   0} "));
    const int h = m_list->ItemHeight();
    // A slanted glyph may reach a pixel to the left of where it starts.
    const auto prefix = [&](int row) { return QRect(0, row * h, prefixWidth - 2, h); };
    // Starts where the prefix ends and runs to the right edge, so stray colour after the text
    // would be found too.
    const auto code_ = [&](int row) { return QRect(prefixWidth, row * h, shot.width() - prefixWidth, h); };

    // Exactly two colours: the braces around the line number are not taken for a comment.
    for (int row = 0; row < 5; ++row)
        QCOMPARE(names(coloursIn(shot, prefix(row))), names({blue, white}));
    // The sets are compared whole, so an extra colour fails as well as a missing one. White is
    // absent here because the row holds only a reserved word and a comment.
    QCOMPARE(names(coloursIn(shot, code_(0))), names({blue, reserved, comment}));
    QCOMPARE(names(coloursIn(shot, code_(1))), names({blue, comment}));
    // The "end" before the closing brace still belongs to the comment, so the reserved word colour
    // must not appear.
    QCOMPARE(names(coloursIn(shot, code_(2))), names({blue, comment, white, string}));
    // The hexadecimal $FF counts as a number, and a brace followed by a dollar sign as a directive
    // rather than a comment.
    QCOMPARE(names(coloursIn(shot, code_(3))), names({blue, white, number, directive}));
    QCOMPARE(names(coloursIn(shot, code_(4))), names({blue, comment, white}));
    const QPalette palette = m_list->palette();
    // Qt paints a selection from a different palette group when the window is not active, and
    // whether the test window gets activated depends on the desktop.
    const QPalette::ColorGroup group = m_list->isActiveWindow() ? QPalette::Active : QPalette::Inactive;
    QCOMPARE(names(coloursIn(shot, QRect(0, 5 * h, shot.width(), h))),
             names({palette.color(group, QPalette::Highlight).rgb(),
                    palette.color(group, QPalette::HighlightedText).rgb()}));
}

void TestPascalColouring::listingStatesFollowTheLines_data()
{
    QTest::addColumn<QString>("order");
    QTest::newRow("top to bottom") << "down";
    // The last row is asked for first, when nothing above it has been worked out yet.
    QTest::newRow("bottom to top") << "up";
    QTest::newRow("end first, then at random") << "random";
}

// Whatever the order rows are drawn in, each starts in the State the lines
// above it leave: a comment opened on line 3 runs to line 1500, another
// opened on line 2990 to the end.
void TestPascalColouring::listingStatesFollowTheLines()
{
    QFETCH(QString, order);
    showList(10);
    const int lines = 3000;
    m_list->BeginUpdate();
    for (int i = 0; i < lines; ++i) {
        QByteArray text = "x := " + QByteArray::number(i) + ";";
        // The comment opened here makes every row from 4 to 1500 start inside it.
        if (i == 3)
            text += " { opens";
        // Replaces the row's text. The first brace closes the long comment, while the one inside
        // the string must not open another, so row 1501 starts as code.
        if (i == 1500)
            text = "closes } y := '{';";
        // A brace after // opens nothing, which matters for the rows outside the long comment,
        // such as row 0 and those after 1500.
        if (i % 97 == 0)
            text += " // {";
        if (i == 2990)
            text += " (* opens";
        m_list->Add(FormatLineNumberBytes(i), text);
    }
    m_list->EndUpdate();
    m_colouring = std::make_unique<ListingColouring>(m_list.get());
    ListingColouring *colouring = m_colouring.get();
    const QList<State> expected = statesFromTop(*m_list);
    // Checks the test's own data first: if the text did not open and close its comments as meant,
    // the comparison below would prove little.
    QCOMPARE(expected[1500].context, State::BraceComment);
    QCOMPARE(expected[1501].context, State::Code);
    QCOMPARE(expected[2999].context, State::ParenComment);

    QList<int> rows;
    for (int i = 0; i < lines; ++i)
        rows << i;
    if (order == QLatin1String("up")) {
        std::reverse(rows.begin(), rows.end());
    } else if (order == QLatin1String("random")) {
        // A fixed seed repeats the same order in each run, so a failure can be reproduced.
        QRandomGenerator random(17);
        std::shuffle(rows.begin(), rows.end(), random);
        // The last row now stands in the list twice; the second time it is asked for, the answer
        // must be the same.
        rows.prepend(lines - 1);
    }
    for (int row : rows)
        QCOMPARE(colouring->stateAt(row), expected[row]);
}

// A listing loaded in place of another starts afresh: what was worked out
// for the old lines does not colour the new ones.
void TestPascalColouring::listingForgetsReplacedItems()
{
    showList(10);
    for (int i = 0; i < 1000; ++i)
        m_list->Add(FormatLineNumberBytes(i), i == 0 ? QByteArray("{ never closed") : QByteArray("x"));
    m_colouring = std::make_unique<ListingColouring>(m_list.get());
    ListingColouring *colouring = m_colouring.get();
    // Asking for the last row and one in the middle has States worked out for the old lines before
    // they are replaced.
    QCOMPARE(colouring->stateAt(999).context, State::BraceComment);
    QCOMPARE(colouring->stateAt(600).context, State::BraceComment);

    m_list->Clear();
    // As many rows as before, so the item count alone does not tell the new listing from the old.
    for (int i = 0; i < 1000; ++i)
        m_list->Add(FormatLineNumberBytes(i), QByteArray("x"));
    // A default State is plain code, the start of a listing with no comment open.
    QCOMPARE(colouring->stateAt(999), State());
    QCOMPARE(colouring->stateAt(600), State());
}

// On a background the user picks, the colours still read.
void TestPascalColouring::listingFollowsBackground()
{
    showList(1);
    m_list->Add(FormatLineNumberBytes(0), "begin");
    m_colouring = std::make_unique<ListingColouring>(m_list.get());
    // The colours change after the colouring is attached, so it has to follow the list rather than
    // keep the set that suited blue.
    m_list->setColor(Qt::white);
    m_list->setFontColor(Qt::black);
    m_list->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_list.get()));
    const QImage shot = m_list->viewport()->grab().toImage();
    // Only the presence of the dark reserved word colour is asked for, as the row also holds its
    // background and the prefix.
    QVERIFY(coloursIn(shot, shot.rect()).contains(PascalColours::darkSet().color(TokenKind::ReservedWord).rgb()));
}

// The listing may go before its colouring (the windows are taken down in
// their own order).
void TestPascalColouring::listingGoneFirst()
{
    showList(2);
    m_list->Add(FormatLineNumberBytes(0), "begin");
    m_colouring = std::make_unique<ListingColouring>(m_list.get());
    m_list->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_list.get()));
    // The reverse of the order in cleanup: the colouring must get through its own destruction with
    // its list already gone.
    m_list.reset();
    m_colouring.reset();
}

void TestPascalColouring::memoLinesColoured()
{
    m_memo = std::make_unique<TCustomMemo>();
    m_memo->setColor(clBlack);
    m_memo->setFontColor(clAqua);
    auto *highlighter = new PascalHighlighter(m_memo.get());
    // Set after the highlighter is attached. Each line becomes a text block, with the comment
    // running over the first two.
    m_memo->setText(QStringLiteral("begin (* one\r\ntwo *) x := 12;\r\n{$I+} s := 'a'\r\nend."));

    const PascalColours &colours = highlighter->colours();
    QVERIFY(colours == PascalColours::lightSet());
    // Each line's formats as kind names over its text.
    const auto look = [&](int line) {
        const QTextBlock block = m_memo->document()->findBlockByNumber(line);
        QStringList parts;
        // These ranges are what the highlighter laid over the block; plain text has none, so it
        // does not show up in the result.
        for (const QTextLayout::FormatRange &r : block.layout()->formats()) {
            QString kind = QStringLiteral("?");
            for (TokenKind k : ColouredKinds)
                if (r.format == colours.format(k))
                    kind = QString::number(int(k));
            parts << kind + QLatin1Char(':') + block.text().mid(r.start, r.length);
        }
        return parts.join(QLatin1Char(' '));
    };
    const QString reserved = QString::number(int(TokenKind::ReservedWord));
    const QString comment = QString::number(int(TokenKind::Comment));
    const QString number = QString::number(int(TokenKind::Number));
    const QString directive = QString::number(int(TokenKind::Directive));
    const QString string = QString::number(int(TokenKind::String));
    QCOMPARE(look(0), reserved + ":begin " + comment + ":(* one");
    // The second line starts inside the comment, and "x :=" and the semicolon, being plain code,
    // have no range.
    QCOMPARE(look(1), comment + ":two *) " + number + ":12");
    QCOMPARE(look(2), directive + ":{$I+} " + string + ":'a'");
    QCOMPARE(look(3), reserved + ":end");

    // Closing the comment on the first line re-colours the second.
    QTextCursor cursor(m_memo->document()->findBlockByNumber(0));
    // The first line now ends as code instead of inside a comment. QSyntaxHighlighter goes on to
    // the next block when a block's end state changes, so the untouched second line loses its
    // comment range and keeps only the number.
    cursor.movePosition(QTextCursor::EndOfBlock);
    cursor.insertText(QStringLiteral(" *)"));
    QCOMPARE(look(0), reserved + ":begin " + comment + ":(* one *)");
    QCOMPARE(look(1), number + ":12");
}

void TestPascalColouring::memoFollowsBackground()
{
    m_memo = std::make_unique<TCustomMemo>();
    m_memo->setColor(clBlack);
    m_memo->setFontColor(clAqua);
    auto *highlighter = new PascalHighlighter(m_memo.get());
    m_memo->setText(QStringLiteral("begin"));
    const auto wordColour = [&] {
        const QList<QTextLayout::FormatRange> formats = m_memo->document()->firstBlock().layout()->formats();
        // With no format at all this is an invalid colour, which fails the comparison instead of
        // reading from an empty list.
        return formats.isEmpty() ? QColor() : formats.first().format.foreground().color();
    };
    QCOMPARE(wordColour(), PascalColours::lightSet().color(TokenKind::ReservedWord));

    // The scheme of a step without code.
    m_memo->setColor(clBtnFace);
    m_memo->setFontColor(clWindowText);
    // The text is not set again: the change of colours alone must switch the set and format the
    // existing word anew.
    QVERIFY(highlighter->colours() == PascalColours::darkSet());
    QCOMPARE(wordColour(), PascalColours::darkSet().color(TokenKind::ReservedWord));

    // Going back must bring the first set back, so the choice depends on the present colours and
    // not on earlier ones.
    m_memo->setColor(clBlack);
    m_memo->setFontColor(clAqua);
    QCOMPARE(wordColour(), PascalColours::lightSet().color(TokenKind::ReservedWord));
}

// Selected code is drawn in the selection's colours, not the tokens'.
void TestPascalColouring::memoSelectionKeepsItsColours()
{
    m_memo = std::make_unique<TCustomMemo>();
    m_memo->setFont(crispFont());
    m_memo->setColor(clBlack);
    m_memo->setFontColor(clAqua);
    m_memo->resize(300, 100);
    new PascalHighlighter(m_memo.get());
    // The same line twice: the plain one shows that the token colours are really drawn, without
    // which their absence from the selected one would mean nothing.
    m_memo->setText(QStringLiteral("begin 'text' { note }\r\nbegin 'text' { note }"));
    // "begin 'text' { note }" has 21 characters (5 + 1 + 6 + 1 + 8), so the selection covers the
    // first line exactly.
    m_memo->setSelection(0, 21);
    m_memo->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_memo.get()));
    const QImage shot = m_memo->viewport()->grab().toImage();
    const QFontMetrics metrics(m_memo->font());
    // The cursor's rectangle gives the top of the text in viewport coordinates, with the document
    // margin counted in.
    const QRect first = m_memo->cursorRect(QTextCursor(m_memo->document()->firstBlock()));
    const int lineHeight = metrics.lineSpacing();
    const QRect selectedLine(0, first.top(), shot.width(), lineHeight);
    const QRect plainLine(0, first.top() + lineHeight, shot.width(), lineHeight);

    const PascalColours colours = PascalColours::lightSet();
    const QSet<QRgb> selected = coloursIn(shot, selectedLine);
    const QSet<QRgb> plain = coloursIn(shot, plainLine);
    for (TokenKind kind : {TokenKind::ReservedWord, TokenKind::String, TokenKind::Comment}) {
        QVERIFY2(plain.contains(colours.color(kind).rgb()), qPrintable(names(plain)));
        QVERIFY2(!selected.contains(colours.color(kind).rgb()), qPrintable(names(selected)));
    }
    // For the memo the palette group goes by focus, where the listing test goes by the active
    // window.
    const QPalette::ColorGroup group = m_memo->hasFocus() ? QPalette::Active : QPalette::Inactive;
    QVERIFY(selected.contains(m_memo->palette().color(group, QPalette::HighlightedText).rgb()));
}

// The program's code panel and unit listing are coloured.
void TestPascalColouring::mainWindowColoursBothPanels()
{
    ProgramWindows windows;
    LessonFixture fixture;
    fixture.writeLesson(QStringLiteral("LEZ1.dbf"),
                        {LessonFixture::step(QStringLiteral("uno"), QStringLiteral("0"), QStringLiteral("1"),
                                             QStringLiteral("begin { x }"))});
    // The Unit file has the lesson's base name and lies in the same fixture, which is how the
    // listing gets its line.
    fixture.writeFile(QStringLiteral("LEZ1.Pas"), "unit Unit1;\r\n");
    TForm1 *f = windows.main;
    f->FShownOnce = true;
    f->br->setInterval(0);
    f->show();
    QVERIFY(QTest::qWaitForWindowExposed(f));
    LessonOpener::openPath(fixture.path(QStringLiteral("LEZ1.dbf")));

    const PascalColours colours = PascalColours::lightSet();
    const QList<QTextLayout::FormatRange> code = f->DBMemo2->document()->firstBlock().layout()->formats();
    // "begin { x }" gives two ranges, the word and the comment; the space between them has none.
    QCOMPARE(code.size(), 2);
    QCOMPARE(code[0].format, colours.format(TokenKind::ReservedWord));
    QCOMPARE(code[1].format, colours.format(TokenKind::Comment));

    // The listing's font is smoothed: a reserved word shows as pixels close
    // to its yellow, which neither white text nor the blue background has.
    f->UNIT_->repaint();
    const QImage shot = f->UNIT_->viewport()->grab().toImage();
    bool yellow = false;
    // A smoothed white glyph on blue mixes the two, and each mix keeps blue at 255, so the limit
    // of 100 lets neither text nor background pass for yellow.
    for (QRgb c : coloursIn(shot, QRect(0, 0, shot.width(), f->UNIT_->ItemHeight())))
        yellow = yellow || (qRed(c) > 200 && qGreen(c) > 200 && qBlue(c) < 100);
    QVERIFY(yellow);
}

void TestPascalColouring::codeStartsWhereTheListingIs_data()
{
    QTest::addColumn<QString>("firstCode");
    QTest::addColumn<QByteArray>("unit");
    QTest::addColumn<QString>("secondLine");
    QTest::addColumn<QString>("secondCode");
    QTest::addColumn<int>("commentLength"); // of the second step's first line; 0: none
    const QByteArray braces = "begin { si apre\r\nancora commento } end;\r\n";
    QTest::newRow("brace comment from the step before")
        << QStringLiteral("begin { si apre") << braces << QStringLiteral("1")
        << QStringLiteral("ancora commento } end;") << 17;
    // "if begin *)" is 11 characters long; the reserved words in it must not be coloured as such.
    QTest::newRow("parenthesis comment from the step before")
        << QStringLiteral("begin (* si apre") << QByteArray("begin (* si apre\r\nif begin *) end;\r\n")
        << QStringLiteral("1") << QStringLiteral("if begin *) end;") << 11;
    // The comment is already closed, so a length of 0 sends the test down its other branch: the
    // second step has to begin with a reserved word.
    QTest::newRow("comment opened and closed in the step before")
        << QStringLiteral("begin { chiuso }") << QByteArray("begin { chiuso }\r\nbegin x end;\r\n")
        << QStringLiteral("1") << QStringLiteral("begin x end;") << 0;
    // The listing says where the step stands, whatever the earlier code.
    QTest::newRow("listing wins over the earlier code")
        << QStringLiteral("x := 1;") << braces << QStringLiteral("1") << QStringLiteral("ancora commento } end;")
        << 17;
    // An empty unit means that no file is written, which leaves only the first step's code to tell
    // that a comment is open.
    QTest::newRow("no Unit file: after the earlier code")
        << QStringLiteral("begin { si apre") << QByteArray() << QStringLiteral("1")
        << QStringLiteral("ancora commento } end;") << 17;
    // A line of -1 gives the step no place in the listing, so the earlier code decides here
    // although a Unit file exists.
    QTest::newRow("step without lines: after the earlier code")
        << QStringLiteral("begin { si apre") << braces << QStringLiteral("-1")
        << QStringLiteral("ancora commento } end;") << 17;
}

// The code to insert of a step that goes on with a comment an earlier step
// opened is coloured as the comment it is, as the listing colours its lines.
void TestPascalColouring::codeStartsWhereTheListingIs()
{
    QFETCH(QString, firstCode);
    QFETCH(QByteArray, unit);
    QFETCH(QString, secondLine);
    QFETCH(QString, secondCode);
    QFETCH(int, commentLength);

    ProgramWindows windows;
    // Collects the messages raised while the lesson is opened and stepped through; they are
    // compared at the end.
    ErrorCapture errors;
    LessonFixture fixture;
    fixture.writeLesson(QStringLiteral("LEZ1.dbf"),
                        {LessonFixture::step(QStringLiteral("uno"), QStringLiteral("0"), QStringLiteral("1"), firstCode),
                         LessonFixture::step(QStringLiteral("due"), secondLine, QStringLiteral("1"), secondCode),
                         LessonFixture::step(QStringLiteral("tre"), QStringLiteral("-1"), QStringLiteral("0"),
                                             QStringLiteral("begin"))});
    if (!unit.isEmpty())
        fixture.writeFile(QStringLiteral("LEZ1.Pas"), unit);
    TForm1 *f = windows.main;
    f->FShownOnce = true;
    f->br->setInterval(0);
    f->show();
    QVERIFY(QTest::qWaitForWindowExposed(f));
    LessonOpener::openPath(fixture.path(QStringLiteral("LEZ1.dbf")));
    f->DBNavigator1->button(nbNext)->click();
    QCOMPARE(f->DBMemo2->toPlainText(), secondCode);

    // Taken from the background actually shown, since the memo's colours may differ from step to
    // step and with them the set in use.
    const PascalColours colours = PascalColours::forBackground(f->DBMemo2->palette().color(QPalette::Base));
    // Read afresh at each call, so that QTRY_COMPARE can wait for formats that arrive after the
    // text. Without any format it returns an empty range, which matches no token.
    const auto firstFormat = [f] {
        const QList<QTextLayout::FormatRange> formats = f->DBMemo2->document()->firstBlock().layout()->formats();
        return formats.isEmpty() ? QTextLayout::FormatRange() : formats.first();
    };
    if (commentLength > 0) {
        QTRY_COMPARE(firstFormat().format, colours.format(TokenKind::Comment));
        // Start and length together show that the comment covers the line from its first character
        // and ends right after the closing mark.
        QCOMPARE(firstFormat().start, 0);
        QCOMPARE(firstFormat().length, commentLength);
    } else {
        QTRY_COMPARE(firstFormat().format, colours.format(TokenKind::ReservedWord));
        QCOMPARE(firstFormat().start, 0);
    }

    // The step after, its own code on its own, starts as code again.
    f->DBNavigator1->button(nbNext)->click();
    QCOMPARE(f->DBMemo2->toPlainText(), QStringLiteral("begin"));
    // Worked out again for the third step, as its background need not be that of the second.
    const PascalColours third = PascalColours::forBackground(f->DBMemo2->palette().color(QPalette::Base));
    QTRY_COMPARE(firstFormat().format, third.format(TokenKind::ReservedWord));
    // With no Unit file the listing is empty, and the steps' lines cannot be
    // selected: said as ever.
    QStringList expected;
    if (unit.isEmpty())
        expected << QStringLiteral("List index out of bounds (1)");
    // The whole list is compared: with a Unit file no message may appear, and without one exactly
    // this message, once.
    QCOMPARE(errors.messages(), expected);
}

QTEST_MAIN(TestPascalColouring)
#include "tst_pascalcolouring.moc"
