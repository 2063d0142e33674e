/*
 * Checks how a lesson reaches the program from outside, by command line, by a second start or by a
 * drop. A start first tries to hand its lesson over a local socket; if nobody answers, it listens
 * there itself and opens the lesson once the main window has been shown. The listening side works
 * through the event loop of the test's thread, so a hand-over that should be answered has to run
 * in another thread while this one processes events. Each test gets its own temporary folder for
 * the socket and its own lesson files, so the tests share no state.
 */
#include "ErrorCapture.h"
#include "LessonDrop.h"
#include "LessonFixture.h"
#include "LessonLauncher.h"
#include "LessonOpener.h"
#include "ProgramWindows.h"
#include "RunningInstance.h"
#include "TLabel3DBorder.h"
#include "EDatabaseError.h"

#include <QDropEvent>
#include <QFileInfo>
#include <QMimeData>
#include <QTemporaryDir>
#include <QTest>
#include <QSignalSpy>
#include <QThread>
#include <QUrl>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

// Lessons from outside the open-lesson pop-up: the running program found per
// user and display, the hand-over of a later start's lesson, a socket left by
// a killed program, the lesson check made before the windows exist, and
// lesson tables dropped on the windows.
class TestLessonLaunch : public QObject
{
    Q_OBJECT
private slots:
    // QtTest calls init before and cleanup after each test function, and for each row of a data
    // table, so no socket or lesson is left for the next one.
    void init();
    void cleanup();

    void socketPathPerRuntimeFolderAndDisplay();
    void socketFolderInTmpWithoutRuntimeFolder();
    void noRunningProgramTakesNothing();
    void handOverReachesTheRunningProgram();
    void staleSocketDoesNotBlockTheStart();
    void liveProgramKeepsItsSocket();
    void checkRefusesWhatIsNoLesson_data();
    void checkRefusesWhatIsNoLesson();
    void handedOverLessonOpensInTheWindows();
    void handedOverBadLessonIsReportedByTheRunningProgram();
    void lessonInDrag_data();
    void lessonInDrag();
    void droppedLessonOpens();

private:
    // Hands path over from another thread, as a later start would, while this
    // thread's event loop lets the listening side answer.
    static bool handOverFromOutside(const QString &socketPath, const QString &lessonPath);
    // Writes a lesson table with the given number of steps, and its unit. The tests tell lessons
    // apart by the step count.
    void writeLesson(const QString &name, int steps);

    // Takes the place of the user's runtime folder, and in one test that of the folder for
    // temporary files. Deleting it removes what is in it, sockets included.
    QTemporaryDir *m_runtime = nullptr;
    LessonFixture *m_lessons = nullptr;
};

void TestLessonLaunch::init()
{
    m_runtime = new QTemporaryDir;
    m_lessons = new LessonFixture;
}

void TestLessonLaunch::cleanup()
{
    delete m_lessons;
    delete m_runtime;
}

bool TestLessonLaunch::handOverFromOutside(const QString &socketPath, const QString &lessonPath)
{
    bool taken = false;
    // The sending instance is created, used and destroyed in the other thread. The result is
    // written there and read here only after wait() has reported the end, so it needs no lock.
    QThread *thread = QThread::create([&] { taken = RunningInstance(socketPath).handOver(lessonPath); });
    thread->start();
    // wait(10) gives false while the thread still runs, so events are handled about every 10 ms. A
    // plain wait() would keep the listening side in this thread from answering.
    while (!thread->wait(10))
        QCoreApplication::processEvents();
    // The caller owns a thread from QThread::create, and it may be deleted only once it has
    // finished.
    delete thread;
    return taken;
}

void TestLessonLaunch::writeLesson(const QString &name, int steps)
{
    QList<LessonStep> list;
    for (int i = 0; i < steps; ++i)
        list << LessonFixture::step(QStringLiteral("Passo %1").arg(i + 1), QStringLiteral("0"),
                                    QStringLiteral("1"));
    m_lessons->writeLesson(name, list);
    // The unit takes the table's base name: seconda.DBF gives seconda.PAS.
    m_lessons->writeUnit(QFileInfo(name).completeBaseName() + QStringLiteral(".PAS"), 3);
}

