/*
 * Checks ResumeStore, which remembers for a lesson the step it was left at, together with the
 * record count and modification time of its table, and the lesson last open. remember() and
 * setLastLesson() change the memory, save() writes it to a JSON file and load() replaces it with
 * what the file holds. stepFor() answers 1 whenever it has no entry that fits. The tests reload
 * after saving, or read a file they wrote themselves, to see what really reaches the disk. They
 * share only the temporary folder, which is made anew for each run.
 */
#include "EInOutError.h"
#include "FilePermissionsEnforced.h"
#include "FileSizeLimit.h"
#include "ResumeStore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

#include <optional>

#include <sys/stat.h>

// The step memory: one small file in the user's state folder, which may be
// missing, damaged, unwritable or too large, and is written whole or not at all.
class TestResumeStore : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test calls this before each test function and again before each data row, so no row sees
    // a file left by another.
    void init();
    void cleanup();

    void storeRemembersEachLesson();
    void storeFolderIsPrivate();
    void storeWithoutMemory_data();
    void storeWithoutMemory();
    void storeSkipsSenselessEntries();
    void storeChangedTable_data();
    void storeChangedTable();
    void storeKeepsTheMostRecent();
    void storeStaysSmall();
    void storeWritesWholeOrNothing();
    void storeFileIsTheUsersAlone();

private:
    void writeStoreFile(const QByteArray &bytes);

    // Owned here: made in init(), deleted in cleanup(), valid only between the two.
    QTemporaryDir *m_storeDir = nullptr;
};

void TestResumeStore::init()
{
    m_storeDir = new QTemporaryDir;
    QVERIFY(m_storeDir->isValid());
}

void TestResumeStore::cleanup()
{
    // Deleting the object also removes the folder and what the test left in it.
    delete m_storeDir;
    m_storeDir = nullptr;
}

