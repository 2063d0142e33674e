/*
 * Checks that notes are saved and loaded per lesson, in files and folders that only their owner
 * can use, and that a failed save leaves earlier notes readable. A NotesStore is made for a folder
 * and keyed by the lesson's path, with the empty path for notes without a lesson. fileFor() tells
 * which file a path leads to, so the tests can damage it, block it or change its rights between
 * save and load. Each test starts in a new temporary folder.
 */
#include "EInOutError.h"
#include "FileSizeLimit.h"
#include "NotesStore.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

// Mode bits of a file, its type left out.
static int modeOf(const QString &path)
{
    struct stat st{};
    // A failed stat gives -1, which equals no mode, so a missing file fails the comparison. The
    // mask keeps the set-ID and sticky bits besides the nine rights.
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 07777) : -1;
}

// The notes of each lesson, one file apiece in a folder of the user's alone:
// their names, their rights, and the files that are damaged or in the way.
class TestNotesStore : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void storeKeepsEachLessonApart();
    void storeFolderIsPrivate();
    void storeDamagedOrUnwritable();
    void storeFilesArePrivate_data();
    void storeFilesArePrivate();
    void storeFileNamedAfterTheLesson();
    void storeReadsEarlierNames();

private:
    QTemporaryDir *m_storeDir = nullptr;
};

void TestNotesStore::init()
{
    m_storeDir = new QTemporaryDir;
    QVERIFY(m_storeDir->isValid());
}

void TestNotesStore::cleanup()
{
    delete m_storeDir;
    m_storeDir = nullptr;
}

void TestNotesStore::storeKeepsEachLessonApart()
{
    const NotesStore store(m_storeDir->filePath(QStringLiteral("a/note")));
    // Nothing is on disk yet, not even the folder: loading gives empty text and no error.
    QCOMPARE(store.load(QStringLiteral("/l/LEZ1.dbf")), QString());
    store.save(QStringLiteral("/l/LEZ1.dbf"), QStringLiteral("uno è"));
    store.save(QStringLiteral("/m/LEZ1.dbf"), QStringLiteral("due"));
    store.save(QString(), QStringLiteral("nessuna"));
    QCOMPARE(store.load(QStringLiteral("/l/LEZ1.dbf")), QStringLiteral("uno è"));
    QCOMPARE(store.load(QStringLiteral("/m/LEZ1.dbf")), QStringLiteral("due"));
    QCOMPARE(store.load(QString()), QStringLiteral("nessuna"));
    store.save(QStringLiteral("/l/LEZ1.dbf"), QString());
    QCOMPARE(store.load(QStringLiteral("/l/LEZ1.dbf")), QString());
}

void TestNotesStore::storeFolderIsPrivate()
{
    const QString folder = m_storeDir->filePath(QStringLiteral("dati/note"));
    NotesStore(folder).save(QString(), QStringLiteral("x"));
    const QFile::Permissions owner = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;
    // The parent is checked too, since save() has to create both levels.
    for (const QString &dir : {folder, m_storeDir->filePath(QStringLiteral("dati"))}) {
        const QFile::Permissions p = QFileInfo(dir).permissions();
        // The mask names all nine owner, group and other bits and leaves out Qt's ReadUser family,
        // which QFileInfo also reports for the current user.
        QCOMPARE(p & (owner | QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther
                      | QFile::WriteOther | QFile::ExeOther),
                 owner);
    }
}

