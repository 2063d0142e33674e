/*
 * Checks how PascalDraft cuts a Pascal unit or program into parts and turns each part into a step
 * of a lesson source. The tests call parts on a file's lines to compare ranges and captions, draft
 * on a path to get the whole lesson, and the built tool for its options and messages. Some drafts
 * are also printed, parsed and written as a table beside their Unit file, so that LessonCheck can
 * judge the outcome. Line ranges count from 0 and include both ends.
 */
#include "Exception.h"
#include "LessonCheck.h"
#include "LessonSource.h"
#include "PascalDraft.h"
#include "UnitFileLines.h"

#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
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
    void coversEveryLine_data();
    void coversEveryLine();
    void coversEveryLineOfScrambledCode();
    void refusesFileWithoutParts_data();
    void refusesFileWithoutParts();
    void draftsInItsCodePage_data();
    void draftsInItsCodePage();
    void toolOptionsAndNotes();
};

namespace {

// The files under /pascal/ are fixed inputs: the ranges in findsParts_data are their line numbers,
// so adding or removing a line there means changing the rows here.
QString pascal(const QString &name)
{
    return QStringLiteral(PV_TEST_DATA "/pascal/") + name;
}

} // namespace

void TestPascalDraft::findsParts_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QStringList>("parts"); // "first-last caption"
    // The numbers missing between two parts, such as 3 and 6, are blank lines. The types of one
    // section are separate parts even with no blank line between them (7-8, 9-13, 14-20, 21-21).
    // "function Somma" appears twice, once for its heading at 26 and once for its body at 43-46.
    QTest::newRow("unit with interface and implementation")
        << pascal("unit_sezioni.pas")
        << QStringList{"0-2 unit Calcoli", "4-5 uses", "7-8 type TOperazione", "9-13 type TPunto",
                       "14-20 type TCalcolo", "21-21 type TEvento", "23-24 const Massimo", "26-26 function Somma",
                       "28-28 implementation", "30-31 var Contatore", "33-36 class function TCalcolo.Crea",
                       "38-41 procedure TCalcolo.Aggiungi", "43-46 function Somma", "48-49 initialization",
                       "50-51 finalization", "52-52 end."};
    // The main block of a program is captioned "begin ... end.", while a unit that merely closes
    // gives "end.".
    QTest::newRow("program")
        << pascal("programma.pas")
        << QStringList{"0-2 program Saluto", "4-4 uses", "6-7 var Nome", "9-12 procedure Saluta",
                       "14-17 begin ... end."};
    // The whole body at 8-31 must stay one part: an "end" belonging to a nested block, or a word
    // inside a comment or a string, must not close the routine early.
    QTest::newRow("nested blocks, comments and strings")
        << pascal("trappole.pas")
        << QStringList{"0-2 unit Trappole", "4-4 procedure Esegui", "6-6 implementation", "8-31 procedure Esegui",
                       "33-33 end."};
    QTest::newRow("Delphi form unit: {$R *.DFM} and a routine's comment")
        << pascal("modulo_delphi.pas")
        << QStringList{"0-2 unit Principale", "4-6 uses", "8-16 type TForm1", "18-19 var Form1",
                       "21-23 implementation", "25-29 procedure TForm1.Button1Click", "31-31 end."};
    QTest::newRow("Free Pascal unit: mode directives and alternative uses")
        << pascal("unit_fpc.pas")
        << QStringList{"0-4 unit Archivio", "6-12 uses", "14-22 type TArchivio", "24-24 implementation",
                       "26-29 constructor TArchivio.Create", "31-37 destructor TArchivio.Destroy", "39-39 end."};
    // Turbo Pascal and Delphi allow Operator as a name; the draft went on to
    // the end of the file inside it.
    QTest::newRow("Operator as a field, a variable and a parameter")
        << pascal("operatore.pas")
        << QStringList{"0-0 program Calcolatrice", "2-6 type TToken", "8-10 var Operator", "12-20 function Applica",
                       "22-25 procedure Mostra", "27-32 begin ... end."};
    // Nor does it reserve Try: the routine that used it went on to the end.
    QTest::newRow("Try as a variable")
        << pascal("tentativi.pas")
        << QStringList{"0-0 program Indovina", "2-3 var Numero", "5-10 procedure Prova", "12-17 begin ... end."};
    // The caption carries the operator's symbol, which tells apart the headings at 11 and 12 as
    // well as their bodies at 16-20 and 22-25.
    QTest::newRow("Free Pascal operators")
        << pascal("vettori_fpc.pas")
        << QStringList{"0-4 unit Vettori", "6-9 type TVettore", "11-11 operator +", "12-12 operator =",
                       "14-14 implementation", "16-20 operator +", "22-25 operator =", "27-27 end."};
    // Only the first alternative is parsed, as a compiler reads one; the
    // second heading made the first routine swallow the rest of the unit.
    QTest::newRow("alternative headings of one routine")
        << pascal("intestazioni_alternative.pas")
        << QStringList{"0-2 unit Stampa", "4-8 procedure Stampa", "10-10 implementation", "12-19 procedure Stampa",
                       "21-23 procedure Fine", "25-25 end."};
    // findsParts reads this file as 1252 like the others. The accented characters come out
    // different, but the captions are plain ASCII and the cuts do not move.
    QTest::newRow("Turbo Pascal program in code page 437")
        << pascal("conti_dos.pas")
        << QStringList{"0-2 program Conti", "4-4 uses", "6-7 const Massimo", "9-11 var Voti", "13-23 begin ... end."};
}

