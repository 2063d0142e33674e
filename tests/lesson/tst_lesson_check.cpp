/*
 * Writes small lessons into temporary folders, as a DBF table or a text source with a Unit file
 * beside it, and compares what LessonCheck::checkFile reports with the Italian text expected. The
 * data slots supply a step, a Unit file or a piece of source together with the expected finding,
 * and the test of the same name builds the lesson, checks it and compares. Two tests run the
 * command-line tool as a separate process instead, to pin its exit status, its summary line and
 * its JSON. Tests share only the constant Unit text and the helpers, since each makes its own
 * temporary folder. The bundled tables and the tool have to be built before the tests that use
 * them can pass.
 */
#include "CodePage.h"
#include "DbfWriter.h"
#include "Exception.h"
#include "FilePermissionsEnforced.h"
#include "LessonCheck.h"
#include "LessonSource.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

// QTest::addColumn accepts a type of the program's own only once it is declared to Qt's meta-type
// system, and QFETCH then takes it back out by that type.
Q_DECLARE_METATYPE(LessonStep)
Q_DECLARE_METATYPE(QList<LessonStep>)

// parvolino-lesson check: a lesson against its Unit file, with the line rule
// and the selection of the viewer.
class TestLessonCheck : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test pairs the slots by name: it runs the one ending in _data first, then the test once
    // for each row. Renaming one without the other leaves the test without its rows.
    void findsPlantedFault_data();
    void findsPlantedFault();
    void findsUnitFileFaults();
    void findsEncodingFaults();
    void checksTablesOfOtherWriters_data();
    void checksTablesOfOtherWriters();
    void bundledLessonsAreClean_data();
    void bundledLessonsAreClean();
    void toolExitStatusAndJson();
    void findsLessonWideFault_data();
    void findsLessonWideFault();
    void quotesWholeDifferingLines();
    void namesTheSourceLine_data();
    void namesTheSourceLine();
    void checkAndBuildAgree_data();
    void checkAndBuildAgree();
    void readFaultsInItalian();
    void toolChecksManyLessons();
};

