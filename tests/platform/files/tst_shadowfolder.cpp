/*
 * Checks that ShadowFolder gives a path in valid UTF-8 for a file whose name is not, by way of a
 * folder of symbolic links under XDG_RUNTIME_DIR. A test makes files with raw byte names in one
 * temporary folder, asks openable() for a path, and compares the links and their targets with the
 * real entries byte by byte. init() points the variable at a second temporary folder before
 * ShadowFolder is used, and cleanup() has the program's links removed before it puts the old value
 * back. Names are handled as bytes through POSIX calls, since a QString could not carry them all
 * unchanged.
 */
#include "EInOutError.h"
#include "RawPath.h"
#include "ShadowFolder.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <climits>
#include <dirent.h>
#include <fcntl.h>
#include <ftw.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

// The shadow folders through which names that are not UTF-8 are opened:
// the names their links take, their keeping up with the real folder, the
// folders they are never made in, and their removal.
class TestShadowFolder : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void linkNames_data();
    void linkNames();
    void missingFileIsNamedWithoutALink();
    void utf8PathIsOpenedAsItIs();
    void followsTheRealFolder();
    void entryTooLongInUtf8IsLeftOut();
    void folderNameTooLongInUtf8();
    void goneFileKeepsItsKey();
    void untrustedFolderIsNeverUsed_data();
    void untrustedFolderIsNeverUsed();
    void staleFoldersGo();
    void runtimeFolderWrittenLoosely();

private:
    static void touch(const QByteArray &path);
    static QByteArray target(const QByteArray &link);
    // The names in a folder, sorted.
    static QList<QByteArray> entries(const QByteArray &folder);
    static void removeAll(const QByteArray &folder);
    QByteArray folder() const { return QFile::encodeName(m_dir->path()); }
    QByteArray runtime() const { return QFile::encodeName(m_runtime->path()); }
    // Ends in the process id, so process 4321 has parvolino-nomi-4321. Some tests put something in
    // this place beforehand, so the name must be the very one ShadowFolder uses.
    QByteArray ownRoot() const { return runtime() + "/parvolino-nomi-" + QByteArray::number(qint64(::getpid())); }

    QTemporaryDir *m_dir = nullptr;
    QTemporaryDir *m_runtime = nullptr;
    // Null when the variable was not set, which cleanup() tells apart from a variable set to
    // nothing.
    QByteArray m_runtimeWas;
};

void TestShadowFolder::init()
{
    m_dir = new QTemporaryDir;
    m_runtime = new QTemporaryDir;
    m_runtimeWas = qgetenv("XDG_RUNTIME_DIR");
    qputenv("XDG_RUNTIME_DIR", runtime());
}

// removeOwn() must come first, while XDG_RUNTIME_DIR still names the test's folder. Both folders
// are then emptied by bytes before their QTemporaryDir goes, because Qt's own removal works with
// QString names and may miss entries that are not UTF-8.
void TestShadowFolder::cleanup()
{
    ShadowFolder::removeOwn();
    removeAll(folder());
    removeAll(runtime());
    delete m_dir;
    delete m_runtime;
    if (m_runtimeWas.isNull())
        qunsetenv("XDG_RUNTIME_DIR");
    else
        qputenv("XDG_RUNTIME_DIR", m_runtimeWas);
}

void TestShadowFolder::touch(const QByteArray &path)
{
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0)
        qFatal("cannot make %s", path.constData());
    ::close(fd);
}

QByteArray TestShadowFolder::target(const QByteArray &link)
{
    char buffer[PATH_MAX];
    // readlink() reads the link without following it and adds no final zero, so the length it
    // returns is what ends the name. A failure gives an empty array, which matches no expected
    // target.
    const ssize_t n = ::readlink(link.constData(), buffer, sizeof buffer);
    return n < 0 ? QByteArray() : QByteArray(buffer, n);
}

QList<QByteArray> TestShadowFolder::entries(const QByteArray &folder)
{
    // A folder that cannot be opened gives an empty list, the same as an empty one.
    QList<QByteArray> names;
    if (DIR *dir = ::opendir(folder.constData())) {
        while (const dirent *entry = ::readdir(dir))
            if (qstrcmp(entry->d_name, ".") != 0 && qstrcmp(entry->d_name, "..") != 0)
                names << QByteArray(entry->d_name);
        ::closedir(dir);
    }
    // Sorted by byte value, so the expected lists must be too: "LEZ1" comes before "LEZIONE",
    // capitals before small letters, and "." before "~".
    std::sort(names.begin(), names.end());
    return names;
}

