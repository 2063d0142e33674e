#include "LessonSource.h"

#include <QDir>
#include <QFile>
#include <QTest>

// The lessons shipped with the program: each step's code must be the lines
// of the Unit file that its NUMERORIGA and LUNGHEZZA select, and the tables
// built into the program's folder must hold what the sources say.
class TestLessonSamples : public QObject
{
    Q_OBJECT
private slots:
    void stepsMatchTheUnitFile_data();
    void stepsMatchTheUnitFile();
    void builtTableMatchesSource_data();
    void builtTableMatchesSource();
};

namespace {

QStringList lessons()
{
    return QDir(QStringLiteral(PV_SOURCE_DIR "/samples")).entryList({"*.lesson"}, QDir::Files, QDir::Name);
}

void addLessonRows()
{
    QTest::addColumn<QString>("name");
    QVERIFY(lessons().size() >= 2);
    for (const QString &file : lessons())
        QTest::newRow(qPrintable(file)) << file.chopped(int(qstrlen(".lesson")));
}

} // namespace

void TestLessonSamples::stepsMatchTheUnitFile_data()
{
    addLessonRows();
}

void TestLessonSamples::stepsMatchTheUnitFile()
{
    QFETCH(QString, name);
    const QString dir = QStringLiteral(PV_SOURCE_DIR "/samples/");
    const LessonSource source = LessonSource::readFile(dir + name + ".lesson");

    // The viewer finds the Unit file by replacing the last three characters
    // of the table's path ("dbf") with "Pas".
    QFile unitFile(dir + name + ".Pas");
    QVERIFY(unitFile.open(QIODevice::ReadOnly));
    const QByteArray unit = unitFile.readAll();
    QVERIFY(unit.endsWith("\r\n"));
    QCOMPARE(unit.count('\n'), unit.count("\r\n"));
    QStringList lines = QString::fromLatin1(unit).split(QStringLiteral("\r\n"));
    lines.removeLast(); // after the last CR LF

    QVERIFY(source.steps().size() >= 8);
    QVERIFY(source.steps().size() <= 15);
    int withoutCode = 0;
    for (int i = 0; i < source.steps().size(); ++i) {
        const LessonStep &step = source.steps().at(i);
        const QString where = QStringLiteral("%1 passo %2").arg(name).arg(i + 1);
        QVERIFY2(!step.caption.isEmpty() && !step.description.isEmpty(), qPrintable(where));
        bool ok = false;
        const int first = step.line.toInt(&ok);
        QVERIFY2(ok, qPrintable(where));
        const int count = step.length.toInt(&ok);
        QVERIFY2(ok, qPrintable(where));
        if (first == -1) {
            ++withoutCode;
            QVERIFY2(step.code.isEmpty(), qPrintable(where));
            continue;
        }
        QVERIFY2(first >= 0 && count > 0 && first + count <= lines.size(), qPrintable(where));
        QCOMPARE(step.code, lines.mid(first, count).join(QStringLiteral("\r\n")));
    }
    QVERIFY(withoutCode >= 1);
}

void TestLessonSamples::builtTableMatchesSource_data()
{
    addLessonRows();
}

void TestLessonSamples::builtTableMatchesSource()
{
    QFETCH(QString, name);
    const QString bin = QStringLiteral(PV_BINARY_DIR "/bin/");
    QVERIFY2(QFile::exists(bin + name + ".dbf"), "build the pv_samples target first");
    const LessonSource source = LessonSource::readFile(QStringLiteral(PV_SOURCE_DIR "/samples/") + name + ".lesson");
    const LessonSource table = LessonSource::readTable(bin + name + ".dbf");
    QCOMPARE(table.codePage(), source.codePage());
    QCOMPARE(table.steps(), source.steps());
    QVERIFY(QFile::exists(bin + name + ".Pas"));
}

QTEST_GUILESS_MAIN(TestLessonSamples)
#include "tst_lesson_samples.moc"
