/*
 * Checks StepDrift, which tells whether the lines recorded for a step still hold its code in a
 * listing that may have changed since. place() compares the code with the listing at the recorded
 * lines and, if they differ, searches the listing; it answers Holds, Moved with the new place, or
 * Lost with the recorded one. message() turns that answer into an Italian notice. The listing is
 * reached through a line count and a function that returns one line, which lets a test count the
 * reads. What a search has read is kept until reset(), so reset() must follow a change of the
 * listing.
 */
#include "StepDrift.h"

#include <QTest>

// Registers the type with Qt's meta-type system, by which addColumn() and QFETCH identify what a
// column holds.
Q_DECLARE_METATYPE(StepDrift::Lines)

namespace {

// The listing of a small Unit file as the viewer lists it (without the four
// closing empty lines, which change nothing here).
const QStringList kUnit = {
    QStringLiteral("unit Lez1;"),          // 0
    QStringLiteral("interface"),           // 1
    QStringLiteral("procedure Saluta;"),   // 2
    QStringLiteral("implementation"),      // 3
    QStringLiteral("procedure Saluta;"),   // 4
    QStringLiteral("begin"),               // 5
    QStringLiteral("  WriteLn('Ciao');"),  // 6
    QStringLiteral("end;"),                // 7
    QStringLiteral("end."),                // 8
};

const QString kCode = QStringLiteral("procedure Saluta;\r\nbegin\r\n  WriteLn('Ciao');\r\nend;\r\n");

} // namespace

class TestStepDrift : public QObject
{
    Q_OBJECT
private slots:
    void place_data();
    void place();
    void listingIsIndexedOnlyOnADifference();
    void resetForgetsTheOldListing();
    void message_data();
    void message();
};

void TestStepDrift::place_data()
{
    QTest::addColumn<QStringList>("listing");
    QTest::addColumn<QString>("code");
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("count");
    QTest::addColumn<StepDrift::Lines>("expected");

    QStringList inserted = kUnit;
    inserted.insert(3, QStringLiteral("// una riga nuova"));
    inserted.insert(3, QStringLiteral("// e un'altra"));
    QStringList indented = inserted;
    for (int i = 6; i <= 9; ++i)
        indented[i] = QStringLiteral("    ") + indented[i];
    QStringList reindentedInPlace = kUnit;
    reindentedInPlace[5] = QStringLiteral("begin   ");
    QStringList gone = kUnit;
    gone[6] = QStringLiteral("  WriteLn('Arrivederci');");

    QTest::newRow("lines hold the code") << kUnit << kCode << 4 << 4 << StepDrift::Lines{StepDrift::Holds, 4, 4};
    // Blank lines after the code that the recorded range takes in are the
    // designed selection, as is a range that runs past the listing.
    QTest::newRow("longer range holds the code") << kUnit << kCode << 4 << 9 << StepDrift::Lines{StepDrift::Holds, 4, 9};
    QTest::newRow("line inserted above") << inserted << kCode << 4 << 4 << StepDrift::Lines{StepDrift::Moved, 6, 4};
    QTest::newRow("code indented differently") << indented << kCode << 4 << 4 << StepDrift::Lines{StepDrift::Moved, 6, 4};
    QTest::newRow("blanks changed in place") << reindentedInPlace << kCode << 4 << 4 << StepDrift::Lines{StepDrift::Holds, 4, 4};
    QTest::newRow("nearest of two places") << kUnit << QStringLiteral("procedure Saluta;") << 3 << 1
                                           << StepDrift::Lines{StepDrift::Moved, 2, 1};
    QTest::newRow("code nowhere") << gone << kCode << 4 << 4 << StepDrift::Lines{StepDrift::Lost, 4, 4};
    QTest::newRow("range past the listing, code nowhere") << gone << kCode << 7 << 5 << StepDrift::Lines{StepDrift::Lost, 7, 5};
    QTest::newRow("range past the listing, code moved") << inserted << kCode << 9 << 4 << StepDrift::Lines{StepDrift::Moved, 6, 4};
    // A first line of -1 marks a step without code: nothing is looked for, even if some text is
    // given. Code made up of blank lines counts as held too.
    QTest::newRow("step without code") << gone << QString() << -1 << 0 << StepDrift::Lines{StepDrift::Holds, -1, 0};
    QTest::newRow("step without code but its text") << gone << kCode << -1 << 4 << StepDrift::Lines{StepDrift::Holds, -1, 4};
    QTest::newRow("empty code") << gone << QStringLiteral("\r\n  \r\n") << 2 << 2 << StepDrift::Lines{StepDrift::Holds, 2, 2};
}