// FTW_DEPTH hands over a folder after its contents, so rmdir() finds it empty. FTW_PHYS does not
// follow links, which matters here: the shadow folders are full of links to real files.
void TestShadowFolder::removeAll(const QByteArray &folder)
{
    ::nftw(
        folder.constData(),
        [](const char *path, const struct stat *, int type, FTW *at) {
            // Level 0 is the folder itself, left for its QTemporaryDir to delete.
            if (at->level > 0)
                type == FTW_DP ? ::rmdir(path) : ::unlink(path);
            return 0;
        },
        16, FTW_DEPTH | FTW_PHYS);
}

void TestShadowFolder::linkNames_data()
{
    QTest::addColumn<QList<QByteArray>>("present"); // the real folder's entries
    QTest::addColumn<QByteArray>("opened");
    QTest::addColumn<QList<QByteArray>>("links");   // the shadow folder's entries, sorted

    // The byte e8 is "è" in Windows-1252 and becomes c3 a8 in UTF-8. The .dbt file gets a link as
    // well, though just the .dbf is opened. Beware when adding names: a \x escape swallows any hex
    // digits that follow, so a letter from a to f right after \xe8 would change the byte.
    QTest::newRow("Windows-1252 name")
        << QList<QByteArray>{"LEZIONE\xe8.dbf", "LEZIONE\xe8.dbt"} << QByteArray("LEZIONE\xe8.dbf")
        << QList<QByteArray>{"LEZIONE\xc3\xa8.dbf", "LEZIONE\xc3\xa8.dbt"};
    QTest::newRow("UTF-8 names kept")
        << QList<QByteArray>{"LEZIONE\xe8.dbf", "caff\xc3\xa8.Pas", "LEZ1.dbf"} << QByteArray("LEZIONE\xe8.dbf")
        << QList<QByteArray>{"LEZ1.dbf", "LEZIONE\xc3\xa8.dbf", "caff\xc3\xa8.Pas"};
    // The name that is already UTF-8 keeps its own spelling, and the raw ones give way with "~1".
    // The .Pas and .dbt files move too, although nothing clashes with their full names, so files
    // that share a base name still share it.
    QTest::newRow("name read as a UTF-8 name")
        << QList<QByteArray>{"LEZIONE\xe8.dbf", "LEZIONE\xe8.dbt", "LEZIONE\xe8.Pas", "LEZIONE\xc3\xa8.dbf"}
        << QByteArray("LEZIONE\xe8.dbf")
        << QList<QByteArray>{"LEZIONE\xc3\xa8.dbf", "LEZIONE\xc3\xa8~1.Pas", "LEZIONE\xc3\xa8~1.dbf",
                             "LEZIONE\xc3\xa8~1.dbt"};
    // "è" and "È" count as the same letter here, and the extension is not compared: LEZIONEÈ.pas
    // is enough to push lezioneè.dbf to "~1".
    QTest::newRow("read as a UTF-8 name in another case")
        << QList<QByteArray>{"lezione\xe8.dbf", "LEZIONE\xc3\x88.pas"} << QByteArray("lezione\xe8.dbf")
        << QList<QByteArray>{"LEZIONE\xc3\x88.pas", "lezione\xc3\xa8~1.dbf"};
    // A real file already has the name with "~1", so the number goes up to 2.
    QTest::newRow("first number taken")
        << QList<QByteArray>{"X\xe8.dbf", "X\xc3\xa8.dbf", "X\xc3\xa8~1.dbf"} << QByteArray("X\xe8.dbf")
        << QList<QByteArray>{"X\xc3\xa8.dbf", "X\xc3\xa8~1.dbf", "X\xc3\xa8~2.dbf"};
    QTest::newRow("newline in a name")
        << QList<QByteArray>{"a\nb\xe8.dbf"} << QByteArray("a\nb\xe8.dbf") << QList<QByteArray>{"a\nb\xc3\xa8.dbf"};
}

