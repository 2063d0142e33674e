/*
 * Runs SafeFileWriter::write() on real files and checks the error text, the bytes, the permission
 * bits and what is left in the folders. Before each test init() makes a new temporary folder and
 * empties the folder of copies, and cleanup() deletes the temporary one. A test lays out files,
 * links and folder modes, saves through tryWrite(), which turns a refusal into text, and looks at
 * the outcome with readFile(), modeOf() and backups(). Conditions that reach beyond the folder,
 * such as a file size limit, are set just around the save, or in a forked child, so that later
 * checks run without them.
 */
#include "EInOutError.h"
#include "FilePermissionsEnforced.h"
#include "SafeFileWriter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <fcntl.h>
#include <memory>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

// Saving a whole file without ever losing what was there: through symbolic
// links, into folders that allow no rename, and after a save was killed.
class TestSafeFileWriter : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void replacesAndKeepsPermissions();
    void writesThroughSymbolicLinks_data();
    void writesThroughSymbolicLinks();
    void linksInSharedFolders_data();
    void linksInSharedFolders();
    void refusesWhatCannotBeReplaced_data();
    void refusesWhatCannotBeReplaced();
    void folderWithoutRenameWritesInPlace();
    void failedWriteInPlaceKeepsCopy();
    void killedSaveCleanedUpNextTime();

private:
    // Usable between init() and cleanup(), while m_dir holds a folder. The name must be relative
    // and need not exist, so links and files still to be made can be named too.
    QString path(const QString &name) const { return m_dir->filePath(name); }
    void writeFile(const QString &name, const QByteArray &bytes, mode_t mode = 0644) const;
    static QByteArray readFile(const QString &fileName);
    static mode_t modeOf(const QString &fileName);
    static QString tryWrite(const QString &path, const QByteArray &bytes);
    static QStringList backups();
    static void setAge(const QString &fileName, int seconds);

    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestSafeFileWriter::initTestCase()
{
    // The copies go to the program's data folder: a test one here.
    QStandardPaths::setTestModeEnabled(true);
}

void TestSafeFileWriter::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    // A recursive delete, so initTestCase() must have switched to the test locations before it.
    // Without it a copy kept by one test would upset the next one, which counts on finding none,
    // or exactly one.
    QDir(SafeFileWriter::backupFolder()).removeRecursively();
}

// The chmod comes before the reset, because an ordinary user cannot delete entries from a folder
// of mode 0555. Its result is ignored: many tests make no "sub".
void TestSafeFileWriter::cleanup()
{
    // A folder made read-only by a test is opened again so it can go.
    ::chmod(QFile::encodeName(path(QStringLiteral("sub"))).constData(), 0755);
    m_dir.reset();
}

// The mode is set after the file is closed, as an ordinary user could not open a 0444 file for
// writing, and by chmod(), so that the umask has no say in it.
void TestSafeFileWriter::writeFile(const QString &name, const QByteArray &bytes, mode_t mode) const
{
    QFile file(path(name));
    // QVERIFY here would merely return from the helper and let the test go on with a wrong setup;
    // qFatal() ends the program.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write test file %s", qPrintable(file.fileName()));
    file.close();
    ::chmod(QFile::encodeName(file.fileName()).constData(), mode);
}

// A file that cannot be opened gives a marker text rather than empty bytes, so a failed comparison
// shows the cause and cannot pass for an empty file.
QByteArray TestSafeFileWriter::readFile(const QString &fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArrayLiteral("<unreadable>");
    return file.readAll();
}

mode_t TestSafeFileWriter::modeOf(const QString &fileName)
{
    // stat() follows links, so for a link this is the mode of its target. The mask drops the file
    // type and keeps the set-id and sticky bits: 0100640 becomes 0640. The -1 returned on failure
    // equals no masked mode.
    struct stat st{};
    if (::stat(QFile::encodeName(fileName).constData(), &st) != 0)
        return mode_t(-1);
    return st.st_mode & 07777;
}

