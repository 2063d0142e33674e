/*
 * Checks that a step's code is found again in an edited Unit file and that the new line numbers
 * are written back. StepLocator is tried alone over a fixed listing, then LessonSync::plan on a
 * lesson in memory, LessonSync::run on a table and on a source, and last the built tool. Lines
 * count from 0 and steps from 1. The tests that use files put the lesson and its Unit file side by
 * side under one base name, because sync is given only the lesson's path; LessonCheck then judges
 * the result.
 */
#include "LessonCheck.h"
#include "LessonSource.h"
#include "LessonSync.h"
#include "StepLocator.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

// Lets the enum travel in a QVariant, which addColumn and QFETCH need. It has to stand at global
// scope, before the first use of the type there.
Q_DECLARE_METATYPE(StepLocator::Match)

// Finding a step's code in a Unit file that has changed, and parvolino-lesson
// sync, which rewrites the steps' line ranges from what it finds.
class TestLessonSync : public QObject
{
    Q_OBJECT
private slots:
    void locates_data();
    void locates();
    void locatesWhenEveryHashCollides_data();
    void locatesWhenEveryHashCollides();
    void syncsTableInPlace();
    void syncsSourceKeepingItsText();
    void reportsWhatItCannotFind();
    void toolExitStatus();
};

namespace {

QString tool()
{
    return QStringLiteral(PV_BINARY_DIR "/tools/parvolino-lesson");
}

// A file that cannot be opened gives an empty array, the same as an empty file.
QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Written without the Text flag, so the line ends given here reach the disk unchanged; tests
// depend on CR LF and LF being told apart. A QVERIFY that fails in here leaves only this helper:
// the test is marked failed, but the calling slot goes on.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// Thirteen lines, 0 to 12. The blocks at 2-4 and 6-8 differ only in the blanks around "x := 1;",
// "end;" stands at 4 and 8, and 9 to 12 are blank; the rows below rest on these positions.
const QStringList kListing{"unit Uno;", "", "begin", "  x := 1;", "end;", "", "begin", "    x := 1;  ",
                           "end;", "", "", "", ""};

} // namespace

void TestLessonSync::locates_data()
{
    QTest::addColumn<QString>("code");
    // oldFirst and oldLength are the range the step has recorded; first, length and occurrences
    // are what find must return, with -1, 0 and 0 when nothing matches.
    QTest::addColumn<int>("oldFirst");
    QTest::addColumn<int>("oldLength");
    QTest::addColumn<StepLocator::Match>("match");
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("length");
    QTest::addColumn<int>("occurrences");

    QTest::newRow("exact, one place") << "unit Uno;" << 5 << 1 << StepLocator::Exact << 0 << 1 << 1;
    // The old range lies right on the block at 6, but only the block at 2 has the same blanks: the
    // kind of match outranks the distance. The looser match at 6 is not counted, hence one
    // occurrence.
    QTest::newRow("exact beats indentation nearer the old range")
        << "begin\r\n  x := 1;\r\nend;" << 6 << 3 << StepLocator::Exact << 2 << 3 << 1;
    QTest::newRow("indentation and trailing blanks ignored")
        << "begin\r\n    x := 1;\r\nend;" << 6 << 3 << StepLocator::Indentation << 6 << 3 << 2;
    QTest::newRow("several places: the nearest the old range")
        << "end;" << 7 << 1 << StepLocator::Exact << 8 << 1 << 2;
    QTest::newRow("equally near: the earlier") << "end;" << 6 << 1 << StepLocator::Exact << 4 << 1 << 2;
    QTest::newRow("old length over blank lines kept")
        << "end;\r\n" << 3 << 2 << StepLocator::Exact << 4 << 2 << 2;
    QTest::newRow("old length over code not kept")
        << "unit Uno;" << 1 << 3 << StepLocator::Exact << 0 << 1 << 1;
    QTest::newRow("code found nowhere") << "x := 2;" << 3 << 1 << StepLocator::NotFound << -1 << 0 << 0;
    // Blank lines do occur in the listing, but they identify no place, so such code is not
    // searched for.
    QTest::newRow("code of blank lines only") << "\r\n\r\n" << 1 << 2 << StepLocator::NotFound << -1 << 0 << 0;
    QTest::newRow("code longer than the listing's end")
        << "end;\r\n\r\n\r\n\r\n\r\nx" << 8 << 6 << StepLocator::NotFound << -1 << 0 << 0;
}

void TestLessonSync::locates()
{
    QFETCH(QString, code);
    QFETCH(int, oldFirst);
    QFETCH(int, oldLength);
    QFETCH(StepLocator::Match, match);
    QFETCH(int, first);
    QFETCH(int, length);
    QFETCH(int, occurrences);
    const StepLocator::Place place = StepLocator(kListing).find(code, oldFirst, oldLength);
    QCOMPARE(place.match, match);
    QCOMPARE(place.first, first);
    QCOMPARE(place.length, length);
    QCOMPARE(place.occurrences, occurrences);
}