namespace {

QString tool()
{
    return QStringLiteral(PV_BINARY_DIR "/tools/parvolino-lesson");
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    // The destructor closes the file when the helper returns, so the bytes are on disk before the
    // caller checks the lesson or starts the tool. A failed QVERIFY marks the running test as
    // failed but returns only from this helper.
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// Line and length are strings, as LessonStep holds them, so that rows can plant values that are no
// whole number, such as "" or "1.5". The arguments come in another order than the struct's
// members. The fixed description keeps the warning about a missing one out of the expected texts.
LessonStep step(const QString &line, const QString &length, const QString &code,
                const QString &caption = QStringLiteral("Un passo"))
{
    return LessonStep{caption, QStringLiteral("Spiegazione."), code, line, length};
}

// Builds LEZ.dbf with the project's writer and its Unit file LEZ.Pas beside it.
QString makeLesson(const QTemporaryDir &dir, const QList<LessonStep> &steps, const QByteArray &unit,
                   int codePage = 1252)
{
    // The table is named LEZ.dbf at each call, so a second lesson made in the same folder replaces
    // the first. Tests that need two at once use two folders.
    LessonSource source;
    source.setCodePage(codePage);
    source.setSteps(steps);
    const QString table = dir.filePath(QStringLiteral("LEZ.dbf"));
    source.writeTable(table);
    // Null and empty differ here: a null array writes no Unit file, which lets the caller put one
    // there under another name, in another encoding or not at all.
    if (!unit.isNull())
        writeFile(dir.filePath(QStringLiteral("LEZ.Pas")), unit);
    return table;
}

const QByteArray kUnit = "unit Uno;\r\n\r\ninterface\r\n"; // three lines, listing of seven

} // namespace

// Messages are given without the leading "passo 2: " and the closing line feed, which the test
// adds. In them the listing's lines count from 0, while the lines and columns inside the step's
// code count from 1.
void TestLessonCheck::findsPlantedFault_data()
{
    QTest::addColumn<QByteArray>("unit");
    QTest::addColumn<LessonStep>("fault");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("message");

    // The nearest line outside: 6 is the last one listed, so 7 misses by one.
    QTest::newRow("first line outside the listing")
        << kUnit << step("7", "1", "") << "intervallo"
        << "la riga 7 è fuori dal listato (il listato ha 7 righe, da 0 a 6: le 3 del file Unit e 4 vuote)";
    QTest::newRow("range running past the listing's end")
        << kUnit << step("2", "6", "interface") << "intervallo"
        << "le righe 2-7 vanno oltre la fine del listato (il listato ha 7 righe, da 0 a 6: le 3 del file Unit e 4 "
           "vuote): il visualizzatore si ferma con un errore alla riga 7; il codice sta alla riga 2: \"parvolino-lesson "
           "sync\" ne aggiorna riga e lunghezza";
    // Line feeds alone do not end a listed line: this file is one line long,
    // and a carriage return closing it makes it no file of LF line ends.
    QTest::newRow("line feeds alone, then a carriage return")
        << QByteArray("unit Uno;\n\ninterface\r\n") << step("2", "1", "interface") << "codice"
        << "il codice non è uguale alle righe 2-2 del file Unit: alla sua riga 1 il codice ha «interface», "
           "il listato (nessuna riga)";
    QTest::newRow("text after a Ctrl+Z is not listed")
        << QByteArray("unit Uno;\r\n\x1a\r\ninterface\r\n") << step("1", "1", "interface") << "codice"
        << "il codice non è uguale alle righe 1-1 del file Unit: alla sua riga 1 il codice ha «interface», "
           "il listato (nessuna riga)";
    QTest::newRow("code unlike the listed lines")
        << kUnit << step("0", "3", "unit Uno;\r\n\r\nimplementation") << "codice"
        << "il codice non è uguale alle righe 0-2 del file Unit: alla sua riga 3 il codice ha «implementation», "
           "il listato «interface», diverse dalla colonna 2";
    QTest::newRow("code longer than the range")
        << kUnit << step("0", "1", "unit Uno;\r\n\r\ninterface") << "codice"
        << "il codice non è uguale alle righe 0-0 del file Unit: alla sua riga 2 il codice ha «», "
           "il listato (nessuna riga); il codice sta alle righe 0-2: \"parvolino-lesson sync\" ne aggiorna riga e "
           "lunghezza";
    QTest::newRow("blank first line")
        << kUnit << step("", "1", "") << "numero"
        << "NUMERORIGA vuoto: il visualizzatore non lo legge come numero intero e segnala un errore";
    QTest::newRow("blank count of a step without code")
        << kUnit << step("-1", "", "") << "numero"
        << "LUNGHEZZA vuoto: il visualizzatore non lo legge come numero intero e segnala un errore";
    QTest::newRow("count with decimals")
        << kUnit << step("0", "1.5", "unit Uno;") << "numero" << "LUNGHEZZA \"1.5\" non è un numero intero";
    // The line number -1 alone marks a step without code. A value of -2 parses as a number, so the
    // fault is filed under the range and not under the number.
    QTest::newRow("first line below -1")
        << kUnit << step("-2", "1", "") << "intervallo"
        << "NUMERORIGA -2: nessuna riga selezionata, ma il passo appare come passo con codice (solo -1 indica un "
           "passo senza codice)";
    QTest::newRow("count of zero") << kUnit << step("1", "0", "") << "intervallo"
                                   << "LUNGHEZZA 0: il passo non seleziona alcuna riga";
    QTest::newRow("code on a step without code")
        << kUnit << step("-1", "0", "unit Uno;") << "codice"
        << "passo senza codice (NUMERORIGA -1) con del codice da inserire";
    // The caption is two blanks, which count as no caption.
    QTest::newRow("empty caption") << kUnit << step("0", "1", "unit Uno;", "  ") << "didascalia"
                                   << "didascalia vuota";
}

void TestLessonCheck::findsPlantedFault()
{
    QFETCH(QByteArray, unit);
    QFETCH(LessonStep, fault);
    QFETCH(QString, kind);
    QFETCH(QString, message);
    QTemporaryDir dir;
    // A clean step before the fault: only the fault is found, on its own step.
    const QString table = makeLesson(dir, {step("-1", "0", ""), fault}, unit);
    const LessonCheck result = LessonCheck::checkFile(table);
    // Comparing the whole text first shows every finding when a row fails, and proves that the
    // clean step 1 adds none of its own.
    QCOMPARE(result.toText(), "passo 2: " + message + "\n");
    QCOMPARE(result.findings().size(), 1);
    QCOMPARE(result.findings().first().kind, kind);
}

void TestLessonCheck::findsUnitFileFaults()
{
    QTemporaryDir dir;
    // Trailing blanks, line-end style and the listing's empty closing lines
    // do not count; the Unit file is found whatever its letter case.
    const QString table = makeLesson(dir,
                                     {step("-1", "0", ""), step("0", "1", "unit Uno;   \n"),
                                      step("2", "5", "interface\r\n\r\n"), step("4", "3", "")},
                                     QByteArray());
    writeFile(dir.filePath("lez.pas"), kUnit);
    QVERIFY2(LessonCheck::checkFile(table).isClean(), qPrintable(LessonCheck::checkFile(table).toText()));

    QVERIFY(QFile::remove(dir.filePath("lez.pas")));
    const QString unit = dir.filePath("LEZ.Pas");
    QCOMPARE(LessonCheck::checkFile(table).toText(),
             "lezione: il file Unit \"" + unit + "\" non esiste: il visualizzatore non mostra le righe dei passi\n");

    // A folder now bears the Unit file's name. It exists, so the message must say that it is no
    // file instead of saying that it is missing.
    QVERIFY(QDir(dir.path()).mkdir("LEZ.Pas"));
    QCOMPARE(LessonCheck::checkFile(table).toText(),
             "lezione: Impossibile leggere il file Unit \"" + unit + "\": è una cartella, non un file\n");
}

void TestLessonCheck::findsEncodingFaults()
{
    QTemporaryDir dir;
    // A Unit file in the table's code page (850) with accented letters matches
    // the decoded code.
    QByteArray unit;
    // In code page 850 the é is byte 0x82, while 1252 has it at 0xE9. The lines match only if the
    // Unit file is decoded with the table's own code page.
    QVERIFY(CodePage(850).encode(QStringLiteral("// perché\r\n"), &unit));
    QVERIFY(LessonCheck::checkFile(makeLesson(dir, {step("0", "1", "// perché")}, unit, 850)).isClean());

    // A byte that the table's code page leaves undefined.
    DbfWriter writer(DbfWriter::DBase3, 1252);
    writer.addField("CODICE", 'M', 10);
    writer.addField("DIDASCALIA", 'C', 20);
    writer.addField("DESCRIZION", 'M', 10);
    writer.addField("NUMERORIGA", 'N', 6);
    writer.addField("LUNGHEZZA", 'N', 6);
    // The caption goes in as raw bytes, since the point is a byte that stands for no character in
    // 1252. The step is otherwise sound, with -1 and 0 for a step without code, so a single
    // finding is expected.
    writer.addRecord({QString(), QByteArray("Caff\x81"), QStringLiteral("Spiegazione."), -1, 0});
    writer.write(dir.filePath("BYTE.dbf"));
    writeFile(dir.filePath("BYTE.Pas"), kUnit);
    QCOMPARE(LessonCheck::checkFile(dir.filePath("BYTE.dbf")).toText(),
             QStringLiteral("passo 1: DIDASCALIA contiene byte che la codifica 1252 non rappresenta (mostrati come \uFFFD)\n"));

    // A source still to be built: text the code page cannot hold, and a
    // Ctrl+Z that would end a dBASE III memo.
    writeFile(dir.filePath("SORG.Pas"), kUnit);
    writeFile(dir.filePath("SORG.lesson"), "codifica: 1252\n\n=== passo 1\ndidascalia: Omega \xce\xa9\nriga: -1\n"
                                           "lunghezza: 0\ndescrizione:\n\\ prima\\x1adopo\n");
    // Each finding names the source's line, as editors take it.
    QCOMPARE(LessonCheck::checkFile(dir.filePath("SORG.lesson")).toText(),
             dir.filePath("SORG.lesson") + ":4: passo 1: DIDASCALIA contiene \"Ω\", che la codifica 1252 non rappresenta\n"
             + dir.filePath("SORG.lesson") + ":7: passo 1: DESCRIZION contiene un Ctrl+Z, che nel file memo dBASE III "
                                             "chiude il testo\n");
}

void TestLessonCheck::checksTablesOfOtherWriters_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("codePage"); // of the Unit file written beside it; 0 for UTF-8
    QTest::addColumn<QString>("memoSuffix");
    QTest::newRow("dBASE III+ 437") << "py_db3_cp437" << 437 << "dbt";
    QTest::newRow("dBASE III+ 1252") << "py_db3_cp1252" << 1252 << "dbt";
    QTest::newRow("dBASE III+ UTF-8") << "py_db3_utf8" << 0 << "dbt";
    QTest::newRow("FoxPro 850") << "py_fp_cp850" << 850 << "fpt";
    QTest::newRow("Visual FoxPro 1252") << "py_vfp_cp1252" << 1252 << "fpt";
}

