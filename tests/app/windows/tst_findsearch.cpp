#include "FindMatches.h"
#include "LessonSearch.h"
#include "ListingSearch.h"
#include "TListBox.h"
#include "UnitListing.h"

#include <QTest>

using Match = FindMatches::Match;
Q_DECLARE_METATYPE(FindMatches::Match)

namespace {
// A listing as the viewer builds it: each line behind its number prefix.
void fill(TListBox &list, const QList<QByteArray> &lines)
{
    list.BeginUpdate();
    for (int i = 0; i < lines.size(); ++i)
        list.Add(FormatLineNumberBytes(i), lines.at(i));
    list.EndUpdate();
}

QList<Match> matchesOf(const FindMatches &found)
{
    return found.matches();
}
} // namespace

// What the find bar finds and how it walks the matches, and the search in the
// whole lesson.
class TestFindSearch : public QObject
{
    Q_OBJECT
private slots:
    void positions_data();
    void positions();
    void walk_data();
    void walk();
    void counterText();
    void listing_data();
    void listing();
    void prefixLengthIsTheListingsPrefix_data();
    void prefixLengthIsTheListingsPrefix();
    void listingBeyondLine9999();
    void veryLongListing();
    void veryLongLine();
    void rowsAskedOneByOne();
    void lesson_data();
    void lesson();
    void excerpt_data();
    void excerpt();
};

void TestFindSearch::positions_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("needle");
    QTest::addColumn<QList<int>>("expected");
    QTest::newRow("letter case ignored") << QStringLiteral("Begin begin BEGIN") << QStringLiteral("bEgIn")
                                         << QList<int>{0, 6, 12};
    QTest::newRow("letters beyond ASCII, case ignored")
        << QStringLiteral("Perché PERCHÉ") << QStringLiteral("perché") << QList<int>{0, 7};
    QTest::newRow("occurrences do not overlap") << QStringLiteral("aaaa") << QStringLiteral("aa") << QList<int>{0, 2};
    QTest::newRow("no match") << QStringLiteral("unit Unit1;") << QStringLiteral("form") << QList<int>{};
    QTest::newRow("empty needle finds nothing") << QStringLiteral("abc") << QString() << QList<int>{};
    QTest::newRow("needle longer than text") << QStringLiteral("ab") << QStringLiteral("abc") << QList<int>{};
    QTest::newRow("across a line break") << QStringLiteral("end;\nbegin") << QStringLiteral(";\nb") << QList<int>{3};
}

void TestFindSearch::positions()
{
    QFETCH(QString, text);
    QFETCH(QString, needle);
    QFETCH(QList<int>, expected);
    QCOMPARE(FindMatches::positions(text, needle), expected);
}

void TestFindSearch::walk_data()
{
    // Matches at rows 2, 5 (twice) and 9; from a place, then the moves
    // ('n' next, 'p' previous), then the index reached.
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("moves");
    QTest::addColumn<int>("expected");
    QTest::newRow("starts at the first match at the place") << 5 << 0 << QString() << 1;
    QTest::newRow("place inside a row: the match after it") << 5 << 4 << QString() << 2;
    QTest::newRow("exactly on a match") << 5 << 8 << QString() << 2;
    QTest::newRow("past the last: the first") << 10 << 0 << QString() << 0;
    QTest::newRow("F3 goes round after the last") << 9 << 0 << QStringLiteral("n") << 0;
    QTest::newRow("Shift+F3 goes round before the first") << 0 << 0 << QStringLiteral("p") << 3;
    QTest::newRow("round and back") << 9 << 0 << QStringLiteral("nnp") << 0;
    QTest::newRow("a whole round comes back") << 2 << 0 << QStringLiteral("nnnn") << 0;
}

void TestFindSearch::walk()
{
    QFETCH(int, row);
    QFETCH(int, column);
    QFETCH(QString, moves);
    QFETCH(int, expected);
    FindMatches found({{2, 7, 3}, {5, 0, 3}, {5, 8, 3}, {9, 1, 3}});
    QCOMPARE(found.currentIndex(), -1);
    found.startAt(row, column);
    for (QChar m : moves)
        m == QLatin1Char('n') ? found.next() : found.previous();
    QCOMPARE(found.currentIndex(), expected);
    QCOMPARE(*found.current(), found.matches().at(expected));
}

void TestFindSearch::counterText()
{
    FindMatches none;
    none.startAt(0, 0);
    none.next();
    none.previous();
    QCOMPARE(none.current(), nullptr);
    QCOMPARE(none.counterText(true), QStringLiteral("Nessun risultato"));
    QCOMPARE(none.counterText(false), QString());
    FindMatches some({{0, 1, 1}, {3, 0, 1}, {3, 5, 1}});
    some.startAt(3, 1);
    QCOMPARE(some.counterText(true), QStringLiteral("3 di 3"));
    some.next();
    QCOMPARE(some.counterText(true), QStringLiteral("1 di 3"));
    QCOMPARE(some.inRow(3), (QList<Match>{{3, 0, 1}, {3, 5, 1}}));
    QCOMPARE(some.inRow(2), QList<Match>{});
}

