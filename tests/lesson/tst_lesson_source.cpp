/*
 * Runs the lesson text format through LessonSource: parse turns text into steps, toText prints
 * them back, and writeTable and readTable carry them through a .dbf table. Refusals are caught as
 * ELessonSourceError and compared by their exact Italian message. The last tests start the built
 * parvolino-lesson executable and judge it by exit code and output, so that target has to be built
 * first. A slot ending in _data fills the rows that Qt Test then feeds, one run per row, to the
 * slot of the same name.
 */
#include "ELessonSourceError.h"
#include "LessonSource.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

// The lesson source format, its round trip through a table, and the
// parvolino-lesson tool.
class TestLessonSource : public QObject
{
    Q_OBJECT
private slots:
    void parsesSteps();
    void refusesBadSource_data();
    void refusesBadSource();
    void printThenBuild_data();
    void printThenBuild();
    void refusesUnwritableCaption_data();
    void refusesUnwritableCaption();
    void toolBuildsAndPrints();
    void toolHelpAndVersion_data();
    void toolHelpAndVersion();
};

namespace {

const char kSource[] =
    "# una lezione di prova\n"
    "codifica: 850\n"
    "\n"
    "=== passo 1\n"
    "didascalia: Il form principale\n"
    "riga: 0\n"
    "lunghezza: 2\n"
    "descrizione:\n"
    "| Prima riga, con l'accento: perché.\n"
    "|\n"
    "|   rientrata  \n"
    "codice:\n"
    "| unit Unit1;\n"
    "|\n"
    "\n"
    "=== passo 2\r\n"
    "didascalia: \\ con\\ttab e \\\\\r\n"
    "riga:\r\n"
    "lunghezza: -1\r\n"
    "codice:\r\n"
    "\\ a capo\\nsolo\\x01\r\n"
    "=== passo 3\n";

// The path is pasted together from adjacent string literals, so the build has to define
// PV_BINARY_DIR as a quoted string.
QString tool()
{
    return QStringLiteral(PV_BINARY_DIR "/tools/parvolino-lesson");
}

// The fields are filled by position and are all strings, line and length included, so two swapped
// arguments would still compile.
LessonStep step(const QString &caption, const QString &description, const QString &code, const QString &line,
                const QString &length)
{
    return LessonStep{caption, description, code, line, length};
}

} // namespace

void TestLessonSource::parsesSteps()
{
    const LessonSource source = LessonSource::parse(QString::fromUtf8(kSource), "prova.lesson");
    QCOMPARE(source.codePage(), 850);
    QCOMPARE(source.steps().size(), 3);
    // Block lines are joined with CR LF and the last one gets none. Only the one space after the
    // bar is dropped, so "|   rientrata  " keeps two spaces on either side. In the code block the
    // closing "|" is an empty last line, which is why the text ends in CR LF; the blank source
    // line after it adds nothing.
    QCOMPARE(source.steps().at(0),
             step("Il form principale", "Prima riga, con l'accento: perché.\r\n\r\n  rientrata  ", "unit Unit1;\r\n",
                  "0", "2"));
    QCOMPARE(source.steps().at(1), step("con\ttab e \\", "", "a capo\nsolo\x01", "", "-1"));
    QCOMPARE(source.steps().at(2), LessonStep());
}

void TestLessonSource::refusesBadSource_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("error");

    // The messages count lines from 1 over the whole text, so a fault just below the "=== passo"
    // line is on riga 2.
    QTest::newRow("key before the first step") << "riga: 3\n" << "x.lesson, riga 1: \"riga:\" prima del primo \"=== passo\"";
    QTest::newRow("line without colon") << "=== passo\nriga 3\n"
                                        << "x.lesson, riga 2: attesa una riga \"chiave: valore\" o \"=== passo\", trovato \"riga 3\"";
    QTest::newRow("unknown key") << "=== passo\ncolore: rosso\n"
                                 << "x.lesson, riga 2: chiave sconosciuta \"colore\" (attese didascalia, riga, lunghezza, descrizione, codice)";
    QTest::newRow("repeated key") << "=== passo\nriga: 1\nriga: 2\n" << "x.lesson, riga 3: \"riga:\" ripetuto nello stesso passo";
    // The value is a letter l followed by a zero, easily taken for 10.
    QTest::newRow("not a number") << "=== passo\nriga: l0\n" << "x.lesson, riga 2: \"l0\" non è un numero";
    // Seven digits, one more than the six characters allowed.
    QTest::newRow("number too long") << "=== passo\nlunghezza: 1234567\n"
                                     << "x.lesson, riga 2: \"1234567\" è più lungo di 6 caratteri";
    QTest::newRow("text on the block line") << "=== passo\ncodice: begin\n"
                                            << "x.lesson, riga 2: il testo di \"codice:\" va nelle righe seguenti, ciascuna preceduta da \"| \"";
    QTest::newRow("bad escape") << "=== passo\ncodice:\n\\ a\\qb\n" << "x.lesson, riga 3: sequenza di escape non valida";
    // One digit follows \x, where the \x01 of kSource has two.
    QTest::newRow("escape cut short") << "=== passo\ncodice:\n\\ a\\x4\n" << "x.lesson, riga 3: sequenza di escape non valida";
    QTest::newRow("unknown code page") << "codifica: 9999\n"
                                       << "x.lesson, riga 1: codifica sconosciuta \"9999\" (per esempio 1252, 437, 850 o utf-8)";
    // Outside a block the bar has no meaning: the line is read as an ordinary one, has no colon
    // and gets the same message as "riga 3" above.
    QTest::newRow("block line outside a block") << "=== passo\n| testo\n"
                                                << "x.lesson, riga 2: attesa una riga \"chiave: valore\" o \"=== passo\", trovato \"| testo\"";
}

