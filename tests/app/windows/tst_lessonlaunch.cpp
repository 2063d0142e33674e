/*
 * Plays both sides of a lesson's hand-over between two starts of the program and checks what the
 * windows then show. The listening RunningInstance answers from the test thread's event loop, so
 * the sending side runs on a second thread through runOutside(), or in a forked process where
 * another user is needed. A path travels as bytes, comes out as lessonReceived, and with a
 * LessonLauncher ends as an opened lesson or a report. init() gives each test its own runtime
 * folder and lessons' folder. Drops skip the socket and are sent to the widgets as events.
 */
#include "ErrorCapture.h"
#include "LessonDrop.h"
#include "LessonFixture.h"
#include "LessonLauncher.h"
#include "LessonOpener.h"
#include "ProgramWindows.h"
#include "RawNames.h"
#include "RawPath.h"
#include "RunningInstance.h"
#include "TLabel3DBorder.h"
#include "EDatabaseError.h"

#include <QDropEvent>
#include <QFileInfo>
#include <QLocalSocket>
#include <QMimeData>
#include <QTemporaryDir>
#include <QTest>
#include <QSignalSpy>
#include <QThread>

#include <functional>
#include <QUrl>

#include <csignal>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

// Lessons from outside the open-lesson pop-up: the running program found per
// user and display, the hand-over of a later start's lesson, a socket left by
// a killed program, the lesson check made before the windows exist, and
// lesson tables dropped on the windows.
class TestLessonLaunch : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void socketPathPerRuntimeFolderAndDisplay();
    void socketFolderInTmpWithoutRuntimeFolder();
    void runtimeFolderMustBeTheUsersOwn_data();
    void runtimeFolderMustBeTheUsersOwn();
    void anotherUsersListenerLearnsNothing();
    void anotherUsersStartIsNotHeard();
    void programNeedsNoNetworkLibrary();
    void anyPathSurvivesTheHandOver_data();
    void anyPathSurvivesTheHandOver();
    void silentConnectionsAreClosed_data();
    void silentConnectionsAreClosed();
    void noRunningProgramTakesNothing();
    void handOverReachesTheRunningProgram();
    void staleSocketDoesNotBlockTheStart();
    void liveProgramKeepsItsSocket();
    void checkRefusesWhatIsNoLesson_data();
    void checkRefusesWhatIsNoLesson();
    void handedOverLessonOpensInTheWindows();
    void handedOverBadLessonIsReportedByTheRunningProgram();
    void badLessonsHandedOverMeanwhileMakeOneReport();
    void namesThatAreNotUtf8AreHandedOverAndOpen();
    void laterStartWithoutLessonBringsTheProgramForward();
    void lessonInDrag_data();
    void lessonInDrag();
    void droppedLessonOpens();
    void localFilesOfAUriList_data();
    void localFilesOfAUriList();
    void droppedNameThatIsNotUtf8Opens();

private:
    static uint uid() { return uint(::getuid()); }
    // Hands path over from another thread, as a later start would, while this
    // thread's event loop lets the listening side answer.
    // Runs work on a thread of its own, as another process would, while this
    // one goes on handling its events, until the work is done.
    static void runOutside(const std::function<void()> &work);
    static bool handOverFromOutside(const QString &socketPath, const QString &lessonPath);
    static bool handOverBytesFromOutside(const QString &socketPath, const QByteArray &lessonPath);
    void writeLesson(const QString &name, int steps);
    // A lesson of `steps` steps whose table, memo and Unit file are named
    // `base` (bytes) in the lessons' folder; its path's bytes.
    QByteArray writeRawLesson(const QByteArray &base, int steps);
    // The folder's name has to end in a slash, since writeRawLesson() appends the file name
    // directly to it.
    QByteArray lessonsFolder() const { return QFile::encodeName(m_lessons->folder()); }

    QTemporaryDir *m_runtime = nullptr;
    LessonFixture *m_lessons = nullptr;
    // The variable's value before the test. A null array means it was not set at all, which
    // cleanup() keeps apart from set but empty.
    QByteArray m_runtimeWas;
};

void TestLessonLaunch::init()
{
    m_runtime = new QTemporaryDir;
    m_lessons = new LessonFixture;
    // The shadow folders of names that are not UTF-8 go there too.
    m_runtimeWas = qgetenv("XDG_RUNTIME_DIR");
    // Code that reads the variable during a test sees the temporary folder, not the runtime folder
    // of the user's session.
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(m_runtime->path()));
}

void TestLessonLaunch::cleanup()
{
    // The contents are removed by their bytes before the folder objects are deleted: QTemporaryDir
    // deletes by QString paths, which cannot spell a name that is not UTF-8.
    RawNames::removeContents(lessonsFolder());
    RawNames::removeContents(QFile::encodeName(m_runtime->path()));
    delete m_lessons;
    delete m_runtime;
    if (m_runtimeWas.isNull())
        qunsetenv("XDG_RUNTIME_DIR");
    else
        qputenv("XDG_RUNTIME_DIR", m_runtimeWas);
}

// Waits in slices of 10 ms and handles events between them. A plain wait() would block for good
// where the work waits for an answer from a listener living in this thread. Since it returns after
// the thread has ended, the work may refer to the caller's local variables and the caller may read
// them without a lock.
void TestLessonLaunch::runOutside(const std::function<void()> &work)
{
    QThread *thread = QThread::create(work);
    thread->start();
    while (!thread->wait(10))
        QCoreApplication::processEvents();
    delete thread;
}

bool TestLessonLaunch::handOverFromOutside(const QString &socketPath, const QString &lessonPath)
{
    bool taken = false;
    // The client object is made inside the work, so it belongs to the thread that uses it.
    runOutside([&] { taken = RunningInstance(socketPath).handOver(lessonPath); });
    return taken;
}