void TestLessonCheck::checksTablesOfOtherWriters()
{
    QFETCH(QString, name);
    QFETCH(int, codePage);
    QFETCH(QString, memoSuffix);
    QTemporaryDir dir;
    const QString table = dir.filePath(name + ".dbf");
    // The table and its memo file are copied under the same base name into the temporary folder,
    // where a Unit file can then be written beside them without touching the test data.
    QVERIFY(QFile::copy(QStringLiteral(PV_TEST_DATA "/dbf/") + name + ".dbf", table));
    QVERIFY(QFile::copy(QStringLiteral(PV_TEST_DATA "/dbf/") + name + "." + memoSuffix,
                        dir.filePath(name + "." + memoSuffix)));
    // The first step's code stands at lines 12-15 of its Unit file.
    QString text;
    for (int i = 0; i < 12; ++i)
        text += QStringLiteral("// riga %1\r\n").arg(i);
    text += QStringLiteral("procedure TForm1.Button1Click(Sender: TObject);\r\nbegin\r\n"
                           "  Label1.Caption := 'Perché sì';\r\nend;\r\n");
    QByteArray unit;
    QVERIFY(CodePage(codePage).encode(text, &unit));
    writeFile(dir.filePath(name + ".Pas"), unit);

    // The deleted record is not a step: the blank NUMERORIGA is on step 3.
    QCOMPARE(LessonCheck::checkFile(table).toText(),
             QStringLiteral("passo 3: NUMERORIGA vuoto: il visualizzatore non lo legge come numero intero e segnala "
                            "un errore\n"));

    // A Unit file whose step lines differ.
    writeFile(dir.filePath(name + ".Pas"), QByteArray("// altro\r\n").repeated(16));
    // Sixteen lines keep the range 12-15 inside the listing, so step 1 fails on its code and not
    // on its range. The second finding is the blank NUMERORIGA, which does not depend on the Unit
    // file.
    const QList<LessonCheck::Finding> findings = LessonCheck::checkFile(table).findings();
    QCOMPARE(findings.size(), 2);
    QCOMPARE(findings.first().step, 1);
    QCOMPARE(findings.first().kind, QStringLiteral("codice"));
}