void TestFindSearch::listing_data()
{
    QTest::addColumn<QList<QByteArray>>("lines");
    QTest::addColumn<bool>("utf8");
    QTest::addColumn<QString>("needle");
    QTest::addColumn<QList<Match>>("expected");
    // Positions count the characters of the line as shown, its 7-character
    // prefix included.
    const QList<QByteArray> pascal{"unit Unit1;", "", "interface", "  UNIT_ := 1; { unit }"};
    QTest::newRow("letter case ignored") << pascal << false << QStringLiteral("UNIT")
                                         << QList<Match>{{0, 7, 4}, {0, 12, 4}, {3, 9, 4}, {3, 23, 4}};
    QTest::newRow("the number prefix is left out")
        << pascal << false << QStringLiteral("1") << QList<Match>{{0, 16, 1}, {3, 18, 1}};
    QTest::newRow("braces of the prefix are left out") << pascal << false << QStringLiteral("{")
                                                       << QList<Match>{{3, 21, 1}};
    QTest::newRow("no match") << pascal << false << QStringLiteral("implementation") << QList<Match>{};
    QTest::newRow("Windows-1252 line, case ignored")
        << QList<QByteArray>{"x := 'Perch\xe9';", "{ PERCH\xc9 }"} << false << QStringLiteral("perché")
        << QList<Match>{{0, 13, 6}, {1, 9, 6}};
    QTest::newRow("UTF-8 line, ASCII needle after a letter beyond ASCII")
        << QList<QByteArray>{"// caffè Begin", "begin"} << true << QStringLiteral("BEGIN")
        << QList<Match>{{0, 16, 5}, {1, 7, 5}};
    QTest::newRow("a line feed inside a line") << QList<QByteArray>{"end;\nbegin"} << false << QStringLiteral(";\nBEG")
                                               << QList<Match>{{0, 10, 5}};
}

void TestFindSearch::listing()
{
    QFETCH(QList<QByteArray>, lines);
    QFETCH(bool, utf8);
    QFETCH(QString, needle);
    QFETCH(QList<Match>, expected);
    TListBox list;
    list.setUtf8(utf8);
    fill(list, lines);
    const FindMatches found = ListingSearch::find(&list, needle);
    QCOMPARE(matchesOf(found), expected);
    // Each match is the needle in the line as the listing shows it.
    for (const Match &m : expected)
        QCOMPARE(list.Item(m.row).mid(m.start, m.length).toLower(), needle.toLower());
}

void TestFindSearch::prefixLengthIsTheListingsPrefix_data()
{
    QTest::addColumn<int>("row");
    for (int row : {0, 9, 10, 999, 9999, 10000, 99999, 100000, 123456})
        QTest::addRow("%d", row) << row;
}

void TestFindSearch::prefixLengthIsTheListingsPrefix()
{
    QFETCH(int, row);
    QCOMPARE(ListingSearch::prefixLength(row), int(FormatLineNumber(row).size()));
}

void TestFindSearch::listingBeyondLine9999()
{
    // From line 10000 the prefix is eight characters; a digit in it is still
    // no match, and the positions follow the longer prefix.
    TListBox list;
    QList<QByteArray> lines(10002, QByteArray("x"));
    lines[9999] = "a9";
    lines[10001] = "b9";
    fill(list, lines);
    const FindMatches found = ListingSearch::find(&list, QStringLiteral("9"));
    QCOMPARE(matchesOf(found), (QList<Match>{{9999, 8, 1}, {10001, 9, 1}}));
}

void TestFindSearch::veryLongListing()
{
    // 120,000 lines, the text in every thousandth; then F3 from the last
    // match comes back to the first.
    TListBox list;
    list.reserve(120000, 120000 * 30);
    list.BeginUpdate();
    for (int i = 0; i < 120000; ++i)
        list.Add(FormatLineNumberBytes(i), i % 1000 == 999 ? QByteArrayView("  Result := Trova(x);")
                                                          : QByteArrayView("  x := x + 1; // riga"));
    list.EndUpdate();
    FindMatches found = ListingSearch::find(&list, QStringLiteral("trova"));
    QCOMPARE(found.count(), 120);
    QCOMPARE(found.matches().constFirst(), (Match{999, 19, 5}));
    QCOMPARE(found.matches().constLast(), (Match{119999, 21, 5}));
    found.startAt(119000, 0);
    QCOMPARE(found.counterText(true), QStringLiteral("120 di 120"));
    found.next();
    QCOMPARE(found.counterText(true), QStringLiteral("1 di 120"));
    QCOMPARE(found.inRow(59999), (QList<Match>{{59999, 20, 5}}));
}

