/*
 * Checks which lessons are offered from three sources: the tables in one folder, the folders named
 * by XDG_DATA_DIRS and the lessons a ResumeStore remembers. init() gives each test a fresh fixture
 * folder; the lesson files put there are empty, so names alone decide what is listed. cleanup()
 * deletes the fixture and unsets the variable, which is shared by the whole process. The entries
 * are compared by title, path, detail and presence.
 */
#include "LessonCatalog.h"
#include "LessonFixture.h"
#include "RawPath.h"
#include "ResumeStore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>

#include <fcntl.h>
#include <unistd.h>

// The lessons offered beside the program's folder: the tables of a lessons
// folder, the system's lessons folders and the lessons shown recently.
class TestLessonCatalog : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void folderListsTablesOnly();
    void missingFolderListsNothing();
    void namesThatAreNotUtf8Listed();
    void systemFolders_data();
    void systemFolders();
    void recentLessonsWithTheirStep();

private:
    static void touch(const QString &path);
    static QStringList titles(const QList<LessonCatalog::Entry> &entries);

    LessonFixture *m_fixture = nullptr;
};

void TestLessonCatalog::init()
{
    m_fixture = new LessonFixture;
}

void TestLessonCatalog::cleanup()
{
    delete m_fixture;
    m_fixture = nullptr;
    // Qt Test runs cleanup() after a failed check too, so a value set by one row cannot reach the
    // next test.
    qunsetenv("XDG_DATA_DIRS");
}

void TestLessonCatalog::touch(const QString &path)
{
    // Names such as sotto/LEZ6.dbf need their folder made first.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
}

QStringList TestLessonCatalog::titles(const QList<LessonCatalog::Entry> &entries)
{
    QStringList result;
    for (const LessonCatalog::Entry &entry : entries)
        result << entry.title;
    return result;
}

void TestLessonCatalog::folderListsTablesOnly()
{
    const QString dir = m_fixture->folder();
    for (const char *name : {"lez10.dbf", "LEZ2.DBF", "Lez1.dbf", "note.txt", "LEZ3.dbt", "LEZ4.db", "LEZ5.Pas"})
        touch(dir + QLatin1String(name));
    touch(dir + QStringLiteral("sotto/LEZ6.dbf"));
    // A folder whose name ends like a table's is not one, and sotto is not searched.
    QVERIFY(QDir(dir).mkdir(QStringLiteral("cartella.dbf")));
    const QList<LessonCatalog::Entry> entries = LessonCatalog::folder(dir);
    // The order ignores letter case and compares digits as characters, so lez10 stands before
    // LEZ2.
    QCOMPARE(titles(entries), (QStringList{"Lez1", "lez10", "LEZ2"}));
    QCOMPARE(entries.first().path, dir + QStringLiteral("Lez1.dbf"));
    QVERIFY(entries.first().present);
    QVERIFY(entries.first().detail.isEmpty());
}

