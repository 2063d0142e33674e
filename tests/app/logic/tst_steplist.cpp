/*
 * Checks StepList, which numbers a lesson's captions from 1, builds their labels and finds the
 * steps that match a typed filter. matches() returns the numbers of the steps found, and the
 * static preferred() takes that list with the same filter to pick the one to select. 0 stands for
 * no step.
 */
#include "StepList.h"

#include <QTest>

// The go-to-step list's labels and the filter that narrows it as the learner
// types.
class TestStepList : public QObject
{
    Q_OBJECT
private slots:
    void filter_data();
    void filter();
    void preferred_data();
    void preferred();
    void lessonWithoutSteps();
};

void TestStepList::filter_data()
{
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QList<int>>("shown");
    QTest::addColumn<int>("preferred");
    QTest::newRow("blank") << QString() << QList<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12} << 1;
    QTest::newRow("number begins") << QStringLiteral("1") << QList<int>{1, 10, 11, 12} << 1;
    QTest::newRow("whole number preferred") << QStringLiteral("12") << QList<int>{12} << 12;
    // Step 7 matches by its number, step 9 by the 7 in its caption.
    QTest::newRow("number in a caption") << QStringLiteral("7") << QList<int>{7, 9} << 7;
    QTest::newRow("caption word, any case") << QStringLiteral("FORM") << QList<int>{2, 9} << 2;
    // The words may match in any place: step 2 has "form" but no 7, step 7 the number but no
    // "form", so 9 alone remains.
    QTest::newRow("every word must match") << QStringLiteral("form 7") << QList<int>{9} << 9;
    QTest::newRow("nothing") << QStringLiteral("zzz") << QList<int>{} << 0;
}

void TestStepList::filter()
{
    QFETCH(QString, filter);
    QFETCH(QList<int>, shown);
    QFETCH(int, preferred);
    QStringList captions;
    for (int i = 1; i <= 12; ++i)
        captions << QStringLiteral("Passo");
    // Index 1 is step 2 and index 8 is step 9.
    captions[1] = QStringLiteral("Il Form principale");
    captions[8] = QStringLiteral("Un form per le 7 meraviglie  ");
    const StepList steps(captions);
    // The blanks at the end of the caption are dropped from the label.
    QCOMPARE(steps.label(9), QStringLiteral("9 · Un form per le 7 meraviglie"));
    const QList<int> found = steps.matches(filter);
    QCOMPARE(found, shown);
    QCOMPARE(StepList::preferred(found, filter), preferred);
}

// The step selected among those shown: the one the filter names by number,
// else the first.
void TestStepList::preferred_data()
{
    QTest::addColumn<QList<int>>("shown");
    QTest::addColumn<QString>("filter");
    QTest::addColumn<int>("expected");
    QTest::newRow("number shown") << QList<int>{1, 10, 11} << QStringLiteral("11") << 11;
    // Blanks around the number are ignored. "form 6" below is not a number as a whole, so the
    // first step shown, 4, wins over 6.
    QTest::newRow("number between blanks") << QList<int>{1, 10, 11} << QStringLiteral(" 10 ") << 10;
    QTest::newRow("number not shown") << QList<int>{3, 9} << QStringLiteral("7") << 3;
    QTest::newRow("words, not a number") << QList<int>{4, 6} << QStringLiteral("form 6") << 4;
    QTest::newRow("nothing shown") << QList<int>{} << QStringLiteral("2") << 0;
    QTest::newRow("blank filter") << QList<int>{5, 8} << QString() << 5;
}

void TestStepList::preferred()
{
    QFETCH(QList<int>, shown);
    QFETCH(QString, filter);
    QFETCH(int, expected);
    QCOMPARE(StepList::preferred(shown, filter), expected);
}

void TestStepList::lessonWithoutSteps()
{
    // With no captions even a blank filter, which otherwise shows all steps, finds nothing.
    const StepList none;
    QCOMPARE(none.count(), 0);
    QCOMPARE(none.matches(QString()), QList<int>{});
    QCOMPARE(none.matches(QStringLiteral("1")), QList<int>{});
    // Blank captions still have their number to be found by.
    const StepList blank(QStringList{QString(), QStringLiteral("   ")});
    QCOMPARE(blank.count(), 2);
    QCOMPARE(blank.label(2), QStringLiteral("2 · "));
    QCOMPARE(blank.matches(QStringLiteral("2")), QList<int>{2});
}

// Runs with a core application and no GUI, since the list is tested apart from any widget.
QTEST_GUILESS_MAIN(TestStepList)
#include "tst_steplist.moc"
