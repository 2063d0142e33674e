/*
 * Checks the rule that leads from a lesson's path to its Unit's: the last three characters give
 * way to Pas, whatever they are. One table fixes the results of UnitFileName::of, and the other
 * holds LessonCheck::unitFileOf to the same answers. Only strings are compared, so none of these
 * paths has to exist.
 */
#include "LessonCheck.h"
#include "UnitFileName.h"

#include <QTest>

// The Unit file's name, which the viewer's opening, reading again and
// watching, and the lesson check all take from one place.
class TestUnitFileName : public QObject
{
    Q_OBJECT
private slots:
    void lastThreeCharactersBecomePas_data();
    void lastThreeCharactersBecomePas();
    void lessonCheckFindsTheSameFile_data();
    void lessonCheckFindsTheSameFile();
};

void TestUnitFileName::lastThreeCharactersBecomePas_data()
{
    QTest::addColumn<QString>("lesson");
    QTest::addColumn<QString>("unit");
    QTest::newRow("dbf") << "/home/a/Lezioni/LEZ1.dbf" << "/home/a/Lezioni/LEZ1.Pas";
    QTest::newRow("capital DBF") << "/home/a/LEZ1.DBF" << "/home/a/LEZ1.Pas";
    QTest::newRow("dots in the name") << "/l/lez.1.dbf" << "/l/lez.1.Pas";
    QTest::newRow("colon and backslash kept") << "/l/Lez:1\\a.dbf" << "/l/Lez:1\\a.Pas";
    QTest::newRow("other extension") << "/l/corso.xyz" << "/l/corso.Pas";
    // The cut goes by count and looks for no dot: LEZIONE loses ONE and becomes LEZIPas.
    QTest::newRow("no extension") << "/l/LEZIONE" << "/l/LEZIPas";
    QTest::newRow("three characters") << "dbf" << "Pas";
    // With fewer than three characters there is nothing left to keep, so both ab and the empty
    // path give Pas alone.
    QTest::newRow("two characters") << "ab" << "Pas";
    QTest::newRow("empty") << "" << "Pas";
    QTest::newRow("non-Latin name") << "/l/lezione è ü.dbf" << "/l/lezione è ü.Pas";
}

void TestUnitFileName::lastThreeCharactersBecomePas()
{
    QFETCH(QString, lesson);
    QFETCH(QString, unit);
    QCOMPARE(UnitFileName::of(lesson), unit);
}

void TestUnitFileName::lessonCheckFindsTheSameFile_data()
{
    QTest::addColumn<QString>("lesson");
    QTest::newRow("dbf") << "/home/a/LEZ1.dbf";
    QTest::newRow("capital DBF") << "/home/a/LEZ1.DBF";
    QTest::newRow("short") << "ab";
}

void TestUnitFileName::lessonCheckFindsTheSameFile()
{
    QFETCH(QString, lesson);
    QCOMPARE(LessonCheck::unitFileOf(lesson), UnitFileName::of(lesson));
}

QTEST_GUILESS_MAIN(TestUnitFileName)
#include "tst_unitfilename.moc"