void TestShadowFolder::linkNames()
{
    QFETCH(QList<QByteArray>, present);
    QFETCH(QByteArray, opened);
    QFETCH(QList<QByteArray>, links);
    for (const QByteArray &name : present)
        touch(folder() + '/' + name);
    const QString path = ShadowFolder::openable(RawPath::fromBytes(folder() + '/' + opened));
    // The path must be plain text that ordinary Qt calls can open, with no raw bytes hidden in it.
    QVERIFY(!RawPath::holdsRawBytes(path));
    QVERIFY(ShadowFolder::contains(path));
    const QByteArray shadow = QFile::encodeName(QFileInfo(path).path());
    QCOMPARE(entries(shadow), links);
    // Each link leads to its entry by the entry's own bytes.
    QCOMPARE(target(QFile::encodeName(path)), folder() + '/' + opened);
    QList<QByteArray> targets;
    // Comparing the sorted targets with the sorted entries shows that each real file has exactly
    // one link; a missing, doubled or crossed one would make the lists differ.
    for (const QByteArray &link : entries(shadow))
        targets << target(shadow + '/' + link);
    std::sort(targets.begin(), targets.end());
    QList<QByteArray> expected;
    for (const QByteArray &name : present)
        expected << folder() + '/' + name;
    std::sort(expected.begin(), expected.end());
    QCOMPARE(targets, expected);
}

void TestShadowFolder::missingFileIsNamedWithoutALink()
{
    // Opened, it is said to be missing, not a link that leads nowhere.
    const QString path = ShadowFolder::openable(RawPath::fromBytes(folder() + "/MANCA\xe8.dbf"));
    QVERIFY(ShadowFolder::contains(path));
    // The name is converted as it would be for an existing file, so a message about it can be
    // read.
    QCOMPARE(QFileInfo(path).fileName(), QStringLiteral("MANCA\u00e8.dbf"));
    QCOMPARE(entries(QFile::encodeName(QFileInfo(path).path())), QList<QByteArray>{});
}

void TestShadowFolder::utf8PathIsOpenedAsItIs()
{
    const QString path = m_dir->filePath(QStringLiteral("perch\u00e8.dbf"));
    QCOMPARE(ShadowFolder::openable(path), path);
    QVERIFY(!ShadowFolder::contains(path));
    // Not even the program's own root is made when the path needs no link.
    QVERIFY(entries(runtime()).isEmpty());
}

void TestShadowFolder::followsTheRealFolder()
{
    touch(folder() + "/LEZIONE\xe8.dbf");
    touch(folder() + "/vecchia.txt");
    const QString path = ShadowFolder::openable(RawPath::fromBytes(folder() + "/LEZIONE\xe8.dbf"));
    const QByteArray shadow = QFile::encodeName(QFileInfo(path).path());
    QCOMPARE(entries(shadow), (QList<QByteArray>{"LEZIONE\xc3\xa8.dbf", "vecchia.txt"}));
    QCOMPARE(::unlink(QByteArray(folder() + "/vecchia.txt").constData()), 0);
    touch(folder() + "/LEZIONE\xe8.Pas");
    // A UTF-8 name that now reads as the lesson's: the lesson's links move aside.
    touch(folder() + "/LEZIONE\xc3\xa8.txt");
    // The second call brings the same shadow folder up to date. LEZIONEè.txt now takes the base
    // name, so the lesson's link becomes LEZIONEè~1.dbf and the path returned first no longer has
    // a link behind it.
    QCOMPARE(ShadowFolder::openable(RawPath::fromBytes(folder() + "/LEZIONE\xe8.dbf")),
             QFile::decodeName(shadow) + QStringLiteral("/LEZIONE\u00e8~1.dbf"));
    // The link to the deleted vecchia.txt is gone, and the new .Pas file follows the .dbf to "~1".
    QCOMPARE(entries(shadow),
             (QList<QByteArray>{"LEZIONE\xc3\xa8.txt", "LEZIONE\xc3\xa8~1.Pas", "LEZIONE\xc3\xa8~1.dbf"}));
    QCOMPARE(target(shadow + "/LEZIONE\xc3\xa8.txt"), folder() + "/LEZIONE\xc3\xa8.txt");
}

