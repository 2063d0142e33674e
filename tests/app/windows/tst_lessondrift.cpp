/*
 * Opens a small lesson against altered copies of its Unit file and compares what the real main
 * window selects and reports. Each test writes a four-step table and a Unit text into a fixture
 * folder, opens them through LessonDriver, walks to a step and reads back the selected lines of
 * UNIT_ and the message of SJ. Windows and fixture are built anew by init() for each test row, and
 * openLesson() has to come before goTo(). Line numbers count from 0 in the table, in the
 * selections and in the messages alike.
 */
#include "EListError.h"
#include "LessonDriver.h"
#include "LessonFixture.h"
#include "ProgramWindows.h"
#include "TDBNavigator.h"
#include "TListBox.h"
#include "TStatusBar.h"
#include "TTable.h"

#include <QTest>

// A lesson whose Unit file has changed since its line ranges were written,
// through the real main window: each step's code is selected where it stands
// now, and the notes' status bar says where, or that it is nowhere.
class TestLessonDrift : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void stepSelection_data();
    void stepSelection();
    void walkingOnClearsTheWord();
    void rangePastTheListingStillFails();

private:
    void openLesson(const QByteArray &unit);
    void goTo(int step);

    ProgramWindows *m_windows = nullptr;
    LessonFixture *m_fixture = nullptr;
    TForm1 *f = nullptr;
};

namespace {

// The Unit file the lesson was written for: step 1 at lines 2-3, step 2 at
// lines 5-7, step 3 without code, step 4 at line 9.
const QByteArray kUnit = "unit Lez1;\r\n"          // 0
                         "interface\r\n"           // 1
                         "procedure Uno;\r\n"      // 2
                         "procedure Due;\r\n"      // 3
                         "implementation\r\n"      // 4
                         "procedure Uno;\r\n"      // 5
                         "begin\r\n"               // 6
                         "end;\r\n"                // 7
                         "\r\n"                    // 8
                         "end.\r\n";               // 9

} // namespace

void TestLessonDrift::init()
{
    m_windows = new ProgramWindows;
    m_fixture = new LessonFixture;
    f = m_windows->main;
    f->br->setInterval(0);
    f->FShownOnce = true;
    f->show();
    // A failure inside init() makes Qt Test skip the test function it was preparing, so no test
    // runs against a window that never appeared.
    QVERIFY(QTest::qWaitForWindowExposed(f));
}

void TestLessonDrift::cleanup()
{
    // The windows go first, while the fixture that wrote their lesson files still exists. The
    // pointers are left as they are because init() assigns all three again before the next row.
    delete m_windows;
    delete m_fixture;
}

void TestLessonDrift::openLesson(const QByteArray &unit)
{
    const QList<LessonStep> steps = {
        LessonFixture::step(QStringLiteral("Le dichiarazioni"), QStringLiteral("2"), QStringLiteral("2"),
                            QStringLiteral("procedure Uno;\r\nprocedure Due;")),
        LessonFixture::step(QStringLiteral("Il corpo"), QStringLiteral("5"), QStringLiteral("3"),
                            QStringLiteral("procedure Uno;\r\nbegin\r\nend;\r\n")),
        LessonFixture::step(QStringLiteral("Solo testo"), QStringLiteral("-1"), QStringLiteral("0"), QString()),
        LessonFixture::step(QStringLiteral("La fine"), QStringLiteral("9"), QStringLiteral("1"),
                            QStringLiteral("end.")),
    };
    m_fixture->writeLesson(QStringLiteral("LEZ1.dbf"), steps);
    m_fixture->writeFile(QStringLiteral("LEZ1.Pas"), unit);
    LessonDriver::open(m_fixture->path(QStringLiteral("LEZ1.dbf")));
}

void TestLessonDrift::goTo(int step)
{
    // Moves the table by itself, step - 1 times from the first record, so it already stands on the
    // wanted step when the handler runs. Calling the handler directly also lets an exception from
    // it reach the test.
    f->Table1->First();
    for (int i = 1; i < step; ++i)
        f->Table1->Next();
    f->DBNavigator1->OnClick(f->DBNavigator1, nbNext);
}