void TestStepDrift::place()
{
    QFETCH(QStringList, listing);
    QFETCH(QString, code);
    QFETCH(int, first);
    QFETCH(int, count);
    QFETCH(StepDrift::Lines, expected);

    // The function reads the local listing by reference, so the listing must outlive drift.
    StepDrift drift(int(listing.size()), [&](int i) { return listing.at(i); });
    const StepDrift::Lines got = drift.place(code, first, count);
    QCOMPARE(got.state, expected.state);
    QCOMPARE(got.first, expected.first);
    QCOMPARE(got.count, expected.count);
}

void TestStepDrift::listingIsIndexedOnlyOnADifference()
{
    QStringList listing = kUnit;
    int reads = 0;
    StepDrift drift(int(listing.size()), [&](int i) {
        ++reads;
        return listing.at(i);
    });
    // Lines that hold the code: only the code's lines are read.
    QCOMPARE(drift.place(kCode, 4, 4).state, StepDrift::Holds);
    // Four lines of code, four reads: no search has taken place.
    QCOMPARE(reads, 4);
    // A step without code reads nothing.
    reads = 0;
    QCOMPARE(drift.place(QString(), -1, 0).state, StepDrift::Holds);
    QCOMPARE(reads, 0);
    // A difference reads the whole listing once, and only once.
    reads = 0;
    QCOMPARE(drift.place(kCode, 3, 4).state, StepDrift::Moved);
    const int firstSearch = reads;
    // At least and not exactly, because comparing the recorded lines may add reads to those of the
    // search.
    QVERIFY(firstSearch >= listing.size());
    reads = 0;
    QCOMPARE(drift.place(kCode, 2, 4).state, StepDrift::Moved);
    // Fewer than nine reads means that the second search used what the first had kept.
    QVERIFY(reads < listing.size());
}

void TestStepDrift::resetForgetsTheOldListing()
{
    QStringList listing = kUnit;
    StepDrift drift(int(listing.size()), [&](int i) { return listing.at(i); });
    // The extra parentheses keep the macro from splitting the braces at their commas.
    QCOMPARE(drift.place(kCode, 3, 4), (StepDrift::Lines{StepDrift::Moved, 4, 4}));
    listing.prepend(QStringLiteral("{ nuovo }"));
    drift.reset(int(listing.size()));
    QCOMPARE(drift.place(kCode, 3, 4), (StepDrift::Lines{StepDrift::Moved, 5, 4}));
}

void TestStepDrift::message_data()
{
    QTest::addColumn<int>("step");
    QTest::addColumn<StepDrift::Lines>("lines");
    QTest::addColumn<QString>("expected");

    // An empty text means that there is nothing to tell the user.
    QTest::newRow("holds") << 7 << StepDrift::Lines{StepDrift::Holds, 19, 11} << QString();
    // The last line is first + count - 1: 19 + 11 - 1 = 29. Line numbers are shown as they are,
    // from 0, and a single line has its own wording.
    QTest::newRow("moved") << 7 << StepDrift::Lines{StepDrift::Moved, 19, 11}
                           << QStringLiteral("Il codice del passo 7 ora \u00e8 alle righe 19\u201329");
    QTest::newRow("moved, one line") << 2 << StepDrift::Lines{StepDrift::Moved, 0, 1}
                                     << QStringLiteral("Il codice del passo 2 ora \u00e8 alla riga 0");
    QTest::newRow("lost") << 3 << StepDrift::Lines{StepDrift::Lost, 12, 4}
                          << QStringLiteral("Le righe 12\u201315 non contengono pi\u00f9 il codice del passo 3");
    QTest::newRow("lost, one line") << 3 << StepDrift::Lines{StepDrift::Lost, 12, 1}
                                    << QStringLiteral("La riga 12 non contiene pi\u00f9 il codice del passo 3");
}

void TestStepDrift::message()
{
    QFETCH(int, step);
    QFETCH(StepDrift::Lines, lines);
    QFETCH(QString, expected);
    QCOMPARE(StepDrift::message(step, lines), expected);
}

QTEST_GUILESS_MAIN(TestStepDrift)
#include "tst_stepdrift.moc"