void TestLessonCheck::bundledLessonsAreClean_data()
{
    QTest::addColumn<QString>("lesson");
    // Each bundled lesson is checked twice, as the built table and as the source it comes from,
    // each against the Unit file in its own folder.
    for (const char *name : {"LEZ1", "LEZ2"}) {
        QTest::newRow(qPrintable(QString::fromLatin1(name) + ".dbf")) << QStringLiteral(PV_BINARY_DIR "/bin/") + name + ".dbf";
        QTest::newRow(qPrintable(QString::fromLatin1(name) + ".lesson"))
            << QStringLiteral(PV_SOURCE_DIR "/samples/") + name + ".lesson";
    }
}

void TestLessonCheck::bundledLessonsAreClean()
{
    QFETCH(QString, lesson);
    QVERIFY2(QFile::exists(lesson), "build the bundled lessons first");
    const LessonCheck result = LessonCheck::checkFile(lesson);
    QVERIFY2(result.isClean(), qPrintable(result.toText()));
}

void TestLessonCheck::toolExitStatusAndJson()
{
    QVERIFY2(QFile::exists(tool()), "build the parvolino-lesson target first");
    QTemporaryDir dir;
    const QString table = makeLesson(dir, {step("0", "1", "unit Uno;"), step("0", "9", "unit Uno;")}, kUnit);
    // Waiting for the process to end is what makes its exit code and its full output available.
    // Only standard output is collected, so anything the tool writes to standard error takes no
    // part in the comparisons.
    const auto run = [](const QStringList &args, QByteArray *out) {
        QProcess p;
        p.start(tool(), args);
        p.waitForFinished();
        *out = p.readAllStandardOutput();
        return p.exitCode();
    };
    QByteArray out;
    QCOMPARE(run({"check", table}, &out), 1);
    QCOMPARE(QString::fromUtf8(out), LessonCheck::checkFile(table).toText());

    QCOMPARE(run({"check", "--json", table}, &out), 1);
    const QJsonObject root = QJsonDocument::fromJson(out).object();
    QCOMPARE(root.value("lezione").toString(), table);
    QCOMPARE(root.value("unit").toString(), dir.filePath("LEZ.Pas"));
    const QJsonArray findings = root.value("risultati").toArray();
    QCOMPARE(findings.size(), 1);
    QCOMPARE(findings.at(0).toObject().value("passo").toInt(), 2);
    QCOMPARE(findings.at(0).toObject().value("tipo").toString(), QStringLiteral("intervallo"));

    // This overwrites the faulty LEZ.dbf in the same folder, so it has to come after the checks
    // that need that table. A clean lesson gives status 0 and prints nothing.
    const QString clean = makeLesson(dir, {step("0", "1", "unit Uno;")}, kUnit);
    QCOMPARE(run({"check", clean}, &out), 0);
    QCOMPARE(out, QByteArray());

    // Status 2 stands for a lesson that could not be read, apart from 1 for one that was read and
    // found at fault. A missing table and a source with an unknown key both count as unreadable.
    QCOMPARE(run({"check", dir.filePath("MANCA.dbf")}, &out), 2);
    QCOMPARE(run({"check", "--json", dir.filePath("MANCA.dbf")}, &out), 2);
    QVERIFY(!QJsonDocument::fromJson(out).object().value("errore").toString().isEmpty());
    writeFile(dir.filePath("rotto.lesson"), "=== passo 1\nchiave: valore\n");
    QCOMPARE(run({"check", dir.filePath("rotto.lesson")}, &out), 2);
}