// The error's text, or empty when the write succeeded.
QString TestSafeFileWriter::tryWrite(const QString &path, const QByteArray &bytes)
{
    try {
        SafeFileWriter::write(path, bytes);
    } catch (const EInOutError &e) {
        // Just this type counts as a refusal. Any other exception leaves the helper, so it is not
        // mistaken for an expected error.
        return e.message();
    }
    return QString();
}

// A folder that does not exist lists as empty, which is the case after init() until a save makes
// it again. Hidden files are included so that a copy whose name begins with a dot would be
// counted.
QStringList TestSafeFileWriter::backups()
{
    return QDir(SafeFileWriter::backupFolder()).entryList(QDir::Files | QDir::Hidden);
}

// Sets both the access and the modification time, so 3600 makes the file look an hour old. A link
// would be aged itself, not its target.
void TestSafeFileWriter::setAge(const QString &fileName, int seconds)
{
    const timespec when[2] = {{::time(nullptr) - seconds, 0}, {::time(nullptr) - seconds, 0}};
    if (::utimensat(AT_FDCWD, QFile::encodeName(fileName).constData(), when, AT_SYMLINK_NOFOLLOW) != 0)
        qFatal("cannot age %s", qPrintable(fileName));
}

void TestSafeFileWriter::replacesAndKeepsPermissions()
{
    // The old text is longer than the new one, so bytes left over from it would show up. The mode
    // 0640 differs from the helper's usual 0644, so a save that gave the file common permissions
    // would be noticed.
    writeFile(QStringLiteral("notes.txt"), "an earlier and longer text", 0640);
    QCOMPARE(tryWrite(path(QStringLiteral("notes.txt")), "new"), QString());
    QCOMPARE(readFile(path(QStringLiteral("notes.txt"))), QByteArray("new"));
    QCOMPARE(modeOf(path(QStringLiteral("notes.txt"))), mode_t(0640));
    // Hidden files are listed as well: a temporary file left beside the saved one would make the
    // list longer.
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files | QDir::Hidden), QStringList{"notes.txt"});
}

void TestSafeFileWriter::writesThroughSymbolicLinks_data()
{
    QTest::addColumn<QString>("link");     // what notes.txt points to
    QTest::addColumn<QString>("further");  // what that points to in turn, if a link
    QTest::addColumn<QString>("written");  // the file that receives the bytes
    QTest::newRow("relative link") << "real.txt" << QString() << "real.txt";
    // QTest calls this function before init(), when m_dir holds no folder yet, so the row carries
    // "<dir>" and the test puts the real path in its place.
    QTest::newRow("absolute link") << "<dir>/real.txt" << QString() << "real.txt";
    QTest::newRow("link into a folder") << "sub/real.txt" << QString() << "sub/real.txt";
    // Two steps: notes.txt leads to mid.txt, and mid.txt to sub/real.txt. A save that resolved
    // just the first link would replace mid.txt with a plain file.
    QTest::newRow("link to a link") << "mid.txt" << "sub/real.txt" << "sub/real.txt";
    QTest::newRow("link to a file not made yet") << "sub/new.txt" << QString() << "sub/new.txt";
}

