/*
 * Checks how an argument list becomes an action, a lesson path and an error text. One table passes
 * decoded strings, without a program name, to the string list overload of parse; the other builds
 * a raw argv, where the program name comes first, and follows the bytes of a name through to the
 * lesson path. The parsed line is then asked for its action, its path and, where the program
 * should end at once, its exit status. The tests share no state.
 */
#include "CommandLine.h"
#include "RawPath.h"

#include <QFile>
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
    void argumentBytes_data();
    void argumentBytes();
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
    QTest::newRow("a lesson source") << QStringList{"/tmp/altrove/LEZ1.lesson"} << int(CommandLine::Run)
                                     << "/tmp/altrove/LEZ1.lesson" << QString();
    QTest::newRow("relative lesson") << QStringList{"lez2.DBF"} << int(CommandLine::Run) << "lez2.DBF"
                                     << QString();
    QTest::newRow("help") << QStringList{"--help"} << int(CommandLine::ShowHelp) << QString() << QString();
    QTest::newRow("short help") << QStringList{"-h"} << int(CommandLine::ShowHelp) << QString() << QString();
    // An option that ends the program wins over a lesson read before it, and the lesson path comes
    // back empty.
    QTest::newRow("help after a lesson") << QStringList{"LEZ1.dbf", "--help"} << int(CommandLine::ShowHelp)
                                         << QString() << QString();
    QTest::newRow("version") << QStringList{"--version"} << int(CommandLine::ShowVersion) << QString()
                             << QString();
    QTest::newRow("unknown option") << QStringList{"--apri"} << int(CommandLine::Fail) << QString()
                                    << "--apri";
    // A refusal drops the lesson already read: LEZ1.dbf must not stay in the path.
    QTest::newRow("unknown option after a lesson")
        << QStringList{"LEZ1.dbf", "-x"} << int(CommandLine::Fail) << QString() << "-x";
    QTest::newRow("two lessons") << QStringList{"LEZ1.dbf", "LEZ2.dbf"} << int(CommandLine::Fail)
                                 << QString() << "LEZ2.dbf";
    // An empty argument counts as a name and is refused; it is not the same as no argument, which
    // runs.
    QTest::newRow("empty name") << QStringList{""} << int(CommandLine::Fail) << QString() << "vuoto";
    // After "--" a leading dash no longer marks an option, and "--" itself is not taken for a
    // lesson.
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
    QVERIFY(CommandLine::helpText().contains(QLatin1String("LEZIONE.lesson apre il sorgente")));
    // The version is the project's, as the build sets it in project().
    QCOMPARE(CommandLine::versionText(), QStringLiteral("Parvolino " PV_VERSION_TEXT "\n"));
}

// The arguments as the system gives them: a name is kept byte for byte,
// whether or not it is UTF-8, and a UTF-8 name is the text it always was.
void TestCommandLine::argumentBytes_data()
{
    QTest::addColumn<QByteArray>("argument");
    QTest::addColumn<bool>("utf8");
    QTest::newRow("UTF-8 name") << QByteArray("/srv/perch\xc3\xa8.dbf") << true;
    // 0xE8 opens a three-byte sequence in UTF-8, but a plain dot follows, so the name cannot be
    // decoded.
    QTest::newRow("Windows-1252 name") << QByteArray("/srv/perch\xe8.dbf") << false;
    QTest::newRow("code page 850 folder") << QByteArray("/srv/Esercitazioni\x85/LEZ1.dbf") << false;
    // This name and the 0xE8 one would both show a replacement character if decoded plainly; only
    // the kept byte tells them apart.
    QTest::newRow("two names that decode alike, one")
        << QByteArray("/srv/perch\xe9.dbf") << false;
    QTest::newRow("a cut-off UTF-8 sequence") << QByteArray("/srv/perch\xc3.dbf") << false;
    // The three bytes work out to U+DCE8, a surrogate, which UTF-8 does not allow, so they must be
    // kept as raw bytes.
    QTest::newRow("an encoded surrogate") << QByteArray("/srv/\xed\xb3\xa8.dbf") << false;
    QTest::newRow("newline in a name") << QByteArray("/srv/a\nb.dbf") << true;
}

void TestCommandLine::argumentBytes()
{
    QFETCH(QByteArray, argument);
    QFETCH(bool, utf8);
    QByteArray program("parvolino");
    // argv holds writable pointers into the two arrays, so both must outlive parse. The count of 2
    // leaves out the closing null pointer, as in main.
    char *argv[] = {program.data(), argument.data(), nullptr};
    const CommandLine line = CommandLine::parse(2, argv);
    QCOMPARE(int(line.action()), int(CommandLine::Run));
    QVERIFY(line.error().isEmpty());
    QCOMPARE(RawPath::toBytes(line.lessonPath()), argument);
    QCOMPARE(RawPath::holdsRawBytes(line.lessonPath()), !utf8);
    // Only a UTF-8 name can be compared with decodeName, which loses the bytes it cannot decode.
    if (utf8)
        QCOMPARE(line.lessonPath(), QFile::decodeName(argument));
}

QTEST_GUILESS_MAIN(TestCommandLine)
#include "tst_commandline.moc"
