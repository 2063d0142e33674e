/*
 * Tests the two decisions needed to read old 8-bit text: whether bytes are well-formed UTF-8, and
 * which characters they stand for when read as Windows-1252. The validity test is driven by rows
 * of short byte strings, while the conversion is compared over the full byte range with Qt's own
 * decoder.
 */
#include "EightBitText.h"

#include <QStringDecoder>
#include <QTest>

class TestEightBitText : public QObject
{
    Q_OBJECT
private slots:
    void isValidUtf8_data();
    void isValidUtf8();
    void windows1252EveryByte();
};

void TestEightBitText::isValidUtf8_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("valid");
    QTest::newRow("empty") << QByteArray() << true;
    QTest::newRow("ASCII with controls") << QByteArray("begin\r\n\tend.\x1A", 13) << true;
    QTest::newRow("two-byte e grave") << QByteArray("caff\xC3\xA8") << true;
    QTest::newRow("three-byte euro") << QByteArray("\xE2\x82\xAC") << true;
    QTest::newRow("four-byte emoji") << QByteArray("\xF0\x9F\x98\x80") << true;
    QTest::newRow("largest code point") << QByteArray("\xF4\x8F\xBF\xBF") << true;
    // 0xE8 is è in Windows-1252, but in UTF-8 it announces two continuation bytes, and ';' is not
    // one.
    QTest::newRow("Windows-1252 e grave") << QByteArray("caff\xE8;") << false;
    QTest::newRow("lone continuation byte") << QByteArray("a\x80") << false;
    // Decoded without a length check these two bytes would give 0x2F, a plain slash, which must be
    // written in one byte.
    QTest::newRow("overlong two-byte") << QByteArray("\xC0\xAF") << false;
    QTest::newRow("overlong three-byte") << QByteArray("\xE0\x80\xAF") << false;
    QTest::newRow("overlong four-byte") << QByteArray("\xF0\x80\x80\xAF") << false;
    // These bytes would decode to U+D800, half of a UTF-16 pair and not a character.
    QTest::newRow("surrogate") << QByteArray("\xED\xA0\x80") << false;
    QTest::newRow("beyond U+10FFFF") << QByteArray("\xF4\x90\x80\x80") << false;
    QTest::newRow("lead byte F5") << QByteArray("\xF5\x80\x80\x80") << false;
    QTest::newRow("cut at the end") << QByteArray("ok\xE2\x82") << false;
    QTest::newRow("cut before ASCII") << QByteArray("\xE2\x82z") << false;
    QTest::newRow("second byte not continuation") << QByteArray("\xC3(") << false;
}

void TestEightBitText::isValidUtf8()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, valid);
    QCOMPARE(EightBitText::isValidUtf8(bytes), valid);
}

void TestEightBitText::windows1252EveryByte()
{
    // Against the system's own converter, which knows the code page.
    QByteArray all;
    // The counter is an int because a char could not reach 256 to end the loop.
    for (int c = 0; c < 256; ++c)
        all += char(c);
    QStringDecoder reference("windows-1252");
    if (!reference.isValid())
        QSKIP("this Qt has no Windows-1252 converter to compare with");
    QCOMPARE(EightBitText::fromWindows1252(all), QString(reference.decode(all)));
    QCOMPARE(EightBitText::decode(all, false), QString(reference.decode(all)));
}

QTEST_MAIN(TestEightBitText)
#include "tst_eightbittext.moc"