void TestSafeFileWriter::writesThroughSymbolicLinks()
{
    QFETCH(QString, link);
    QFETCH(QString, further);
    QFETCH(QString, written);
    link.replace(QStringLiteral("<dir>"), m_dir->path());
    QVERIFY(QDir(m_dir->path()).mkdir(QStringLiteral("sub")));
    // Both files exist in each row, with the same earlier text, so that bytes written to the wrong
    // one of the two can be detected.
    writeFile(QStringLiteral("real.txt"), "earlier", 0640);
    writeFile(QStringLiteral("sub/real.txt"), "earlier", 0640);
    QVERIFY(QFile::link(link, path(QStringLiteral("notes.txt"))));
    // The second link is made under the name the first one points to. That name must be relative
    // for path(), as it is in the one row that sets "further".
    if (!further.isEmpty())
        QVERIFY(QFile::link(further, path(link)));

    QCOMPARE(tryWrite(path(QStringLiteral("notes.txt")), "through the link"), QString());
    // A rename onto the link's own name would have put a plain file in its place, and the real
    // file would have kept its old text.
    QVERIFY(QFileInfo(path(QStringLiteral("notes.txt"))).isSymLink());
    QCOMPARE(readFile(path(written)), QByteArray("through the link"));
    if (QFile::exists(path(QStringLiteral("real.txt"))) && written != QLatin1String("real.txt"))
        QCOMPARE(readFile(path(QStringLiteral("real.txt"))), QByteArray("earlier"));
    // The row that ends in sub/new.txt is left out: that file did not exist, so it has no earlier
    // mode to keep.
    if (written.endsWith(QLatin1String("real.txt")))
        QCOMPARE(modeOf(path(written)), mode_t(0640));
}

// Links in a folder others may write, with another user: the one the tests
// give files to when run as the superuser.
namespace {
constexpr uid_t OtherUser = 65534;
}

// In a folder of mode 01777 a link is followed if it belongs to the user who saves or to the
// folder's owner. Take away the sticky bit (0777) or the others' write permission (01755), and the
// link's owner no longer matters. The rows change these conditions in turn, and the dangling ones
// check that a refused save does not create the target either.
void TestSafeFileWriter::linksInSharedFolders_data()
{
    QTest::addColumn<int>("folderMode");
    QTest::addColumn<bool>("folderIsOthers");
    QTest::addColumn<bool>("linkIsOthers");
    QTest::addColumn<bool>("targetExists");
    QTest::addColumn<bool>("followed");
    QTest::addColumn<bool>("throughOwnLink");  // saved to a link of the user's that leads there

    QTest::newRow("another user's link in a sticky shared folder")
        << 01777 << false << true << true << false << false;
    QTest::newRow("another user's dangling link in a sticky shared folder")
        << 01777 << false << true << false << false << false;
    QTest::newRow("own link in a sticky shared folder")
        << 01777 << false << false << true << true << false;
    QTest::newRow("own dangling link in a sticky shared folder")
        << 01777 << false << false << false << true << false;
    QTest::newRow("the folder owner's link in a sticky shared folder")
        << 01777 << true << true << true << true << false;
    QTest::newRow("another user's link in a shared folder without the sticky bit")
        << 0777 << false << true << true << true << false;
    QTest::newRow("another user's link in a sticky folder only its owner writes")
        << 01755 << false << true << true << true << false;
    // The first link is the user's own and stands outside the shared folder, so it passes; the
    // second must still be refused. The rule is thus applied to each link on the way, not just to
    // the first.
    QTest::newRow("own link leading to another user's in a sticky shared folder")
        << 01777 << false << true << true << false << true;
}

