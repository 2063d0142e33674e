/*
 * Checks that a file whose lines end in a bare LF is rewritten with CR LF, and that a file with a
 * CR, or with no LF at all, keeps its bytes. The table of cases calls the converter directly;
 * another test runs the built program and looks at exit codes, messages and permissions. The last
 * one follows a Unit through draft, check, conversion, second check and second draft. Each works
 * in a temporary directory of its own, so the tests may run in any order.
 */
#include "LessonCheck.h"
#include "PascalDraft.h"
#include "UnitFileCrLf.h"
#include "UnitFileLines.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

// QTest keeps the cells of a data table as QVariant, so addColumn and QFETCH need this enum
// registered as a meta-type.
Q_DECLARE_METATYPE(UnitFileCrLf::Outcome)

// parvolino-lesson crlf: a Unit file written with LF line ends made into one
// the viewer lists line by line, and nothing else about it changed.
class TestUnitFileCrLf : public QObject
{
    Q_OBJECT
private slots:
    void converts_data();
    void converts();
    void toolConvertsInPlace();
    void draftOfConvertedFileChecksClean();
};

namespace {

QString tool()
{
    return QStringLiteral(PV_BINARY_DIR "/tools/parvolino-lesson");
}

// A file that can't be opened gives the same empty array as an empty file, so only a comparison
// with non-empty bytes shows that something was read.
QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// QVERIFY returns from this helper only: the test is marked failed but the caller goes on. QFile's
// destructor closes and flushes the file before the caller uses the path.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

} // namespace

void TestUnitFileCrLf::converts_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<UnitFileCrLf::Outcome>("outcome");
    QTest::addColumn<QByteArray>("converted");

    QTest::newRow("LF lines") << QByteArray("begin\n  x := 1;\nend.\n") << UnitFileCrLf::Converted
                              << QByteArray("begin\r\n  x := 1;\r\nend.\r\n");
    QTest::newRow("last line without a break") << QByteArray("a\nb") << UnitFileCrLf::Converted << QByteArray("a\r\nb");
    // The byte E8 followed by a space is not valid UTF-8, so a conversion by way of decoded UTF-8
    // text would not give it back. Each LF gets its own CR, also when two follow each other.
    QTest::newRow("empty lines and other bytes kept")
        << QByteArray("\n\n\t\xe8 \x1a\n") << UnitFileCrLf::Converted << QByteArray("\r\n\r\n\t\xe8 \x1a\r\n");
    QTest::newRow("CR LF already") << QByteArray("a\r\nb\r\n") << UnitFileCrLf::HasCr << QByteArray("a\r\nb\r\n");
    // One CR anywhere makes the converter leave the whole file alone: the bare LF after b stays.
    QTest::newRow("CR LF and LF mixed") << QByteArray("a\r\nb\nc\n") << UnitFileCrLf::HasCr
                                        << QByteArray("a\r\nb\nc\n");
    QTest::newRow("one line") << QByteArray("end.") << UnitFileCrLf::NoLineFeed << QByteArray("end.");
    QTest::newRow("empty") << QByteArray() << UnitFileCrLf::NoLineFeed << QByteArray();
}

void TestUnitFileCrLf::converts()
{
    QFETCH(QByteArray, bytes);
    QFETCH(UnitFileCrLf::Outcome, outcome);
    QFETCH(QByteArray, converted);
    QTemporaryDir dir;
    const QString path = dir.filePath("U.pas");
    writeFile(path, bytes);
    // Must come before convertFile, which rewrites the file: the predicate has to be true for just
    // those files that the converter then changes.
    QCOMPARE(UnitFileLines::hasLineFeedEndsOnly(path), outcome == UnitFileCrLf::Converted);
    QCOMPARE(UnitFileCrLf::convertFile(path).outcome, outcome);
    QCOMPARE(readFile(path), converted);
    QVERIFY(!UnitFileLines::hasLineFeedEndsOnly(path));
}