void TestPascalDraft::findsParts()
{
    QFETCH(QString, file);
    QFETCH(QStringList, parts);
    QStringList found;
    for (const PascalDraft::Part &p : PascalDraft::parts(UnitFileLines::read(file, 1252).lines()))
        found << QStringLiteral("%1-%2 %3").arg(p.first).arg(p.last).arg(p.caption);
    // The parts are flattened into strings so that a failure shows the first one that differs,
    // with its range and caption.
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
    // The copy is named BOZZA.Pas because the check, given only BOZZA.dbf, looks for the Unit file
    // beside it under the same base name.
    QVERIFY(QFile::copy(file, dir.filePath("BOZZA.Pas")));
    // Printed, read back and built as an author would.
    const QString text = PascalDraft::draft(dir.filePath("BOZZA.Pas")).toText();
    const LessonSource source = LessonSource::parse(text, "bozza");
    QVERIFY(source.steps().size() >= 3);
    // Checked on the parsed source, so a caption or a code block that got lost in printing is
    // noticed too.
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
    // The tool must print exactly what the library call returns for the same path, with no notes
    // mixed into standard output, so that the output can be saved as a lesson source.
    QCOMPARE(QString::fromUtf8(p.readAllStandardOutput()), PascalDraft::draft(pascal("programma.pas")).toText());

    QTemporaryDir dir;
    // The same QProcess can be started again because the first run has finished.
    p.start(tool, {"draft", dir.filePath("manca.pas")});
    QVERIFY(p.waitForFinished());
    QCOMPARE(p.exitCode(), 1);
    QCOMPARE(QString::fromUtf8(p.readAllStandardError()).trimmed(),
             "parvolino-lesson: Impossibile leggere il file Unit \"" + dir.filePath("manca.pas")
                 + "\": il file non esiste");
}

void TestPascalDraft::coversEveryLine_data()
{
    QTest::addColumn<QString>("file");
    // Each row is named after its file. A file added to findsParts_data should be added here too,
    // so that its parts are also held to the coverage rule.
    for (const char *name : {"unit_sezioni.pas", "programma.pas", "trappole.pas", "modulo_delphi.pas", "unit_fpc.pas",
                             "operatore.pas", "vettori_fpc.pas", "conti_dos.pas",
                             "intestazioni_alternative.pas", "tentativi.pas"})
        QTest::newRow(name) << pascal(QString::fromLatin1(name));
    QTest::newRow("LEZ1.Pas") << QStringLiteral(PV_SOURCE_DIR "/samples/LEZ1.Pas");
    QTest::newRow("LEZ2.Pas") << QStringLiteral(PV_SOURCE_DIR "/samples/LEZ2.Pas");
}