// The kernel's rule for links in sticky shared folders, which a save that
// follows links by itself must apply too.
void TestSafeFileWriter::linksInSharedFolders()
{
    QFETCH(int, folderMode);
    QFETCH(bool, folderIsOthers);
    QFETCH(bool, linkIsOthers);
    QFETCH(bool, targetExists);
    QFETCH(bool, followed);
    QFETCH(bool, throughOwnLink);
    // Checked before anything is made. The rows with the user's own links in the user's own folder
    // still run for an ordinary user.
    if ((folderIsOthers || linkIsOthers) && ::geteuid() != 0)
        QSKIP("giving a link to another user needs the superuser");

    QVERIFY(QDir(m_dir->path()).mkdir(QStringLiteral("home")));
    QVERIFY(QDir(m_dir->path()).mkdir(QStringLiteral("shared")));
    const QString target = path(QStringLiteral("home/.bashrc"));
    if (targetExists)
        writeFile(QStringLiteral("home/.bashrc"), "the user's own file", 0644);
    const QString link = path(QStringLiteral("shared/appunti.txt"));
    QVERIFY(QFile::link(target, link));
    const QByteArray folder = QFile::encodeName(path(QStringLiteral("shared")));
    // lchown() changes the link itself; chown() would follow it and give away the target, or fail
    // where the target does not exist.
    if (linkIsOthers)
        QCOMPARE(::lchown(QFile::encodeName(link).constData(), OtherUser, OtherUser), 0);
    if (folderIsOthers)
        QCOMPARE(::chown(folder.constData(), OtherUser, OtherUser), 0);
    QCOMPARE(::chmod(folder.constData(), mode_t(folderMode)), 0);

    QString saved = link;
    // The way is then notes.txt, shared/appunti.txt, home/.bashrc.
    if (throughOwnLink) {
        saved = path(QStringLiteral("notes.txt"));
        QVERIFY(QFile::link(link, saved));
    }
    // The message is held and the folder gets an ordinary mode back before any check, because a
    // failing check returns at once and cleanup() resets just "sub".
    const QString message = tryWrite(saved, "the notes");
    ::chmod(folder.constData(), 0755);
    if (followed) {
        QCOMPARE(message, QString());
        QCOMPARE(readFile(target), QByteArray("the notes"));
        QVERIFY(QFileInfo(link).isSymLink());
        return;
    }
    // The message names first the path that was to be saved and then the link that was refused.
    // They are the same except in the row that goes through the user's own link, where notes.txt
    // comes first and appunti.txt second.
    QVERIFY2(message.startsWith(
                 QStringLiteral("Impossibile salvare %1: il collegamento simbolico %2 ").arg(saved, link)),
             qPrintable(message));
    QVERIFY2(message.contains(QLatin1String("altro utente")), qPrintable(message));
    if (targetExists)
        QCOMPARE(readFile(target), QByteArray("the user's own file"));
    else
        QVERIFY(!QFileInfo::exists(target));
    QVERIFY(QFileInfo(link).isSymLink());
    // QDir::System is needed for the dangling rows: without it Qt leaves out links that lead
    // nowhere. The link must be the sole entry, so no temporary file was left next to it.
    QCOMPARE(QDir(path(QStringLiteral("shared"))).entryList(QDir::AllEntries | QDir::Hidden | QDir::System
                                                             | QDir::NoDotAndDotDot),
             QStringList{QStringLiteral("appunti.txt")});
}

void TestSafeFileWriter::refusesWhatCannotBeReplaced_data()
{
    // The text picks a branch of the test: one that begins with "0" is an octal mode for
    // notes.txt, the others are compared as words, and "read-only folder" is what the last branch
    // handles.
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("reason");
    QTest::newRow("read-only file") << "0444" << "il file è di sola lettura";
    QTest::newRow("read-only for its owner") << "0400" << "il file è di sola lettura";
    QTest::newRow("read-only behind a link") << "link to 0444" << "il file è di sola lettura";
    QTest::newRow("link loop") << "loop" << "troppi collegamenti simbolici";
    QTest::newRow("a folder") << "folder" << "è una cartella";
    QTest::newRow("a named pipe") << "fifo" << "non è un file normale";
    QTest::newRow("a named pipe in a read-only folder") << "fifo in read-only folder" << "non è un file normale";
    QTest::newRow("folder missing") << "no folder" << "il file o la cartella non esiste";
    QTest::newRow("new file in a read-only folder") << "read-only folder" << "permesso negato";
}

