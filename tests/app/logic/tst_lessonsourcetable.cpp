/*
 * Checks how a lesson source becomes a table that the viewer can read, and how a bad source is
 * refused. build() takes the source's path and a cache folder and returns the path of the table,
 * which lies in a subfolder of its own with a link to the Unit file. The tests write sources into
 * a fresh fixture, build them and read the captions back from the table. The last test also sets
 * XDG_RUNTIME_DIR for the whole process and must put it back.
 */
#include "Exception.h"
#include "LessonFixture.h"
#include "LessonSource.h"
#include "LessonSourceTable.h"
#include "RawPath.h"
#include "ShadowFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>

#include <QTemporaryDir>

#include <climits>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// A lesson source opened in the viewer: built into a table of its own in the
// cache folder, beside a link to its Unit file, or refused with the reason.
class TestLessonSourceTable : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void isSource_data();
    void isSource();
    void buildsATableBesideItsUnitFile();
    void sourceRefused_data();
    void sourceRefused();
    void sourceOfANameThatIsNotUtf8();

private:
    static QByteArray sourceText(int steps);
    static QStringList captions(const QString &table);

    LessonFixture *m_fixture = nullptr;
};

void TestLessonSourceTable::init()
{
    m_fixture = new LessonFixture;
}

void TestLessonSourceTable::cleanup()
{
    delete m_fixture;
    m_fixture = nullptr;
}

// Writes the text through LessonSource itself, so that it has the form build() reads; captions run
// from Passo 1.
QByteArray TestLessonSourceTable::sourceText(int steps)
{
    QList<LessonStep> list;
    for (int i = 1; i <= steps; ++i)
        list << LessonFixture::step(QStringLiteral("Passo %1").arg(i), QStringLiteral("1"), QStringLiteral("2"));
    LessonSource source;
    source.setSteps(list);
    return source.toText().toUtf8();
}

// Reads the built table back, so the tests see what a reader gets and not just that a file exists.
QStringList TestLessonSourceTable::captions(const QString &table)
{
    const LessonSource lesson = LessonSource::readTable(table);
    QStringList result;
    for (const LessonStep &step : lesson.steps())
        result << step.caption;
    return result;
}

void TestLessonSourceTable::isSource_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("source");
    QTest::newRow("a source") << QStringLiteral("/l/bozza.lesson") << true;
    QTest::newRow("any letter case") << QStringLiteral("/l/BOZZA.Lesson") << true;
    QTest::newRow("a table") << QStringLiteral("/l/LEZ1.dbf") << false;
    QTest::newRow("the word alone") << QStringLiteral("/l/lesson") << false;
    QTest::newRow("a copy of a source") << QStringLiteral("/l/bozza.lesson.bak") << false;
    QTest::newRow("a folder named like one, its file") << QStringLiteral("/l/x.lesson/LEZ1.dbf") << false;
}

void TestLessonSourceTable::isSource()
{
    QFETCH(QString, path);
    QFETCH(bool, source);
    QCOMPARE(LessonSourceTable::isSource(path), source);
}

void TestLessonSourceTable::buildsATableBesideItsUnitFile()
{
    // The Unit file beside the source, in another letter case.
    m_fixture->writeFile(QStringLiteral("bozza.lesson"), sourceText(2));
    m_fixture->writeUnit(QStringLiteral("bozza.PAS"), 5);
    const QString cache = m_fixture->path(QStringLiteral("cache"));
    const QString table = LessonSourceTable::build(m_fixture->path(QStringLiteral("bozza.lesson")), cache);
    QVERIFY2(table.startsWith(cache + QLatin1Char('/')), qPrintable(table));
    QCOMPARE(QFileInfo(table).fileName(), QStringLiteral("bozza.dbf"));
    QCOMPARE(captions(table), (QStringList{QStringLiteral("Passo 1"), QStringLiteral("Passo 2")}));
    // The link's suffix is .Pas whatever the source folder holds; its target keeps the real
    // spelling .PAS, which matters where file names tell letter case apart.
    const QFileInfo link(QFileInfo(table).path() + QStringLiteral("/bozza.Pas"));
    QVERIFY(link.isSymLink());
    QCOMPARE(link.symLinkTarget(), m_fixture->path(QStringLiteral("bozza.PAS")));
    // The cache folder of each source is the user's alone.
    QCOMPARE(QFileInfo(QFileInfo(table).path()).permissions() & (QFile::ReadGroup | QFile::ReadOther), 0);

    // Built again after an edit: the same table, afresh.
    m_fixture->writeFile(QStringLiteral("bozza.lesson"), sourceText(3));
    // The table's path depends on the source's path and not on its text; three captions, not two,
    // show that the old content was replaced.
    QCOMPARE(LessonSourceTable::build(m_fixture->path(QStringLiteral("bozza.lesson")), cache), table);
    QCOMPARE(captions(table).size(), 3);

    // A source of the same name in another folder has a table of its own.
    QVERIFY(QDir(m_fixture->folder()).mkdir(QStringLiteral("altra")));
    m_fixture->writeFile(QStringLiteral("altra/bozza.lesson"), sourceText(1));
    const QString other = LessonSourceTable::build(m_fixture->path(QStringLiteral("altra/bozza.lesson")), cache);
    QVERIFY(other != table);
    QCOMPARE(captions(other).size(), 1);
    // Building the other source must leave the first table as it was.
    QCOMPARE(captions(table).size(), 3);
    // Without a Unit file beside it, no link is left.
    QVERIFY(!QFileInfo(QFileInfo(other).path() + QStringLiteral("/bozza.Pas")).isSymLink());
}