void TestLessonSource::refusesBadSource()
{
    QFETCH(QString, text);
    QFETCH(QString, error);
    // Only ELessonSourceError counts as a refusal. Another exception type would leave the function
    // and not be taken for the expected one.
    try {
        LessonSource::parse(text, "x.lesson");
        QFAIL("a bad source was accepted");
    } catch (const ELessonSourceError &e) {
        QCOMPARE(e.message(), error);
    }
}

void TestLessonSource::printThenBuild_data()
{
    QTest::addColumn<QString>("table");  // a table to start from, or empty for the steps below
    // Given to the lesson when the row has no table, and expected from readTable when it has one.
    // 0 stands for UTF-8.
    QTest::addColumn<int>("codePage");

    const QString data = QStringLiteral(PV_TEST_DATA "/dbf/");
    QTest::newRow("python-dbf dBASE III cp437") << data + "py_db3_cp437.dbf" << 437;
    QTest::newRow("python-dbf FoxPro cp850") << data + "py_fp_cp850.dbf" << 850;
    QTest::newRow("python-dbf Visual FoxPro with nulls") << data + "py_vfp_cp1252.dbf" << 1252;
    QTest::newRow("python-dbf utf-8 under byte 0") << data + "py_db3_utf8.dbf" << 0;
    QTest::newRow("awkward contents, cp1252") << QString() << 1252;
    QTest::newRow("awkward contents, utf-8") << QString() << 0;
}

void TestLessonSource::printThenBuild()
{
    QFETCH(QString, table);
    QFETCH(int, codePage);

    LessonSource original;
    if (table.isEmpty()) {
        original.setCodePage(codePage);
        original.setSteps({
            step("", "", "", "", ""),
            step("\\ sembra un escape", "riga\r\n=== passo\r\n# non un commento\r\n| non un blocco\r\n", "\tTab;  \r\n\r\n",
                 "-1", "0"),
            step("Con\x01controllo", "solo LF\nqui\r e CR", "C:\\Lezioni\\LEZ1.dbf", "   7", "3.50"),
            step("Àccènti", "\r\n", "x", "+12", "-0"),
        });
    } else {
        original = LessonSource::readTable(table);
    }
    QCOMPARE(original.codePage(), codePage);

    const QString printed = original.toText();
    // The table is written from the parsed text, not from the original, so a loss in either toText
    // or parse shows up in the rebuilt steps.
    const LessonSource parsed = LessonSource::parse(printed, "printed.lesson");
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    parsed.writeTable(dir.filePath("LEZ1.dbf"));
    const LessonSource rebuilt = LessonSource::readTable(dir.filePath("LEZ1.dbf"));

    QList<LessonStep> expected = original.steps();
    // Numbers come back as the table stores them, without their padding.
    for (LessonStep &s : expected) {
        // "   7" is expected back as "7", while "3.50", "+12" and "-0" must keep their spelling.
        s.line = s.line.trimmed();
        s.length = s.length.trimmed();
    }
    QCOMPARE(rebuilt.codePage(), codePage);
    QCOMPARE(rebuilt.steps(), expected);
    // A second print and parse, this time starting from what the table gave back.
    QCOMPARE(LessonSource::parse(rebuilt.toText(), "again.lesson").steps(), expected);
}

void TestLessonSource::refusesUnwritableCaption_data()
{
    QTest::addColumn<int>("codePage");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("error");

    // In code page 1252 each x takes one byte, so 255 of them are one over the limit.
    QTest::newRow("caption too long") << 1252 << QString(255, 'x') << "passo 1: didascalia troppo lunga (255 byte, al massimo 254)";
    // Code page 437 has the small ì but no capital È, so one character is enough to refuse the
    // caption.
    QTest::newRow("caption outside the code page") << 437 << QStringLiteral("È così")
                                                   << "passo 1: la didascalia contiene caratteri che la codifica 437 non rappresenta";
}

void TestLessonSource::refusesUnwritableCaption()
{
    QFETCH(int, codePage);
    QFETCH(QString, caption);
    QFETCH(QString, error);

    LessonSource source;
    source.setCodePage(codePage);
    source.setSteps({step(caption, "", "", "0", "0")});
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    try {
        source.writeTable(dir.filePath("LEZ1.dbf"));
        QFAIL("an unwritable caption was written");
    } catch (const ELessonSourceError &e) {
        // The message starts with the path of the table being written, since the lesson was built
        // in memory and has no source name.
        QCOMPARE(e.message(), dir.filePath("LEZ1.dbf") + ": " + error);
    }
    // A refused lesson must not leave a table behind, not even a partial one.
    QVERIFY(!QFile::exists(dir.filePath("LEZ1.dbf")));
}