void TestSafeFileWriter::refusesWhatCannotBeReplaced()
{
    QFETCH(QString, kind);
    QFETCH(QString, reason);
    QString target = path(QStringLiteral("notes.txt"));
    QString kept; // a file that must stay as it was
    // Read in base 8, so "0444" gives the mode 0444 (292 in decimal) and not the decimal number
    // 444.
    if (kind.startsWith(QLatin1Char('0'))) {
        writeFile(QStringLiteral("notes.txt"), "earlier", mode_t(kind.toInt(nullptr, 8)));
        kept = target;
    } else if (kind == QLatin1String("link to 0444")) {
        writeFile(QStringLiteral("real.txt"), "earlier", 0444);
        QVERIFY(QFile::link(QStringLiteral("real.txt"), target));
        kept = path(QStringLiteral("real.txt"));
    } else if (kind == QLatin1String("loop")) {
        // The link's target is its own name, so following it never ends. Nothing can be read
        // through it, and "kept" stays empty.
        QVERIFY(QFile::link(QStringLiteral("notes.txt"), target));
    } else if (kind == QLatin1String("folder")) {
        QVERIFY(QDir(m_dir->path()).mkdir(QStringLiteral("notes.txt")));
    } else if (kind.startsWith(QLatin1String("fifo"))) {
        // Writing into it would wait for a reader that never comes.
        const bool readOnlyFolder = kind.endsWith(QLatin1String("folder"));
        // A read-only folder rules out a rename, and there a plain file would be written in place.
        // This row checks that a pipe is refused on that way too.
        if (readOnlyFolder) {
            QVERIFY(QDir(m_dir->path()).mkdir(QStringLiteral("sub")));
            target = path(QStringLiteral("sub/notes.txt"));
        }
        // Made before the folder becomes read-only, since afterwards an ordinary user could add
        // nothing to it.
        QCOMPARE(::mkfifo(QFile::encodeName(target).constData(), 0644), 0);
        if (readOnlyFolder)
            QCOMPARE(::chmod(QFile::encodeName(path(QStringLiteral("sub"))).constData(), 0555), 0);
    } else if (kind == QLatin1String("no folder")) {
        target = path(QStringLiteral("missing/notes.txt"));
    } else {
        QVERIFY(QDir(m_dir->path()).mkdir(QStringLiteral("sub")));
        target = path(QStringLiteral("sub/notes.txt"));
        QCOMPARE(::chmod(QFile::encodeName(path(QStringLiteral("sub"))).constData(), 0555), 0);
    }
    const mode_t keptMode = kept.isEmpty() ? 0 : modeOf(kept);

    QString message;
    {
        // Permission bits do not stop the superuser, so without this object in force the read-only
        // rows would prove nothing when run as one. The block ends its life before the checks
        // begin.
        const FilePermissionsEnforced asPlainUser;
        QVERIFY(asPlainUser.effective());
        message = tryWrite(target, "new");
    }
    // The path named is the one asked for, even when the read-only file is real.txt behind the
    // link. Further text may follow the reason.
    QVERIFY2(message.startsWith(QStringLiteral("Impossibile salvare %1: %2").arg(target, reason)), qPrintable(message));
    if (!kept.isEmpty()) {
        QCOMPARE(readFile(kept), QByteArray("earlier"));
        QCOMPARE(modeOf(kept), keptMode);
    }
    // Nothing is left behind.
    for (const QString &name : QDir(m_dir->path()).entryList(QDir::Files | QDir::Hidden | QDir::System))
        QVERIFY2(!name.contains(QLatin1String(SafeFileWriter::TemporaryTag)), qPrintable(name));
    // A refused save damages nothing, so it must not leave a copy in the data folder either.
    QCOMPARE(backups(), QStringList{});
}

// A folder that takes no new file (and so allows no rename) holding a file
// the user may write: the file is written where it stands, and the copy kept
// meanwhile is gone once it is safely written.
void TestSafeFileWriter::folderWithoutRenameWritesInPlace()
{
    QVERIFY(QDir(m_dir->path()).mkdir(QStringLiteral("sub")));
    writeFile(QStringLiteral("sub/notes.txt"), "an earlier and longer text", 0640);
    const QString target = path(QStringLiteral("sub/notes.txt"));
    struct stat old{};
    // Taken before the save for its inode number, which is compared afterwards.
    QCOMPARE(::stat(QFile::encodeName(target).constData(), &old), 0);
    QCOMPARE(::chmod(QFile::encodeName(path(QStringLiteral("sub"))).constData(), 0555), 0);

    QString message;
    {
        const FilePermissionsEnforced asPlainUser;
        QVERIFY(asPlainUser.effective());
        message = tryWrite(target, "new");
    }
    QCOMPARE(message, QString());
    // The old text has 26 bytes and the new one 3, so writing in place must also shorten the file.
    QCOMPARE(readFile(target), QByteArray("new"));
    struct stat now{};
    QCOMPARE(::stat(QFile::encodeName(target).constData(), &now), 0);
    // A rename would bring in another file with its own inode; the same number shows that the
    // bytes went into the existing one.
    QCOMPARE(now.st_ino, old.st_ino);
    QCOMPARE(modeOf(target), mode_t(0640));
    QCOMPARE(backups(), QStringList{});
}

