/*
 * Builds a small lesson in a temporary folder, damages or enlarges it as the data row says, and
 * opens it through a TTable. The lesson is always LEZ1.dbf with an optional memo file LEZ1.dbt,
 * made from one dBase fixture either copied whole or patched in memory. openFailure turns the
 * outcome into a string, empty for success, so that a test compares one text with the fault its
 * row expects. One test leaves files aside and calls ReadingLimit::refusal directly with sizes and
 * memory figures.
 */
#include "EDatabaseError.h"
#include "ReadingLimit.h"
#include "TField.h"
#include "TTable.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

// What the table component refuses before reading a byte (something that is
// not a file, a file far too large), what it refuses once read (a table that
// is no lesson), and opening one table in place of another.
class TestTableOpening : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test calls this before every data row, so each row starts in an empty folder and the
    // names LEZ1.dbf and LEZ1.dbt can be used again.
    void init();

    void notAFileIsRefused_data();
    void notAFileIsRefused();
    void memoOfNoUseIsPassedOver_data();
    void memoOfNoUseIsPassedOver();
    void oversizedFileIsRefused_data();
    void oversizedFileIsRefused();
    void refusalText_data();
    void refusalText();
    void requirementsRefuseWhatALessonLacks_data();
    void requirementsRefuseWhatALessonLacks();

private:
    QString path(const QString &name) const { return m_dir->filePath(name); }
    void copyFixture(const QString &from, const QString &to) const;
    // Assigning a new folder destroys the previous QTemporaryDir, which removes that folder and
    // its files.
    std::unique_ptr<QTemporaryDir> m_dir;
};

