/*
 * Feeds argument lists to CommandLine::parse() and checks the object that comes back: its action,
 * its lesson path, its error text and the exit value from finish(). The rows of parse_data() drive
 * parse() one at a time, and a separate test covers the help and version texts. The lists are
 * built by hand and hold no program name, so the first entry is already an argument.
 */
#include "CommandLine.h"

#include <QTest>

// The command line read before the application exists: the lesson to open,
// the help, the version and the refusals with their reason.
class TestCommandLine : public QObject
{
    Q_OBJECT
private slots:
    void parse_data();
    void parse();
    void helpAndVersionEndSuccessfully();
};

void TestCommandLine::parse_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("action");
    QTest::addColumn<QString>("lesson");
    QTest::addColumn<QString>("errorNames");  // a text the refusal must name

    QTest::newRow("nothing") << QStringList() << int(CommandLine::Run) << QString() << QString();
    QTest::newRow("a lesson") << QStringList{"/tmp/altrove/LEZ1.dbf"} << int(CommandLine::Run)
                              << "/tmp/altrove/LEZ1.dbf" << QString();
    // The path is expected back exactly as written: still relative and in the same letter case.
    QTest::newRow("relative lesson") << QStringList{"lez2.DBF"} << int(CommandLine::Run) << "lez2.DBF"
                                     << QString();
    QTest::newRow("help") << QStringList{"--help"} << int(CommandLine::ShowHelp) << QString() << QString();
    QTest::newRow("short help") << QStringList{"-h"} << int(CommandLine::ShowHelp) << QString() << QString();
    // Help wins over a lesson named before it, and the lesson path is then empty.
    QTest::newRow("help after a lesson") << QStringList{"LEZ1.dbf", "--help"} << int(CommandLine::ShowHelp)
                                         << QString() << QString();
    QTest::newRow("version") << QStringList{"--version"} << int(CommandLine::ShowVersion) << QString()
                             << QString();
    QTest::newRow("unknown option") << QStringList{"--apri"} << int(CommandLine::Fail) << QString()
                                    << "--apri";
    QTest::newRow("unknown option after a lesson")
        << QStringList{"LEZ1.dbf", "-x"} << int(CommandLine::Fail) << QString() << "-x";
    // The refusal must name the second file, the one too many.
    QTest::newRow("two lessons") << QStringList{"LEZ1.dbf", "LEZ2.dbf"} << int(CommandLine::Fail)
                                 << QString() << "LEZ2.dbf";
    QTest::newRow("empty name") << QStringList{""} << int(CommandLine::Fail) << QString() << "vuoto";
    // After "--" a leading dash no longer makes an option, so "--help" in the next row is a lesson
    // name.
    QTest::newRow("dash name after --") << QStringList{"--", "-strana.dbf"} << int(CommandLine::Run)
                                        << "-strana.dbf" << QString();
    QTest::newRow("help name after --") << QStringList{"--", "--help"} << int(CommandLine::Run)
                                        << "--help" << QString();
}

void TestCommandLine::parse()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, action);
    QFETCH(QString, lesson);
    QFETCH(QString, errorNames);

    const CommandLine line = CommandLine::parse(arguments);
    QCOMPARE(int(line.action()), action);
    QCOMPARE(line.lessonPath(), lesson);
    // The path was compared above for refusals too, where it has to be empty. errorNames is read
    // only here, so the other rows leave it empty.
    if (action == CommandLine::Fail) {
        QVERIFY2(line.error().contains(errorNames), qPrintable(line.error()));
        QVERIFY(line.finish() != 0);
    } else {
        QVERIFY(line.error().isEmpty());
    }
}

void TestCommandLine::helpAndVersionEndSuccessfully()
{
    QCOMPARE(CommandLine::parse(QStringList{"--help"}).finish(), 0);
    QCOMPARE(CommandLine::parse(QStringList{"--version"}).finish(), 0);
    QVERIFY(CommandLine::helpText().contains(QLatin1String("parvolino [LEZIONE.dbf]")));
    QVERIFY(CommandLine::versionText().startsWith(QLatin1String("Parvolino ")));
}

// A QCoreApplication is enough, since no window is made; the test runs without a display.
QTEST_GUILESS_MAIN(TestCommandLine)
#include "tst_commandline.moc"