// The same, when the write fails part-way: the file is damaged, but its
// earlier content waits in the data folder, and the message says where.
void TestSafeFileWriter::failedWriteInPlaceKeepsCopy()
{
    QVERIFY(QDir(m_dir->path()).mkdir(QStringLiteral("sub")));
    writeFile(QStringLiteral("sub/notes.txt"), "earlier", 0644);
    const QString target = path(QStringLiteral("sub/notes.txt"));
    QCOMPARE(::chmod(QFile::encodeName(path(QStringLiteral("sub"))).constData(), 0555), 0);

    QString message;
    {
        const FilePermissionsEnforced asPlainUser;
        QVERIFY(asPlainUser.effective());
        // A file size limit stops the write part-way, whoever runs the test.
        rlimit saved{};
        // The old limit is read first so that it can be put back before the checks. Until then it
        // holds for any regular file this process writes, not just for the one being saved.
        QCOMPARE(::getrlimit(RLIMIT_FSIZE, &saved), 0);
        // By default SIGXFSZ ends the process. Ignored, it lets write() fail with EFBIG instead,
        // which the save can report.
        const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit small = saved;
        // Ten bytes leave room for the copy of "earlier", which has 7, but not for the 100 new
        // ones, so it is the write in place that fails. The hard limit stays as it was; an
        // ordinary user could not raise it again.
        small.rlim_cur = 10;
        QCOMPARE(::setrlimit(RLIMIT_FSIZE, &small), 0);
        message = tryWrite(target, QByteArray(100, 'n'));
        ::setrlimit(RLIMIT_FSIZE, &saved);
        std::signal(SIGXFSZ, oldHandler);
    }
    const QString kept = QStringLiteral("; il contenuto precedente è conservato in ");
    QVERIFY2(message.startsWith(QStringLiteral("Impossibile salvare %1: il file supera la dimensione massima consentita")
                                    .arg(target) + kept),
             qPrintable(message));
    // The path is whatever follows the phrase, up to the end of the message. Text added after it
    // would become part of the file name and break the checks below.
    const QString copy = message.mid(message.indexOf(kept) + kept.size());
    QCOMPARE(QFileInfo(copy).absolutePath(), QDir(SafeFileWriter::backupFolder()).absolutePath());
    QCOMPARE(readFile(copy), QByteArray("earlier"));
    QCOMPARE(backups().size(), 1);
    // The data folder the copy went to was made for the user alone.
    struct stat st{};
    // init() deleted this folder, so the mode seen here was given to it during this test.
    QCOMPARE(::stat(QFile::encodeName(SafeFileWriter::backupFolder()).constData(), &st), 0);
    QCOMPARE(st.st_mode & 07777, mode_t(0700));
}