void TestShadowFolder::entryTooLongInUtf8IsLeftOut()
{
    // 250 euro signs of Windows-1252 are 750 bytes in UTF-8: no name can be so long.
    const QByteArray euros(250, '\x80');
    touch(folder() + '/' + euros);
    touch(folder() + "/LEZIONE\xe8.dbf");
    const QString path = ShadowFolder::openable(RawPath::fromBytes(folder() + "/LEZIONE\xe8.dbf"));
    // One entry that cannot be linked does not keep the others from being opened.
    QCOMPARE(entries(QFile::encodeName(QFileInfo(path).path())), QList<QByteArray>{"LEZIONE\xc3\xa8.dbf"});
    // The lesson itself is refused with the reason when its own link cannot be made.
    QVERIFY_THROWS_EXCEPTION(EInOutError, ShadowFolder::openable(RawPath::fromBytes(folder() + '/' + euros)));
}

void TestShadowFolder::folderNameTooLongInUtf8()
{
    // 120 euro signs of Windows-1252: 360 bytes once read as UTF-8.
    const QByteArray real = folder() + '/' + QByteArray(120, '\x80');
    QCOMPARE(::mkdir(real.constData(), 0755), 0);
    touch(real + "/LEZIONE\xe8.dbf");
    const QString path = ShadowFolder::openable(RawPath::fromBytes(real + "/LEZIONE\xe8.dbf"));
    // The real folder's name would be over the limit for one name, so the folder of links is
    // called "cartella". The link in it still leads to the folder's real bytes.
    QCOMPARE(QFileInfo(QFileInfo(path).path()).fileName(), QStringLiteral("cartella"));
    QCOMPARE(target(QFile::encodeName(path)), real + "/LEZIONE\xe8.dbf");
}

void TestShadowFolder::goneFileKeepsItsKey()
{
    // The canonical path is used because resolvedPath() gives the resolved one; the two would
    // differ if the temporary folder were itself reached through a link.
    const QByteArray real = QFile::encodeName(QFileInfo(m_dir->path()).canonicalFilePath());
    touch(real + "/LEZIONE\xe8.dbf");
    touch(real + "/LEZIONE\xe9.dbf");
    const QString one = ShadowFolder::openable(RawPath::fromBytes(real + "/LEZIONE\xe8.dbf"));
    const QString other = ShadowFolder::openable(RawPath::fromBytes(real + "/LEZIONE\xe9.dbf"));
    QCOMPARE(RawPath::toBytes(ShadowFolder::resolvedPath(one)), real + "/LEZIONE\xe8.dbf");
    QCOMPARE(RawPath::toBytes(ShadowFolder::resolvedPath(other)), real + "/LEZIONE\xe9.dbf");
    QCOMPARE(::unlink(QByteArray(real + "/LEZIONE\xe8.dbf").constData()), 0);
    // The file no longer exists, so resolving it on disk cannot give this answer, and yet it must
    // be the same as before. Otherwise one file would be known by two names, before and after its
    // deletion.
    QCOMPARE(RawPath::toBytes(ShadowFolder::resolvedPath(one)), real + "/LEZIONE\xe8.dbf");
    // A UTF-8 path that cannot be resolved is known by itself, as ever.
    const QString missing = m_dir->filePath(QStringLiteral("manca.dbf"));
    QCOMPARE(ShadowFolder::resolvedPath(missing), missing);
}

void TestShadowFolder::untrustedFolderIsNeverUsed_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("a link in the folders' place") << QStringLiteral("link");
    QTest::newRow("a folder others may enter") << QStringLiteral("open");
    QTest::newRow("a file in the folders' place") << QStringLiteral("file");
}

void TestShadowFolder::untrustedFolderIsNeverUsed()
{
    QFETCH(QString, how);
    QTemporaryDir elsewhere;
    const QByteArray other = QFile::encodeName(elsewhere.path());
    // Whatever the row asks for is put in the place of the program's root before openable() first
    // needs it. The mode 0755 lets others in, unlike the 0700 that staleFoldersGo() gives its
    // folders.
    if (how == QLatin1String("link"))
        QCOMPARE(::symlink(other.constData(), ownRoot().constData()), 0);
    else if (how == QLatin1String("open"))
        QCOMPARE(::mkdir(ownRoot().constData(), 0755), 0);
    else
        touch(ownRoot());
    touch(folder() + "/LEZIONE\xe8.dbf");
    QVERIFY_THROWS_EXCEPTION(EInOutError,
                             ShadowFolder::openable(RawPath::fromBytes(folder() + "/LEZIONE\xe8.dbf")));
    // With the link in place, folders made through it would turn up here.
    QVERIFY(entries(other).isEmpty());
    if (how == QLatin1String("open"))
        QVERIFY(entries(ownRoot()).isEmpty());
    // Its removal at the end leaves what it is not the program's own.
    ShadowFolder::removeOwn();
    struct stat st{};
    // lstat() looks at the link itself, so this holds for a link, a folder and a file alike. Of
    // the two calls that follow, the one that fits the kind removes it and the other fails.
    QCOMPARE(::lstat(ownRoot().constData(), &st), 0);
    ::unlink(ownRoot().constData());
    ::rmdir(ownRoot().constData());
}

