/*
 * Tests the reader that cuts the bytes of a Pascal source into lines and hands each one, with its
 * number, to a callback. Bytes arrive either through feed() calls closed by finish(), or from a
 * device through read(), and both ways must give the same lines however the input is chopped up.
 * CR and CR LF end a line, a lone LF is an ordinary byte, and Ctrl+Z ends the text. A device that
 * fails part-way shows what becomes of an unfinished line.
 */
#include "EInOutError.h"
#include "UnitFileReader.h"

#include <QBuffer>
#include <QTest>

#include <algorithm>
#include <cstring>

namespace {

// A device that hands out its bytes, then fails instead of reporting the end.
class FailingDevice : public QIODevice
{
public:
    explicit FailingDevice(QByteArray bytes) : m_bytes(std::move(bytes)) { open(QIODevice::ReadOnly); }

protected:
    qint64 readData(char *data, qint64 maxSize) override
    {
        // For a QIODevice -1 means an error, and the text set here is what the exception message
        // must end with.
        if (m_pos == m_bytes.size()) {
            setErrorString(QStringLiteral("Input/output error"));
            return -1;
        }
        // Small pieces, so the failure comes in the middle of the text.
        const qint64 n = std::min<qint64>({maxSize, 3, m_bytes.size() - m_pos});
        memcpy(data, m_bytes.constData() + m_pos, size_t(n));
        m_pos += n;
        return n;
    }
    // Pure virtual in QIODevice, so it has to exist although the device is opened for reading
    // only.
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    QByteArray m_bytes;
    qsizetype m_pos = 0;
};

struct Collected
{
    QByteArrayList lines;
    QList<int> numbers;
};

UnitFileReader::LineHandler collectInto(Collected &collected)
{
    // The target is captured by reference and must outlive the reader. The line is copied because
    // a view doesn't own its bytes.
    return [&collected](int number, QByteArrayView line) {
        collected.numbers << number;
        collected.lines << line.toByteArray();
    };
}

} // namespace

class TestUnitFileReader : public QObject
{
    Q_OBJECT
private slots:
    void splitsLines_data();
    void splitsLines();
    void utf8Validity_data();
    void utf8Validity();
    void readErrorKeepsWholeLines();
};

void TestUnitFileReader::splitsLines_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QByteArrayList>("lines");
    QTest::newRow("CR LF lines") << QByteArray("a\r\nbc\r\n") << QByteArrayList{"a", "bc"};
    QTest::newRow("empty text") << QByteArray() << QByteArrayList{};
    QTest::newRow("only a break") << QByteArray("\r\n") << QByteArrayList{""};
    QTest::newRow("line feeds are bytes") << QByteArray("a\nb\n") << QByteArrayList{"a\nb\n"};
    QTest::newRow("last line without break") << QByteArray("a\r\nb") << QByteArrayList{"a", "b"};
    QTest::newRow("CR alone") << QByteArray("a\rb\r") << QByteArrayList{"a", "b"};
    // The first CR ends "a", and the second forms a CR LF pair that ends an empty line.
    QTest::newRow("CR CR LF") << QByteArray("a\r\r\nb") << QByteArrayList{"a", "", "b"};
    QTest::newRow("CR LF LF") << QByteArray("a\r\n\nb") << QByteArrayList{"a", "\nb"};
    QTest::newRow("LF CR") << QByteArray("\n\r") << QByteArrayList{"\n"};
    // The literal is split because a hex escape takes in every hex digit that follows, and "e" and
    // "f" are such digits.
    QTest::newRow("Ctrl+Z mid-line") << QByteArray("ab\r\ncd\x1A" "ef\r\n") << QByteArrayList{"ab", "cd"};
    QTest::newRow("Ctrl+Z at line start") << QByteArray("ab\r\n\x1A" "cd") << QByteArrayList{"ab"};
    QTest::newRow("Ctrl+Z after CR") << QByteArray("ab\r\x1A\ncd") << QByteArrayList{"ab"};
    // The length is given because a QByteArray made from a bare literal would stop at the NUL.
    QTest::newRow("NUL bytes") << QByteArray("a\0b\r\n", 5) << QByteArrayList{QByteArray("a\0b", 3)};
}