// A learner who inserts every step gets the whole program: each line that
// is not blank is in exactly one step, and the steps follow the file.
void TestPascalDraft::coversEveryLine()
{
    QFETCH(QString, file);
    const QStringList lines = UnitFileLines::read(file, 1252).lines();
    // For each line, the number of the step that holds it, counted from 1 so that 0 can mean none.
    QList<int> owner(lines.size(), 0);
    int previousLast = -1;
    const QList<PascalDraft::Part> parts = PascalDraft::parts(lines);
    for (int i = 0; i < parts.size(); ++i) {
        const PascalDraft::Part &p = parts.at(i);
        QVERIFY2(p.first > previousLast && p.last >= p.first, qPrintable(p.caption));
        previousLast = p.last;
        for (int ln = p.first; ln <= p.last; ++ln)
            owner[ln] = i + 1;
    }
    for (int ln = 0; ln < lines.size(); ++ln)
        QVERIFY2(lines.at(ln).trimmed().isEmpty() || owner.at(ln) > 0,
                 qPrintable(QStringLiteral("riga %1 in nessun passo: %2").arg(ln).arg(lines.at(ln))));
}

namespace {

// Every line that is not blank in exactly one part, the parts in file order.
QString coverageFault(const QStringList &lines, const QList<PascalDraft::Part> &parts)
{
    QList<int> owner(lines.size(), 0);
    int previousLast = -1;
    for (int i = 0; i < parts.size(); ++i) {
        const PascalDraft::Part &p = parts.at(i);
        // A last line past the end is reported here, before the loop below would write outside
        // owner.
        if (p.first <= previousLast || p.last < p.first || p.last >= lines.size())
            return QStringLiteral("passo %1 (%2-%3) fuori posto").arg(i + 1).arg(p.first).arg(p.last);
        previousLast = p.last;
        for (int ln = p.first; ln <= p.last; ++ln)
            owner[ln] = i + 1;
    }
    // No parts at all is accepted, since random lines may hold nothing but comments or blanks.
    // What draft does with such a file is tested in refusesFileWithoutParts.
    if (parts.isEmpty())
        return QString();
    for (int ln = 0; ln < lines.size(); ++ln)
        if (!lines.at(ln).trimmed().isEmpty() && owner.at(ln) == 0)
            return QStringLiteral("riga %1 in nessun passo: %2").arg(ln).arg(lines.at(ln));
    return QString();
}

} // namespace

// Pieces of Pascal thrown together, unbalanced and out of order as a file
// being written is: the coverage rule holds for all of them.
void TestPascalDraft::coversEveryLineOfScrambledCode()
{
    const QStringList pieces{"begin", "end", ";", "procedure P", "function F: Integer", "operator", "Operator :=",
                             "try", "case X of", "record", "class", "object", "{$IFDEF A}", "{$ELSE}", "{$ENDIF}",
                             "{$R *.DFM}", "(", ")", "=", ":", "var", "const", "type T =", "unit U;", "program P;",
                             "uses A, B;", "interface", "implementation", "initialization", "end.", "{ commento",
                             "}", "(*", "*)", "// riga", "'testo", "'", "X := 1;", "", "  "};
    // The fixed seed gives the same 300 files on each run, so a failure can be reproduced.
    // Changing the pieces or the order of the draws changes the files.
    QRandomGenerator random(20270103);
    for (int file = 0; file < 300; ++file) {
        QStringList lines;
        // bounded(40) gives 0 to 39, so a file has 1 to 40 lines.
        const int count = 1 + int(random.bounded(40));
        for (int ln = 0; ln < count; ++ln) {
            QStringList words;
            // 0 to 3 pieces on a line. With none the line is empty, which also tries blank lines
            // between and inside parts.
            const int n = int(random.bounded(4));
            for (int w = 0; w < n; ++w)
                words << pieces.at(int(random.bounded(qsizetype(pieces.size()))));
            lines << words.join(QLatin1Char(' '));
        }
        const QString fault = coverageFault(lines, PascalDraft::parts(lines));
        // The whole listing follows the fault in the message, since the file exists only in
        // memory.
        QVERIFY2(fault.isEmpty(), qPrintable(fault + QStringLiteral("\n") + lines.join(QLatin1Char('\n'))));
    }
}