void TestUnitFileCrLf::toolConvertsInPlace()
{
    QVERIFY2(QFile::exists(tool()), "build the parvolino-lesson target first");
    QTemporaryDir dir;
    const QString path = dir.filePath("U.pas");
    writeFile(path, "a\nb\n");
    // A mode unlike the usual default for new files, so that a tool which replaced the file
    // without copying its permissions would show up below.
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup);
    const auto run = [](const QStringList &args, QString *out) {
        QProcess p;
        p.start(tool(), args);
        p.waitForFinished();
        *out = QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError()).trimmed();
        return p.exitCode();
    };
    QString out;
    QCOMPARE(run({"crlf", path}, &out), 0);
    QCOMPARE(out, path + ": 2 a capo (LF) portati a CR LF");
    QCOMPARE(readFile(path), QByteArray("a\r\nb\r\n"));
    // Qt reports the rights of the current user beside those of the owner; the test owns the file,
    // so the two User flags come with the Owner ones.
    QCOMPARE(QFile::permissions(path), QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadUser
                                           | QFile::WriteUser);
    // A second run changes nothing and still counts as success: exit code 1 is for a file that
    // can't be read, 2 for a missing argument.
    QCOMPARE(run({"crlf", path}, &out), 0);
    QCOMPARE(out, path + " ha già dei ritorni a capo (CR): lasciato com'è");
    QCOMPARE(readFile(path), QByteArray("a\r\nb\r\n"));
    QCOMPARE(run({"crlf", dir.filePath("manca.pas")}, &out), 1);
    QCOMPARE(out, "parvolino-lesson: Impossibile leggere " + dir.filePath("manca.pas") + ": il file non esiste");
    QCOMPARE(run({"crlf"}, &out), 2);
}

// The draft of an LF file counts its LF lines and says how to convert it;
// once converted, the draft's ranges are the viewer's.
void TestUnitFileCrLf::draftOfConvertedFileChecksClean()
{
    QTemporaryDir dir;
    const QString unit = dir.filePath("LEZ.Pas");
    QVERIFY(QFile::copy(QStringLiteral(PV_TEST_DATA "/pascal/righe_lf.pas"), unit));
    // QFile::copy takes the permissions along, and the test data may be read-only; the conversion
    // below has to write this copy.
    QFile::setPermissions(unit, QFile::ReadOwner | QFile::WriteOwner);
    QStringList notes;
    const LessonSource draft = PascalDraft::draft(unit, -1, &notes);
    QCOMPARE(notes.size(), 1);
    QVERIFY2(notes.first().contains("parvolino-lesson crlf " + unit), qPrintable(notes.first()));
    QCOMPARE(draft.steps().size(), 3);
    QCOMPARE(draft.steps().at(1).line, QStringLiteral("2"));
    // The code of a step holds CR LF even though the Unit still has bare LFs, which is why the
    // steps can stay equal after the conversion.
    QCOMPARE(draft.steps().at(1).code, QStringLiteral("var\r\n  N: Integer;"));
    // The table's name matters: the check derives the Unit's path by putting Pas in place of the
    // last three characters, so LEZ.dbf leads to LEZ.Pas.
    draft.writeTable(dir.filePath("LEZ.dbf"));

    // Before the conversion one error says why, not one per step (the
    // draft's steps have no description yet: warnings).
    const LessonCheck before = LessonCheck::checkFile(dir.filePath("LEZ.dbf"));
    QList<LessonCheck::Finding> errors;
    for (const LessonCheck::Finding &f : before.findings())
        if (f.severity == LessonCheck::Error)
            errors << f;
    QCOMPARE(errors.size(), 1);
    QCOMPARE(errors.first().step, 0);
    QCOMPARE(errors.first().kind, QStringLiteral("a capo"));
    QVERIFY(errors.first().message.contains("parvolino-lesson crlf"));

    QCOMPARE(UnitFileCrLf::convertFile(unit).outcome, UnitFileCrLf::Converted);
    const LessonCheck after = LessonCheck::checkFile(dir.filePath("LEZ.dbf"));
    QVERIFY2(after.isClean(), qPrintable(after.toText()));
    notes.clear();
    // Converting changes the Unit's bytes but neither its line numbers nor the drafted steps, so
    // the table written earlier still fits. The notes were emptied first so that only those of
    // this second draft are compared.
    QCOMPARE(PascalDraft::draft(unit, -1, &notes).steps(), draft.steps());
    QCOMPARE(notes, QStringList());
}

QTEST_GUILESS_MAIN(TestUnitFileCrLf)
#include "tst_unitfilecrlf.moc"