void TestLessonLaunch::socketPathPerRuntimeFolderAndDisplay()
{
    const QString runtime = m_runtime->path();
    // With a runtime folder given, the user number need not be that of the running process: 1000
    // here and 1 in later tests both work.
    const QString first = RunningInstance::socketPath(runtime, QStringLiteral(":0"), 1000);
    QCOMPARE(QFileInfo(first).absolutePath(), runtime);
    QVERIFY(first.endsWith(QLatin1String(".sock")));
    QVERIFY(first != RunningInstance::socketPath(runtime, QStringLiteral(":1"), 1000));
    // The screen number counts as well, so :0 and :0.1 have separate sockets.
    QVERIFY(first != RunningInstance::socketPath(runtime, QStringLiteral(":0.1"), 1000));
    QVERIFY(first != RunningInstance::socketPath(runtime + QStringLiteral("/altro"), QStringLiteral(":0"), 1000));
    // Nothing of the display's name can leave the folder.
    const QString odd = RunningInstance::socketPath(runtime, QStringLiteral("../../x/:0"), 1000);
    QCOMPARE(QFileInfo(odd).absolutePath(), runtime);
}

void TestLessonLaunch::socketFolderInTmpWithoutRuntimeFolder()
{
    // The real user number is needed here because the owner of the folder is compared with it.
    const uint uid = uint(::getuid());
    const QString tmp = m_runtime->path();
    const QString path = RunningInstance::socketPath(QString(), QStringLiteral(":5"), uid, tmp);
    QVERIFY(!path.isEmpty());
    const QString folder = QFileInfo(path).absolutePath();
    QCOMPARE(folder, tmp + QStringLiteral("/parvolino-%1").arg(uid));
    // Asking for the path has already created the folder. lstat looks at the entry itself and
    // would not follow a link; the mask leaves only the permission bits of the mode.
    struct stat st {};
    QCOMPARE(::lstat(QFile::encodeName(folder).constData(), &st), 0);
    QCOMPARE(st.st_mode & 0777, mode_t(0700));
    QCOMPARE(st.st_uid, uid_t(uid));
    // A folder of that name that others may enter is not used.
    QVERIFY(::chmod(QFile::encodeName(folder).constData(), 0755) == 0);
    // An empty path is the refusal. The folder is not repaired by setting its mode back.
    QVERIFY(RunningInstance::socketPath(QString(), QStringLiteral(":5"), uid, tmp).isEmpty());
    // Nor a link of that name, wherever it leads.
    QVERIFY(QDir(folder).removeRecursively());
    // The link leads to a folder that belongs to this user and is closed to others, so a check
    // that followed the link would find nothing to object to.
    QVERIFY(QFile::link(tmp, folder));
    QVERIFY(RunningInstance::socketPath(QString(), QStringLiteral(":5"), uid, tmp).isEmpty());
}

void TestLessonLaunch::noRunningProgramTakesNothing()
{
    const QString socket = RunningInstance::socketPath(m_runtime->path(), QStringLiteral(":7"), 1);
    // Called directly and not from another thread: with nobody listening there is no answer to
    // wait for. An empty socket path must fail in the same way.
    QVERIFY(!RunningInstance(socket).handOver(QStringLiteral("/tmp/LEZ1.dbf")));
    QVERIFY(!RunningInstance(QString()).handOver(QStringLiteral("/tmp/LEZ1.dbf")));
}

void TestLessonLaunch::handOverReachesTheRunningProgram()
{
    const QString socket = RunningInstance::socketPath(m_runtime->path(), QStringLiteral(":7"), 1);
    RunningInstance running(socket);
    QVERIFY(running.listen());
    QStringList received;
    connect(&running, &RunningInstance::lessonReceived, this, [&](const QString &p) { received << p; });

    QVERIFY(handOverFromOutside(socket, QStringLiteral("/srv/lezioni/Lez Prima.DBF")));
    // The relative path is made absolute on the sending side, as the running program may have
    // another current folder.
    QVERIFY(handOverFromOutside(socket, QStringLiteral("relativa.dbf")));
    // Compared without another turn of the event loop, so the signal must have been emitted by the
    // time the hand-over is seen to have ended. Blanks and letter case of the path arrive
    // unchanged.
    QCOMPARE(received, (QStringList{QStringLiteral("/srv/lezioni/Lez Prima.DBF"),
                                    QDir::current().absoluteFilePath(QStringLiteral("relativa.dbf"))}));

    // Another display's start finds nobody.
    const QString other = RunningInstance::socketPath(m_runtime->path(), QStringLiteral(":8"), 1);
    QVERIFY(!handOverFromOutside(other, QStringLiteral("/srv/LEZ1.dbf")));
}