void TestPascalDraft::refusesFileWithoutParts_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("blank lines") << QByteArray("\r\n  \r\n\t\r\n");
    // All three comment styles are used, none of which makes a part by itself.
    QTest::newRow("comments only") << QByteArray("{ appunti }\r\n// da fare\r\n(* fine *)\r\n");
}

void TestPascalDraft::refusesFileWithoutParts()
{
    QFETCH(QByteArray, bytes);
    QTemporaryDir dir;
    QFile f(dir.filePath("VUOTO.pas"));
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    // f stays in scope for its name, so it has to be closed by hand: the bytes must be on disk
    // before draft reads the file.
    f.close();
    try {
        PascalDraft::draft(f.fileName());
        QFAIL("a file without parts was drafted");
    } catch (const Exception &e) {
        // The message starts with the path that was passed in. The blank and comment-only rows
        // share it with the empty one, hence its wording for both cases.
        QCOMPARE(e.message(), f.fileName() + ": nessuna parte di programma Pascal (il file è vuoto o ha solo commenti): "
                                             "nessun passo da proporre");
    }
}

void TestPascalDraft::draftsInItsCodePage_data()
{
    QTest::addColumn<QByteArray>("bytes");
    // -1 means that no code page is asked for. In the codePage column 0 stands for UTF-8.
    QTest::addColumn<int>("requested");
    QTest::addColumn<int>("codePage");
    QTest::addColumn<QString>("line");  // the unit's line 1, as drafted: the main block's leading comment

    const QString text = QStringLiteral("{ è già così }");
    // In both 437 and 850 the bytes 8a, 85 and 8d are è, à and ì. This row and the next therefore
    // share bytes and text, and differ only in the code page the draft must record.
    QTest::newRow("437 requested") << QByteArray("program P;\r\n{ \x8a gi\x85 cos\x8d }\r\nbegin end.\r\n") << 437
                                   << 437 << text;
    QTest::newRow("850 requested") << QByteArray("program P;\r\n{ \x8a gi\x85 cos\x8d }\r\nbegin end.\r\n") << 850
                                   << 850 << text;
    // The lone bytes e8, e0 and ec are not valid UTF-8, so the draft falls back to 1252, where
    // they are è, à and ì.
    QTest::newRow("1252 by default") << QByteArray("program P;\r\n{ \xe8 gi\xe0 cos\xec }\r\nbegin end.\r\n") << -1
                                     << 1252 << text;
    // The pairs c3 a8, c3 a0 and c3 ac are valid UTF-8, which is enough to choose it without a
    // request.
    QTest::newRow("UTF-8 found") << QByteArray("program P;\r\n{ \xc3\xa8 gi\xc3\xa0 cos\xc3\xac }\r\nbegin end.\r\n")
                                 << -1 << 0 << text;
    QTest::newRow("UTF-8 with a byte-order mark")
        << QByteArray("\xef\xbb\xbfprogram P;\r\n{ \xc3\xa8 gi\xc3\xa0 cos\xc3\xac }\r\nbegin end.\r\n") << -1 << 0
        << text;
    // Without accented letters the bytes read the same in 1252 and UTF-8, so the mark alone
    // decides for 0.
    QTest::newRow("ASCII with a byte-order mark")
        << QByteArray("\xef\xbb\xbfprogram P;\r\n{ e' gia' cosi' }\r\nbegin end.\r\n") << -1 << 0
        << QStringLiteral("{ e' gia' cosi' }");
}