namespace {

// Offsets within the dbf fixture: record i starts at kDb3Header + i * kDb3Record, so the fourth
// one (i = 3) starts at 257 + 3 * 142 = 683. They hold for this fixture alone and must change with
// it.
constexpr int kDb3Header = 257;
constexpr int kDb3Record = 142;

QString fixture(const QString &name)
{
    return QStringLiteral(PV_TEST_DATA "/dbf/") + name;
}

QByteArray readAll(const QString &path)
{
    QFile f(path);
    // Returns a value, so QVERIFY, which leaves with a bare return, cannot be used here; a missing
    // fixture ends the whole run instead.
    if (!f.open(QIODevice::ReadOnly))
        qFatal("cannot read fixture %s", qPrintable(path));
    return f.readAll();
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// The reason Open gives for the table LEZ1.dbf in dir, empty when it opens.
QString openFailure(TTable &table, const QString &dir)
{
    table.setDatabaseName(dir);
    table.setTableName(QStringLiteral("LEZ1.dbf"));
    try {
        table.Open();
    } catch (const EDatabaseError &e) {
        // The common start of the message is checked and cut off, leaving the reason alone. A
        // message that starts otherwise comes back whole behind a "?", so it matches no expected
        // fault and shows up in full in the failed comparison.
        const QString prefix = QStringLiteral("Impossibile aprire la lezione %1/LEZ1.dbf: ").arg(dir);
        return e.message().startsWith(prefix) ? e.message().mid(prefix.size()) : QStringLiteral("?") + e.message();
    }
    return QString();
}

} // namespace

void TestTableOpening::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

// A failed QVERIFY in here marks the test as failed but returns only from this helper; the caller
// goes on.
void TestTableOpening::copyFixture(const QString &from, const QString &to) const
{
    QVERIFY(QFile::copy(fixture(from), path(to)));
    // QFile::copy carries the source's permissions over, so a copy of a read-only fixture could
    // not be enlarged by truncate without this.
    QVERIFY(QFile::setPermissions(path(to), QFile::ReadOwner | QFile::WriteOwner));
}

void TestTableOpening::notAFileIsRefused_data()
{
    QTest::addColumn<QString>("table"); // what stands as LEZ1.dbf
    QTest::addColumn<QString>("memo");  // what stands as LEZ1.dbt
    QTest::addColumn<QString>("fault"); // %DIR% for the folder

    // "none" matches no branch of make(), so nothing is created under that name.
    QTest::newRow("table missing") << "none" << "file" << "il file non esiste";
    QTest::newRow("table a folder") << "folder" << "file" << "il file è una cartella, non un file";
    QTest::newRow("table a named pipe") << "pipe" << "file" << "il file non è un file normale ma una pipe con nome";
    QTest::newRow("table a device") << "device" << "file" << "il file non è un file normale ma un dispositivo";
    QTest::newRow("table a dangling link") << "dangling" << "file"
                                           << "il file è un collegamento simbolico a un file che non esiste";
    QTest::newRow("memo a folder") << "file" << "folder"
                                   << "il file memo %DIR%/LEZ1.dbt è una cartella, non un file";
    QTest::newRow("memo a named pipe") << "file" << "pipe"
                                       << "il file memo %DIR%/LEZ1.dbt non è un file normale ma una pipe con nome";
    QTest::newRow("memo a device") << "file" << "device"
                                   << "il file memo %DIR%/LEZ1.dbt non è un file normale ma un dispositivo";
}

void TestTableOpening::notAFileIsRefused()
{
    QFETCH(QString, table);
    QFETCH(QString, memo);
    QFETCH(QString, fault);
    // Puts something of the given kind under name; source matters only for "file". The pipe has no
    // writer, so a plain blocking open for reading would wait forever, and /dev/zero never reaches
    // an end. The device is a link to an existing one, as creating a device node needs privileges.
    const auto make = [this](const QString &kind, const QString &name, const QString &source) {
        const QByteArray target = QFile::encodeName(path(name));
        if (kind == QLatin1String("file"))
            copyFixture(source, name);
        else if (kind == QLatin1String("folder"))
            QVERIFY(QDir().mkdir(path(name)));
        else if (kind == QLatin1String("pipe"))
            QCOMPARE(::mkfifo(target.constData(), 0600), 0);
        else if (kind == QLatin1String("device"))
            QCOMPARE(::symlink("/dev/zero", target.constData()), 0);
        else if (kind == QLatin1String("dangling"))
            QCOMPARE(::symlink("nowhere.dbf", target.constData()), 0);
    };
    make(table, QStringLiteral("LEZ1.dbf"), QStringLiteral("py_db3_cp437.dbf"));
    make(memo, QStringLiteral("LEZ1.dbt"), QStringLiteral("py_db3_cp437.dbt"));

    TTable t;
    // Attached before the opening, so that an activeChanged sent during a refused attempt would be
    // counted too.
    QSignalSpy opened(&t, &TTable::activeChanged);
    QCOMPARE(openFailure(t, m_dir->path()), fault.replace(QLatin1String("%DIR%"), m_dir->path()));
    QVERIFY(!t.Active());
    QCOMPARE(opened.count(), 0);
}

void TestTableOpening::memoOfNoUseIsPassedOver_data()
{
    QTest::addColumn<QString>("memo");

    QTest::newRow("a named pipe") << "pipe";
    QTest::newRow("a folder") << "folder";
    QTest::newRow("a dangling link") << "dangling";
    // Handled by the last branch of the test, which takes every kind it does not name.
    QTest::newRow("of 6 GB") << "big";
}

// A table whose fields are all of their own (no memo field) opens whatever
// stands beside it under its memo file's name.
void TestTableOpening::memoOfNoUseIsPassedOver()
{
    QFETCH(QString, memo);
    QByteArray db3 = readAll(fixture(QStringLiteral("py_db3_cp437.dbf")));
    // CODICE and DESCRIZION, the fixture's memo fields (descriptors 1 and 3),
    // made text fields of the same length.
    db3[32 + 11] = 'C';
    db3[32 + 2 * 32 + 11] = 'C';
    // The first byte tells the kind of table: 0x03 is dBase III without a memo file.
    db3[0] = 0x03;
    QVERIFY(writeFile(path(QStringLiteral("LEZ1.dbf")), db3));
    const QByteArray target = QFile::encodeName(path(QStringLiteral("LEZ1.dbt")));
    if (memo == QLatin1String("pipe"))
        QCOMPARE(::mkfifo(target.constData(), 0600), 0);
    else if (memo == QLatin1String("folder"))
        QVERIFY(QDir().mkdir(path(QStringLiteral("LEZ1.dbt"))));
    else if (memo == QLatin1String("dangling"))
        QCOMPARE(::symlink("nowhere.dbt", target.constData()), 0);
    else {
        // A real memo file stretched to 6 GB, so that only its size is out of the ordinary. The
        // cast to off_t comes before the shift because 6 << 30 does not fit an int.
        copyFixture(QStringLiteral("py_db3_cp437.dbt"), QStringLiteral("LEZ1.dbt"));
        if (::truncate(target.constData(), off_t(6) << 30) != 0)
            QSKIP("this file system holds no file that large");
    }
    TTable t;
    QCOMPARE(openFailure(t, m_dir->path()), QString());
    QCOMPARE(t.RecordCount(), 3); // one of the fixture's four records is deleted
}

void TestTableOpening::oversizedFileIsRefused_data()
{
    QTest::addColumn<QString>("grown"); // the file made larger, sparse
    QTest::addColumn<qint64>("size");
    QTest::addColumn<QString>("fault");

    QTest::newRow("table of 6 GB") << "LEZ1.dbf" << (qint64(6) << 30)
                                   << "il file è troppo grande per una lezione (6 GB; al massimo 256 MB)";
    // Size and limit would both read 256 MB here; the expected text shows a size that is not a
    // whole number of units with one decimal, hence "256,0 MB", while an exact one has none.
    QTest::newRow("table a byte over its limit") << "LEZ1.dbf" << ReadingLimit::kLargestTable + 1
                                                 << "il file è troppo grande per una lezione (256,0 MB; al massimo 256 MB)";
    QTest::newRow("memo of 6 GB") << "LEZ1.dbt" << (qint64(6) << 30)
                                  << "il file memo %DIR%/LEZ1.dbt è troppo grande per una lezione (6 GB; al massimo 1 GB)";
    QTest::newRow("memo of 5 TB") << "LEZ1.dbt" << (qint64(5) << 40)
                                  << "il file memo %DIR%/LEZ1.dbt è troppo grande per una lezione (5 TB; al massimo 1 GB)";
}

void TestTableOpening::oversizedFileIsRefused()
{
    QFETCH(QString, grown);
    QFETCH(qint64, size);
    QFETCH(QString, fault);
    // Both files are put in place whichever one grows, so the size is the only thing wrong with
    // the lesson.
    copyFixture(QStringLiteral("py_db3_cp437.dbf"), QStringLiteral("LEZ1.dbf"));
    copyFixture(QStringLiteral("py_db3_cp437.dbt"), QStringLiteral("LEZ1.dbt"));
    // A sparse file: the size is there, the disk space is not.
    if (::truncate(QFile::encodeName(path(grown)).constData(), off_t(size)) != 0)
        QSKIP("this file system holds no file that large");

    TTable t;
    QCOMPARE(openFailure(t, m_dir->path()), fault.replace(QLatin1String("%DIR%"), m_dir->path()));
    QVERIFY(!t.Active());
}

void TestTableOpening::refusalText_data()
{
    // The columns are qint64, and the test data must have exactly that type, hence the casts and
    // the multiplications by qint64(1).
    QTest::addColumn<qint64>("size");
    QTest::addColumn<qint64>("needed");
    QTest::addColumn<qint64>("available");
    QTest::addColumn<QString>("refusal");

    const qint64 mb = qint64(1) << 20;
    // An available memory of -1 stands for unknown: the memory check is then passed over and the
    // size limit alone decides.
    QTest::newRow("small, memory unknown") << 2000 * qint64(1) << 2000 * qint64(1) << qint64(-1) << QString();
    // The limit is inclusive: 64 MB passes against 64 MB, while the next row, one byte larger, is
    // refused.
    QTest::newRow("at the limit, memory enough") << 64 * mb << 96 * mb << 100 * mb << QString();
    QTest::newRow("over the limit, memory unknown")
        << 64 * mb + 1 << 64 * mb << qint64(-1) << "il file X è troppo grande per una lezione (64,0 MB; al massimo 64 MB)";
    // The size limit refuses even when the memory needed is there: 1 TB needed, 1 TB available.
    QTest::newRow("over the limit, memory plenty")
        << (qint64(6) << 30) << (qint64(1) << 40) << (qint64(1) << 40)
        << "il file X è troppo grande per una lezione (6 GB; al massimo 64 MB)";
    // 40 MB is under the 64 MB limit, but reading it takes 60 MB and 50.5 MB are left. The needed
    // figure is what is compared with the memory, not the file's size.
    QTest::newRow("under the limit, more than the memory left")
        << 40 * mb << 60 * mb << 50 * mb + mb / 2
        << "il file X è troppo grande per la memoria libera (40 MB, servono 60 MB e ne restano 50,5 MB)";
    // Units go by 1024: 1536 bytes read as 1,5 KB, while 1000 stay in bytes.
    QTest::newRow("a few bytes") << qint64(512) << qint64(1536) << qint64(1000)
                                 << "il file X è troppo grande per la memoria libera (512 byte, servono 1,5 KB e ne restano 1000 byte)";
}

void TestTableOpening::refusalText()
{
    QFETCH(qint64, size);
    QFETCH(qint64, needed);
    QFETCH(qint64, available);
    QFETCH(QString, refusal);
    // The limit is fixed at 64 MB for all rows, which is why their texts say "al massimo 64 MB".
    QCOMPARE(ReadingLimit::refusal(QStringLiteral("il file X"), size, qint64(64) << 20, needed, available), refusal);
}

void TestTableOpening::requirementsRefuseWhatALessonLacks_data()
{
    QTest::addColumn<bool>("allDeleted");
    QTest::addColumn<QStringList>("fields");
    QTest::addColumn<QString>("fault");

    const QStringList lesson{QStringLiteral("NUMERORIGA"), QStringLiteral("LUNGHEZZA")};
    QTest::newRow("a lesson") << false << lesson << QString();
    QTest::newRow("no record left") << true << lesson
                                    << "la tabella non ha nessun record, e una lezione ha almeno un passo";
    // Extends a copy, as the rows share the lesson list.
    QTest::newRow("a field missing") << false << (QStringList(lesson) << QStringLiteral("NONCE"))
                                     << "la tabella non ha il campo NONCE, che ogni lezione deve avere";
    // Field names are matched without regard to case: "numeroriga" finds NUMERORIGA.
    QTest::newRow("field names in another case") << false << QStringList{QStringLiteral("numeroriga")} << QString();
}

void TestTableOpening::requirementsRefuseWhatALessonLacks()
{
    QFETCH(bool, allDeleted);
    QFETCH(QStringList, fields);
    QFETCH(QString, fault);
    QByteArray db3 = readAll(fixture(QStringLiteral("py_db3_cp437.dbf")));
    // The first byte of a dBase record is its deletion mark, '*' for deleted. Marking all four
    // leaves the records in the file but none that counts for the lesson.
    if (allDeleted)
        for (int i = 0; i < 4; ++i)
            db3[kDb3Header + i * kDb3Record] = '*';
    QVERIFY(writeFile(path(QStringLiteral("LEZ1.dbf")), db3));
    copyFixture(QStringLiteral("py_db3_cp437.dbt"), QStringLiteral("LEZ1.dbt"));

    TTable t;
    // Set before opening, since Open applies them. The flag asks for at least one record, the list
    // names the fields that must exist.
    t.setRequirements(true, fields);
    QCOMPARE(openFailure(t, m_dir->path()), fault);
    QCOMPARE(t.Active(), fault.isEmpty());

    // A table read again is held to the same.
    if (!fault.isEmpty()) {
        // With the requirements lifted the same files open, which shows that the refusal came from
        // them alone. Set again on the open table, they make Refresh throw, and the table must
        // stay open after that failure.
        t.setRequirements(false, {});
        QCOMPARE(openFailure(t, m_dir->path()), QString());
        t.setRequirements(true, fields);
        QVERIFY_THROWS_EXCEPTION(EDatabaseError, t.Refresh());
        QVERIFY(t.Active());
    }
}

// No widgets are involved, so a QCoreApplication is enough and the test runs without a display.
QTEST_GUILESS_MAIN(TestTableOpening)
#include "tst_table_opening.moc"