void TestLessonLaunch::staleSocketDoesNotBlockTheStart()
{
    // A socket file nobody listens on, as a killed program leaves it.
    const QString socket = RunningInstance::socketPath(m_runtime->path(), QStringLiteral(":7"), 1);
    // bind creates the socket file and close does not remove it. As listen is never called, a
    // connection to it is refused.
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    QVERIFY(fd >= 0);
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    const QByteArray native = QFile::encodeName(socket);
    // sun_path has a small fixed size and a longer path would be cut. The exists check below would
    // then fail, as the file would have another name.
    qstrncpy(address.sun_path, native.constData(), sizeof address.sun_path);
    QCOMPARE(::bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof address), 0);
    ::close(fd);
    QVERIFY(QFileInfo::exists(socket));

    // The file alone must not count as a running program. This start gets false and would go on by
    // itself.
    QVERIFY(!handOverFromOutside(socket, QStringLiteral("/srv/LEZ1.dbf")));
    RunningInstance running(socket);
    // bind fails on a name that exists, so listening has to clear away the dead file first.
    QVERIFY(running.listen());
    QSignalSpy received(&running, &RunningInstance::lessonReceived);
    QVERIFY(handOverFromOutside(socket, QStringLiteral("/srv/LEZ1.dbf")));
    QCOMPARE(received.count(), 1);
}

void TestLessonLaunch::liveProgramKeepsItsSocket()
{
    const QString socket = RunningInstance::socketPath(m_runtime->path(), QStringLiteral(":7"), 1);
    RunningInstance first(socket);
    QVERIFY(first.listen());
    RunningInstance second(socket);
    // The socket file exists here too, but somebody answers on it, so the second instance must
    // give up.
    QVERIFY(!second.listen());
    QSignalSpy received(&first, &RunningInstance::lessonReceived);
    // The failed attempt must not have removed the file or put its own in place; the lesson still
    // has to reach the first instance, and once only.
    QVERIFY(handOverFromOutside(socket, QStringLiteral("/srv/LEZ1.dbf")));
    QCOMPARE(received.count(), 1);
}

void TestLessonLaunch::checkRefusesWhatIsNoLesson_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes");  // empty: no file at all
    QTest::addColumn<QString>("reason");

    QTest::newRow("missing") << "ASSENTE.dbf" << QByteArray() << "non";
    // The file exists, so only its content can be the reason for the refusal.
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
        // Reached only if the check did not throw. QFAIL records the failure and leaves the
        // function.
        QFAIL("accepted");
    } catch (const EDatabaseError &e) {
        const QString message = e.message();
        // The message must name the file as well as the reason, since the user may have given the
        // name on a command line.
        QVERIFY2(message.contains(name) && message.contains(reason), qPrintable(message));
    }
    writeLesson(QStringLiteral("BUONA.dbf"), 2);
    // A good lesson passes the same check without an exception, so the refusals above do not come
    // from a check that refuses everything. No windows exist in this test.
    LessonOpener::check(m_lessons->path(QStringLiteral("BUONA.dbf")));
}

void TestLessonLaunch::handedOverLessonOpensInTheWindows()
{
    writeLesson(QStringLiteral("ALTROVE.dbf"), 3);
    // The launcher is given no reference to the windows, so they are made before it.
    ProgramWindows windows;
    const QString socket = RunningInstance::socketPath(m_runtime->path(), QStringLiteral(":7"), 1);
    LessonLauncher launcher(m_lessons->path(QStringLiteral("ALTROVE.dbf")), socket);
    // True means that this start goes on as the running program: nobody took the lesson, and it
    // now listens on the socket.
    QVERIFY(launcher.startHere());
    // The command line's lesson waits for the main window's first showing.
    QVERIFY(!windows.main->Table1->Active());
    launcher.mainWindowShown();
    // The opening may come in a later turn of the event loop, so the state is polled and not read
    // once.
    QTRY_VERIFY(windows.main->Table1->Active());
    QCOMPARE(windows.main->PB->Caption(), QStringLiteral("1 di 3"));
    QCOMPARE(windows.main->PN->Caption(), QStringLiteral("ALTROVE.dbf "));
    QVERIFY(windows.main->UNIT_->Item(2).endsWith(QLatin1String("riga 2")));

    // A later start with another lesson hands it over and ends.
    writeLesson(QStringLiteral("seconda.DBF"), 5);
    LessonLauncher later(m_lessons->path(QStringLiteral("seconda.DBF")), socket);
    // Starts with the value that would fail the test, so the thread has to change it.
    bool startsHere = true;
    // startHere tries the hand-over and needs the answer of the first launcher, which lives in
    // this thread; hence the other thread and the event loop below.
    QThread *thread = QThread::create([&] { startsHere = later.startHere(); });
    thread->start();
    while (!thread->wait(10))
        QCoreApplication::processEvents();
    delete thread;
    QVERIFY(!startsHere);
    // A lesson handed over is a success, so the second process ends with 0.
    QCOMPARE(later.exitCode(), 0);
    // The answer to the second start may come before the lesson is open, so this waits. Five steps
    // against three show that the new lesson replaced the first.
    QTRY_COMPARE(windows.main->PB->Caption(), QStringLiteral("1 di 5"));
    QCOMPARE(windows.main->PN->Caption(), QStringLiteral("seconda.DBF "));
}