void TestLessonCheck::findsLessonWideFault_data()
{
    QTest::addColumn<QList<LessonStep>>("steps");
    QTest::addColumn<QByteArray>("unit");
    QTest::addColumn<QString>("text");

    QTest::newRow("no step") << QList<LessonStep>{} << kUnit
                             << "lezione: la lezione non ha passi: il visualizzatore non ha nulla da mostrare e la apre "
                                "con un errore\n";
    // Every step misses its lines for the same reason, said once.
    QTest::newRow("Unit file with LF line ends")
        << QList<LessonStep>{step("0", "1", "unit Uno;"), step("2", "1", "interface")}
        << QByteArray("unit Uno;\n\ninterface\n")
        << "lezione: il file Unit \"%1\" ha le righe chiuse dal solo a capo (LF): il visualizzatore, che chiude le "
           "righe con CR LF, lo mostra come una riga sola, e nessun passo seleziona le sue righe. Convertilo con "
           "\"parvolino-lesson crlf %1\", poi controlla di nuovo la lezione\n";
    // A description of blanks and a line end counts as none. The word "avviso" in the expected
    // text also tells the test that the lesson must still pass as clean.
    QTest::newRow("step without description: a warning")
        << QList<LessonStep>{LessonStep{"Un passo", " \r\n", "unit Uno;", "0", "1"}} << kUnit
        << "passo 1: avviso: passo senza descrizione\n";
}

void TestLessonCheck::findsLessonWideFault()
{
    QFETCH(QList<LessonStep>, steps);
    QFETCH(QByteArray, unit);
    QFETCH(QString, text);
    QTemporaryDir dir;
    const LessonCheck result = LessonCheck::checkFile(makeLesson(dir, steps, unit));
    // The LF row holds %1 twice and one arg() call fills both. Rows without a placeholder skip the
    // call, because arg() would print a warning for them.
    QCOMPARE(result.toText(), text.contains("%1") ? text.arg(dir.filePath("LEZ.Pas")) : text);
    // Warnings do not spoil isClean(): the row whose text has "avviso" must be clean, the others
    // must not.
    QCOMPARE(result.isClean(), text.contains("avviso"));
}

// Two long lines that differ past their 60th character are quoted whole,
// with the column where they part.
void TestLessonCheck::quotesWholeDifferingLines()
{
    QTemporaryDir dir;
    const QString common = QStringLiteral("  WriteLn('Questa riga è lunga abbastanza da superare i sessanta caratteri: ");
    // The Unit file is written first, in UTF-8, and the lesson is made with a null Unit text, so
    // makeLesson leaves it alone, and with code page 0, which is UTF-8.
    writeFile(dir.filePath("LEZ.Pas"), (common + "uno');\r\n").toUtf8());
    const LessonCheck result = LessonCheck::checkFile(makeLesson(dir, {step("0", "1", common + "due');")}, QByteArray(), 0));
    // The lines part at the "u" of "uno" and the "d" of "due", right after the common text.
    // Columns count from 1 and in characters, so the two-byte è counts once and the column is the
    // common length plus one.
    QCOMPARE(result.toText(), "passo 1: il codice non è uguale alle righe 0-0 del file Unit: alla sua riga 1 il codice ha «"
                                  + common + "due');», il listato «" + common + "uno');», diverse dalla colonna "
                                  + QString::number(common.size() + 1) + "\n");
}