bool TestLessonLaunch::handOverBytesFromOutside(const QString &socketPath, const QByteArray &lessonPath)
{
    bool taken = false;
    runOutside([&] { taken = RunningInstance(socketPath).handOverBytes(lessonPath); });
    return taken;
}

void TestLessonLaunch::writeLesson(const QString &name, int steps)
{
    QList<LessonStep> list;
    for (int i = 0; i < steps; ++i)
        list << LessonFixture::step(QStringLiteral("Passo %1").arg(i + 1), QStringLiteral("0"),
                                    QStringLiteral("1"));
    m_lessons->writeLesson(name, list);
    m_lessons->writeUnit(QFileInfo(name).completeBaseName() + QStringLiteral(".PAS"), 3);
}

QByteArray TestLessonLaunch::writeRawLesson(const QByteArray &base, int steps)
{
    // The fixture takes names as QString, so the lesson is written under a plain name and its
    // three files are then renamed by bytes. The plain name is free again afterwards, so the
    // method can be called repeatedly in one test.
    writeLesson(QStringLiteral("NUOVA.dbf"), steps);
    // QVERIFY returns without a value and cannot be used in a function that returns one, so a
    // failed rename ends the program through qFatal.
    if (!RawNames::rename(lessonsFolder(), "NUOVA", base, {".dbf", ".dbt", ".PAS"}))
        qFatal("cannot rename the lesson to %s", base.constData());
    return lessonsFolder() + base + ".dbf";
}

void TestLessonLaunch::socketPathPerRuntimeFolderAndDisplay()
{
    const QString runtime = m_runtime->path();
    const QString first = RunningInstance::socketPath(runtime, QStringLiteral(":0"), uid());
    QCOMPARE(QFileInfo(first).absolutePath(), runtime);
    QVERIFY(first.endsWith(QLatin1String(".sock")));
    QVERIFY(first != RunningInstance::socketPath(runtime, QStringLiteral(":1"), uid()));
    // A screen number makes another name too: ":0.1" does not share the socket of ":0".
    QVERIFY(first != RunningInstance::socketPath(runtime, QStringLiteral(":0.1"), uid()));
    QVERIFY(QDir(runtime).mkdir(QStringLiteral("altro")));
    // mkdir follows the umask and may leave the folder open to others. Such a folder would be
    // passed over for the one in /tmp, and the paths would then differ for the wrong reason.
    QVERIFY(::chmod(QFile::encodeName(runtime + QStringLiteral("/altro")).constData(), 0700) == 0);
    QVERIFY(first != RunningInstance::socketPath(runtime + QStringLiteral("/altro"), QStringLiteral(":0"), uid()));
    // Nothing of the display's name can leave the folder.
    const QString odd = RunningInstance::socketPath(runtime, QStringLiteral("../../x/:0"), uid());
    QCOMPARE(QFileInfo(odd).absolutePath(), runtime);
}

void TestLessonLaunch::socketFolderInTmpWithoutRuntimeFolder()
{
    const uint uid = uint(::getuid());
    const QString tmp = m_runtime->path();
    // An empty runtime folder selects the fallback. The test passes its own folder in place of
    // /tmp, so nothing is made in the real one.
    const QString path = RunningInstance::socketPath(QString(), QStringLiteral(":5"), uid, tmp);
    QVERIFY(!path.isEmpty());
    const QString folder = QFileInfo(path).absolutePath();
    QCOMPARE(folder, tmp + QStringLiteral("/parvolino-%1").arg(uid));
    struct stat st {};
    // lstat looks at the entry itself, so a link to a suitable folder would not pass for the
    // folder.
    QCOMPARE(::lstat(QFile::encodeName(folder).constData(), &st), 0);
    QCOMPARE(st.st_mode & 0777, mode_t(0700));
    QCOMPARE(st.st_uid, uid_t(uid));
    // A folder of that name that others may enter is not used.
    QVERIFY(::chmod(QFile::encodeName(folder).constData(), 0755) == 0);
    QVERIFY(RunningInstance::socketPath(QString(), QStringLiteral(":5"), uid, tmp).isEmpty());
    // Nor a link of that name, wherever it leads.
    QVERIFY(QDir(folder).removeRecursively());
    // The link leads to the test's own temporary folder, which is private to this user, so being a
    // link is the one thing that can get it refused.
    QVERIFY(QFile::link(tmp, folder));
    QVERIFY(RunningInstance::socketPath(QString(), QStringLiteral(":5"), uid, tmp).isEmpty());
}

// XDG_RUNTIME_DIR is trusted only when it is the user's alone, as the XDG
// rules require: a shared folder (/tmp, as some su or scripts leave it) would
// let another user listen on the socket name.
void TestLessonLaunch::runtimeFolderMustBeTheUsersOwn_data()
{
    // The kind is either an octal mode for the folder or a word for a special case. When the
    // folder is not to be used, the socket is expected in the fallback folder instead.
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("used");
    QTest::newRow("the user's own, mode 0700") << "0700" << true;
    QTest::newRow("shared like /tmp, mode 1777") << "1777" << false;
    QTest::newRow("everyone may write, mode 0777") << "0777" << false;
    QTest::newRow("the group may enter, mode 0750") << "0750" << false;
    QTest::newRow("another user's, mode 0700") << "other" << false;
    QTest::newRow("a file") << "file" << false;
    QTest::newRow("missing") << "missing" << false;
    QTest::newRow("relative") << "relative" << false;
}