// The index keeps only a hash of each line: with one hash for every line,
// each line is a candidate and only the comparison of the real lines may
// decide, so the places found must be the same as above.
void TestLessonSync::locatesWhenEveryHashCollides_data()
{
    locates_data();
}

void TestLessonSync::locatesWhenEveryHashCollides()
{
    QFETCH(QString, code);
    QFETCH(int, oldFirst);
    QFETCH(int, oldLength);
    QFETCH(StepLocator::Match, match);
    QFETCH(int, first);
    QFETCH(int, length);
    QFETCH(int, occurrences);
    const QStringList listing = kListing;
    // This constructor takes the line count, a function that returns a line and the hash function.
    // The hash ignores its argument; another constant would do as well.
    const StepLocator locator(
        int(listing.size()), [listing](int i) { return listing.at(i); }, [](QStringView) { return size_t(7); });
    const StepLocator::Place place = locator.find(code, oldFirst, oldLength);
    QCOMPARE(place.match, match);
    QCOMPARE(place.first, first);
    QCOMPARE(place.length, length);
    QCOMPARE(place.occurrences, occurrences);
}

// The bundled LEZ1 with a line inserted at the top of its Unit file: every
// step with code moves down one line, the check is clean again, and only the
// two numbers of each record change.
void TestLessonSync::syncsTableInPlace()
{
    QTemporaryDir dir;
    const QString table = dir.filePath("LEZ1.dbf");
    const LessonSource lesson = LessonSource::readFile(QStringLiteral(PV_SOURCE_DIR "/samples/LEZ1.lesson"));
    lesson.writeTable(table);
    writeFile(dir.filePath("LEZ1.Pas"), "{ in cima }\r\n" + readFile(QStringLiteral(PV_SOURCE_DIR "/samples/LEZ1.Pas")));
    // The check has to fail first, otherwise a clean result after the sync would prove nothing.
    QVERIFY(!LessonCheck::checkFile(table).isClean());
    const QByteArray before = readFile(table);
    const QByteArray memo = readFile(dir.filePath("LEZ1.dbt"));

    // The second argument asks for a dry run: the moves are worked out and the table is left
    // alone.
    QVERIFY(LessonSync::run(table, true).isComplete());
    QCOMPARE(readFile(table), before); // a dry run writes nothing

    const LessonSync sync = LessonSync::run(table, false);
    QVERIFY(sync.isComplete());
    int withCode = 0;
    // A step without code has a negative line number and is left out. The inserted line shifts the
    // whole Unit file, so each of the others must be reported as moved.
    for (const LessonStep &s : lesson.steps())
        withCode += s.line.toInt() >= 0;
    QCOMPARE(sync.moves().size(), withCode);
    const LessonCheck after = LessonCheck::checkFile(table);
    QVERIFY2(after.isClean(), qPrintable(after.toText()));

    const LessonSource synced = LessonSource::readTable(table);
    for (int i = 0; i < lesson.steps().size(); ++i) {
        const LessonStep &old = lesson.steps().at(i);
        LessonStep expected = old;
        if (old.line.toInt() >= 0)
            expected.line = QString::number(old.line.toInt() + 1);
        QCOMPARE(synced.steps().at(i), expected);
    }
    // Every byte but the numbers' stays, the memo file included.
    const QByteArray now = readFile(table);
    QCOMPARE(now.size(), before.size());
    int changed = 0;
    for (qsizetype i = 0; i < now.size(); ++i)
        changed += now.at(i) != before.at(i) ? 1 : 0;
    // Adding one changes one digit, or two with a carry such as 19 to 20, which gives the upper
    // bound of two bytes for each moved step.
    QVERIFY(changed >= 1 && changed <= 2 * withCode);
    QCOMPARE(readFile(dir.filePath("LEZ1.dbt")), memo);
}

void TestLessonSync::syncsSourceKeepingItsText()
{
    QTemporaryDir dir;
    writeFile(dir.filePath("LEZ.Pas"), "unit Uno;\r\n\r\n\r\ninterface\r\n");
    // A comment that is not UTF-8 stays byte for byte.
    const QByteArray source = "# Lezione \xe8\r\ncodifica: 1252\r\n\r\n=== passo 1\r\ndidascalia: Inizio\r\n"
                              "riga:   0   \r\nlunghezza: 1\r\ndescrizione:\r\n| Testo.\r\ncodice:\r\n| unit Uno;\r\n"
                              "\r\n=== passo 2   # interfaccia\r\ndidascalia: Interfaccia\r\nriga: 2\r\nlunghezza: 1\r\n"
                              "descrizione:\r\n| Altro.\r\ncodice:\r\n| interface\r\n";
    writeFile(dir.filePath("LEZ.lesson"), source);
    const LessonSync sync = LessonSync::run(dir.filePath("LEZ.lesson"), false);
    QVERIFY(sync.isComplete());
    QCOMPARE(sync.moves().size(), 1);
    QByteArray expected = source;
    expected.replace("riga: 2\r\n", "riga: 3\r\n");
    QCOMPARE(readFile(dir.filePath("LEZ.lesson")), expected);
    QVERIFY(LessonCheck::checkFile(dir.filePath("LEZ.lesson")).isClean());
}