void TestFindSearch::veryLongLine()
{
    // A Unit file of one 6 MB line (line feeds only): every match is found,
    // the last near its end.
    QByteArray line;
    line.reserve(6 * 1024 * 1024);
    while (line.size() < 6 * 1024 * 1024)
        line += "procedure P;\nbegin\nend;\n";
    line += "FINE";
    TListBox list;
    fill(list, {line});
    const FindMatches found = ListingSearch::find(&list, QStringLiteral("fine"));
    QCOMPARE(matchesOf(found), (QList<Match>{{0, int(line.size()) - 4 + 7, 4}}));
    QCOMPARE(ListingSearch::find(&list, QStringLiteral("BEGIN")).count(), line.count("begin"));
}

void TestFindSearch::rowsAskedOneByOne()
{
    // The painting asks for the marks of the rows it draws only.
    FindMatches found({{1, 0, 2}, {1, 4, 2}, {7, 3, 2}, {7, 9, 2}, {7, 12, 1}, {120000, 0, 1}});
    QCOMPARE(found.inRow(0), QList<Match>{});
    QCOMPARE(found.inRow(7).size(), 3);
    QCOMPARE(found.inRow(120000), QList<Match>{(Match{120000, 0, 1})});
    QCOMPARE(found.inRow(120001), QList<Match>{});
}

void TestFindSearch::lesson_data()
{
    QTest::addColumn<QString>("needle");
    QTest::addColumn<QStringList>("labels");
    QTest::newRow("by step, caption then description then code")
        << QStringLiteral("form")
        << QStringList{QStringLiteral("1 · didascalia: Il Form"),
                       QStringLiteral("1 · codice: TForm1 = class(TForm) (2)"),
                       QStringLiteral("3 · descrizione: Il form si apre.")};
    QTest::newRow("letter case ignored, letters beyond ASCII")
        << QStringLiteral("PERCHÉ") << QStringList{QStringLiteral("2 · descrizione: Perché no?")};
    QTest::newRow("no match") << QStringLiteral("zzz") << QStringList{};
    QTest::newRow("nothing looked for") << QString() << QStringList{};
    // The caption "Il Form" is followed by an empty description and the code
    // "TForm1 = class(TForm)", then step 2's caption "Uses": no text runs on
    // into the next.
    QTest::newRow("not across two fields") << QStringLiteral("formtform") << QStringList{};
    QTest::newRow("not across two steps") << QStringLiteral("form)uses") << QStringList{};
    QTest::newRow("at a field's very end, next to the next")
        << QStringLiteral("(tform)")
        << QStringList{QStringLiteral("1 · codice: …= class(TForm)")};
}

void TestFindSearch::lesson()
{
    QFETCH(QString, needle);
    QFETCH(QStringList, labels);
    const LessonSearch search({QStringLiteral("Il Form"), QStringLiteral("Uses"), QStringLiteral("Avvio")},
                              {QString(), QStringLiteral("Perché no?"), QStringLiteral("Il form si apre.")},
                              {QStringLiteral("TForm1 = class(TForm)"), QStringLiteral("uses\r\n  SysUtils;")});
    QCOMPARE(search.steps(), 3);
    QStringList shown;
    for (const LessonSearch::Hit &hit : search.find(needle))
        shown << LessonSearch::label(hit);
    QCOMPARE(shown, labels);
}

void TestFindSearch::excerpt_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("position");
    QTest::addColumn<int>("length");
    QTest::addColumn<QString>("expected");
    QTest::newRow("short text whole") << QStringLiteral("x := 1;") << 0 << 1 << QStringLiteral("x := 1;");
    QTest::newRow("line breaks and runs of blanks as one blank")
        << QStringLiteral("begin\r\n    x := 1;\r\nend;") << 13 << 2 << QStringLiteral("begin x := 1; end;");
    const QString longText = QStringLiteral("uno due tre quattro cinque sei sette otto nove dieci undici dodici "
                                            "tredici quattordici quindici sedici diciassette diciotto");
    QTest::newRow("cut at both ends")
        << longText << int(longText.indexOf(QStringLiteral("quindici"))) << 8
        << QStringLiteral("…quattordici quindici sedici diciassette…");
}

void TestFindSearch::excerpt()
{
    QFETCH(QString, text);
    QFETCH(int, position);
    QFETCH(int, length);
    QFETCH(QString, expected);
    QCOMPARE(LessonSearch::excerpt(text, position, length), expected);
}

QTEST_MAIN(TestFindSearch)
#include "tst_findsearch.moc"