void TestLessonLaunch::runtimeFolderMustBeTheUsersOwn()
{
    QFETCH(QString, kind);
    QFETCH(bool, used);
    // Changing a folder's owner takes root's rights, so this row is skipped for ordinary users
    // while the others still run.
    if (kind == QLatin1String("other") && ::geteuid() != 0)
        QSKIP("giving a folder to another user needs the superuser");
    const QString tmp = m_runtime->filePath(QStringLiteral("tmp"));
    QVERIFY(QDir().mkpath(tmp));
    QString runtime = m_runtime->filePath(QStringLiteral("run"));
    const QByteArray native = QFile::encodeName(runtime);
    if (kind == QLatin1String("file")) {
        QFile file(runtime);
        QVERIFY(file.open(QIODevice::WriteOnly));
    } else if (kind == QLatin1String("relative")) {
        // The bare name "run" would mean a different folder for each working directory.
        runtime = QStringLiteral("run");
    } else if (kind != QLatin1String("missing")) {
        QVERIFY(QDir().mkpath(runtime));
        if (kind == QLatin1String("other")) {
            // The mode is the private 0700 here, so the owner alone decides that the folder is
            // refused.
            QCOMPARE(::chown(native.constData(), 65534, 65534), 0);
            QCOMPARE(::chmod(native.constData(), 0700), 0);
        } else {
            // The kind is read in base 8: "1777" gives 01777, with the sticky bit in it.
            QCOMPARE(::chmod(native.constData(), mode_t(kind.toInt(nullptr, 8))), 0);
        }
    }
    const QString socket = RunningInstance::socketPath(runtime, QStringLiteral(":3"), uid(), tmp);
    // A refused runtime folder must still give a path: the start moves to the fallback folder and
    // does not go without a socket.
    QVERIFY(!socket.isEmpty());
    const QString folder = QFileInfo(socket).absolutePath();
    QCOMPARE(folder, used ? runtime : tmp + QStringLiteral("/parvolino-%1").arg(uid()));
}

// A program of another user listening on the socket's name, in a folder
// anyone may write: the start hands nothing over, not a byte of the path.
// The running program hears this user's starts only: another user's start
// connecting to its socket hands nothing over and gets no receipt.
void TestLessonLaunch::anotherUsersStartIsNotHeard()
{
    if (::geteuid() != 0)
        QSKIP("starting as another user needs the superuser");
    // The test's usual runtime folder is closed to others. This one is made directly in /tmp and
    // opened to everyone, so that the other user can get as far as the socket.
    QTemporaryDir shared(QStringLiteral("/tmp/parvolino-shared-XXXXXX"));
    QVERIFY(shared.isValid());
    QCOMPARE(::chmod(QFile::encodeName(shared.path()).constData(), 01777), 0);
    RunningInstance running(shared.filePath(QStringLiteral("parvolino-4.sock")));
    QVERIFY(running.listen());
    QSignalSpy lessons(&running, &RunningInstance::lessonReceived);
    QSignalSpy front(&running, &RunningInstance::frontRequested);

    // The child leaves through _exit in each branch. An ordinary return would run the destructors
    // of objects copied from the parent, and QTemporaryDir's would delete the folder the parent is
    // still using.
    const pid_t child = ::fork();
    QVERIFY(child >= 0);
    if (child == 0) {
        // The other user's start: its hand-over, then the front request, both
        // through the program's own client.
        ::alarm(20);
        // The group goes first, because once the user id is given up the process may no longer
        // change its groups. Exit code 3 tells a failed switch apart from a hand-over that was
        // taken, which gives 1.
        if (::setresgid(65534, 65534, 65534) != 0 || ::setresuid(65534, 65534, 65534) != 0)
            ::_exit(3);
        RunningInstance later(running.path());
        // An empty path is the request to come to the front. It is tried when the lesson has been
        // refused; a taken lesson already settles the result.
        const bool handed = later.handOverBytes("/tmp/LEZ1.dbf") || later.handOverBytes(QByteArray());
        ::_exit(handed ? 1 : 0);
    }
    int status = -1;
    bool ended = false;
    // QTRY evaluates its condition again and again, and a second waitpid on a child already
    // collected would fail, so the flag remembers the first success. Waiting this way keeps the
    // event loop running, which the listener needs to deal with the child's connection. The limit
    // of 15 seconds ends before the child's alarm of 20.
    QTRY_VERIFY_WITH_TIMEOUT(ended = ended || ::waitpid(child, &status, WNOHANG) == child, 15000);
    QVERIFY(WIFEXITED(status));
    QCOMPARE(WEXITSTATUS(status), 0);
    // Gives a signal that was still on its way time to arrive before the counts are compared with
    // 0.
    QTest::qWait(50);
    QCOMPARE(lessons.count(), 0);
    QCOMPARE(front.count(), 0);
    // This user's start is still heard.
    QVERIFY(handOverBytesFromOutside(running.path(), "/tmp/LEZ1.dbf"));
    QTRY_COMPARE(lessons.count(), 1);
}

// The hand-over is plain system calls: the program loads no network library
// (nor what Qt Network pulls in) before its first window.
void TestLessonLaunch::programNeedsNoNetworkLibrary()
{
    // Reads the built program as plain bytes: the shared libraries it is linked to stand by name
    // in the file. The program has to be built before this test runs.
    QFile program(QStringLiteral(PV_BINARY_DIR "/bin/parvolino"));
    QVERIFY2(program.open(QIODevice::ReadOnly), qPrintable(program.fileName()));
    const QByteArray bytes = program.readAll();
    // The literal is in two pieces because a hex escape takes in all hex digits that follow, and
    // the E of ELF is one.
    QVERIFY(bytes.startsWith("\x7f" "ELF"));
    // Finding the Widgets library proves that the search works on this file; without it, the
    // absence of the network library would say nothing.
    QVERIFY(bytes.contains("libQt6Widgets.so"));
    QVERIFY(!bytes.contains("libQt6Network.so"));
}

