#include "FindMatches.h"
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

// What the find bar finds in the listing, the Unit file as the viewer lists it.
class TestFindSearch : public QObject
{
    Q_OBJECT
private slots:
    void listing_data();
    void listing();
    void prefixLengthIsTheListingsPrefix_data();
    void prefixLengthIsTheListingsPrefix();
    void listingBeyondLine9999();
    void veryLongListing();
    void veryLongLine();
};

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

QTEST_MAIN(TestFindSearch)
#include "tst_findsearch.moc"
