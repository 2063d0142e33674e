#include "LessonCheck.h"
#include "LessonSource.h"
#include "PascalDraft.h"
#include "UnitFileLines.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

// parvolino-lesson draft: a lesson source with one step per part of a
// Pascal unit or program, which builds into a lesson that checks clean.
class TestPascalDraft : public QObject
{
    Q_OBJECT
private slots:
    void findsParts_data();
    void findsParts();
    void draftChecksClean_data();
    void draftChecksClean();
    void toolDrafts();
};

namespace {

QString pascal(const QString &name)
{
    return QStringLiteral(PV_TEST_DATA "/pascal/") + name;
}

} // namespace

void TestPascalDraft::findsParts_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QStringList>("parts"); // "first-last caption"
    QTest::newRow("unit with interface and implementation")
        << pascal("unit_sezioni.pas")
        << QStringList{"0-2 unit Calcoli", "4-5 uses", "7-8 type TOperazione", "9-13 type TPunto",
                       "14-20 type TCalcolo", "21-21 type TEvento", "23-24 const Massimo", "26-26 function Somma",
                       "28-28 implementation", "30-31 var Contatore", "33-36 class function TCalcolo.Crea",
                       "38-41 procedure TCalcolo.Aggiungi", "43-46 function Somma", "48-49 initialization",
                       "50-51 finalization", "52-52 end."};
    QTest::newRow("program")
        << pascal("programma.pas")
        << QStringList{"0-2 program Saluto", "4-4 uses", "6-7 var Nome", "9-12 procedure Saluta",
                       "14-17 begin ... end."};
    QTest::newRow("nested blocks, comments and strings")
        << pascal("trappole.pas")
        << QStringList{"0-2 unit Trappole", "4-4 procedure Esegui", "6-6 implementation", "8-31 procedure Esegui",
                       "33-33 end."};
}

void TestPascalDraft::findsParts()
{
    QFETCH(QString, file);
    QFETCH(QStringList, parts);
    QStringList found;
    for (const PascalDraft::Part &p : PascalDraft::parts(UnitFileLines::read(file, 1252).lines()))
        found << QStringLiteral("%1-%2 %3").arg(p.first).arg(p.last).arg(p.caption);
    QCOMPARE(found, parts);
}

void TestPascalDraft::draftChecksClean_data()
{
    QTest::addColumn<QString>("file");
    QTest::newRow("LEZ1.Pas") << QStringLiteral(PV_SOURCE_DIR "/samples/LEZ1.Pas");
    QTest::newRow("LEZ2.Pas") << QStringLiteral(PV_SOURCE_DIR "/samples/LEZ2.Pas");
    QTest::newRow("unit") << pascal("unit_sezioni.pas");
    QTest::newRow("program") << pascal("programma.pas");
    QTest::newRow("traps") << pascal("trappole.pas");
}

void TestPascalDraft::draftChecksClean()
{
    QFETCH(QString, file);
    QTemporaryDir dir;
    QVERIFY(QFile::copy(file, dir.filePath("BOZZA.Pas")));
    // Printed, read back and built as an author would.
    const QString text = PascalDraft::draft(dir.filePath("BOZZA.Pas")).toText();
    const LessonSource source = LessonSource::parse(text, "bozza");
    QVERIFY(source.steps().size() >= 3);
    for (const LessonStep &s : source.steps()) {
        QVERIFY(!s.caption.isEmpty());
        QVERIFY(!s.code.isEmpty());
    }
    source.writeTable(dir.filePath("BOZZA.dbf"));
    const LessonCheck result = LessonCheck::checkFile(dir.filePath("BOZZA.dbf"));
    QVERIFY2(result.isClean(), qPrintable(result.toText()));
}

void TestPascalDraft::toolDrafts()
{
    const QString tool = QStringLiteral(PV_BINARY_DIR "/tools/parvolino-lesson");
    QVERIFY2(QFile::exists(tool), "build the parvolino-lesson target first");
    QProcess p;
    p.start(tool, {"draft", pascal("programma.pas")});
    QVERIFY(p.waitForFinished());
    QCOMPARE(p.exitCode(), 0);
    QCOMPARE(QString::fromUtf8(p.readAllStandardOutput()), PascalDraft::draft(pascal("programma.pas")).toText());

    QTemporaryDir dir;
    p.start(tool, {"draft", dir.filePath("manca.pas")});
    QVERIFY(p.waitForFinished());
    QCOMPARE(p.exitCode(), 1);
    QCOMPARE(QString::fromUtf8(p.readAllStandardError()).trimmed(),
             "parvolino-lesson: Impossibile leggere il file Unit \"" + dir.filePath("manca.pas")
                 + "\": il file non esiste");
}

QTEST_GUILESS_MAIN(TestPascalDraft)
#include "tst_pascal_draft.moc"