void TestLessonLaunch::anotherUsersListenerLearnsNothing()
{
    if (::geteuid() != 0)
        QSKIP("running a listener as another user needs the superuser");
    QTemporaryDir shared(QStringLiteral("/tmp/parvolino-shared-XXXXXX"));
    QVERIFY(shared.isValid());
    QCOMPARE(::chmod(QFile::encodeName(shared.path()).constData(), 01777), 0);
    const QString socket = shared.filePath(QStringLiteral("parvolino-3.sock"));
    const QByteArray native = QFile::encodeName(socket);

    // The child writes to ready once it listens, and to heard the number of bytes it received.
    int ready[2], heard[2];
    QCOMPARE(::pipe(ready), 0);
    QCOMPARE(::pipe(heard), 0);
    const pid_t child = ::fork();
    QVERIFY(child >= 0);
    if (child == 0) {
        // The other user: listens, and tells how many bytes reached it.
        ::alarm(20);
        if (::setresgid(65534, 65534, 65534) != 0 || ::setresuid(65534, 65534, 65534) != 0)
            ::_exit(3);
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address {};
        address.sun_family = AF_UNIX;
        qstrncpy(address.sun_path, native.constData(), sizeof address.sun_path);
        // The mode 0777 leaves the socket open to everyone, so its permissions are not what keeps
        // the path from being sent.
        if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0
            || ::chmod(native.constData(), 0777) != 0 || ::listen(fd, 4) != 0)
            ::_exit(4);
        // Sent after listen() has succeeded, so the parent cannot try to connect too early.
        char go = 'g';
        (void)!::write(ready[1], &go, 1);
        const int peer = ::accept(fd, nullptr, nullptr);
        qint32 total = 0;
        if (peer >= 0) {
            pollfd wait {peer, POLLIN, 0};
            char buffer[4096];
            // Adds up what arrives until the peer closes, a read fails or two seconds pass in
            // silence, so a path sent in pieces or a little late is still counted.
            while (::poll(&wait, 1, 2000) > 0) {
                const ssize_t n = ::read(peer, buffer, sizeof buffer);
                if (n <= 0)
                    break;
                total += qint32(n);
            }
        }
        (void)!::write(heard[1], &total, sizeof total);
        ::_exit(0);
    }
    ::close(ready[1]);
    ::close(heard[1]);
    char go = 0;
    // The parent has closed its own write ends, so a child that exits before writing gives an end
    // of file. The read then returns 0 and the comparison fails, where it would otherwise wait for
    // ever.
    QCOMPARE(::read(ready[0], &go, 1), ssize_t(1));

    // Called on this thread without runOutside(), since the listener is another process and needs
    // no event loop here.
    const bool taken = RunningInstance(socket).handOver(QStringLiteral("/home/vittima/lezioni/SEGRETA.dbf"));
    qint32 total = -1;
    // The child reports after accept() has returned. A start that never connected would leave it
    // waiting until its alarm, and this read would get no number, so a total of 0 means a
    // connection was made and nothing was sent.
    QCOMPARE(::read(heard[0], &total, sizeof total), ssize_t(sizeof total));
    int status = 0;
    QCOMPARE(::waitpid(child, &status, 0), child);
    ::close(ready[0]);
    ::close(heard[0]);
    // Checked after the child has been collected and the pipes closed, so a failure here leaves
    // neither behind.
    QVERIFY(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    QVERIFY(!taken);
    QCOMPARE(total, 0);
}

// The path reaches the running program byte for byte, whatever it holds.
void TestLessonLaunch::anyPathSurvivesTheHandOver_data()
{
    QTest::addColumn<QByteArray>("path");
    // A path may hold a line break, so the receiving side cannot take one as the end of the
    // request.
    QTest::newRow("newline in a name") << QByteArray("/srv/lezioni/prima\nLEZ1.dbf");
    // The byte E8 followed by a dot is not valid UTF-8, so a trip through QString and back would
    // change the name.
    QTest::newRow("Latin-1 name") << QByteArray("/srv/lezioni/perch\xe8.dbf");
    QTest::newRow("carriage return and tab") << QByteArray("/srv/a\r\tb.dbf");
    QTest::newRow("spaces and quotes") << QByteArray("/srv/le \"lezioni\"/'1'.dbf");
}

void TestLessonLaunch::anyPathSurvivesTheHandOver()
{
    QFETCH(QByteArray, path);
    const QString socket = RunningInstance::socketPath(m_runtime->path(), QStringLiteral(":7"), uid());
    RunningInstance running(socket);
    QVERIFY(running.listen());
    QList<QByteArray> received;
    connect(&running, &RunningInstance::lessonReceived, this, [&](const QByteArray &p) { received << p; });
    QVERIFY(handOverBytesFromOutside(socket, path));
    // Compared without waiting: the lesson must have been announced by the time the sender has its
    // receipt.
    QCOMPARE(received, QList<QByteArray>{path});
}

// A connection that sends no whole request is closed after a few seconds, so
// idle clients cannot hold the running program's descriptors.
void TestLessonLaunch::silentConnectionsAreClosed_data()
{
    QTest::addColumn<QByteArray>("sent");
    QTest::newRow("nothing") << QByteArray();
    QTest::newRow("a path with no end") << QByteArray("/srv/LEZ1.dbf");
}

