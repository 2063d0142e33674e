/*
 * Checks the search for a needle in one text and the walk through a list of matches that wraps at
 * both ends. positions() is tested alone on plain strings; the other tests build a FindMatches
 * from ready matches of row, column and length, in ascending order. startAt picks the first match
 * at or after a place, next and previous move from there, and the counter shows where the walk
 * stands.
 */
#include "FindMatches.h"

#include <QTest>

using Match = FindMatches::Match;
Q_DECLARE_METATYPE(FindMatches::Match)

// Where a text holds what the find bar looks for, and how the matches are
// walked with F3 and Shift+F3 and counted.
class TestFindMatches : public QObject
{
    Q_OBJECT
private slots:
    void positions_data();
    void positions();
    void walk_data();
    void walk();
    void counterText();
    void rowsAskedOneByOne();
};

void TestFindMatches::positions_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("needle");
    QTest::addColumn<QList<int>>("expected");
    QTest::newRow("letter case ignored") << QStringLiteral("Begin begin BEGIN") << QStringLiteral("bEgIn")
                                         << QList<int>{0, 6, 12};
    // Positions count characters of the string, not UTF-8 bytes: six letters and a blank put the
    // second match at 7.
    QTest::newRow("letters beyond ASCII, case ignored")
        << QStringLiteral("Perché PERCHÉ") << QStringLiteral("perché") << QList<int>{0, 7};
    // After the match at 0 the search goes on at 2, so the one at 1 is not reported.
    QTest::newRow("occurrences do not overlap") << QStringLiteral("aaaa") << QStringLiteral("aa") << QList<int>{0, 2};
    QTest::newRow("no match") << QStringLiteral("unit Unit1;") << QStringLiteral("form") << QList<int>{};
    // QString::indexOf finds an empty string at every place, so this case needs an answer of its
    // own.
    QTest::newRow("empty needle finds nothing") << QStringLiteral("abc") << QString() << QList<int>{};
    QTest::newRow("needle longer than text") << QStringLiteral("ab") << QStringLiteral("abc") << QList<int>{};
    QTest::newRow("across a line break") << QStringLiteral("end;\nbegin") << QStringLiteral(";\nb") << QList<int>{3};
}

void TestFindMatches::positions()
{
    QFETCH(QString, text);
    QFETCH(QString, needle);
    QFETCH(QList<int>, expected);
    QCOMPARE(FindMatches::positions(text, needle), expected);
}

void TestFindMatches::walk_data()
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
    // Place 9,0 starts at index 3; the moves then lead to 0, 1 and back to 0.
    QTest::newRow("round and back") << 9 << 0 << QStringLiteral("nnp") << 0;
    QTest::newRow("a whole round comes back") << 2 << 0 << QStringLiteral("nnnn") << 0;
}

void TestFindMatches::walk()
{
    QFETCH(int, row);
    QFETCH(int, column);
    QFETCH(QString, moves);
    QFETCH(int, expected);
    FindMatches found({{2, 7, 3}, {5, 0, 3}, {5, 8, 3}, {9, 1, 3}});
    // Until startAt is called there is no current match, even with a filled list.
    QCOMPARE(found.currentIndex(), -1);
    found.startAt(row, column);
    for (QChar m : moves)
        m == QLatin1Char('n') ? found.next() : found.previous();
    QCOMPARE(found.currentIndex(), expected);
    QCOMPARE(*found.current(), found.matches().at(expected));
}

void TestFindMatches::counterText()
{
    FindMatches none;
    // With no matches, startAt and both moves must leave the current match null.
    none.startAt(0, 0);
    none.next();
    none.previous();
    QCOMPARE(none.current(), nullptr);
    QCOMPARE(none.counterText(true), QStringLiteral("Nessun risultato"));
    QCOMPARE(none.counterText(false), QString());
    FindMatches some({{0, 1, 1}, {3, 0, 1}, {3, 5, 1}});
    // The match at 3,0 lies before the place 3,1, so the third is current; the counter shows index
    // 2 as 3.
    some.startAt(3, 1);
    QCOMPARE(some.counterText(true), QStringLiteral("3 di 3"));
    some.next();
    QCOMPARE(some.counterText(true), QStringLiteral("1 di 3"));
    QCOMPARE(some.inRow(3), (QList<Match>{{3, 0, 1}, {3, 5, 1}}));
    QCOMPARE(some.inRow(2), QList<Match>{});
}

void TestFindMatches::rowsAskedOneByOne()
{
    // The painting asks for the marks of the rows it draws only.
    FindMatches found({{1, 0, 2}, {1, 4, 2}, {7, 3, 2}, {7, 9, 2}, {7, 12, 1}, {120000, 0, 1}});
    QCOMPARE(found.inRow(0), QList<Match>{});
    QCOMPARE(found.inRow(7).size(), 3);
    // The extra parentheses keep the preprocessor from splitting the macro's arguments at the
    // commas inside the braces.
    QCOMPARE(found.inRow(120000), QList<Match>{(Match{120000, 0, 1})});
    QCOMPARE(found.inRow(120001), QList<Match>{});
}

QTEST_GUILESS_MAIN(TestFindMatches)
#include "tst_findmatches.moc"