void TestLessonCheck::namesTheSourceLine_data()
{
    QTest::addColumn<QByteArray>("step"); // after "=== passo 1" on line 3
    QTest::addColumn<int>("line");

    QTest::newRow("empty caption") << QByteArray("didascalia:\nriga: -1\nlunghezza: 0\ndescrizione:\n| d\n") << 4;
    QTest::newRow("first line out of the listing")
        << QByteArray("didascalia: A\nlunghezza: 1\n\nriga: 40\ndescrizione:\n| d\n") << 7;
    QTest::newRow("length of zero") << QByteArray("didascalia: A\nriga: 0\nlunghezza: 0\ndescrizione:\n| d\n") << 6;
    QTest::newRow("missing number: the step's first line")
        << QByteArray("didascalia: A\nlunghezza: 1\ndescrizione:\n| d\n") << 3;
    QTest::newRow("third code line differs")
        << QByteArray("didascalia: A\nriga: 0\nlunghezza: 3\ndescrizione:\n| d\ncodice:\n| unit Uno;\n|\n| implementation\n")
        << 12;
    QTest::newRow("code shorter than the range: the code's key")
        << QByteArray("didascalia: A\nriga: 0\nlunghezza: 3\ndescrizione:\n| d\ncodice:\n| unit Uno;\n") << 9;
}

// A finding in a source names the line an author edits to mend it.
void TestLessonCheck::namesTheSourceLine()
{
    QFETCH(QByteArray, step);
    QFETCH(int, line);
    QTemporaryDir dir;
    const QString path = dir.filePath("LEZ.lesson");
    writeFile(path, "codifica: 1252\n\n=== passo 1\n" + step);
    writeFile(dir.filePath("LEZ.Pas"), kUnit);
    const LessonCheck result = LessonCheck::checkFile(path);
    QCOMPARE(result.findings().size(), 1);
    QCOMPARE(result.findings().first().sourceLine, line);
    QVERIFY2(result.toText().startsWith(path + ":" + QString::number(line) + ": passo 1: "), qPrintable(result.toText()));
}

void TestLessonCheck::checkAndBuildAgree_data()
{
    QTest::addColumn<QByteArray>("source");
    QTest::addColumn<QString>("finding");  // what check says, after "FILE:"
    QTest::addColumn<QString>("refusal");  // what build says, after "TABLE: "

    const QByteArray head = "codifica: 1252\n\n=== passo 1\n";
    QTest::newRow("Ctrl+Z in the code")
        << head + "didascalia: Uno\nriga: 0\nlunghezza: 1\ndescrizione:\n| Testo.\ncodice:\n\\ unit Uno;\\x1a\n"
        << "9: passo 1: CODICE contiene un Ctrl+Z, che nel file memo dBASE III chiude il testo"
        << "passo 1: CODICE contiene un Ctrl+Z, che nel file memo dBASE III chiude il testo";
    QTest::newRow("Ctrl+Z in the description")
        << head + "didascalia: Uno\nriga: -1\nlunghezza: 0\ndescrizione:\n\\ fine\\x1a\n"
        << "7: passo 1: DESCRIZION contiene un Ctrl+Z, che nel file memo dBASE III chiude il testo"
        << "passo 1: DESCRIZION contiene un Ctrl+Z, che nel file memo dBASE III chiude il testo";
    QTest::newRow("caption of 255 bytes")
        << head + "didascalia: " + QByteArray(255, 'a') + "\nriga: -1\nlunghezza: 0\ndescrizione:\n| Testo.\n"
        << "4: passo 1: didascalia troppo lunga (255 byte, al massimo 254): la tabella non la contiene"
        << "passo 1: didascalia troppo lunga (255 byte, al massimo 254)";
}