// A lesson copied from an old disk, named in code page 1252, is listed under
// its name so read, by a path that holds its bytes.
void TestLessonCatalog::namesThatAreNotUtf8Listed()
{
    const QByteArray dir = QFile::encodeName(m_fixture->folder());
    for (const QByteArray &name : {QByteArray("LEZIONE\xe8.dbf"), QByteArray("LEZIONE\xe9.DBF"),
                                   QByteArray("LEZIONE\xe8.dbt"), QByteArray(".nascosta\xe8.dbf")}) {
        // The system call takes the name as bytes; a QFile name is text, and a lone 0xE8 would not
        // survive the encoding to UTF-8.
        const int fd = ::open(QByteArray(dir + name).constData(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
        QVERIFY(fd >= 0);
        ::close(fd);
    }
    const QList<LessonCatalog::Entry> entries = LessonCatalog::folder(m_fixture->folder());
    // In code page 1252 the bytes 0xE8 and 0xE9 are è and é. The .dbt file and the hidden name are
    // left out.
    QCOMPARE(titles(entries), (QStringList{QStringLiteral("LEZIONE\u00e8"), QStringLiteral("LEZIONE\u00e9")}));
    QCOMPARE(RawPath::toBytes(entries.at(0).path), dir + "LEZIONE\xe8.dbf");
    QCOMPARE(RawPath::toBytes(entries.at(1).path), dir + "LEZIONE\xe9.DBF");
    for (const QByteArray &name : {QByteArray("LEZIONE\xe8.dbf"), QByteArray("LEZIONE\xe9.DBF"),
                                   QByteArray("LEZIONE\xe8.dbt"), QByteArray(".nascosta\xe8.dbf")})
        ::unlink(QByteArray(dir + name).constData());
}

void TestLessonCatalog::missingFolderListsNothing()
{
    QVERIFY(LessonCatalog::folder(m_fixture->folder() + QStringLiteral("manca")).isEmpty());
    // QDir takes an empty path for the current folder, which must not be listed here.
    QVERIFY(LessonCatalog::folder(QString()).isEmpty());
    // A file in the folder's place.
    touch(m_fixture->path(QStringLiteral("file")));
    QVERIFY(LessonCatalog::folder(m_fixture->path(QStringLiteral("file"))).isEmpty());
}

void TestLessonCatalog::systemFolders_data()
{
    QTest::addColumn<QByteArray>("dataDirs");
    QTest::addColumn<QStringList>("expected");
    const QStringList standard{"/usr/local/share/parvolino/lezioni", "/usr/share/parvolino/lezioni"};
    // A null array stands for a variable that is not set, apart from one that is set but empty.
    QTest::newRow("unset") << QByteArray() << standard;
    QTest::newRow("empty entries only") << QByteArray("::") << standard;
    QTest::newRow("one folder") << QByteArray("/opt/scuola") << QStringList{"/opt/scuola/parvolino/lezioni"};
    QTest::newRow("relative entry ignored, trailing slash, repeat")
        << QByteArray("rel/share:/usr/share/:/usr/share")
        << QStringList{"/usr/share/parvolino/lezioni"};
}

void TestLessonCatalog::systemFolders()
{
    QFETCH(QByteArray, dataDirs);
    QFETCH(QStringList, expected);
    if (dataDirs.isNull())
        qunsetenv("XDG_DATA_DIRS");
    else
        qputenv("XDG_DATA_DIRS", dataDirs);
    QCOMPARE(LessonCatalog::systemFolders(), expected);
}

void TestLessonCatalog::recentLessonsWithTheirStep()
{
    const QString kept = m_fixture->path(QStringLiteral("LEZ1.dbf"));
    touch(kept);
    ResumeStore store(m_fixture->path(QStringLiteral("stato")));
    // Two more lessons than fit, so that some must drop out; the last one remembered is the
    // newest.
    for (int i = 0; i < LessonCatalog::kMostRecent + 2; ++i)
        store.remember(m_fixture->path(QStringLiteral("VECCHIA%1.dbf").arg(i)), 1, 3, 0);
    // Remembered but never created on disk: it stays in the list, marked as not present.
    store.remember(m_fixture->path(QStringLiteral("SPARITA.dbf")), 2, 5, 0);
    store.remember(kept, 7, 12, 0);
    const QList<LessonCatalog::Entry> entries = LessonCatalog::recent(store);
    QCOMPARE(entries.size(), LessonCatalog::kMostRecent);
    QCOMPARE(entries.at(0).title, QStringLiteral("LEZ1"));
    QCOMPARE(entries.at(0).detail, QStringLiteral("7 di 12"));
    QCOMPARE(entries.at(0).path, kept);
    QVERIFY(entries.at(0).present);
    QCOMPARE(entries.at(1).title, QStringLiteral("SPARITA"));
    QCOMPARE(entries.at(1).detail, QStringLiteral("2 di 5"));
    QVERIFY(!entries.at(1).present);
    // Then the older lessons, newest first, as far as there is room.
    const int oldest = LessonCatalog::kMostRecent + 2 - (LessonCatalog::kMostRecent - 2);
    // The two lessons above leave room for kMostRecent - 2 of these. The newest is number
    // kMostRecent + 1, so the last one shown is number 4 whatever the limit is, and 0 to 3 drop
    // out.
    QCOMPARE(entries.last().title, QStringLiteral("VECCHIA%1").arg(oldest));
}

QTEST_GUILESS_MAIN(TestLessonCatalog)
#include "tst_lessoncatalog.moc"