void TestUnitFileReader::splitsLines()
{
    QFETCH(QByteArray, text);
    QFETCH(QByteArrayList, lines);
    QList<int> numbers;
    for (int i = 0; i < lines.size(); ++i)
        numbers << i;

    // Whole, byte by byte, and cut in two at every place: always the same
    // lines.
    {
        Collected got;
        UnitFileReader reader(collectInto(got));
        reader.feed(text);
        reader.finish();
        QCOMPARE(got.lines, lines);
        QCOMPARE(got.numbers, numbers);
        QCOMPARE(reader.lineCount(), lines.size());
    }
    {
        Collected got;
        UnitFileReader reader(collectInto(got));
        // CR and LF now come in separate calls, so the reader has to remember a CR from one call
        // to the next.
        for (char c : text)
            reader.feed(QByteArrayView(&c, 1));
        reader.finish();
        QCOMPARE(got.lines, lines);
    }
    // Cutting at 0 and at the full size also feeds an empty piece.
    for (qsizetype cut = 0; cut <= text.size(); ++cut) {
        Collected got;
        UnitFileReader reader(collectInto(got));
        reader.feed(QByteArrayView(text).first(cut));
        reader.feed(QByteArrayView(text).sliced(cut));
        reader.finish();
        QVERIFY2(got.lines == lines, qPrintable(QStringLiteral("cut at %1").arg(cut)));
    }
    {
        QBuffer device(&text);
        QVERIFY(device.open(QIODevice::ReadOnly));
        Collected got;
        UnitFileReader reader(collectInto(got));
        // finish() isn't called here: read() has to deliver a last line without a break by itself.
        reader.read(&device, QStringLiteral("LEZ1.Pas"));
        QCOMPARE(got.lines, lines);
    }
}

void TestUnitFileReader::utf8Validity_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<bool>("valid");
    QTest::newRow("ASCII") << QByteArray("begin\r\nend.") << true;
    QTest::newRow("UTF-8 letters") << QByteArray("caff\xC3\xA8\r\n\xE2\x82\xAC") << true;
    QTest::newRow("Windows-1252 letter") << QByteArray("caff\xE8\r\n") << false;
    // C3 A8 would be one letter, but the line break between its two bytes makes both invalid.
    QTest::newRow("sequence cut by a break") << QByteArray("\xC3\r\n\xA8") << false;
    QTest::newRow("bad bytes after Ctrl+Z ignored") << QByteArray("ok\x1A\xE8") << true;
}

void TestUnitFileReader::utf8Validity()
{
    QFETCH(QByteArray, text);
    QFETCH(bool, valid);
    Collected got;
    UnitFileReader reader(collectInto(got));
    reader.feed(text);
    reader.finish();
    QCOMPARE(reader.isValidUtf8(), valid);
}

void TestUnitFileReader::readErrorKeepsWholeLines()
{
    // In pieces of three bytes, the second CR LF is split between "wo\r" and "\nth". The
    // unfinished "thr" must not be delivered, although a normal end of text would deliver it.
    FailingDevice device("one\r\ntwo\r\nthr");
    Collected got;
    UnitFileReader reader(collectInto(got));
    QString message;
    try {
        reader.read(&device, QStringLiteral("/lessons/LEZ1.Pas"));
    } catch (const EInOutError &e) {
        message = e.message();
    }
    // Had nothing been thrown, the message would still be empty and fail here.
    QCOMPARE(message, QStringLiteral("Impossibile leggere il file Unit \"/lessons/LEZ1.Pas\": Input/output error"));
    QCOMPARE(got.lines, (QByteArrayList{"one", "two"}));
}

QTEST_MAIN(TestUnitFileReader)
#include "tst_unitfilereader.moc"