void TestLessonLaunch::silentConnectionsAreClosed()
{
    QFETCH(QByteArray, sent);
    const QString socket = RunningInstance::socketPath(m_runtime->path(), QStringLiteral(":7"), uid());
    RunningInstance running(socket);
    QVERIFY(running.listen());
    QSignalSpy received(&running, &RunningInstance::lessonReceived);
    // A bare socket stands in for the program's own client, which sends whole requests, so that
    // the test can stop halfway through one.
    QLocalSocket client;
    client.connectToServer(socket);
    QVERIFY(client.waitForConnected(1000));
    if (!sent.isEmpty()) {
        client.write(sent);
        QVERIFY(client.waitForBytesWritten(1000));
    }
    // The wait runs the event loop that the listener's own timeout depends on. Three times that
    // timeout leaves room for a slow machine.
    QTRY_COMPARE_WITH_TIMEOUT(client.state(), QLocalSocket::UnconnectedState,
                              RunningInstance::RequestTimeoutMs * 3);
    // An unfinished path must be dropped when its connection closes, not passed on as a lesson.
    QCOMPARE(received.count(), 0);
    // The program still takes lessons.
    QVERIFY(handOverFromOutside(socket, QStringLiteral("/srv/LEZ1.dbf")));
    QCOMPARE(received.count(), 1);
}

void TestLessonLaunch::noRunningProgramTakesNothing()
{
    const QString socket = RunningInstance::socketPath(m_runtime->path(), QStringLiteral(":7"), uid());
    // No listener exists in this test, so both calls can be made on this thread. The second has no
    // socket path at all, which counts as nobody running and not as an error.
    QVERIFY(!RunningInstance(socket).handOver(QStringLiteral("/tmp/LEZ1.dbf")));
    QVERIFY(!RunningInstance(QString()).handOver(QStringLiteral("/tmp/LEZ1.dbf")));
}

void TestLessonLaunch::handOverReachesTheRunningProgram()
{
    const QString socket = RunningInstance::socketPath(m_runtime->path(), QStringLiteral(":7"), uid());
    RunningInstance running(socket);
    QVERIFY(running.listen());
    QStringList received;
    connect(&running, &RunningInstance::lessonReceived, this,
            [&](const QByteArray &p) { received << QFile::decodeName(p); });

    QVERIFY(handOverFromOutside(socket, QStringLiteral("/srv/lezioni/Lez Prima.DBF")));
    // A relative path is completed by the sending side, because the running program may have
    // another working directory and would look for the file there.
    QVERIFY(handOverFromOutside(socket, QStringLiteral("relativa.dbf")));
    QCOMPARE(received, (QStringList{QStringLiteral("/srv/lezioni/Lez Prima.DBF"),
                                    QDir::current().absoluteFilePath(QStringLiteral("relativa.dbf"))}));

    // Another display's start finds nobody.
    const QString other = RunningInstance::socketPath(m_runtime->path(), QStringLiteral(":8"), uid());
    QVERIFY(!handOverFromOutside(other, QStringLiteral("/srv/LEZ1.dbf")));
}

void TestLessonLaunch::staleSocketDoesNotBlockTheStart()
{
    // A socket file nobody listens on, as a killed program leaves it.
    const QString socket = RunningInstance::socketPath(m_runtime->path(), QStringLiteral(":7"), uid());
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    QVERIFY(fd >= 0);
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    const QByteArray native = QFile::encodeName(socket);
    qstrncpy(address.sun_path, native.constData(), sizeof address.sun_path);
    // Binding creates the socket file and closing the descriptor does not remove it. Without a
    // call to listen(), connections to it are refused.
    QCOMPARE(::bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof address), 0);
    ::close(fd);
    QVERIFY(QFileInfo::exists(socket));

    // The sender must report failure although the file exists, so that its start goes on. The
    // listen() below then has to take over the name, and the last hand-over proves that the new
    // socket is the one reached.
    QVERIFY(!handOverFromOutside(socket, QStringLiteral("/srv/LEZ1.dbf")));
    RunningInstance running(socket);
    QVERIFY(running.listen());
    QSignalSpy received(&running, &RunningInstance::lessonReceived);
    QVERIFY(handOverFromOutside(socket, QStringLiteral("/srv/LEZ1.dbf")));
    QCOMPARE(received.count(), 1);
}

void TestLessonLaunch::liveProgramKeepsItsSocket()
{
    const QString socket = RunningInstance::socketPath(m_runtime->path(), QStringLiteral(":7"), uid());
    RunningInstance first(socket);
    QVERIFY(first.listen());
    RunningInstance second(socket);
    // The second program must fail to listen and must also leave the file alone: a listener that
    // cleared the name as if it were stale would cut the first one off, and the hand-over below
    // would not arrive.
    QVERIFY(!second.listen());
    QSignalSpy received(&first, &RunningInstance::lessonReceived);
    QVERIFY(handOverFromOutside(socket, QStringLiteral("/srv/LEZ1.dbf")));
    QCOMPARE(received.count(), 1);
}

void TestLessonLaunch::checkRefusesWhatIsNoLesson_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes");  // empty: no file at all
    QTest::addColumn<QString>("reason");

    // "non" is matched loosely, so for a missing file the row mainly checks that the message names
    // it.
    QTest::newRow("missing") << "ASSENTE.dbf" << QByteArray() << "non";
    QTest::newRow("not dBASE") << "TESTO.dbf" << QByteArray("Questo non \xc3\xa8 una tabella\n")
                               << "non \u00e8 una tabella dBASE";
}

void TestLessonLaunch::checkRefusesWhatIsNoLesson()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, reason);
    if (!bytes.isEmpty())
        m_lessons->writeFile(name, bytes);
    try {
        LessonOpener::check(m_lessons->path(name));
        // Reached when check() returns without throwing; QFAIL then ends the test as failed.
        QFAIL("accepted");
    } catch (const EDatabaseError &e) {
        const QString message = e.message();
        QVERIFY2(message.contains(name) && message.contains(reason), qPrintable(message));
    }
    writeLesson(QStringLiteral("BUONA.dbf"), 2);
    // A good lesson passes by returning. An exception would leave the test function and fail it.
    LessonOpener::check(m_lessons->path(QStringLiteral("BUONA.dbf")));
}