void TestLessonDrift::stepSelection_data()
{
    QTest::addColumn<QByteArray>("unit");
    QTest::addColumn<int>("step");
    QTest::addColumn<QList<int>>("selected");
    QTest::addColumn<QString>("status");

    QByteArray inserted = kUnit;
    inserted.insert(inserted.indexOf("implementation"), "uses Crt;\r\n\r\n");
    QByteArray indented = inserted;
    indented.replace("begin\r\nend;", "  begin\r\n  end;");
    QByteArray gone = kUnit;
    gone.replace("begin\r\nend;", "begin\r\n  Halt;\r\nend;");

    QTest::newRow("lines hold the code") << kUnit << 2 << QList<int>{5, 6, 7} << QString();
    QTest::newRow("line inserted above") << inserted << 2 << QList<int>{7, 8, 9}
                                         << QStringLiteral("Il codice del passo 2 ora \u00e8 alle righe 7\u20139");
    QTest::newRow("code above the insertion stays") << inserted << 1 << QList<int>{2, 3} << QString();
    QTest::newRow("code indented differently") << indented << 2 << QList<int>{7, 8, 9}
                                               << QStringLiteral("Il codice del passo 2 ora \u00e8 alle righe 7\u20139");
    QTest::newRow("one line moved") << inserted << 4 << QList<int>{11}
                                    << QStringLiteral("Il codice del passo 4 ora \u00e8 alla riga 11");
    QTest::newRow("code nowhere") << gone << 2 << QList<int>{5, 6, 7}
                                  << QStringLiteral("Le righe 5\u20137 non contengono pi\u00f9 il codice del passo 2");
    QTest::newRow("step without code") << gone << 3 << QList<int>{} << QString();
}

void TestLessonDrift::stepSelection()
{
    QFETCH(QByteArray, unit);
    QFETCH(int, step);
    QFETCH(QList<int>, selected);
    QFETCH(QString, status);

    openLesson(unit);
    goTo(step);
    QCOMPARE(f->Table1->RecNo(), step);
    QCOMPARE(LessonDriver::selectedLines(f->UNIT_), selected);
    QCOMPARE(f->SJ->message(), status);
}

void TestLessonDrift::walkingOnClearsTheWord()
{
    QByteArray inserted = kUnit;
    // One line is added here, not two, so step 2 moves from 5-7 to 6-8.
    inserted.insert(inserted.indexOf("implementation"), "uses Crt;\r\n");
    openLesson(inserted);
    goTo(2);
    const QString moved = QStringLiteral("Il codice del passo 2 ora \u00e8 alle righe 6\u20138");
    QCOMPARE(f->SJ->message(), moved);
    // A step whose lines hold its code takes the word away.
    goTo(1);
    QCOMPARE(LessonDriver::selectedLines(f->UNIT_), (QList<int>{2, 3}));
    QCOMPARE(f->SJ->message(), QString());
    goTo(2);
    QCOMPARE(f->SJ->message(), moved);
    // So does a step without code.
    goTo(3);
    QCOMPARE(f->SJ->message(), QString());
}

void TestLessonDrift::rangePastTheListingStillFails()
{
    // Code that is nowhere keeps its recorded lines, and lines past the
    // listing's end stop with the list's index error as designed.
    QByteArray shorter = kUnit;
    shorter.truncate(shorter.indexOf("implementation"));
    openLesson(shorter);
    QCOMPARE(f->UNIT_->Count(), 8);
    try {
        goTo(4);
        QFAIL("no index error for line 9 of 8");
    } catch (const EListError &e) {
        QCOMPARE(e.message(), QStringLiteral("List index out of bounds (9)"));
    }
    // The message is there even though the same call to the handler ended in an exception.
    QCOMPARE(f->SJ->message(), QStringLiteral("La riga 9 non contiene pi\u00f9 il codice del passo 4"));
}

QTEST_MAIN(TestLessonDrift)
#include "tst_lessondrift.moc"