void TestLessonLaunch::handedOverBadLessonIsReportedByTheRunningProgram()
{
    // Declared before the windows and the launcher, so it is destroyed after them and catches
    // their errors to the end.
    ErrorCapture errors;
    ProgramWindows windows;
    const QString socket = RunningInstance::socketPath(m_runtime->path(), QStringLiteral(":7"), 1);
    LessonLauncher launcher(QString(), socket);
    QVERIFY(launcher.startHere());
    launcher.mainWindowShown();
    QCoreApplication::processEvents();
    // The hand-over succeeds although the table does not exist: taking a path is not opening it.
    // The error has to come up where the lesson is opened.
    QVERIFY(handOverFromOutside(socket, m_lessons->path(QStringLiteral("NESSUNA.dbf"))));
    QTRY_COMPARE(errors.messages().size(), 1);
    QVERIFY2(errors.messages().first().contains(QLatin1String("NESSUNA")), qPrintable(errors.messages().first()));
}

void TestLessonLaunch::lessonInDrag_data()
{
    QTest::addColumn<QList<QUrl>>("urls");
    QTest::addColumn<QString>("lesson");

    // No file is created for these rows, so the path is judged by its name alone.
    QTest::newRow("table") << QList<QUrl>{QUrl::fromLocalFile("/srv/LEZ1.dbf")} << "/srv/LEZ1.dbf";
    // The extension is compared without regard to case, and the path comes back as it was, blank
    // and capitals included.
    QTest::newRow("upper-case extension") << QList<QUrl>{QUrl::fromLocalFile("/srv/a b/Lez.DBF")}
                                          << "/srv/a b/Lez.DBF";
    QTest::newRow("memo file") << QList<QUrl>{QUrl::fromLocalFile("/srv/LEZ1.dbt")} << QString();
    QTest::newRow("remote table") << QList<QUrl>{QUrl("https://example.org/LEZ1.dbf")} << QString();
    // The search does not stop at the first file; it passes over the unit and takes the table
    // behind it.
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
    // Without a lesson and without a socket path the start still goes on here.
    LessonLauncher launcher{QString(), QString()};
    QVERIFY(launcher.startHere());
    launcher.mainWindowShown();

    // The drag events keep only a pointer to their data, so both data objects are made before the
    // loop and outlive the events.
    QMimeData text;
    text.setText(QStringLiteral("solo testo"));
    QMimeData table;
    table.setUrls({QUrl::fromLocalFile(m_lessons->path(QStringLiteral("TRASCINATA.dbf")))});
    // The casts give both widgets one type, which the braced list needs. A drop on the panel must
    // do the same as one on the main window.
    for (QWidget *target : {static_cast<QWidget *>(windows.main), static_cast<QWidget *>(windows.main->PNL_UNIT)}) {
        // Closes the lesson of the previous round, so that an open table below can come only from
        // this drop.
        windows.main->Table1->Close();
        QDragEnterEvent refused(QPoint(5, 5), Qt::CopyAction, &text, Qt::LeftButton, Qt::NoModifier);
        // Sent straight to the target and handled before sendEvent returns, so the checks need no
        // waiting.
        QCoreApplication::sendEvent(target, &refused);
        QVERIFY(!refused.isAccepted());
        // The same steps as a real drag: the target has to accept the entering drag before a drop
        // is delivered to it.
        QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &table, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(target, &enter);
        QVERIFY(enter.isAccepted());
        QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &table, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(target, &drop);
        QVERIFY(drop.isAccepted());
        QVERIFY(windows.main->Table1->Active());
        QCOMPARE(windows.main->PB->Caption(), QStringLiteral("1 di 4"));
        QCOMPARE(windows.main->PN->Caption(), QStringLiteral("TRASCINATA.dbf "));
    }
}

QTEST_MAIN(TestLessonLaunch)
#include "tst_lessonlaunch.moc"