void TestLessonLaunch::handedOverLessonOpensInTheWindows()
{
    writeLesson(QStringLiteral("ALTROVE.dbf"), 3);
    ProgramWindows windows;
    const QString socket = RunningInstance::socketPath(m_runtime->path(), QStringLiteral(":7"), uid());
    LessonLauncher launcher(m_lessons->path(QStringLiteral("ALTROVE.dbf")), socket);
    QVERIFY(launcher.startHere());
    // The command line's lesson waits for the main window's first showing.
    QVERIFY(!windows.main->Table1->Active());
    launcher.mainWindowShown();
    // The lesson is opened from the event loop after mainWindowShown(), so the test waits for the
    // table to become active.
    QTRY_VERIFY(windows.main->Table1->Active());
    QCOMPARE(windows.main->PB->Caption(), QStringLiteral("1 di 3"));
    QCOMPARE(windows.main->PN->Caption(), QStringLiteral("ALTROVE.dbf "));
    QVERIFY(windows.main->UNIT_->Item(2).endsWith(QLatin1String("riga 2")));

    // A later start with another lesson hands it over and ends.
    writeLesson(QStringLiteral("seconda.DBF"), 5);
    LessonLauncher later(m_lessons->path(QStringLiteral("seconda.DBF")), socket);
    bool startsHere = true;
    // startHere() waits for the receipt of the first launcher, which lives in this thread, so
    // calling it here directly would leave nobody to answer.
    runOutside([&] { startsHere = later.startHere(); });
    QVERIFY(!startsHere);
    QCOMPARE(later.exitCode(), 0);
    // The second lesson has 5 steps against 3, so the caption cannot be left over from the first.
    QTRY_COMPARE(windows.main->PB->Caption(), QStringLiteral("1 di 5"));
    QCOMPARE(windows.main->PN->Caption(), QStringLiteral("seconda.DBF "));
}

void TestLessonLaunch::handedOverBadLessonIsReportedByTheRunningProgram()
{
    ErrorCapture errors;
    ProgramWindows windows;
    const QString socket = RunningInstance::socketPath(m_runtime->path(), QStringLiteral(":7"), uid());
    // An empty lesson path means a start with no lesson: the launcher listens and opens nothing by
    // itself.
    LessonLauncher launcher(QString(), socket);
    QVERIFY(launcher.startHere());
    launcher.mainWindowShown();
    QCoreApplication::processEvents();
    // The hand-over succeeds although the file does not exist. The receipt says that the path has
    // arrived; whether it opens is found out afterwards in the running program.
    QVERIFY(handOverFromOutside(socket, m_lessons->path(QStringLiteral("NESSUNA.dbf"))));
    QTRY_COMPARE(errors.messages().size(), 1);
    QVERIFY2(errors.messages().first().contains(QLatin1String("NESSUNA")), qPrintable(errors.messages().first()));
}

// Bad lessons handed over while the report of one is on the screen: the
// report stays the only box; once it is closed, the rest are told in one.
void TestLessonLaunch::badLessonsHandedOverMeanwhileMakeOneReport()
{
    ProgramWindows windows;
    const QString socket = RunningInstance::socketPath(m_runtime->path(), QStringLiteral(":7"), uid());
    LessonLauncher launcher(QString(), socket);
    QVERIFY(launcher.startHere());
    launcher.mainWindowShown();
    QCoreApplication::processEvents();

    constexpr int later = 30;
    QStringList reports;
    int open = 0;
    int mostOpen = 0;
    int taken = 0;
    // Stands for the modal box: its own event loop runs until it is closed,
    // and the later starts hand their lessons over meanwhile.
    const TApplication::Reporter previous = TApplication::setReporter([&](const QString &message) {
        reports << message;
        // Counts the reports open at once. A report made while another is still open would raise
        // this to 2.
        mostOpen = qMax(mostOpen, ++open);
        // The later lessons are sent from the first report alone; without this test, the second
        // report would send them again.
        if (reports.size() == 1) {
            runOutside([&] {
                for (int i = 0; i < later; ++i)
                    taken += RunningInstance(socket).handOver(
                        m_lessons->path(QStringLiteral("MANCA%1.dbf").arg(i)));
            });
            // One more round of events while the first report is still open, so that a second box
            // opened too early would show up in mostOpen.
            QCoreApplication::processEvents();
        }
        --open;
    });
    const bool first = handOverFromOutside(socket, m_lessons->path(QStringLiteral("PRIMA.dbf")));
    QTRY_COMPARE(reports.size(), 2);
    // Gives a third report the chance to appear before the number of reports is checked.
    QCoreApplication::processEvents();
    // Put back before the checks below, which return at the first failure, because the reporter
    // refers to local variables of this function.
    TApplication::setReporter(previous);

    QVERIFY(first);
    QCOMPARE(taken, later);
    QCOMPARE(mostOpen, 1);
    QCOMPARE(reports.size(), 2);
    QVERIFY2(reports[0].contains(QLatin1String("PRIMA")), qPrintable(reports[0]));
    // The second report must open with the number of lessons, here "30 lezioni".
    QVERIFY2(reports[1].startsWith(QStringLiteral("%1 lezioni").arg(later)), qPrintable(reports[1]));
    QVERIFY2(reports[1].contains(QLatin1String("MANCA0")) && reports[1].contains(QLatin1String("e altre")),
             qPrintable(reports[1]));
    // With 30 lessons, one line for each would give far more than 10 line breaks, so the report
    // has to shorten its list.
    QVERIFY(reports[1].count(QLatin1Char('\n')) < 10);
}