// The draft decodes the source as the viewer will (UTF-8 when it is UTF-8,
// else in the table's code page) and writes that code page into the source;
// built, the lesson checks clean and its code reads as written.
void TestPascalDraft::draftsInItsCodePage()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, requested);
    QFETCH(int, codePage);
    QFETCH(QString, line);
    QTemporaryDir dir;
    QFile f(dir.filePath("LEZ.Pas"));
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    f.close();
    const LessonSource draft = PascalDraft::draft(f.fileName(), requested);
    QCOMPARE(draft.codePage(), codePage);
    // An exact match, so a byte-order mark left in front of "program" would fail here.
    QCOMPARE(draft.steps().first().code, QStringLiteral("program P;"));
    // The comment above "begin" belongs to the main block's step, not to the program heading, and
    // the two lines are joined with CR LF whatever code page was used.
    QCOMPARE(draft.steps().last().code, line + QStringLiteral("\r\nbegin end."));
    const LessonSource source = LessonSource::parse(draft.toText(), "bozza");
    QCOMPARE(source.codePage(), codePage);
    source.writeTable(dir.filePath("LEZ.dbf"));
    const LessonSource table = LessonSource::readTable(dir.filePath("LEZ.dbf"));
    // Compared with the draft itself, so the characters must survive both the printed text and the
    // table's code page.
    QCOMPARE(table.steps(), draft.steps());
    const LessonCheck result = LessonCheck::checkFile(dir.filePath("LEZ.dbf"));
    QVERIFY2(result.isClean(), qPrintable(result.toText()));
}

void TestPascalDraft::toolOptionsAndNotes()
{
    const QString tool = QStringLiteral(PV_BINARY_DIR "/tools/parvolino-lesson");
    QProcess p;
    // p is captured by reference: after each call its two streams are read by the checks that
    // follow. Only the exit code is returned.
    const auto run = [&](const QStringList &args) {
        p.start(tool, args);
        p.waitForFinished();
        return p.exitCode();
    };
    QCOMPARE(run({"draft", "--codifica", "437", pascal("conti_dos.pas")}), 0);
    const QString out = QString::fromUtf8(p.readAllStandardOutput());
    QVERIFY(out.startsWith("# Lezione di Parvolino"));
    // The line breaks on both sides make sure that the setting stands on a line of its own.
    QVERIFY(out.contains("\ncodifica: 437\n"));
    // The file's bytes for ° and è would be other characters in 1252, so this line shows that the
    // option reached the decoding and not just the "codifica:" line.
    QVERIFY(out.contains("Write('Voto n° ', I, ' (è obbligatorio): ');"));
    // With the code page given there is nothing to warn about, so standard error must stay empty.
    QCOMPARE(p.readAllStandardError(), QByteArray());

    // Without the code page a DOS source is read as 1252, and the author is told.
    QCOMPARE(run({"draft", pascal("conti_dos.pas")}), 0);
    QVERIFY(QString::fromUtf8(p.readAllStandardError()).contains("--codifica 437"));

    // An unknown code page is a wrong use, hence 2, and the message names no file. It is worded
    // like the one LessonSource::parse gives, without the source name and line.
    QCOMPARE(run({"draft", "--codifica", "9999", pascal("conti_dos.pas")}), 2);
    QCOMPARE(QString::fromUtf8(p.readAllStandardError()).trimmed(),
             "parvolino-lesson: codifica sconosciuta \"9999\" (per esempio 1252, 437, 850 o utf-8)");
    QCOMPARE(run({"draft", "--codifica", "utf-8", pascal("programma.pas")}), 0);
    QVERIFY(p.readAllStandardOutput().contains("\ncodifica: utf-8\n"));

    // A file that was read but has no parts gives 1. Standard output must stay empty, so that a
    // redirected draft is not mistaken for a lesson.
    QCOMPARE(run({"draft", pascal("solo_commenti.pas")}), 1);
    QCOMPARE(p.readAllStandardOutput(), QByteArray());
    QVERIFY(QString::fromUtf8(p.readAllStandardError()).contains("nessuna parte di programma Pascal"));

    // LF line ends do not stop a draft: the status is 0 and the steps are printed, while standard
    // error gives the full crlf command for this file. sync, by contrast, refuses such a Unit file
    // with 2.
    QCOMPARE(run({"draft", pascal("righe_lf.pas")}), 0);
    QVERIFY(QString::fromUtf8(p.readAllStandardError()).contains("parvolino-lesson crlf " + pascal("righe_lf.pas")));
    QVERIFY(QString::fromUtf8(p.readAllStandardOutput()).contains("=== passo 3\n"));
}

QTEST_GUILESS_MAIN(TestPascalDraft)
#include "tst_pascal_draft.moc"