void TestLessonSync::reportsWhatItCannotFind()
{
    LessonSource lesson;
    lesson.setSteps({LessonStep{"a", "d", "x := 1;", "0", "1"}, LessonStep{"b", "d", "y := 2;", "0", "1"},
                     LessonStep{"c", "d", "", "-1", "0"}, LessonStep{"d", "d", "", "3", "1"}});
    const LessonSync sync = LessonSync::plan(lesson, {"", "x := 1;", "", "", "", ""});
    QCOMPARE(sync.moves().size(), 1);
    QCOMPARE(sync.moves().first().step, 1);
    QCOMPARE(sync.misses().size(), 2);
    QCOMPARE(sync.misses().at(0).step, 2);
    QCOMPARE(sync.misses().at(1).step, 4);
    // With false the move is worded as done, "spostato"; the tool's dry run below says "andrebbe".
    // The total counts all four steps, step 3 included.
    QCOMPARE(sync.report(false),
             QStringLiteral("passo 1: spostato dalla riga 0 alla riga 1\n"
                            "passo 2: il codice non è nel file Unit, nemmeno con altri rientri: lasciato alla riga 0\n"
                            "passo 4: il passo non ha codice da cercare: lasciato com'è\n"
                            "4 passi: 1 spostati, 2 non trovati\n"));
}

void TestLessonSync::toolExitStatus()
{
    QVERIFY2(QFile::exists(tool()), "build the parvolino-lesson target first");
    QTemporaryDir dir;
    LessonSource lesson;
    lesson.setSteps({LessonStep{"a", "d", "x := 1;", "0", "1"}, LessonStep{"b", "d", "y := 2;", "1", "1"}});
    lesson.writeTable(dir.filePath("LEZ.dbf"));
    writeFile(dir.filePath("LEZ.Pas"), "{ nuovo }\r\nx := 1;\r\ny := 3;\r\n");
    // Each call starts a new process and replaces *out with its standard output followed by its
    // standard error, so the checks below need not know which stream a message went to.
    const auto run = [](const QStringList &args, QString *out) {
        QProcess p;
        p.start(tool(), args);
        p.waitForFinished();
        *out = QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError());
        return p.exitCode();
    };
    QString out;
    const QByteArray before = readFile(dir.filePath("LEZ.dbf"));
    // The dry run gives the same status as the real one: 1, because step 2's "y := 2;" is not in
    // the Unit file, which has "y := 3;".
    QCOMPARE(run({"sync", "--dry-run", dir.filePath("LEZ.dbf")}, &out), 1);
    QVERIFY2(out.contains("passo 1: andrebbe dalla riga 0 alla riga 1"), qPrintable(out));
    QCOMPARE(readFile(dir.filePath("LEZ.dbf")), before);

    // The step found moves; the one not found keeps its numbers.
    QCOMPARE(run({"sync", dir.filePath("LEZ.dbf")}, &out), 1);
    QVERIFY2(out.contains("passo 2: il codice non è nel file Unit"), qPrintable(out));
    const LessonSource synced = LessonSource::readTable(dir.filePath("LEZ.dbf"));
    // Both steps now say 1, for different reasons: step 1 was moved there from 0, step 2 was not
    // found and kept the 1 it had.
    QCOMPARE(synced.steps().at(0).line, QStringLiteral("1"));
    QCOMPARE(synced.steps().at(1).line, QStringLiteral("1"));

    writeFile(dir.filePath("LEZ.Pas"), "{ nuovo }\r\nx := 1;\r\ny := 2;\r\n");
    QCOMPARE(run({"sync", dir.filePath("LEZ.dbf")}, &out), 0);
    QVERIFY(LessonCheck::checkFile(dir.filePath("LEZ.dbf")).isClean());

    // The same text with LF line ends is refused with status 2, and the message names the command
    // that converts it.
    writeFile(dir.filePath("LEZ.Pas"), "{ nuovo }\nx := 1;\ny := 2;\n");
    QCOMPARE(run({"sync", dir.filePath("LEZ.dbf")}, &out), 2);
    QVERIFY2(out.contains("parvolino-lesson crlf"), qPrintable(out));
    // A missing lesson gives 2 here, because 1 already means that some step was not found.
    QCOMPARE(run({"sync", dir.filePath("MANCA.dbf")}, &out), 2);
    QCOMPARE(run({"sync"}, &out), 2);
}

QTEST_GUILESS_MAIN(TestLessonSync)
#include "tst_lesson_sync.moc"