// A save killed part-way leaves its temporary file, recognisable by its name;
// the next save to that folder removes it, but never the file of a save still
// running, one just made, or anything that is not such a file.
void TestSafeFileWriter::killedSaveCleanedUpNextTime()
{
    const QString target = path(QStringLiteral("notes.txt"));
    writeFile(QStringLiteral("notes.txt"), "earlier");
    const pid_t child = ::fork();
    QVERIFY(child >= 0);
    // The child must leave through _exit(). If it returned, it would run the rest of the test a
    // second time and delete the temporary folder its parent still uses.
    if (child == 0) {
        // A file size limit whose signal is not ignored kills the save in
        // the middle of its write.
        rlimit small{10, 10};
        ::setrlimit(RLIMIT_FSIZE, &small);
        // An ignored signal stays ignored across fork(), so the deadly default is set explicitly.
        std::signal(SIGXFSZ, SIG_DFL);
        try {
            SafeFileWriter::write(target, QByteArray(100, 'n'));
        } catch (...) {
        }
        ::_exit(0);
    }
    int status = 0;
    QCOMPARE(::waitpid(child, &status, 0), child);
    // A child whose save succeeded or threw ends with status 0 and fails here, so the rest of the
    // test really starts from a killed save.
    QVERIFY(WIFSIGNALED(status) && WTERMSIG(status) == SIGXFSZ);
    QCOMPARE(readFile(target), QByteArray("earlier"));
    QStringList left = QDir(m_dir->path()).entryList({QStringLiteral(".notes.txt.parvolino-*")},
                                                     QDir::Files | QDir::Hidden);
    QCOMPARE(left.size(), 1);
    const QString killed = left.constFirst();
    // Equal lengths mean that six characters follow the tag.
    QCOMPARE(killed.size(), QStringLiteral(".notes.txt.parvolino-XXXXXX").size());
    // Aged by an hour so that the next save does not take it for one just made.
    setAge(path(killed), 3600);

    // A save still running in another process holds its file locked.
    writeFile(QStringLiteral(".other.pas.parvolino-Ab12Cd"), "running");
    setAge(path(QStringLiteral(".other.pas.parvolino-Ab12Cd")), 3600);
    const int running = ::open(QFile::encodeName(path(QStringLiteral(".other.pas.parvolino-Ab12Cd"))).constData(),
                               O_RDONLY | O_CLOEXEC);
    QVERIFY(running >= 0);
    // A flock() lock belongs to the open file, not to the process. Another open() of the same
    // file, even in this program, meets it as a stranger's, so no second process is needed.
    QCOMPARE(::flock(running, LOCK_EX), 0);
    // One made a moment ago, by a save that has not locked it yet.
    writeFile(QStringLiteral(".notes.txt.parvolino-Zz99Yy"), "just made");
    // Not ours: another program's temporary file, and a plain file.
    writeFile(QStringLiteral(".notes.txt.Qq77Rr"), "someone else's");
    setAge(path(QStringLiteral(".notes.txt.Qq77Rr")), 3600);
    // It has the tag but no dot in front, while the file before it has the dot but no tag. Both
    // are needed for a name to be taken for a temporary file.
    writeFile(QStringLiteral("notes.txt.parvolino-Ee55Ff"), "a user's file");
    setAge(path(QStringLiteral("notes.txt.parvolino-Ee55Ff")), 3600);

    // Another file is saved on purpose: the leftover of notes.txt goes because it is in the same
    // folder, not because its own file is saved again. The lock is held until this call is over.
    QCOMPARE(tryWrite(path(QStringLiteral("other.txt")), "x"), QString());
    ::close(running);
    QStringList remaining = QDir(m_dir->path()).entryList(QDir::Files | QDir::Hidden);
    remaining.sort();
    // Just the killed save's file is missing, and other.txt is new. Both lists are sorted the same
    // way, so the order in which QDir lists names does not matter.
    QStringList expected{".notes.txt.Qq77Rr", ".notes.txt.parvolino-Zz99Yy", ".other.pas.parvolino-Ab12Cd",
                         "notes.txt", "notes.txt.parvolino-Ee55Ff", "other.txt"};
    expected.sort();
    QCOMPARE(remaining, expected);
}

// The class is declared in a .cpp file, so the code moc makes for it has to be included here,
// after the declaration.
QTEST_GUILESS_MAIN(TestSafeFileWriter)
#include "tst_safefilewriter.moc"
