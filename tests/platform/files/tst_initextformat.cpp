/*
 * Tests an INI format for QSettings that reads and writes text the way Qt's own INI format does,
 * but keeps typed values such as @Variant(...) as raw bytes. parseValue() and valueText() are
 * tested directly first, then whole files are passed between the two formats in both directions.
 * The same text rows feed three of the tests, so a new row there covers the direct round trip and
 * both file exchanges. The last tests look at the lines of the written file itself.
 */
#include "IniTextFormat.h"

#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

class TestIniTextFormat : public QObject
{
    Q_OBJECT
private slots:
    void parseValue_data();
    void parseValue();
    void textRoundTrip_data();
    void textRoundTrip();
    // Borrows the rows of textRoundTrip, since Qt Test looks for a function with the test's name
    // and _data at the end.
    void readsWhatQtWrites_data() { textRoundTrip_data(); }
    void readsWhatQtWrites();
    void qtReadsWhatIsWritten_data() { textRoundTrip_data(); }
    void qtReadsWhatIsWritten();
    void keys_data();
    void keys();
    void typedValuesKeptAsTheyStand();
};

void TestIniTextFormat::parseValue_data()
{
    QTest::addColumn<QByteArray>("raw");
    QTest::addColumn<QVariant>("expected");
    QTest::newRow("number") << QByteArray("270") << QVariant(QStringLiteral("270"));
    // Blanks outside quotes are dropped, and the number stays as written: "0x10" is not turned
    // into 16.
    QTest::newRow("blanks around") << QByteArray("  0x10 \t") << QVariant(QStringLiteral("0x10"));
    QTest::newRow("empty") << QByteArray("") << QVariant(QString());
    QTest::newRow("quoted blanks kept") << QByteArray("\" a \"") << QVariant(QStringLiteral(" a "));
    QTest::newRow("quoted comma") << QByteArray("\"a, b\"") << QVariant(QStringLiteral("a, b"));
    // The comma alone decides the type: without quotes the result is a QStringList, with quotes
    // around it a single QString.
    QTest::newRow("unquoted comma is a list") << QByteArray("1, 2") << QVariant(QStringList{"1", "2"});
    // The blank inside the quotes belongs to the item and stays, the one between the quote and the
    // comma does not.
    QTest::newRow("list with quoted item") << QByteArray("\"x \" ,y") << QVariant(QStringList{"x ", "y"});
    QTest::newRow("comment") << QByteArray("5 ; the height") << QVariant(QStringLiteral("5"));
    QTest::newRow("escapes") << QByteArray("a\\tb\\nc\\\\d\\\"e") << QVariant(QStringLiteral("a\tb\nc\\d\"e"));
    QTest::newRow("hex escape") << QByteArray("\\x41\\xe8") << QVariant(QStringLiteral("Aè"));
    // The escape takes in all six digits but a QChar holds 16 bits, so 0x123456 leaves 0x3456.
    QTest::newRow("hex escape keeps 16 bits") << QByteArray("\\x123456") << QVariant(QString(QChar(0x3456)));
    // Octal 101 is 65, the letter A. The second escape gives a real NUL character, which must not
    // end the text.
    QTest::newRow("octal escape") << QByteArray("\\101\\0") << QVariant(QStringLiteral("A") + QChar(0));
    QTest::newRow("lone surrogate") << QByteArray("\\xd800") << QVariant(QString(QChar(0xD800)));
    // A backslash with nothing after it is dropped and the text before it is kept.
    QTest::newRow("backslash at the end") << QByteArray("ab\\") << QVariant(QStringLiteral("ab"));
    QTest::newRow("UTF-8") << QByteArray("perché") << QVariant(QStringLiteral("perché"));
    // A doubled at sign is how ordinary text starting with '@' is stored, so one is removed and
    // the rest is not taken for a typed value.
    QTest::newRow("escaped at sign") << QByteArray("@@Variant(x)") << QVariant(QStringLiteral("@Variant(x)"));
    QTest::newRow("escaped at sign in a list") << QByteArray("@@a, b") << QVariant(QStringList{"@a", "b"});
    // Typed values are kept as bytes and never decoded.
    QTest::newRow("variant") << QByteArray("@Variant(\\0\\0\\0\\x7f\\0) ")
                             << QVariant(QByteArray("@Variant(\\0\\0\\0\\x7f\\0)"));
    // Quotes do not turn a typed value into text, and they stay part of the bytes that are kept.
    QTest::newRow("quoted variant") << QByteArray("\"@Variant(\\0)\"") << QVariant(QByteArray("\"@Variant(\\0)\""));
    // One typed item makes the entire list stay as raw bytes, including the plain "1" before it.
    QTest::newRow("typed item in a list") << QByteArray("1, @Rect(1 2 3 4)")
                                          << QVariant(QByteArray("1, @Rect(1 2 3 4)"));
    QTest::newRow("invalid") << QByteArray("@Invalid()") << QVariant(QByteArray("@Invalid()"));
}