void TestLessonSource::toolBuildsAndPrints()
{
    QVERIFY2(QFile::exists(tool()), "build the parvolino-lesson target first");
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString source = dir.filePath("prova.lesson");
    {
        // f is destroyed at the closing brace, which flushes and closes the file before the tool
        // opens it.
        QFile f(source);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(kSource);
    }

    QProcess build;
    build.start(tool(), {"build", source, dir.filePath("PROVA.dbf")});
    QVERIFY(build.waitForFinished());
    QCOMPARE(build.exitCode(), 0);
    // Only the .dbf was named on the command line; the memo file has to appear beside it under the
    // same base name.
    QVERIFY(QFile::exists(dir.filePath("PROVA.dbt")));

    QProcess print;
    print.start(tool(), {"print", dir.filePath("PROVA.dbf")});
    QVERIFY(print.waitForFinished());
    QCOMPARE(print.exitCode(), 0);
    // The steps are compared rather than the text, because kSource mixes line ends and spellings
    // that the printed form need not repeat.
    const LessonSource printed = LessonSource::parse(QString::fromUtf8(print.readAllStandardOutput()), "out");
    QCOMPARE(printed.steps(), LessonSource::parse(QString::fromUtf8(kSource), "in").steps());

    QProcess broken;
    broken.start(tool(), {"print", dir.filePath("MANCA.dbf")});
    QVERIFY(broken.waitForFinished());
    // A lesson that cannot be opened gives 1, while the unknown command below gives 2.
    QCOMPARE(broken.exitCode(), 1);
    QCOMPARE(QString::fromUtf8(broken.readAllStandardError()).trimmed(),
             "parvolino-lesson: Impossibile aprire la lezione " + dir.filePath("MANCA.dbf") + ": il file non esiste");

    QProcess usage;
    usage.start(tool(), {"compila"});
    QVERIFY(usage.waitForFinished());
    QCOMPARE(usage.exitCode(), 2);
}

void TestLessonSource::toolHelpAndVersion_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("stdoutStart"); // empty: nothing on standard output
    QTest::addColumn<bool>("usageOnStderr");

    QTest::newRow("--help") << QStringList{"--help"} << 0 << "uso: parvolino-lesson COMANDO" << false;
    QTest::newRow("-h") << QStringList{"-h"} << 0 << "uso: parvolino-lesson COMANDO" << false;
    QTest::newRow("--version") << QStringList{"--version"} << 0 << "parvolino-lesson " PV_VERSION_TEXT "\n" << false;
    QTest::newRow("no command") << QStringList{} << 2 << QString() << true;
    QTest::newRow("unknown option") << QStringList{"--aiuto"} << 2 << QString() << true;
    // An option alone does not stand in for the lesson, so this is a wrong use.
    QTest::newRow("check without a lesson") << QStringList{"check", "--json"} << 2 << QString() << true;
}

// --help and --version print on standard output and succeed; a wrong use
// prints the same usage on standard error with status 2.
void TestLessonSource::toolHelpAndVersion()
{
    QFETCH(QStringList, args);
    QFETCH(int, status);
    QFETCH(QString, stdoutStart);
    QFETCH(bool, usageOnStderr);
    QProcess p;
    p.start(tool(), args);
    QVERIFY(p.waitForFinished());
    QCOMPARE(p.exitCode(), status);
    const QString out = QString::fromUtf8(p.readAllStandardOutput());
    const QString err = QString::fromUtf8(p.readAllStandardError());
    // An empty stdoutStart needs its own comparison: startsWith would accept any output for an
    // empty prefix.
    if (stdoutStart.isEmpty())
        QCOMPARE(out, QString());
    else
        QVERIFY2(out.startsWith(stdoutStart), qPrintable(out));
    // Compared both ways, so the rows that succeed must also keep the usage off standard error.
    QCOMPARE(err.startsWith("uso: parvolino-lesson"), usageOnStderr);
    // Every command is in the usage.
    const QString usage = out + err;
    // The --version output starts with "parvolino-lesson " and is skipped, while the usage starts
    // with "uso: ". The pattern wants the command at the start of an indented line, so a mention
    // inside a sentence does not count.
    for (const char *command : {"build", "print", "draft", "check", "sync", "crlf"})
        if (!usage.startsWith("parvolino-lesson "))
            QVERIFY2(usage.contains(QStringLiteral("\n  %1 ").arg(QLatin1String(command))), command);
}

// Runs under a QCoreApplication, so no display is needed. The .moc file is included below because
// the Q_OBJECT class is declared in a .cpp file.
QTEST_GUILESS_MAIN(TestLessonSource)
#include "tst_lesson_source.moc"