// Names that are not UTF-8 (old DOS and Windows names) reach the program
// byte for byte from its command line and from a later start's, and open
// under a name a user can read.
void TestLessonLaunch::namesThatAreNotUtf8AreHandedOverAndOpen()
{
    const QByteArray first = writeRawLesson("PRIMA\xe8", 3);
    const QByteArray second = writeRawLesson("SECONDA\xe9", 5);
    ErrorCapture errors;
    ProgramWindows windows;
    const QString socket = RunningInstance::socketPath(m_runtime->path(), QStringLiteral(":7"), uid());
    // given() supplies the bytes in the QString form in which the program gets a path from its
    // command line.
    LessonLauncher launcher(RawNames::given(first), socket);
    QVERIFY(launcher.startHere());
    launcher.mainWindowShown();
    QTRY_VERIFY(windows.main->Table1->Active());
    QCOMPARE(windows.main->PB->Caption(), QStringLiteral("1 di 3"));
    // The single byte E8 is shown as the letter it stands for in Latin-1, where decoding it as
    // UTF-8 would give a replacement character.
    QCOMPARE(windows.main->PN->Caption(), QStringLiteral("PRIMA\u00e8.dbf "));
    QVERIFY(windows.main->UNIT_->Item(2).endsWith(QLatin1String("riga 2")));

    LessonLauncher later(RawNames::given(second), socket);
    bool startsHere = true;
    runOutside([&] { startsHere = later.startHere(); });
    QVERIFY(!startsHere);
    QCOMPARE(later.exitCode(), 0);
    QTRY_COMPARE(windows.main->PB->Caption(), QStringLiteral("1 di 5"));
    QCOMPARE(windows.main->PN->Caption(), QStringLiteral("SECONDA\u00e9.dbf "));

    // The bytes as another program sends them.
    QVERIFY(handOverBytesFromOutside(socket, first));
    // Opening the first lesson again takes the caption from 5 steps back to 3, so the change can
    // come from this hand-over alone.
    QTRY_COMPARE(windows.main->PB->Caption(), QStringLiteral("1 di 3"));
    QCOMPARE(windows.main->PN->Caption(), QStringLiteral("PRIMA\u00e8.dbf "));
    QVERIFY2(errors.messages().isEmpty(), qPrintable(errors.messages().join(QLatin1Char('\n'))));
}

// A start with no lesson while the program runs brings it to the front and
// ends, as a start with a lesson does.
void TestLessonLaunch::laterStartWithoutLessonBringsTheProgramForward()
{
    ProgramWindows windows;
    const QString socket = RunningInstance::socketPath(m_runtime->path(), QStringLiteral(":7"), uid());
    LessonLauncher launcher(QString(), socket);
    QVERIFY(launcher.startHere());
    windows.main->show();
    launcher.mainWindowShown();
    QCoreApplication::processEvents();
    windows.main->showMinimized();
    // Waits until the window really is minimized; otherwise the last check could pass without the
    // later start having done anything.
    QTRY_VERIFY(windows.main->isMinimized());

    LessonLauncher later(QString(), socket);
    bool startsHere = true;
    runOutside([&] { startsHere = later.startHere(); });
    QVERIFY(!startsHere);
    QCOMPARE(later.exitCode(), 0);
    QTRY_VERIFY(!windows.main->isMinimized());
}

void TestLessonLaunch::lessonInDrag_data()
{
    QTest::addColumn<QList<QUrl>>("urls");
    // An empty string means that the drag holds no lesson.
    QTest::addColumn<QString>("lesson");

    QTest::newRow("table") << QList<QUrl>{QUrl::fromLocalFile("/srv/LEZ1.dbf")} << "/srv/LEZ1.dbf";
    QTest::newRow("upper-case extension") << QList<QUrl>{QUrl::fromLocalFile("/srv/a b/Lez.DBF")}
                                          << "/srv/a b/Lez.DBF";
    QTest::newRow("memo file") << QList<QUrl>{QUrl::fromLocalFile("/srv/LEZ1.dbt")} << QString();
    QTest::newRow("remote table") << QList<QUrl>{QUrl("https://example.org/LEZ1.dbf")} << QString();
    // The search goes on past files that are not tables, so the lesson need not be the first file
    // dragged.
    QTest::newRow("table after another file")
        << QList<QUrl>{QUrl::fromLocalFile("/srv/LEZ1.Pas"), QUrl::fromLocalFile("/srv/LEZ2.dbf")}
        << "/srv/LEZ2.dbf";
    QTest::newRow("nothing") << QList<QUrl>{} << QString();
}

void TestLessonLaunch::lessonInDrag()
{
    QFETCH(QList<QUrl>, urls);
    QFETCH(QString, lesson);
    QMimeData data;
    data.setUrls(urls);
    QCOMPARE(LessonDrop::lessonIn(&data), lesson);
}