void TestIniTextFormat::parseValue()
{
    QFETCH(QByteArray, raw);
    QFETCH(QVariant, expected);
    const QVariant got = IniTextFormat::parseValue(raw);
    // The type carries meaning here: QString for text, QStringList for a list, QByteArray for a
    // typed value left undecoded. Comparing it first gives a clear failure when the kind is wrong.
    QCOMPARE(got.typeId(), expected.typeId());
    QCOMPARE(got, expected);
}

void TestIniTextFormat::textRoundTrip_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("number") << QStringLiteral("-4");
    QTest::newRow("hex") << QStringLiteral("0xFFFFFFFF");
    QTest::newRow("empty") << QString();
    QTest::newRow("separators") << QStringLiteral("a, b; \"c\" = d");
    QTest::newRow("blanks at both ends") << QStringLiteral("  x  ");
    QTest::newRow("backslashes") << QStringLiteral("C:\\Lezioni\\");
    QTest::newRow("controls") << QStringLiteral("a\tb\r\nc\x01");
    // The digits after the NUL could be taken as part of its escape: "\0" followed by "12" reads
    // as octal 012. The writer has to keep them apart.
    QTest::newRow("NUL before digits") << QString(QChar(0)) + QStringLiteral("12ab");
    // The literal is split so that the C++ compiler ends the escape after 02. 'F' and 'e' are hex
    // digits too, and the INI text has the same problem to solve.
    QTest::newRow("control before hex digits") << QStringLiteral("\x02" "Fe");
    QTest::newRow("accents") << QStringLiteral("è à ù");
    // U+1F600 is stored in a QString as the two units D83D and DE00, and both must come back.
    QTest::newRow("beyond the BMP") << QString::fromUcs4(U"\U0001F600 ok");
    QTest::newRow("at sign") << QStringLiteral("@Variant(not a value)");
    QTest::newRow("at sign alone") << QStringLiteral("@");
    QTest::newRow("semicolon first") << QStringLiteral("; not a comment");
    QTest::newRow("quotes only") << QStringLiteral("\"\"");
}

void TestIniTextFormat::textRoundTrip()
{
    QFETCH(QString, text);
    const QVariant back = IniTextFormat::parseValue(IniTextFormat::valueText(text));
    QCOMPARE(back.typeId(), int(QMetaType::QString));
    QCOMPARE(back.toString(), text);
}

// Files written by earlier versions of the store (Qt's INI writer) read the same.
void TestIniTextFormat::readsWhatQtWrites()
{
    QFETCH(QString, text);
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("s.conf"));
    {
        // The block ends the life of this QSettings, whose destructor writes pending changes to
        // the file before the other format opens it.
        QSettings qt(file, QSettings::IniFormat);
        qt.setValue(QStringLiteral("Software/VP/PNL_UNIT/Value"), text);
        // A key without a slash has no group, so it takes the path through the [General] section,
        // unlike the nested key above.
        qt.setValue(QStringLiteral("Top"), text);
    }
    QSettings ours(file, IniTextFormat::format());
    QCOMPARE(ours.status(), QSettings::NoError);
    QCOMPARE(ours.value(QStringLiteral("Software/VP/PNL_UNIT/Value")).toString(), text);
    QCOMPARE(ours.value(QStringLiteral("Top")).toString(), text);
}