void TestLessonSourceTable::sourceRefused_data()
{
    QTest::addColumn<QString>("name");
    // A row's bytes are empty where no plain file is written; sourceRefused() then goes by the
    // start of the name to make a folder, a pipe or nothing.
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("reason");
    QTest::newRow("missing") << QStringLiteral("manca.lesson") << QByteArray() << QStringLiteral("Impossibile aprire");
    QTest::newRow("a folder") << QStringLiteral("cartella.lesson") << QByteArray() << QStringLiteral("non è un file");
    // Opening a pipe for reading in the ordinary way waits until someone opens it for writing, so
    // the kind of file must be checked without such a wait, or this row would hang.
    QTest::newRow("a pipe") << QStringLiteral("tubo.lesson") << QByteArray() << QStringLiteral("non è un file");
    QTest::newRow("not a lesson source") << QStringLiteral("rotta.lesson") << QByteArray("=== passo uno\nboh\n")
                                         << QStringLiteral("rotta.lesson");
}

void TestLessonSourceTable::sourceRefused()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, reason);
    const QString path = m_fixture->path(name);
    if (name.startsWith(QStringLiteral("cartella")))
        QVERIFY(QDir().mkdir(path));
    else if (name.startsWith(QStringLiteral("tubo")))
        QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    else if (!bytes.isEmpty())
        m_fixture->writeFile(name, bytes);
    const QString cache = m_fixture->path(QStringLiteral("cache"));
    try {
        LessonSourceTable::build(path, cache);
        // QFAIL leaves the test at once, so the check of the cache below runs only after a
        // refusal.
        QFAIL("built a table");
    } catch (const Exception &e) {
        const QString message = QString::fromUtf8(e.what());
        QVERIFY2(message.contains(path) && message.contains(reason), qPrintable(message));
    }
    // A refused source leaves nothing behind, not even an empty folder for its table.
    QVERIFY(!QFileInfo::exists(cache) || QDir(cache).isEmpty());
}

// A source named in code page 1252, opened through a shadow folder: its table
// and the link to its Unit file stand by the source's real bytes, the same
// whatever shadow folder the viewer opened it through.
void TestLessonSourceTable::sourceOfANameThatIsNotUtf8()
{
    const QByteArray folder = QFile::encodeName(m_fixture->folder());
    const QByteArray source = folder + "bozza\xe8.lesson";
    const QByteArray unit = folder + "bozza\xe8.PAS";
    for (const QByteArray &file : {source, unit}) {
        const QByteArray bytes = file == source ? sourceText(2) : QByteArray("unit Bozza;\r\n");
        const int fd = ::open(file.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        QVERIFY(fd >= 0);
        QCOMPARE(::write(fd, bytes.constData(), size_t(bytes.size())), ssize_t(bytes.size()));
        ::close(fd);
    }
    const QString cache = m_fixture->path(QStringLiteral("cache"));
    // A null value means the variable was not set, and is put back as such at the end.
    const QByteArray runtimeWas = qgetenv("XDG_RUNTIME_DIR");
    QStringList tables;
    for (int run = 0; run < 2; ++run) {
        // A new runtime folder in each pass gives the shadow folder another path, while the source
        // stays the same. removeOwn() comes before this folder is deleted at the end of the pass.
        QTemporaryDir runtime;
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
        tables << LessonSourceTable::build(ShadowFolder::openable(RawPath::fromBytes(source)), cache);
        ShadowFolder::removeOwn();
    }
    if (runtimeWas.isNull())
        qunsetenv("XDG_RUNTIME_DIR");
    else
        qputenv("XDG_RUNTIME_DIR", runtimeWas);
    QCOMPARE(tables.at(0), tables.at(1));
    // The table's own name is plain UTF-8: the byte 0xE8 is read as è in code page 1252.
    QCOMPARE(QFileInfo(tables.at(0)).fileName(), QStringLiteral("bozza\u00e8.dbf"));
    QCOMPARE(captions(tables.at(0)).size(), 2);
    char target[PATH_MAX];
    const QByteArray link = QFile::encodeName(QFileInfo(tables.at(0)).path() + QStringLiteral("/bozza\u00e8.Pas"));
    const ssize_t n = ::readlink(link.constData(), target, sizeof target);
    // readlink() returns -1 on failure, and QByteArray would take a negative length as a string up
    // to the first zero byte. With 0 the array is empty and the comparison simply fails.
    QCOMPARE(QByteArray(target, qMax<ssize_t>(n, 0)),
             QFile::encodeName(QFileInfo(m_fixture->folder()).canonicalFilePath()) + "/bozza\xe8.PAS");
    ::unlink(source.constData());
    ::unlink(unit.constData());
}

QTEST_GUILESS_MAIN(TestLessonSourceTable)
#include "tst_lessonsourcetable.moc"