// What check flags in a source build refuses, and what build refuses check
// flags, each naming the step.
void TestLessonCheck::checkAndBuildAgree()
{
    QFETCH(QByteArray, source);
    QFETCH(QString, finding);
    QFETCH(QString, refusal);
    QTemporaryDir dir;
    const QString path = dir.filePath("LEZ.lesson");
    writeFile(path, source);
    writeFile(dir.filePath("LEZ.Pas"), kUnit);
    const LessonCheck result = LessonCheck::checkFile(path);
    // Only the first line of the report is compared, so a row may bring further findings after the
    // one it plants.
    QCOMPARE(result.toText().section(QLatin1Char('\n'), 0, 0), path + ":" + finding);
    QVERIFY(!result.isClean());
    try {
        // The source itself must still read without error: it is writing the table that throws.
        // QFAIL is reached only if nothing was thrown, and the last check makes sure that a
        // refused build leaves no table behind.
        LessonSource::readFile(path).writeTable(dir.filePath("LEZ.dbf"));
        QFAIL("build wrote a table that check finds at fault");
    } catch (const Exception &e) {
        QCOMPARE(e.message(), dir.filePath("LEZ.dbf") + ": " + refusal);
    }
    QVERIFY(!QFile::exists(dir.filePath("LEZ.dbf")));
}

void TestLessonCheck::readFaultsInItalian()
{
    QTemporaryDir dir;
    // A table that lacks two of the lesson's fields.
    DbfWriter writer(DbfWriter::DBase3, 1252);
    writer.addField("CODICE", 'M', 10);
    writer.addField("DIDASCALIA", 'C', 20);
    writer.addField("DESCRIZION", 'M', 10);
    writer.addRecord({QString(), QStringLiteral("Uno"), QString()});
    writer.write(dir.filePath("CAMPI.dbf"));
    // An empty result means that nothing was thrown, which then fails the comparison with the
    // expected message.
    const auto failure = [](const QString &path) {
        try {
            LessonCheck::checkFile(path);
        } catch (const Exception &e) {
            return e.message();
        }
        return QString();
    };
    QCOMPARE(failure(dir.filePath("CAMPI.dbf")),
             dir.filePath("CAMPI.dbf") + " non è una lezione: mancano i campi NUMERORIGA, LUNGHEZZA (una lezione ha "
                                         "CODICE, DIDASCALIA, DESCRIZION, NUMERORIGA e LUNGHEZZA)");

    writeFile(dir.filePath("CHIUSO.lesson"), "codifica: 1252\n");
    // All permissions are taken away, so opening the file is refused although it exists. A process
    // with root's rights could open it all the same.
    QVERIFY(QFile::setPermissions(dir.filePath("CHIUSO.lesson"), QFileDevice::Permissions()));
    const FilePermissionsEnforced enforced;
    QCOMPARE(failure(dir.filePath("CHIUSO.lesson")),
             "Impossibile leggere " + dir.filePath("CHIUSO.lesson") + ": permesso negato");
    QCOMPARE(failure(dir.filePath("MANCA.lesson")),
             "Impossibile leggere " + dir.filePath("MANCA.lesson") + ": il file non esiste");
}

