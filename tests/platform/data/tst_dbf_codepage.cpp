/*
 * Checks the mapping from a table's language-driver byte to a code page, and the conversion of
 * text through that page in both directions. The decoding rows go from driver byte to page to
 * text. The encoding rows start from a page, convert text to bytes and back, and then take the
 * page through its driver byte. Page 0 stands for a table that names no known page: its bytes are
 * tried as UTF-8 and otherwise read as windows-1252. No state is shared between the tests, since
 * each makes its own converter.
 */
#include "CodePage.h"

#include <QTest>

// Decoding by language-driver byte, through iconv, and back.
class TestDbfCodePage : public QObject
{
    Q_OBJECT
private slots:
    void decodesByLanguageDriver_data();
    void decodesByLanguageDriver();
    void encodesBack_data();
    void encodesBack();
    void refusesUnencodableText();
};

void TestDbfCodePage::decodesByLanguageDriver_data()
{
    QTest::addColumn<int>("driver");
    QTest::addColumn<int>("codePage");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");

    // The driver byte and the code page are separate numbers: 0x11 selects page 437, in which byte
    // 82 is é, 85 is à and 97 is ù.
    QTest::newRow("437 italian oem") << 0x11 << 437 << QByteArray("perch\x82 citt\x85 pi\x97") << QStringLiteral("perché città più");
    QTest::newRow("437 us") << 0x01 << 437 << QByteArray("\x8A\xB0") << QStringLiteral("è░");
    QTest::newRow("850 capital e grave") << 0x02 << 850 << QByteArray("\xD4 cos\x8D") << QStringLiteral("È così");
    QTest::newRow("852 polish") << 0x64 << 852 << QByteArray("\xA5\x86") << QStringLiteral("ąć");
    QTest::newRow("865 nordic") << 0x66 << 865 << QByteArray("\x9B") << QStringLiteral("ø");
    QTest::newRow("866 russian") << 0x65 << 866 << QByteArray("\x8F\xE0\xA8") << QStringLiteral("При");
    QTest::newRow("1250 central europe") << 0xC8 << 1250 << QByteArray("\x9A\x9E") << QStringLiteral("šž");
    QTest::newRow("1251 cyrillic") << 0xC9 << 1251 << QByteArray("\xCF\xF0\xE8") << QStringLiteral("При");
    QTest::newRow("1252 windows ansi") << 0x03 << 1252 << QByteArray("\xC8 l'\x80") << QStringLiteral("È l'€");
    QTest::newRow("1252 ansi 0x57") << 0x57 << 1252 << QByteArray("\xE8") << QStringLiteral("è");
    QTest::newRow("1253 greek") << 0xCB << 1253 << QByteArray("\xE1\xE2") << QStringLiteral("αβ");
    QTest::newRow("1254 turkish") << 0xCA << 1254 << QByteArray("\xFD\xF0") << QStringLiteral("ığ");
    QTest::newRow("874 thai") << 0x7C << 874 << QByteArray("\xA1") << QStringLiteral("ก");
    QTest::newRow("932 shift-jis") << 0x7B << 932 << QByteArray("\x82\xA0") << QStringLiteral("あ");
    QTest::newRow("936 gbk") << 0x7A << 936 << QByteArray("\xC4\xE3") << QStringLiteral("你");
    QTest::newRow("949 korean") << 0x79 << 949 << QByteArray("\xB0\xA1") << QStringLiteral("가");
    // The second byte, 41, is also the ASCII letter A. It must be consumed as part of the two-byte
    // character and not appear by itself.
    QTest::newRow("950 big5") << 0x78 << 950 << QByteArray("\xA7\x41") << QStringLiteral("你");
    QTest::newRow("no code page, utf-8") << 0x00 << 0 << QByteArray("perch\xC3\xA9 \xE2\x82\xAC") << QStringLiteral("perché €");
    // E9 followed by a space breaks the rules of UTF-8, so the whole text is read as windows-1252,
    // in which 80 is the euro sign.
    QTest::newRow("no code page, not utf-8") << 0x00 << 0 << QByteArray("perch\xE9 \x80") << QStringLiteral("perché €");
    // A driver byte that the mapping does not know gives 0, the same as no code page, and not an
    // error.
    QTest::newRow("unknown byte, rule of 0") << 0xEE << 0 << QByteArray("citt\xC3\xA0") << QStringLiteral("città");
    // The literal is split because a hexadecimal escape takes in as many digits as follow, and the
    // b would become part of it. The undefined byte gives one replacement character, and decoding
    // goes on after it.
    QTest::newRow("byte undefined in 1252") << 0x03 << 1252 << QByteArray("a\x81" "b") << QStringLiteral("a\uFFFDb");
    // 82 opens a two-byte character, but the text ends there. The lone byte becomes one
    // replacement character instead of being dropped.
    QTest::newRow("shift-jis cut short") << 0x13 << 932 << QByteArray("a\x82") << QStringLiteral("a\uFFFD");
    QTest::newRow("ascii") << 0x01 << 437 << QByteArray("begin end;") << QStringLiteral("begin end;");
}

void TestDbfCodePage::decodesByLanguageDriver()
{
    QFETCH(int, driver);
    QFETCH(int, codePage);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);

    // The mapping is checked before the decoding, so a wrong page is reported as such and not as
    // garbled text.
    QCOMPARE(CodePage::fromLanguageDriver(quint8(driver)), codePage);
    const CodePage cp(CodePage::fromLanguageDriver(quint8(driver)));
    QCOMPARE(cp.decode(bytes), text);
}

void TestDbfCodePage::encodesBack_data()
{
    QTest::addColumn<int>("codePage");
    QTest::addColumn<QString>("text");

    QTest::newRow("437") << 437 << QStringLiteral("perché città più");
    QTest::newRow("850") << 850 << QStringLiteral("È così");
    QTest::newRow("1252") << 1252 << QStringLiteral("È l'€ dell'unità");
    QTest::newRow("1251") << 1251 << QStringLiteral("Привет");
    QTest::newRow("utf-8 under 0") << 0 << QStringLiteral("perché 你好");
}

void TestDbfCodePage::encodesBack()
{
    QFETCH(int, codePage);
    QFETCH(QString, text);

    const CodePage cp(codePage);
    QByteArray bytes;
    // The result says whether the text could be encoded, and the bytes come back through the
    // pointer.
    QVERIFY(cp.encode(text, &bytes));
    QCOMPARE(cp.decode(bytes), text);
    // The trip starts from the page because several driver bytes can share one: 0x03 and 0x57 both
    // give 1252, so the reverse order need not return the same byte.
    QCOMPARE(CodePage::fromLanguageDriver(CodePage::languageDriverOf(codePage)), codePage);
}

void TestDbfCodePage::refusesUnencodableText()
{
    const CodePage cp(437);
    QByteArray bytes;
    // Page 437 has è but no capital È, so even an Italian text can fail. The encoder must report
    // this and not put a similar letter in its place.
    QVERIFY(!cp.encode(QStringLiteral("È"), &bytes));
    QVERIFY(!cp.encode(QStringLiteral("你"), &bytes));
}

// Conversion needs no window, so the test runs without a display.
QTEST_GUILESS_MAIN(TestDbfCodePage)
#include "tst_dbf_codepage.moc"