void TestShadowFolder::staleFoldersGo()
{
    // A program that has ended, one that still runs (this test's parent),
    // and this one.
    const pid_t child = ::fork();
    if (child == 0)
        ::_exit(0);
    QVERIFY(child > 0);
    // An ended child keeps its process id until its parent waits for it. Without this call the id
    // would still be in use, and the program could seem to be running.
    QCOMPARE(::waitpid(child, nullptr, 0), child);
    const QByteArray ended = runtime() + "/parvolino-nomi-" + QByteArray::number(qint64(child));
    const QByteArray running = runtime() + "/parvolino-nomi-" + QByteArray::number(qint64(::getppid()));
    touch(folder() + "/LEZIONE\xe8.dbf");
    touch(folder() + "/LEZIONE\xe8.dbt");
    // Made before removeStale(), to show that the running program's own links survive it.
    const QString own = ShadowFolder::openable(RawPath::fromBytes(folder() + "/LEZIONE\xe8.dbf"));
    for (const QByteArray &root : {ended, running}) {
        QCOMPARE(::mkdir(root.constData(), 0700), 0);
        QCOMPARE(::mkdir(QByteArray(root + "/abc").constData(), 0700), 0);
        // A link to a real folder: removed, never followed.
        QCOMPARE(::symlink(folder().constData(), QByteArray(root + "/abc/cartella").constData()), 0);
        QCOMPARE(::symlink(QByteArray(folder() + "/LEZIONE\xe8.dbf").constData(),
                           QByteArray(root + "/abc/LEZIONE\xc3\xa8.dbf").constData()), 0);
    }
    ShadowFolder::removeStale();
    struct stat st{};
    QCOMPARE(::lstat(ended.constData(), &st), -1);
    QCOMPARE(::lstat(running.constData(), &st), 0);
    // The removed folder held a link to this file and one to its whole folder. That both real
    // files remain shows that the links were deleted and not followed.
    QVERIFY(RawPath::isFile(RawPath::fromBytes(folder() + "/LEZIONE\xe8.dbf")));
    QCOMPARE(entries(folder()), (QList<QByteArray>{"LEZIONE\xe8.dbf", "LEZIONE\xe8.dbt"}));
    QVERIFY(QFileInfo(own).isFile());

    ShadowFolder::removeOwn();
    QCOMPARE(::lstat(ownRoot().constData(), &st), -1);
    QCOMPARE(entries(folder()), (QList<QByteArray>{"LEZIONE\xe8.dbf", "LEZIONE\xe8.dbt"}));
}

// XDG_RUNTIME_DIR with a "/" at its end or doubled: the shadow folders are
// still known as the program's own.
void TestShadowFolder::runtimeFolderWrittenLoosely()
{
    touch(folder() + "/LEZIONE\xe8.dbf");
    // For /tmp/x the two spellings are /tmp/x/ and /tmp//x.
    for (const QByteArray &written : {runtime() + '/', QByteArray(runtime()).replace("/tmp/", "/tmp//")}) {
        qputenv("XDG_RUNTIME_DIR", written);
        const QString path = ShadowFolder::openable(RawPath::fromBytes(folder() + "/LEZIONE\xe8.dbf"));
        QVERIFY2(ShadowFolder::contains(path), qPrintable(path));
        QVERIFY(!ShadowFolder::realFolderLink(path).isEmpty());
        // The path must begin with the tidy spelling, so a doubled "/" from the variable may not
        // be carried into it.
        QVERIFY2(path.startsWith(QFile::decodeName(runtime()) + QLatin1Char('/')), qPrintable(path));
    }
}

QTEST_GUILESS_MAIN(TestShadowFolder)
#include "tst_shadowfolder.moc"