void TestLessonCheck::toolChecksManyLessons()
{
    QVERIFY2(QFile::exists(tool()), "build the parvolino-lesson target first");
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkdir("cartella"));
    // Both tables are called LEZ.dbf and are passed to the tool together, so the clean one needs a
    // folder of its own.
    QTemporaryDir other;
    const QString faulty = makeLesson(dir, {step("0", "1", "unit Uno;"), step("0", "9", "unit Uno;")}, kUnit);
    const QString clean = makeLesson(other, {step("0", "1", "unit Uno;")}, kUnit);
    writeFile(dir.filePath("cartella/B.lesson"), "codifica: 1252\n\n=== passo 1\ndidascalia: Uno\nriga: 9\n"
                                                 "lunghezza: 1\ndescrizione:\ncodice:\n");
    writeFile(dir.filePath("cartella/B.Pas"), kUnit);
    writeFile(dir.filePath("cartella/C.lesson"), "=== passo 1\nchiave: valore\n");
    const auto run = [](const QStringList &args, QByteArray *out) {
        QProcess p;
        p.start(tool(), args);
        p.waitForFinished();
        *out = p.readAllStandardOutput();
        return p.exitCode();
    };
    QByteArray out;
    // With more than one lesson a closing summary line appears, which the single lesson of the
    // other tool test did not get. The clean lesson shows only in its counts.
    QCOMPARE(run({"check", faulty, clean}, &out), 1);
    QCOMPARE(QString::fromUtf8(out),
             faulty + ": passo 2: le righe 0-8 vanno oltre la fine del listato (il listato ha 7 righe, da 0 a 6: le 3 "
                      "del file Unit e 4 vuote): il visualizzatore si ferma con un errore alla riga 7; il codice sta alla riga 0: "
                      "\"parvolino-lesson sync\" ne aggiorna riga e lunghezza\n"
                      "2 lezioni controllate: 1 senza errori, 1 con errori, 0 illeggibili; 1 errore, 0 avvisi\n");

    // A folder stands for its lessons; one that cannot be read makes it 2.
    const QString b = dir.filePath("cartella/B.lesson");
    // The table and the folder's B and C make three lessons. Status 2 for the unreadable one
    // prevails over the 1 that B's error alone would give, and the others are still checked and
    // counted.
    QCOMPARE(run({"check", clean, dir.filePath("cartella")}, &out), 2);
    QCOMPARE(QString::fromUtf8(out),
             b + ":7: passo 1: avviso: passo senza descrizione\n"
             + b + ":5: passo 1: la riga 9 è fuori dal listato (il listato ha 7 righe, da 0 a 6: le 3 del file Unit e 4 "
                   "vuote)\n"
                   "3 lezioni controllate: 1 senza errori, 1 con errori, 1 illeggibile; 1 errore, 1 avviso\n");

    // JSON: one object per lesson, each finding with its severity, the
    // step's range and the source's line; the unreadable one in the same form.
    QCOMPARE(run({"check", "--json", dir.filePath("cartella")}, &out), 2);
    // A folder gives an array, whereas a single lesson gives a bare object. The lessons come in
    // the order B, C, and B's warning comes before its error.
    const QJsonArray lessons = QJsonDocument::fromJson(out).array();
    QCOMPARE(lessons.size(), 2);
    const QJsonObject first = lessons.at(0).toObject();
    QCOMPARE(first.value("lezione").toString(), b);
    const QJsonArray findings = first.value("risultati").toArray();
    QCOMPARE(findings.size(), 2);
    QCOMPARE(findings.at(0).toObject().value("gravita").toString(), QStringLiteral("avviso"));
    const QJsonObject range = findings.at(1).toObject();
    QCOMPARE(range.value("gravita").toString(), QStringLiteral("errore"));
    QCOMPARE(range.value("tipo").toString(), QStringLiteral("intervallo"));
    QCOMPARE(range.value("riga").toInt(), 9);
    QCOMPARE(range.value("lunghezza").toInt(), 1);
    QCOMPARE(range.value("riga_sorgente").toInt(), 5);
    const QJsonObject broken = lessons.at(1).toObject();
    QCOMPARE(broken.value("lezione").toString(), dir.filePath("cartella/C.lesson"));
    const QJsonObject reason = broken.value("risultati").toArray().at(0).toObject();
    QCOMPARE(reason.value("tipo").toString(), QStringLiteral("lettura"));
    QCOMPARE(reason.value("gravita").toString(), QStringLiteral("errore"));
    // Step 0 means the lesson as a whole, since steps count from 1.
    QCOMPARE(reason.value("passo").toInt(), 0);
    QVERIFY(reason.value("messaggio").toString().contains("chiave"));
    // isNull() holds only for a key that is present with the value null; a missing key would come
    // back as undefined and fail here.
    QVERIFY(reason.value("riga").isNull());

    // Warnings alone leave the status 0.
    writeFile(dir.filePath("cartella/B.lesson"), "codifica: 1252\n\n=== passo 1\ndidascalia: Uno\nriga: 0\n"
                                                 "lunghezza: 1\ndescrizione:\ncodice:\n| unit Uno;\n");
    QCOMPARE(run({"check", b}, &out), 0);
    QCOMPARE(QString::fromUtf8(out), b + ":7: passo 1: avviso: passo senza descrizione\n");

    // A table's finding has no source line.
    QCOMPARE(run({"check", "--json", faulty}, &out), 1);
    QVERIFY(QJsonDocument::fromJson(out).object().value("risultati").toArray().at(0).toObject().value("riga_sorgente").isNull());
}

// The guiless main creates a QCoreApplication, so the tests need no display. As the class with
// Q_OBJECT is declared in this source file, the moc output has to be included after it.
QTEST_GUILESS_MAIN(TestLessonCheck)
#include "tst_lesson_check.moc"