// Puts raw bytes where the store looks for its file, taking the name from the store itself. The
// file is closed when the function returns, so a load() afterwards finds the bytes on disk. A
// failed check leaves only this helper; the calling test runs on, though it is marked as failed.
void TestResumeStore::writeStoreFile(const QByteArray &bytes)
{
    QFile file(ResumeStore(m_storeDir->path()).fileName());
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

void TestResumeStore::storeRemembersEachLesson()
{
    // Neither folder exists yet, so load() has to accept that and save() has to create both. The
    // lessons need not exist either: the caller passes in their record count and time.
    ResumeStore store(m_storeDir->filePath(QStringLiteral("stato/Parvolino")));
    store.load();
    QCOMPARE(store.lastLesson(), QString());
    QCOMPARE(store.stepFor(QStringLiteral("/l/LEZ1.dbf"), 12, 1000), 1);
    // Same file name, two folders: the full path is the key, so steps 7 and 2 must not overwrite
    // each other.
    store.remember(QStringLiteral("/l/LEZ1.dbf"), 7, 12, 1000);
    store.remember(QStringLiteral("/m/LEZ1.dbf"), 2, 12, 1000);
    // The quotes and the line break must be escaped in JSON, and the time in milliseconds does not
    // fit in 32 bits.
    store.remember(QStringLiteral("/l/è \"strana\"\n.dbf"), 4, 5, 1734000000123);
    store.setLastLesson(QStringLiteral("/m/LEZ1.dbf"));
    store.save();

    ResumeStore again(m_storeDir->filePath(QStringLiteral("stato/Parvolino")));
    again.load();
    QCOMPARE(again.lastLesson(), QStringLiteral("/m/LEZ1.dbf"));
    QCOMPARE(again.stepFor(QStringLiteral("/l/LEZ1.dbf"), 12, 1000), 7);
    QCOMPARE(again.stepFor(QStringLiteral("/m/LEZ1.dbf"), 12, 1000), 2);
    QCOMPARE(again.stepFor(QStringLiteral("/l/è \"strana\"\n.dbf"), 5, 1734000000123), 4);
    // A step remembered again replaces the earlier one.
    again.remember(QStringLiteral("/l/LEZ1.dbf"), 9, 12, 1000);
    QCOMPARE(again.stepFor(QStringLiteral("/l/LEZ1.dbf"), 12, 1000), 9);
}

void TestResumeStore::storeFolderIsPrivate()
{
    const QString folder = m_storeDir->filePath(QStringLiteral("state/Parvolino/Parvolino"));
    // Nothing was remembered, yet save() still has to write a file and make the three nested
    // folders.
    ResumeStore(folder).save();
    QVERIFY(QFileInfo(ResumeStore(folder).fileName()).isFile());
    // permissions() also reports flags for the current user; the mask keeps just the owner, group
    // and other bits for the comparison.
    const QFile::Permissions all = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup
                                   | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther | QFile::WriteOther
                                   | QFile::ExeOther;
    // The folders made on the way count too, not just the innermost: a plain mkdir under the usual
    // umask of 022 would leave them readable by others.
    for (const QString &part : {QStringLiteral("state"), QStringLiteral("state/Parvolino"),
                                QStringLiteral("state/Parvolino/Parvolino")})
        QCOMPARE(QFileInfo(m_storeDir->filePath(part)).permissions() & all,
                 QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

void TestResumeStore::storeWithoutMemory_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QByteArray>("bytes");

    // What save() writes for /l/A.dbf left at step 3 of 5, and last open.
    const QByteArray valid = R"({"lezioni":[{"lezione":"/l/A.dbf","modificata":1000,"passo":3,"record":5}],)"
                             R"("ultima":"/l/A.dbf"})";
    QByteArray noise(4096, '\0');
    // The fixed seed gives the same noise on every run, so a failure can be repeated.
    QRandomGenerator random(16);
    for (char &c : noise)
        c = char(random.bounded(256));
    // The blanks go in after the opening brace, where JSON allows them. The text still parses, so
    // its size is the one reason to refuse it.
    QByteArray padded = valid;
    padded.insert(1, QByteArray(ResumeStore::kLargestFile, ' '));

    QTest::newRow("the file itself") << "bytes" << valid;
    QTest::newRow("missing") << "missing" << QByteArray();
    QTest::newRow("empty") << "bytes" << QByteArray();
    QTest::newRow("cut short") << "bytes" << valid.left(valid.size() / 2);
    QTest::newRow("last brace missing") << "bytes" << valid.chopped(1);
    QTest::newRow("random bytes") << "bytes" << noise;
    QTest::newRow("NUL bytes") << "bytes" << QByteArray(300, '\0');
    QTest::newRow("a list, not an object") << "bytes" << QByteArray(R"([{"ultima":"/l/A.dbf"}])");
    // A wrong type at the top level costs the whole memory: the entry for /l/A.dbf is sound here,
    // yet its step is lost as well. A bad entry within the list costs just itself, as
    // storeSkipsSenselessEntries() shows.
    QTest::newRow("last lesson not a text") << "bytes"
                                            << QByteArray(valid).replace(R"("ultima":"/l/A.dbf")", R"("ultima":7)");
    QTest::newRow("lessons not a list") << "bytes" << QByteArray(R"({"ultima":"/l/A.dbf","lezioni":{}})");
    QTest::newRow("valid but larger than the limit") << "bytes" << padded;
    QTest::newRow("a folder in its place") << "folder" << QByteArray();
    // Opening a pipe for reading normally blocks until someone writes to it, so a store that
    // simply opened its file would hang here.
    QTest::newRow("a pipe in its place") << "pipe" << QByteArray();
    QTest::newRow("unreadable") << "unreadable" << valid;
}

void TestResumeStore::storeWithoutMemory()
{
    QFETCH(QString, kind);
    QFETCH(QByteArray, bytes);
    ResumeStore store(m_storeDir->path());
    if (kind == QLatin1String("bytes") || kind == QLatin1String("unreadable"))
        writeStoreFile(bytes);
    else if (kind == QLatin1String("folder"))
        QVERIFY(QDir().mkpath(store.fileName()));
    else if (kind == QLatin1String("pipe"))
        QCOMPARE(::mkfifo(QFile::encodeName(store.fileName()).constData(), 0600), 0);
    // Declared outside the block so that it is still in force when load() runs below. The
    // superuser reads files whatever their mode, and the row would then prove nothing.
    std::optional<FilePermissionsEnforced> enforced;
    if (kind == QLatin1String("unreadable")) {
        QVERIFY(QFile::setPermissions(store.fileName(), QFile::WriteOwner));
        enforced.emplace();
        if (!enforced->effective())
            QSKIP("the superuser's file powers cannot be put aside here");
    }
    // The one row that holds a memory shows what the others have lost.
    const bool intact = QByteArray(QTest::currentDataTag()) == "the file itself";
    // Remembered before load() to show that reading replaces the memory and does not add to it,
    // even when the file turns out useless.
    store.remember(QStringLiteral("/l/B.dbf"), 2, 4, 1000);
    store.load();
    QCOMPARE(store.lastLesson(), intact ? QStringLiteral("/l/A.dbf") : QString());
    QCOMPARE(store.stepFor(QStringLiteral("/l/A.dbf"), 5, 1000), intact ? 3 : 1);
    // What was known before the reading is gone either way.
    QCOMPARE(store.stepFor(QStringLiteral("/l/B.dbf"), 4, 1000), 1);
}

void TestResumeStore::storeSkipsSenselessEntries()
{
    // Between the good entries for A and F stand one without a lesson, then step 0, a step given
    // as text, step 9 of 5, step 2.5 and a bare number. F comes last to prove that reading goes on
    // after them.
    writeStoreFile(R"({"ultima":"/l/A.dbf","lezioni":[)"
                   R"({"lezione":"/l/A.dbf","passo":3,"record":5,"modificata":1000},)"
                   R"({"lezione":"/l/A.dbf","passo":4,"record":5,"modificata":1000},)"
                   R"({"passo":2,"record":5,"modificata":1000},)"
                   R"({"lezione":"/l/B.dbf","passo":0,"record":5,"modificata":1000},)"
                   R"({"lezione":"/l/C.dbf","passo":"2","record":5,"modificata":1000},)"
                   R"({"lezione":"/l/D.dbf","passo":9,"record":5,"modificata":1000},)"
                   R"({"lezione":"/l/E.dbf","passo":2.5,"record":5,"modificata":1000},)"
                   R"(17,)"
                   R"({"lezione":"/l/F.dbf","passo":2,"record":5,"modificata":1000}]})");
    ResumeStore store(m_storeDir->path());
    store.load();
    QCOMPARE(store.lastLesson(), QStringLiteral("/l/A.dbf"));
    // The first entry of a lesson counts: it is the most recent.
    QCOMPARE(store.stepFor(QStringLiteral("/l/A.dbf"), 5, 1000), 3);
    // The empty name stands for the entry without a lesson, which must not be kept under an empty
    // path.
    for (const char *senseless : {"/l/B.dbf", "/l/C.dbf", "/l/D.dbf", "/l/E.dbf", ""})
        QCOMPARE(store.stepFor(QString::fromUtf8(senseless), 5, 1000), 1);
    QCOMPARE(store.stepFor(QStringLiteral("/l/F.dbf"), 5, 1000), 2);
}

void TestResumeStore::storeChangedTable_data()
{
    QTest::addColumn<QString>("lesson");
    QTest::addColumn<int>("records");
    QTest::addColumn<qint64>("modified");
    QTest::addColumn<int>("step");

    // The remembered step counts only if path, record count and time all agree exactly. With 5
    // records step 7 would not even exist, and an older time is refused just like a later one.
    QTest::newRow("unchanged") << "/l/A.dbf" << 12 << qint64(1734000000123) << 7;
    QTest::newRow("a step more") << "/l/A.dbf" << 13 << qint64(1734000000123) << 1;
    QTest::newRow("fewer steps than the one left") << "/l/A.dbf" << 5 << qint64(1734000000123) << 1;
    QTest::newRow("written later") << "/l/A.dbf" << 12 << qint64(1734000000124) << 1;
    QTest::newRow("an older copy") << "/l/A.dbf" << 12 << qint64(1733000000000) << 1;
    QTest::newRow("same name in another folder") << "/m/A.dbf" << 12 << qint64(1734000000123) << 1;
    QTest::newRow("another letter case") << "/l/a.dbf" << 12 << qint64(1734000000123) << 1;
}

void TestResumeStore::storeChangedTable()
{
    QFETCH(QString, lesson);
    QFETCH(int, records);
    QFETCH(qint64, modified);
    QFETCH(int, step);
    ResumeStore store(m_storeDir->path());
    store.remember(QStringLiteral("/l/A.dbf"), 7, 12, 1734000000123);
    // Going through the file shows that the time survives to the millisecond: the rows with 123
    // and 124 at the end must come out differently.
    store.save();
    store.load();
    QCOMPARE(store.stepFor(lesson, records, modified), step);
}

void TestResumeStore::storeKeepsTheMostRecent()
{
    ResumeStore store(m_storeDir->path());
    auto path = [](int i) { return QStringLiteral("/l/LEZ%1.dbf").arg(i); };
    // Fills the store to its limit, with lesson 1 the oldest and so the first to go.
    for (int i = 1; i <= ResumeStore::kMostLessons; ++i)
        store.remember(path(i), 2, 5, 1000);
    // Shown again, the first becomes the most recent: the second gives way.
    store.remember(path(1), 3, 5, 1000);
    store.remember(path(ResumeStore::kMostLessons + 1), 4, 5, 1000);
    store.save();
    store.load();
    QCOMPARE(store.stepFor(path(1), 5, 1000), 3);
    QCOMPARE(store.stepFor(path(2), 5, 1000), 1);
    // Lesson 3 is still there: one lesson too many pushes out one old one, not more.
    QCOMPARE(store.stepFor(path(3), 5, 1000), 2);
    QCOMPARE(store.stepFor(path(ResumeStore::kMostLessons), 5, 1000), 2);
    QCOMPARE(store.stepFor(path(ResumeStore::kMostLessons + 1), 5, 1000), 4);
}

void TestResumeStore::storeStaysSmall()
{
    // Lessons with paths as long as the system allows: the file stays within
    // what the store reads back, the oldest lessons giving way.
    ResumeStore store(m_storeDir->path());
    auto path = [](int i) { return QStringLiteral("/%1/LEZ%2.dbf").arg(QString(4000, QLatin1Char('x'))).arg(i); };
    for (int i = 1; i <= ResumeStore::kMostLessons; ++i)
        store.remember(path(i), 2, 5, 1000);
    // This path takes about 4 KB of the file as well, beside the entries.
    store.setLastLesson(path(ResumeStore::kMostLessons));
    store.save();
    QVERIFY(QFileInfo(store.fileName()).size() <= ResumeStore::kLargestFile);
    store.load();
    QCOMPARE(store.lastLesson(), path(ResumeStore::kMostLessons));
    QCOMPARE(store.stepFor(path(ResumeStore::kMostLessons), 5, 1000), 2);
    // Checked from both ends: the latest lesson stays, the oldest goes. Below, the 56th most
    // recent must still fit and the 71st must not, which leaves room for small changes in the size
    // of an entry.
    QCOMPARE(store.stepFor(path(1), 5, 1000), 1);
    // As many as fit: about 60 entries of 4 KB.
    QCOMPARE(store.stepFor(path(ResumeStore::kMostLessons - 55), 5, 1000), 2);
    QCOMPARE(store.stepFor(path(ResumeStore::kMostLessons - 70), 5, 1000), 1);
}

void TestResumeStore::storeWritesWholeOrNothing()
{
    ResumeStore store(m_storeDir->path());
    store.remember(QStringLiteral("/l/A.dbf"), 3, 5, 1000);
    store.save();
    QFile written(store.fileName());
    QVERIFY(written.open(QIODevice::ReadOnly));
    const QByteArray first = written.readAll();
    QVERIFY(first.contains("/l/A.dbf"));
    // Opened before the next save but read after it. If save() wrote into the same file, this
    // handle would see the new content; with a replacement it keeps the old file.
    QFile before(store.fileName());
    QVERIFY(before.open(QIODevice::ReadOnly));

    // The new file takes the old one's place whole: a reader of the old one
    // still reads all of it.
    store.remember(QStringLiteral("/l/B.dbf"), 4, 5, 1000);
    store.save();
    QCOMPARE(before.readAll(), first);

    // A write that fails half-way (a full disk) leaves the file as it was.
    store.remember(QStringLiteral("/l/C.dbf"), 2, 5, 1000);
    {
        // Twenty bytes are far too few for three lessons, so the write breaks off. The block ends
        // the limit before the disk is read again.
        const FileSizeLimit limit(20);
        QVERIFY_THROWS_EXCEPTION(EInOutError, store.save());
    }
    // A fresh store is needed, since the first one still has lesson C in memory although it was
    // not saved.
    ResumeStore reader(m_storeDir->path());
    reader.load();
    QCOMPARE(reader.stepFor(QStringLiteral("/l/A.dbf"), 5, 1000), 3);
    QCOMPARE(reader.stepFor(QStringLiteral("/l/B.dbf"), 5, 1000), 4);
    QCOMPARE(reader.stepFor(QStringLiteral("/l/C.dbf"), 5, 1000), 1);
    // Hidden files are listed too, so a temporary file left over from the failed write would show
    // up.
    QCOMPARE(QDir(m_storeDir->path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList{QStringLiteral("riprendi.json")});
}

void TestResumeStore::storeFileIsTheUsersAlone()
{
    const QFile::Permissions all = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup
                                   | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther | QFile::WriteOther
                                   | QFile::ExeOther;
    const QFile::Permissions userAlone = QFile::ReadOwner | QFile::WriteOwner;
    ResumeStore store(m_storeDir->path());
    store.remember(QStringLiteral("/l/A.dbf"), 3, 5, 1000);
    store.save();
    QCOMPARE(QFileInfo(store.fileName()).permissions() & all, userAlone);
    // A file an earlier version left readable by all is made the user's.
    QVERIFY(QFile::setPermissions(store.fileName(), userAlone | QFile::ReadGroup | QFile::ReadOther));
    store.remember(QStringLiteral("/l/B.dbf"), 2, 5, 1000);
    store.save();
    QCOMPARE(QFileInfo(store.fileName()).permissions() & all, userAlone);
    ResumeStore again(m_storeDir->path());
    again.load();
    QCOMPARE(again.stepFor(QStringLiteral("/l/B.dbf"), 5, 1000), 2);
}

QTEST_GUILESS_MAIN(TestResumeStore)
#include "tst_resumestore.moc"