void TestNotesStore::storeDamagedOrUnwritable()
{
    const QString folder = m_storeDir->filePath(QStringLiteral("note"));
    const NotesStore store(folder);
    // This first save also creates the folder in which the damaged file is then written by hand.
    store.save(QStringLiteral("/l/A.dbf"), QStringLiteral("tenute"));
    // Bytes that are not UTF-8 come back as replacement characters, never an error.
    {
        QFile file(store.fileFor(QStringLiteral("/l/B.dbf")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("\xff\xfe ok");
    }
    // Just the end is compared, as the number of replacement characters is left open.
    QVERIFY(store.load(QStringLiteral("/l/B.dbf")).endsWith(QStringLiteral(" ok")));
    // A folder where the file should be: no notes, and saving fails.
    QVERIFY(QDir().mkpath(store.fileFor(QStringLiteral("/l/C.dbf"))));
    QCOMPARE(store.load(QStringLiteral("/l/C.dbf")), QString());
    QVERIFY_THROWS_EXCEPTION(EInOutError, store.save(QStringLiteral("/l/C.dbf"), QStringLiteral("x")));
    // A file where the folder should be: saving fails.
    QFile blocker(m_storeDir->filePath(QStringLiteral("bloccato")));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    // The store's folder would lie under a plain file, so it cannot be created.
    const NotesStore blocked(m_storeDir->filePath(QStringLiteral("bloccato/note")));
    QVERIFY_THROWS_EXCEPTION(EInOutError, blocked.save(QString(), QStringLiteral("x")));
    // The failures above must not have touched another lesson's notes.
    QCOMPARE(store.load(QStringLiteral("/l/A.dbf")), QStringLiteral("tenute"));
}

void TestNotesStore::storeFilesArePrivate_data()
{
    QTest::addColumn<QString>("lesson");
    QTest::addColumn<bool>("earlierFile");
    QTest::newRow("new lesson file") << QStringLiteral("/l/LEZ1.dbf") << false;
    QTest::newRow("new no-lesson file") << QString() << false;
    QTest::newRow("lesson file readable by others") << QStringLiteral("/l/LEZ1.dbf") << true;
    QTest::newRow("no-lesson file readable by others") << QString() << true;
}

void TestNotesStore::storeFilesArePrivate()
{
    QFETCH(QString, lesson);
    QFETCH(bool, earlierFile);
    const NotesStore store(m_storeDir->filePath(QStringLiteral("note")));
    if (earlierFile) {
        store.save(lesson, QStringLiteral("prima"));
        // Opened to group and others, mode 0644: the next save must narrow the rights and not take
        // over those of the file already there.
        QVERIFY(QFile::setPermissions(store.fileFor(lesson), QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup
                                                                 | QFile::ReadOther));
    }
    store.save(lesson, QStringLiteral("dopo"));
    QCOMPARE(modeOf(store.fileFor(lesson)), 0600);
    QCOMPARE(store.load(lesson), QStringLiteral("dopo"));
}

void TestNotesStore::storeFileNamedAfterTheLesson()
{
    const NotesStore store(m_storeDir->filePath(QStringLiteral("note")));
    // The digest is taken over the whole path, folder and suffix included, while the readable part
    // is the file name without .dbf.
    const QString digest = QString::fromLatin1(
        QCryptographicHash::hash(QByteArrayLiteral("/l/Ciclo for.dbf"), QCryptographicHash::Sha1).toHex());
    QCOMPARE(QFileInfo(store.fileFor(QStringLiteral("/l/Ciclo for.dbf"))).fileName(),
             QStringLiteral("Ciclo for-") + digest + QStringLiteral(".txt"));
    // Lessons of one name in two folders have two files.
    QVERIFY(store.fileFor(QStringLiteral("/l/LEZ1.dbf")) != store.fileFor(QStringLiteral("/m/LEZ1.dbf")));
    // A leading dot would hide the notes file, so its name must begin with an underscore instead.
    QVERIFY(QFileInfo(store.fileFor(QStringLiteral("/l/.nascosta.dbf"))).fileName().startsWith(QLatin1Char('_')));
    QVERIFY(!QFileInfo(store.fileFor(QStringLiteral("/l/a\nb.dbf"))).fileName().contains(QLatin1Char('\n')));
    // No path, so no digest: the name is fixed.
    QCOMPARE(QFileInfo(store.fileFor(QString())).fileName(), QStringLiteral("senza-lezione.txt"));
}

void TestNotesStore::storeReadsEarlierNames()
{
    // Notes that an earlier version kept under the digest of the path alone
    // are read, and move to the new name at the next save.
    const QString folder = m_storeDir->filePath(QStringLiteral("note"));
    QVERIFY(QDir().mkpath(folder));
    const QString earlier = folder + QLatin1Char('/')
                            + QString::fromLatin1(QCryptographicHash::hash(QByteArrayLiteral("/l/LEZ1.dbf"),
                                                                           QCryptographicHash::Sha1)
                                                      .toHex())
                            + QStringLiteral(".txt");
    {
        // The block closes the file, and so writes out its buffer, before the store reads it.
        QFile file(earlier);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("note di prima");
    }
    const NotesStore store(folder);
    QCOMPARE(store.load(QStringLiteral("/l/LEZ1.dbf")), QStringLiteral("note di prima"));
    // A save that fails leaves them where they are, still read.
    {
        // The text takes 11 bytes in UTF-8, more than the limit of 4. The limit has to end with
        // the block, or the later save would fail too.
        const FileSizeLimit full(4);
        QVERIFY_THROWS_EXCEPTION(EInOutError, store.save(QStringLiteral("/l/LEZ1.dbf"), QStringLiteral("più lunghe")));
    }
    QCOMPARE(store.load(QStringLiteral("/l/LEZ1.dbf")), QStringLiteral("note di prima"));
    store.save(QStringLiteral("/l/LEZ1.dbf"), QStringLiteral("note di prima e poi"));
    // The old file may go only once the new one is written, which is why the failed save above
    // still found it in place.
    QVERIFY(!QFile::exists(earlier));
    QCOMPARE(store.load(QStringLiteral("/l/LEZ1.dbf")), QStringLiteral("note di prima e poi"));
}

QTEST_GUILESS_MAIN(TestNotesStore)
#include "tst_notesstore.moc"
