/*
 * Checks how RawPath carries Unix file names, which are plain bytes, inside a QString. The tests
 * send bytes through fromBytes and back through toBytes, compare the form that readable gives for
 * display, and resolve a real file and a link to it on disk. The utf8 column decides what
 * bytesSurvive expects: valid UTF-8 must match QFile::decodeName, anything else must be reported
 * by holdsRawBytes.
 */
#include "RawPath.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <fcntl.h>
#include <unistd.h>

// Paths carried by their bytes: UTF-8 names are the text Qt gives them, any
// other bytes come back as they were, and no two paths meet.
class TestRawPath : public QObject
{
    Q_OBJECT
private slots:
    void bytesSurvive_data();
    void bytesSurvive();
    void differentBytesNeverMeet();
    void readable_data();
    void readable();
    void resolvedThroughALink();
};

void TestRawPath::bytesSurvive_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("utf8");
    QTest::newRow("ASCII") << QByteArray("/srv/LEZ1.dbf") << true;
    QTest::newRow("UTF-8") << QByteArray("/srv/perch\xc3\xa8/\xe2\x82\xac.dbf") << true;
    QTest::newRow("four-byte UTF-8") << QByteArray("/srv/\xf0\x9f\x98\x80.dbf") << true;
    QTest::newRow("Windows-1252") << QByteArray("/srv/LEZIONE\xe8.dbf") << false;
    QTest::newRow("code page 850") << QByteArray("/srv/Esercitazioni\x85/LEZ\x8a.dbf") << false;
    // One name with all 128 bytes from 0x80 to 0xff in order. The counter is an int because a
    // signed char could not reach 0xff.
    QTest::newRow("every high byte") << [] {
        QByteArray all("/");
        for (int b = 0x80; b <= 0xff; ++b)
            all += char(b);
        return all;
    }() << false;
    QTest::newRow("UTF-8 beside a stray byte") << QByteArray("/srv/caff\xc3\xa8\xe8.dbf") << false;
    QTest::newRow("stray byte after a four-byte letter") << QByteArray("/\xf0\x9f\x98\x80\xe8") << false;
    // e2 82 are the first two of the three bytes of the euro sign, e2 82 ac.
    QTest::newRow("cut-off sequence at the end") << QByteArray("/srv/a\xe2\x82") << false;
    // These are U+D800 and U+DCE8 written in three bytes each. UTF-8 forbids surrogates, so they
    // count as raw bytes.
    QTest::newRow("encoded surrogates") << QByteArray("/\xed\xa0\x80\xed\xb3\xa8") << false;
    // c0 af is '/' (0x2f) stretched to two bytes, which UTF-8 forbids. The literal is split
    // because "\xafb" would be read as one longer hex escape.
    QTest::newRow("overlong slash") << QByteArray("/a\xc0\xaf" "b") << false;
    QTest::newRow("newline and tab") << QByteArray("/a\nb\t\xe8") << false;
    QTest::newRow("empty") << QByteArray() << true;
}

void TestRawPath::bytesSurvive()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, utf8);
    const QString path = RawPath::fromBytes(bytes);
    QCOMPARE(RawPath::toBytes(path), bytes);
    QCOMPARE(RawPath::holdsRawBytes(path), !utf8);
    // A UTF-8 name is the text it always was.
    if (utf8)
        QCOMPARE(path, QFile::decodeName(bytes));
    // The readable form holds no escapes, and says as much of the name.
    QVERIFY(!RawPath::holdsRawBytes(RawPath::readable(path)));
    // Making a name readable must not add or lose a level: the overlong slash row has one real
    // '/', and a lax decoder would show two.
    QCOMPARE(RawPath::readable(path).count(QLatin1Char('/')), bytes.count('/'));
}

void TestRawPath::differentBytesNeverMeet()
{
    // QFile::decodeName makes all of these "/x\uFFFD".
    QList<QByteArray> names{"/x\xe8", "/x\xe9", "/x\xff", "/x\xc3", "/x\xef\xbf\xbd", "/x\xed\xb3\xa8"};
    QSet<QString> paths;
    for (const QByteArray &name : names)
        paths.insert(RawPath::fromBytes(name));
    QCOMPARE(paths.size(), names.size());
}

void TestRawPath::readable_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("shown");
    QTest::newRow("UTF-8 as is") << QByteArray("/srv/perch\xc3\xa8.dbf") << QStringLiteral("/srv/perch\u00e8.dbf");
    QTest::newRow("Windows-1252 letter") << QByteArray("/srv/LEZIONE\xe8.dbf") << QStringLiteral("/srv/LEZIONE\u00e8.dbf");
    QTest::newRow("only the part that is not UTF-8")
        << QByteArray("/perch\xc3\xa8/Esercitazioni\xe0/LEZ1.dbf")
        << QStringLiteral("/perch\u00e8/Esercitazioni\u00e0/LEZ1.dbf");
    // One stray byte makes the whole part 1252: c3, a8 and e8 become three letters, though c3 a8
    // alone would be valid UTF-8.
    QTest::newRow("a part with both, read whole in 1252")
        << QByteArray("/caff\xc3\xa8\xe8") << QStringLiteral("/caff\u00c3\u00a8\u00e8");
    QTest::newRow("euro sign of 1252") << QByteArray("/\x80.dbf") << QStringLiteral("/\u20ac.dbf");
    QTest::newRow("byte 1252 leaves unassigned") << QByteArray("/\x81.dbf") << QStringLiteral("/\u0081.dbf");
}

void TestRawPath::readable()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, shown);
    QCOMPARE(RawPath::readable(RawPath::fromBytes(bytes)), shown);
}

void TestRawPath::resolvedThroughALink()
{
    QTemporaryDir dir;
    const QByteArray folder = QFile::encodeName(dir.path());
    // The byte e8 followed by '.' is not UTF-8, so the file is made with the system calls, which
    // take the bytes as they are.
    const QByteArray real = folder + "/LEZIONE\xe8.dbf";
    const int fd = ::open(real.constData(), O_WRONLY | O_CREAT | O_EXCL, 0600);
    QVERIFY(fd >= 0);
    ::close(fd);
    const QByteArray link = folder + "/collegamento.dbf";
    QCOMPARE(::symlink(real.constData(), link.constData()), 0);
    // The temporary folder may itself lie behind a link, so the expected path starts from its
    // canonical form.
    const QString expected = RawPath::fromBytes(QFile::encodeName(QFileInfo(dir.path()).canonicalFilePath())
                                                + "/LEZIONE\xe8.dbf");
    QCOMPARE(RawPath::resolved(QFile::decodeName(link)), expected);
    QCOMPARE(RawPath::resolved(RawPath::fromBytes(real)), expected);
    QVERIFY(RawPath::isFile(RawPath::fromBytes(real)));
    // A path that leads to no file resolves to an empty string.
    QVERIFY(RawPath::resolved(RawPath::fromBytes(folder + "/manca\xe8.dbf")).isEmpty());
    ::unlink(link.constData());
    ::unlink(real.constData());
}

QTEST_GUILESS_MAIN(TestRawPath)
#include "tst_rawpath.moc"