void TestLessonLaunch::droppedLessonOpens()
{
    writeLesson(QStringLiteral("TRASCINATA.dbf"), 4);
    ProgramWindows windows;
    // Braces are needed: with parentheses, two empty QString() arguments would be read as the
    // declaration of a function. The empty socket path makes a launcher that shares nothing with
    // other starts, and startHere() must still be true.
    LessonLauncher launcher{QString(), QString()};
    QVERIFY(launcher.startHere());
    launcher.mainWindowShown();

    QMimeData text;
    text.setText(QStringLiteral("solo testo"));
    QMimeData table;
    table.setUrls({QUrl::fromLocalFile(m_lessons->path(QStringLiteral("TRASCINATA.dbf")))});
    // The main window and the Unit panel both have to take drops. The events are sent to each
    // widget directly, in the order of a real drag: enter, then drop.
    for (QWidget *target : {static_cast<QWidget *>(windows.main), static_cast<QWidget *>(windows.main->PNL_UNIT)}) {
        // Closed at the start of each round, so that an active table later on is the work of this
        // round's drop and not of the one before.
        windows.main->Table1->Close();
        QDragEnterEvent refused(QPoint(5, 5), Qt::CopyAction, &text, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(target, &refused);
        QVERIFY(!refused.isAccepted());
        QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &table, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(target, &enter);
        QVERIFY(enter.isAccepted());
        QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &table, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(target, &drop);
        QVERIFY(drop.isAccepted());
        // Checked without waiting, since the lesson is expected to be open when the drop event
        // returns.
        QVERIFY(windows.main->Table1->Active());
        QCOMPARE(windows.main->PB->Caption(), QStringLiteral("1 di 4"));
        QCOMPARE(windows.main->PN->Caption(), QStringLiteral("TRASCINATA.dbf "));
    }
}

// A drag from the file manager names its files in a text/uri-list, each
// path percent-encoded byte for byte.
void TestLessonLaunch::localFilesOfAUriList_data()
{
    QTest::addColumn<QByteArray>("uriList");
    QTest::addColumn<QList<QByteArray>>("files");
    QTest::newRow("UTF-8 name") << QByteArray("file:///srv/perch%C3%A8.dbf\r\n")
                                << QList<QByteArray>{"/srv/perch\xc3\xa8.dbf"};
    QTest::newRow("Windows-1252 name") << QByteArray("file:///srv/perch%E8.dbf\r\n")
                                       << QList<QByteArray>{"/srv/perch\xe8.dbf"};
    // E8 and E9 both become the same replacement character when decoded as UTF-8, so two different
    // folders would end up with one name unless the bytes are kept.
    QTest::newRow("names that decode alike")
        << QByteArray("file:///srv/A%E8/L.dbf\r\nfile:///srv/A%E9/L.dbf\r\n")
        << QList<QByteArray>{"/srv/A\xe8/L.dbf", "/srv/A\xe9/L.dbf"};
    // The list is split into lines before the percent codes are decoded; the other way round, %0A
    // would cut the name in two. The last line also needs no line end.
    QTest::newRow("newline and space") << QByteArray("file:///srv/a%0Ab%20c.dbf")
                                       << QList<QByteArray>{"/srv/a\nb c.dbf"};
    // Lines starting with # are comments in a text/uri-list, a lone LF ends a line as CR LF does,
    // and the host localhost means this machine.
    QTest::newRow("localhost, bare LF, comment")
        << QByteArray("# scelta\nfile://localhost/srv/x%FF.dbf\n") << QList<QByteArray>{"/srv/x\xff.dbf"};
    QTest::newRow("another host") << QByteArray("file://altro/srv/x.dbf\r\n") << QList<QByteArray>{};
    QTest::newRow("not a file") << QByteArray("https://example.org/x.dbf\r\n") << QList<QByteArray>{};
    // System calls take a path only up to its first NUL, so such a name would point to another
    // file and is left out.
    QTest::newRow("a NUL byte") << QByteArray("file:///srv/x%00.dbf\r\n") << QList<QByteArray>{};
}

void TestLessonLaunch::localFilesOfAUriList()
{
    QFETCH(QByteArray, uriList);
    QFETCH(QList<QByteArray>, files);
    QMimeData data;
    data.setData(QStringLiteral("text/uri-list"), uriList);
    QList<QByteArray> found;
    // localFiles() returns QStrings, and toBytes() must give back exactly the bytes that were
    // percent-encoded, even where these are not UTF-8.
    for (const QString &file : LessonDrop::localFiles(data.data(QStringLiteral("text/uri-list"))))
        found << RawPath::toBytes(file);
    QCOMPARE(found, files);
    // The lesson a drag carries is the first table among them.
    const QString lesson = LessonDrop::lessonIn(&data);
    // The files expected in each row are all tables, so the lesson is the first of them, or empty
    // where the list is.
    QCOMPARE(RawPath::toBytes(lesson), files.isEmpty() ? QByteArray() : files.first());
}

void TestLessonLaunch::droppedNameThatIsNotUtf8Opens()
{
    const QByteArray lesson = writeRawLesson("TRASCINATA\xe8", 4);
    // A second lesson under the name that the first one's bytes give when decoded as UTF-8, with
    // the replacement character at the end. It has 2 steps against 4, so the caption shows which
    // of the two was opened.
    writeLesson(QStringLiteral("TRASCINATA\uFFFD.dbf"), 2);
    ErrorCapture errors;
    ProgramWindows windows;
    LessonLauncher launcher{QString(), QString()};
    QVERIFY(launcher.startHere());
    launcher.mainWindowShown();

    QMimeData table;
    // The list is built from bytes, as QUrl::fromLocalFile() would need a QString. The slashes are
    // kept as they are and the byte E8 becomes %E8.
    table.setData(QStringLiteral("text/uri-list"), "file://" + lesson.toPercentEncoding("/") + "\r\n");
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &table, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(windows.main, &enter);
    QVERIFY(enter.isAccepted());
    QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &table, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(windows.main, &drop);
    QVERIFY(drop.isAccepted());
    QVERIFY2(errors.messages().isEmpty(), qPrintable(errors.messages().join(QLatin1Char('\n'))));
    QVERIFY(windows.main->Table1->Active());
    // Not the lesson whose name the bytes decode to as UTF-8.
    QCOMPARE(windows.main->PB->Caption(), QStringLiteral("1 di 4"));
    QCOMPARE(windows.main->PN->Caption(), QStringLiteral("TRASCINATA\u00e8.dbf "));
}

QTEST_MAIN(TestLessonLaunch)
#include "tst_lessonlaunch.moc"