void TestIniTextFormat::qtReadsWhatIsWritten()
{
    QFETCH(QString, text);
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("s.conf"));
    {
        // Same exchange in the other direction: the destructor at the end of the block saves the
        // file for Qt's reader.
        QSettings ours(file, IniTextFormat::format());
        ours.setValue(QStringLiteral("Software/VP/PNL_UNIT/Value"), text);
        ours.setValue(QStringLiteral("Top"), text);
    }
    QSettings qt(file, QSettings::IniFormat);
    QCOMPARE(qt.status(), QSettings::NoError);
    QCOMPARE(qt.value(QStringLiteral("Software/VP/PNL_UNIT/Value")).toString(), text);
    QCOMPARE(qt.value(QStringLiteral("Top")).toString(), text);
}

void TestIniTextFormat::keys_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QByteArray>("sectionLine");
    QTest::addColumn<QByteArray>("keyLine");
    // The first part of the key becomes the section, and the other parts are joined with
    // backslashes on the key line.
    QTest::newRow("panel value") << "Software/VP/PNL_UNIT/Height" << QByteArray("[Software]")
                                 << QByteArray("VP\\PNL_UNIT\\Height=1");
    QTest::newRow("top level") << "Height" << QByteArray("[General]") << QByteArray("Height=1");
    // [General] already holds the keys without a group, so a group really called General is marked
    // with a percent sign to keep "General/Height" apart from "Height".
    QTest::newRow("group called General") << "General/Height" << QByteArray("[%General]")
                                          << QByteArray("Height=1");
    // Characters up to 0xFF that need escaping become a percent sign and two hex digits: a blank
    // is %20 and è (U+00E8) is %E8.
    QTest::newRow("blank and accent") << "Software/VP/Pannello è/Top" << QByteArray("[Software]")
                                      << QByteArray("VP\\Pannello%20%E8\\Top=1");
    // The percent sign must be escaped as %25 because it starts the escapes, and the backslash as
    // %5C because it separates key parts.
    QTest::newRow("percent and backslash") << "Software/a%b\\c" << QByteArray("[Software]")
                                           << QByteArray("a%25b%5Cc=1");
    // A code above 0xFF needs four digits, marked by the U after the percent sign.
    QTest::newRow("beyond Latin-1") << "Software/\u20AC" << QByteArray("[Software]") << QByteArray("%U20AC=1");
}

void TestIniTextFormat::keys()
{
    QFETCH(QString, key);
    QFETCH(QByteArray, sectionLine);
    QFETCH(QByteArray, keyLine);
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("s.conf"));
    {
        QSettings ours(file, IniTextFormat::format());
        ours.setValue(key, QStringLiteral("1"));
    }
    QFile f(file);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = f.readAll().split('\n');
    // On failure the file's lines are printed, joined with '|' so they fit in one message.
    QVERIFY2(lines.contains(sectionLine), lines.join('|').constData());
    QVERIFY2(lines.contains(keyLine), lines.join('|').constData());
    // Read back by this format and by Qt's under the same key.
    QCOMPARE(QSettings(file, IniTextFormat::format()).value(key).toString(), QStringLiteral("1"));
    QCOMPARE(QSettings(file, QSettings::IniFormat).value(key).toString(), QStringLiteral("1"));
}

void TestIniTextFormat::typedValuesKeptAsTheyStand()
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("s.conf"));
    // The doubled backslashes put real backslash characters in the array, so this is the escaped
    // text as found in a file, not the bytes it would decode to.
    const QByteArray typed = "@Variant(\\0\\0\\0\\n\\xff\\xff\\xff\\xf0)";
    {
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("[Software]\nVP\\A=" + typed + "\nVP\\B=2\n");
    }
    {
        QSettings ours(file, IniTextFormat::format());
        QCOMPARE(ours.value(QStringLiteral("Software/VP/A")).toByteArray(), typed);
        // Changing another key makes sync() write the file again, which is when a typed value
        // could be lost or written in another form.
        ours.setValue(QStringLiteral("Software/VP/C"), QStringLiteral("3"));
        ours.sync();
        QCOMPARE(ours.status(), QSettings::NoError);
    }
    QFile f(file);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = f.readAll().split('\n');
    QVERIFY(lines.contains("VP\\A=" + typed));
    QVERIFY(lines.contains("VP\\B=2"));
    QVERIFY(lines.contains("VP\\C=3"));
}

QTEST_GUILESS_MAIN(TestIniTextFormat)
#include "tst_initextformat.moc"
