#include "EInOutError.h"
#include "ErrorCapture.h"
#include "FilePermissionsEnforced.h"
#include "FileSizeLimit.h"
#include "LessonDriver.h"
#include "LessonFixture.h"
#include "LessonLauncher.h"
#include "LessonOpener.h"
#include "LessonReload.h"
#include "ProgramWindows.h"
#include "ResumeStore.h"
#include "TDBText.h"
#include "TDBNavigator.h"
#include "TLabel3DBorder.h"

#include <QDateTime>
#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QMimeData>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QTimer>
#include <QUrl>

#include <optional>

#include <sys/stat.h>
#include <unistd.h>

// The main window with the program's exit watched instead of taken.
class WatchedForm1 : public TForm1
{
public:
    int terminations = 0;

protected:
    void terminateApplication() override { ++terminations; }
};

// What a navigator move to a step shows: the counter, the caption, the
// description, the listing's selected lines and the navigator's buttons.
struct StepShown
{
    QString counter;
    QString caption;
    QString description;
    QList<int> selected;
    QList<bool> buttons;

    static StepShown of(const TForm1 *f)
    {
        StepShown s{f->PB->Caption(), f->DBText1->text(), f->DBMemo1->toPlainText(),
                    LessonDriver::selectedLines(f->UNIT_), {}};
        for (TNavigateBtn b : {nbFirst, nbPrior, nbNext, nbLast})
            s.buttons << f->DBNavigator1->button(b)->isEnabled();
        return s;
    }
    bool operator==(const StepShown &) const = default;
};

namespace QTest {
template<>
char *toString(const StepShown &s)
{
    QStringList selected;
    for (int i : s.selected)
        selected << QString::number(i);
    QStringList buttons;
    for (bool b : s.buttons)
        buttons << (b ? QStringLiteral("on") : QStringLiteral("off"));
    return qstrdup(qPrintable(QStringLiteral("%1 | %2 | %3 | lines %4 | buttons %5")
                                  .arg(s.counter, s.caption, s.description, selected.join(QLatin1Char(',')),
                                       buttons.join(QLatin1Char(',')))));
}
} // namespace QTest

// Each lesson opens at the step it was left at, the lesson open at the last
// exit opens again at the next start, and the memory is one small file in the
// user's state folder that may be missing, damaged or unwritable.
class TestLessonResume : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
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

    void openingGoesToTheRememberedStep();
    void movesKeptAfterAPause();
    void leavingKeeps_data();
    void leavingKeeps();
    void changedTableStartsAtStepOne_data();
    void changedTableStartsAtStepOne();
    void startReopensTheLastLesson_data();
    void startReopensTheLastLesson();
    void droppedLessonGoesToItsStep();
    void unreadableUnitFileStillGoesToTheStep();
    void unwritableStoreIsSilent();
    void storeFileIsTheUsersAlone();
    void reloadedLessonKeepsItsPlace_data();
    void reloadedLessonKeepsItsPlace();
    void stepThatFailedIsNotReopened();
    void rememberedStepFailingNowIsSaidOnce();
    void lessonThroughALinkFindsItsStep_data();
    void lessonThroughALinkFindsItsStep();

private:
    void writeLesson(const QString &name, int steps);
    QString lesson(const QString &name) const { return QFileInfo(m_fixture->path(name)).absoluteFilePath(); }
    static qint64 modified(const QString &path) { return QFileInfo(path).lastModified().toMSecsSinceEpoch(); }
    void openLesson(const QString &name);
    void click(TNavigateBtn which, int times = 1);
    // A session before this one: lesson `name` left at `step`, then the exit command.
    void earlierSession(const QString &name, int step);
    void writeStoreFile(const QByteArray &bytes);
    // The program's next start with no lesson given: the last lesson opens.
    void startAgain();
    // The exit command, then the next start.
    void exitAndStartAgain();

    ProgramWindowsOf<WatchedForm1> *m_windows = nullptr;
    LessonFixture *m_fixture = nullptr;
    QTemporaryDir m_home;
    QTemporaryDir *m_storeDir = nullptr;
    WatchedForm1 *f = nullptr;
};

void TestLessonResume::initTestCase()
{
    // A home of this test's own: the other tests that run beside it start
    // their windows afresh by removing the notes and steps kept in theirs.
    QVERIFY(m_home.isValid());
    qputenv("HOME", QFile::encodeName(m_home.path()));
}

void TestLessonResume::init()
{
    m_windows = new ProgramWindowsOf<WatchedForm1>;
    m_fixture = new LessonFixture;
    m_storeDir = new QTemporaryDir;
    f = m_windows->main;
    f->br->setInterval(0);
}

void TestLessonResume::cleanup()
{
    delete m_windows;
    delete m_fixture;
    delete m_storeDir;
}

void TestLessonResume::writeLesson(const QString &name, int steps)
{
    // Step i selects line i - 1 of the Unit file.
    QList<LessonStep> list;
    for (int i = 1; i <= steps; ++i)
        list << LessonFixture::step(QStringLiteral("Passo %1").arg(i), QString::number(i - 1), QStringLiteral("1"));
    m_fixture->writeLesson(name, list);
    m_fixture->writeUnit(QFileInfo(name).completeBaseName() + QStringLiteral(".Pas"), steps);
}

void TestLessonResume::openLesson(const QString &name)
{
    TApplication::dispatch([&] { LessonOpener::openPath(m_fixture->path(name)); });
    QCOMPARE(f->Table1->filePath(), m_fixture->path(name));
}

void TestLessonResume::click(TNavigateBtn which, int times)
{
    for (int i = 0; i < times; ++i)
        QTest::mouseClick(f->DBNavigator1->button(which), Qt::LeftButton);
}

void TestLessonResume::earlierSession(const QString &name, int step)
{
    openLesson(name);
    click(nbNext, step - 1);
    QCOMPARE(f->Table1->RecNo(), step);
    TApplication::dispatch([this] { f->Esci1Click(f); });
    QCOMPARE(f->terminations, 1);
    delete m_windows;
    m_windows = nullptr;
    f = nullptr;
}

void TestLessonResume::writeStoreFile(const QByteArray &bytes)
{
    QFile file(ResumeStore(m_storeDir->path()).fileName());
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

void TestLessonResume::startAgain()
{
    m_windows = new ProgramWindowsOf<WatchedForm1>(ProgramStart::Restart);
    f = m_windows->main;
    f->br->setInterval(0);
    LessonLauncher launcher{QString(), QString()};
    QVERIFY(launcher.startHere());
    launcher.mainWindowShown();
    bool turned = false;
    QTimer::singleShot(0, this, [&] { turned = true; });
    QTRY_VERIFY(turned);
}

void TestLessonResume::exitAndStartAgain()
{
    TApplication::dispatch([this] { f->Esci1Click(f); });
    QCOMPARE(f->terminations, 1);
    delete m_windows;
    m_windows = nullptr;
    f = nullptr;
    startAgain();
}

void TestLessonResume::storeRemembersEachLesson()
{
    ResumeStore store(m_storeDir->filePath(QStringLiteral("stato/Parvolino")));
    store.load();
    QCOMPARE(store.lastLesson(), QString());
    QCOMPARE(store.stepFor(QStringLiteral("/l/LEZ1.dbf"), 12, 1000), 1);
    store.remember(QStringLiteral("/l/LEZ1.dbf"), 7, 12, 1000);
    store.remember(QStringLiteral("/m/LEZ1.dbf"), 2, 12, 1000);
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

void TestLessonResume::storeFolderIsPrivate()
{
    const QString folder = m_storeDir->filePath(QStringLiteral("state/Parvolino/Parvolino"));
    ResumeStore(folder).save();
    QVERIFY(QFileInfo(ResumeStore(folder).fileName()).isFile());
    const QFile::Permissions all = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup
                                   | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther | QFile::WriteOther
                                   | QFile::ExeOther;
    for (const QString &part : {QStringLiteral("state"), QStringLiteral("state/Parvolino"),
                                QStringLiteral("state/Parvolino/Parvolino")})
        QCOMPARE(QFileInfo(m_storeDir->filePath(part)).permissions() & all,
                 QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

void TestLessonResume::storeWithoutMemory_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QByteArray>("bytes");

    // What save() writes for /l/A.dbf left at step 3 of 5, and last open.
    const QByteArray valid = R"({"lezioni":[{"lezione":"/l/A.dbf","modificata":1000,"passo":3,"record":5}],)"
                             R"("ultima":"/l/A.dbf"})";
    QByteArray noise(4096, '\0');
    QRandomGenerator random(16);
    for (char &c : noise)
        c = char(random.bounded(256));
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
    QTest::newRow("last lesson not a text") << "bytes"
                                            << QByteArray(valid).replace(R"("ultima":"/l/A.dbf")", R"("ultima":7)");
    QTest::newRow("lessons not a list") << "bytes" << QByteArray(R"({"ultima":"/l/A.dbf","lezioni":{}})");
    QTest::newRow("valid but larger than the limit") << "bytes" << padded;
    QTest::newRow("a folder in its place") << "folder" << QByteArray();
    QTest::newRow("a pipe in its place") << "pipe" << QByteArray();
    QTest::newRow("unreadable") << "unreadable" << valid;
}

void TestLessonResume::storeWithoutMemory()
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
    std::optional<FilePermissionsEnforced> enforced;
    if (kind == QLatin1String("unreadable")) {
        QVERIFY(QFile::setPermissions(store.fileName(), QFile::WriteOwner));
        enforced.emplace();
        if (!enforced->effective())
            QSKIP("the superuser's file powers cannot be put aside here");
    }
    // The one row that holds a memory shows what the others have lost.
    const bool intact = QByteArray(QTest::currentDataTag()) == "the file itself";
    store.remember(QStringLiteral("/l/B.dbf"), 2, 4, 1000);
    store.load();
    QCOMPARE(store.lastLesson(), intact ? QStringLiteral("/l/A.dbf") : QString());
    QCOMPARE(store.stepFor(QStringLiteral("/l/A.dbf"), 5, 1000), intact ? 3 : 1);
    // What was known before the reading is gone either way.
    QCOMPARE(store.stepFor(QStringLiteral("/l/B.dbf"), 4, 1000), 1);
}

void TestLessonResume::storeSkipsSenselessEntries()
{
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
    for (const char *senseless : {"/l/B.dbf", "/l/C.dbf", "/l/D.dbf", "/l/E.dbf", ""})
        QCOMPARE(store.stepFor(QString::fromUtf8(senseless), 5, 1000), 1);
    QCOMPARE(store.stepFor(QStringLiteral("/l/F.dbf"), 5, 1000), 2);
}

void TestLessonResume::storeChangedTable_data()
{
    QTest::addColumn<QString>("lesson");
    QTest::addColumn<int>("records");
    QTest::addColumn<qint64>("modified");
    QTest::addColumn<int>("step");

    QTest::newRow("unchanged") << "/l/A.dbf" << 12 << qint64(1734000000123) << 7;
    QTest::newRow("a step more") << "/l/A.dbf" << 13 << qint64(1734000000123) << 1;
    QTest::newRow("fewer steps than the one left") << "/l/A.dbf" << 5 << qint64(1734000000123) << 1;
    QTest::newRow("written later") << "/l/A.dbf" << 12 << qint64(1734000000124) << 1;
    QTest::newRow("an older copy") << "/l/A.dbf" << 12 << qint64(1733000000000) << 1;
    QTest::newRow("same name in another folder") << "/m/A.dbf" << 12 << qint64(1734000000123) << 1;
    QTest::newRow("another letter case") << "/l/a.dbf" << 12 << qint64(1734000000123) << 1;
}

void TestLessonResume::storeChangedTable()
{
    QFETCH(QString, lesson);
    QFETCH(int, records);
    QFETCH(qint64, modified);
    QFETCH(int, step);
    ResumeStore store(m_storeDir->path());
    store.remember(QStringLiteral("/l/A.dbf"), 7, 12, 1734000000123);
    store.save();
    store.load();
    QCOMPARE(store.stepFor(lesson, records, modified), step);
}

void TestLessonResume::storeKeepsTheMostRecent()
{
    ResumeStore store(m_storeDir->path());
    auto path = [](int i) { return QStringLiteral("/l/LEZ%1.dbf").arg(i); };
    for (int i = 1; i <= ResumeStore::kMostLessons; ++i)
        store.remember(path(i), 2, 5, 1000);
    // Shown again, the first becomes the most recent: the second gives way.
    store.remember(path(1), 3, 5, 1000);
    store.remember(path(ResumeStore::kMostLessons + 1), 4, 5, 1000);
    store.save();
    store.load();
    QCOMPARE(store.stepFor(path(1), 5, 1000), 3);
    QCOMPARE(store.stepFor(path(2), 5, 1000), 1);
    QCOMPARE(store.stepFor(path(3), 5, 1000), 2);
    QCOMPARE(store.stepFor(path(ResumeStore::kMostLessons), 5, 1000), 2);
    QCOMPARE(store.stepFor(path(ResumeStore::kMostLessons + 1), 5, 1000), 4);
}

void TestLessonResume::storeStaysSmall()
{
    // Lessons with paths as long as the system allows: the file stays within
    // what the store reads back, the oldest lessons giving way.
    ResumeStore store(m_storeDir->path());
    auto path = [](int i) { return QStringLiteral("/%1/LEZ%2.dbf").arg(QString(4000, QLatin1Char('x'))).arg(i); };
    for (int i = 1; i <= ResumeStore::kMostLessons; ++i)
        store.remember(path(i), 2, 5, 1000);
    store.setLastLesson(path(ResumeStore::kMostLessons));
    store.save();
    QVERIFY(QFileInfo(store.fileName()).size() <= ResumeStore::kLargestFile);
    store.load();
    QCOMPARE(store.lastLesson(), path(ResumeStore::kMostLessons));
    QCOMPARE(store.stepFor(path(ResumeStore::kMostLessons), 5, 1000), 2);
    QCOMPARE(store.stepFor(path(1), 5, 1000), 1);
    // As many as fit: about 60 entries of 4 KB.
    QCOMPARE(store.stepFor(path(ResumeStore::kMostLessons - 55), 5, 1000), 2);
    QCOMPARE(store.stepFor(path(ResumeStore::kMostLessons - 70), 5, 1000), 1);
}

void TestLessonResume::storeWritesWholeOrNothing()
{
    ResumeStore store(m_storeDir->path());
    store.remember(QStringLiteral("/l/A.dbf"), 3, 5, 1000);
    store.save();
    QFile written(store.fileName());
    QVERIFY(written.open(QIODevice::ReadOnly));
    const QByteArray first = written.readAll();
    QVERIFY(first.contains("/l/A.dbf"));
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
        const FileSizeLimit limit(20);
        QVERIFY_THROWS_EXCEPTION(EInOutError, store.save());
    }
    ResumeStore reader(m_storeDir->path());
    reader.load();
    QCOMPARE(reader.stepFor(QStringLiteral("/l/A.dbf"), 5, 1000), 3);
    QCOMPARE(reader.stepFor(QStringLiteral("/l/B.dbf"), 5, 1000), 4);
    QCOMPARE(reader.stepFor(QStringLiteral("/l/C.dbf"), 5, 1000), 1);
    QCOMPARE(QDir(m_storeDir->path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList{QStringLiteral("riprendi.json")});
}

void TestLessonResume::openingGoesToTheRememberedStep()
{
    writeLesson(QStringLiteral("LEZA.dbf"), 5);
    writeLesson(QStringLiteral("LEZB.dbf"), 3);
    openLesson(QStringLiteral("LEZA.dbf"));
    QCOMPARE(f->PB->Caption(), QStringLiteral("1 di 5"));
    click(nbNext, 3);
    const StepShown byNavigator = StepShown::of(f);
    QCOMPARE(byNavigator.counter, QStringLiteral("4 di 5"));
    QCOMPARE(byNavigator.selected, QList<int>{3});

    openLesson(QStringLiteral("LEZB.dbf"));
    QCOMPARE(f->PB->Caption(), QStringLiteral("1 di 3"));
    click(nbLast);
    openLesson(QStringLiteral("LEZA.dbf"));
    QCOMPARE(f->Table1->RecNo(), 4);
    QCOMPARE(StepShown::of(f), byNavigator);

    click(nbPrior);
    openLesson(QStringLiteral("LEZB.dbf"));
    QCOMPARE(f->PB->Caption(), QStringLiteral("3 di 3"));
    QCOMPARE(StepShown::of(f).buttons, (QList<bool>{true, true, false, false}));
    openLesson(QStringLiteral("LEZA.dbf"));
    QCOMPARE(f->PB->Caption(), QStringLiteral("3 di 5"));
    QCOMPARE(f->DBText1->text(), QStringLiteral("Passo 3"));
}

void TestLessonResume::movesKeptAfterAPause()
{
    writeLesson(QStringLiteral("LEZA.dbf"), 5);
    openLesson(QStringLiteral("LEZA.dbf"));
    const qint64 time = modified(lesson(QStringLiteral("LEZA.dbf")));
    auto kept = [&] {
        ResumeStore store;
        store.load();
        return store.stepFor(lesson(QStringLiteral("LEZA.dbf")), 5, time);
    };
    // The opening is written at once, as the lesson to reopen.
    ResumeStore opened;
    opened.load();
    QCOMPARE(opened.lastLesson(), lesson(QStringLiteral("LEZA.dbf")));
    click(nbNext, 2);
    // Nothing is written before the pause.
    QCOMPARE(kept(), 1);
    QTRY_COMPARE(kept(), 3);
    click(nbLast);
    QTRY_COMPARE(kept(), 5);
}

void TestLessonResume::leavingKeeps_data()
{
    QTest::addColumn<bool>("windowClose");
    QTest::newRow("exit command") << false;
    QTest::newRow("window close") << true;
}

void TestLessonResume::leavingKeeps()
{
    QFETCH(bool, windowClose);
    writeLesson(QStringLiteral("LEZA.dbf"), 5);
    writeLesson(QStringLiteral("LEZB.dbf"), 3);
    openLesson(QStringLiteral("LEZB.dbf"));
    openLesson(QStringLiteral("LEZA.dbf"));
    click(nbNext, 2);
    // Left at once, before the pause is over.
    if (windowClose) {
        f->show();
        QVERIFY(QTest::qWaitForWindowExposed(f));
        f->close();
        QTRY_COMPARE(f->terminations, 1);
    } else {
        TApplication::dispatch([this] { f->Esci1Click(f); });
        QCOMPARE(f->terminations, 1);
    }
    ResumeStore store;
    store.load();
    QCOMPARE(store.lastLesson(), lesson(QStringLiteral("LEZA.dbf")));
    QCOMPARE(store.stepFor(lesson(QStringLiteral("LEZA.dbf")), 5, modified(lesson(QStringLiteral("LEZA.dbf")))), 3);
}

void TestLessonResume::changedTableStartsAtStepOne_data()
{
    QTest::addColumn<int>("steps");
    QTest::addColumn<int>("laterBySeconds");
    QTest::addColumn<QString>("counter");

    QTest::newRow("unchanged") << 5 << 0 << "4 di 5";
    QTest::newRow("a step added") << 6 << 0 << "1 di 6";
    QTest::newRow("steps removed") << 3 << 0 << "1 di 3";
    QTest::newRow("rewritten the same, later") << 5 << 10 << "1 di 5";
}

void TestLessonResume::changedTableStartsAtStepOne()
{
    QFETCH(int, steps);
    QFETCH(int, laterBySeconds);
    QFETCH(QString, counter);
    writeLesson(QStringLiteral("LEZA.dbf"), 5);
    writeLesson(QStringLiteral("LEZB.dbf"), 2);
    const QString path = lesson(QStringLiteral("LEZA.dbf"));
    const QDateTime written = QFileInfo(path).lastModified();
    openLesson(QStringLiteral("LEZA.dbf"));
    click(nbNext, 3);
    openLesson(QStringLiteral("LEZB.dbf"));
    if (steps != 5)
        writeLesson(QStringLiteral("LEZA.dbf"), steps);
    // The same modification time unless asked otherwise: only the record count tells.
    QFile table(path);
    QVERIFY(table.open(QIODevice::ReadWrite));
    QVERIFY(table.setFileTime(written.addSecs(laterBySeconds), QFileDevice::FileModificationTime));
    table.close();
    openLesson(QStringLiteral("LEZA.dbf"));
    QCOMPARE(f->PB->Caption(), counter);
}

void TestLessonResume::startReopensTheLastLesson_data()
{
    QTest::addColumn<QString>("commandLine");
    QTest::addColumn<QString>("lastLesson");
    QTest::addColumn<QByteArray>("replacedBy");
    QTest::addColumn<QString>("shown");

    QTest::newRow("the last lesson, at its step") << QString() << "kept" << QByteArray() << "LEZA.dbf 4 di 5";
    QTest::newRow("the command line's lesson wins, at its own step")
        << "LEZB.dbf" << "kept" << QByteArray() << "LEZB.dbf 2 di 3";
    QTest::newRow("the command line's lesson never shown before")
        << "LEZC.dbf" << "kept" << QByteArray() << "LEZC.dbf 1 di 2";
    QTest::newRow("the last lesson deleted") << QString() << "deleted" << QByteArray() << "";
    QTest::newRow("the last lesson no table any more") << QString() << "replaced" << QByteArray("appunti") << "";
    QTest::newRow("the last lesson emptied") << QString() << "replaced" << QByteArray() << "";
}

void TestLessonResume::startReopensTheLastLesson()
{
    QFETCH(QString, commandLine);
    QFETCH(QString, lastLesson);
    QFETCH(QByteArray, replacedBy);
    QFETCH(QString, shown);
    writeLesson(QStringLiteral("LEZA.dbf"), 5);
    writeLesson(QStringLiteral("LEZB.dbf"), 3);
    writeLesson(QStringLiteral("LEZC.dbf"), 2);
    openLesson(QStringLiteral("LEZB.dbf"));
    click(nbNext);
    earlierSession(QStringLiteral("LEZA.dbf"), 4);
    if (lastLesson == QLatin1String("deleted"))
        QVERIFY(QFile::remove(m_fixture->path(QStringLiteral("LEZA.dbf"))));
    else if (lastLesson == QLatin1String("replaced"))
        m_fixture->writeFile(QStringLiteral("LEZA.dbf"), replacedBy);

    ErrorCapture errors;
    m_windows = new ProgramWindowsOf<WatchedForm1>(ProgramStart::Restart);
    f = m_windows->main;
    f->br->setInterval(0);
    LessonLauncher launcher(commandLine.isEmpty() ? QString() : m_fixture->path(commandLine), QString());
    QVERIFY(launcher.startHere());
    QVERIFY(!f->Table1->Active());
    launcher.mainWindowShown();
    // The launcher acts on the event loop's next turn, before this.
    bool turned = false;
    QTimer::singleShot(0, this, [&] { turned = true; });
    QTRY_VERIFY(turned);
    if (shown.isEmpty()) {
        QVERIFY(!f->Table1->Active());
    } else {
        QVERIFY(f->Table1->Active());
        QCOMPARE(f->PN->Caption() + f->PB->Caption(), shown);
        QCOMPARE(f->UNIT_->SelCount(), shown.endsWith(QLatin1String("1 di 2")) ? 0 : 1);
    }
    QCOMPARE(errors.messages(), QStringList());
}

void TestLessonResume::droppedLessonGoesToItsStep()
{
    writeLesson(QStringLiteral("TRASCINATA.dbf"), 4);
    writeLesson(QStringLiteral("LEZB.dbf"), 2);
    openLesson(QStringLiteral("TRASCINATA.dbf"));
    click(nbNext, 2);
    openLesson(QStringLiteral("LEZB.dbf"));
    LessonLauncher launcher{QString(), QString()};
    QVERIFY(launcher.startHere());
    launcher.mainWindowShown();
    // The start's own opening (the lesson open now, as the last) is over.
    bool turned = false;
    QTimer::singleShot(0, this, [&] { turned = true; });
    QTRY_VERIFY(turned);
    QCOMPARE(f->PN->Caption(), QStringLiteral("LEZB.dbf "));
    QMimeData table;
    table.setUrls({QUrl::fromLocalFile(m_fixture->path(QStringLiteral("TRASCINATA.dbf")))});
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &table, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(f->PNL_UNIT, &enter);
    QVERIFY(enter.isAccepted());
    QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &table, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(f->PNL_UNIT, &drop);
    QVERIFY(drop.isAccepted());
    QCOMPARE(f->PN->Caption(), QStringLiteral("TRASCINATA.dbf "));
    QCOMPARE(f->PB->Caption(), QStringLiteral("3 di 4"));
    QCOMPARE(f->UNIT_->Selected(2), true);
}

void TestLessonResume::unreadableUnitFileStillGoesToTheStep()
{
    writeLesson(QStringLiteral("LEZA.dbf"), 5);
    writeLesson(QStringLiteral("LEZB.dbf"), 2);
    openLesson(QStringLiteral("LEZA.dbf"));
    click(nbNext, 3);
    openLesson(QStringLiteral("LEZB.dbf"));
    // A folder in the Unit file's place: reported once, and the lesson still
    // shows the step it was left at.
    QVERIFY(QFile::remove(m_fixture->path(QStringLiteral("LEZA.Pas"))));
    QVERIFY(QDir().mkdir(m_fixture->path(QStringLiteral("LEZA.Pas"))));
    ErrorCapture errors;
    openLesson(QStringLiteral("LEZA.dbf"));
    QCOMPARE(errors.messages().size(), 1);
    QVERIFY2(errors.messages().first().contains(QLatin1String("LEZA.Pas")), qPrintable(errors.messages().first()));
    QCOMPARE(f->PB->Caption(), QStringLiteral("4 di 5"));
    QCOMPARE(f->DBText1->text(), QStringLiteral("Passo 4"));
}

void TestLessonResume::unwritableStoreIsSilent()
{
    // A file where the state folder should be: nothing can be remembered, and
    // the lessons open, move and the program ends as ever, without a word.
    const QString folder = ResumeStore::defaultFolder();
    QVERIFY(QDir().mkpath(QFileInfo(folder).path()));
    QFile blocker(folder);
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    writeLesson(QStringLiteral("LEZA.dbf"), 5);
    writeLesson(QStringLiteral("LEZB.dbf"), 2);
    ErrorCapture errors;
    openLesson(QStringLiteral("LEZA.dbf"));
    click(nbNext, 2);
    openLesson(QStringLiteral("LEZB.dbf"));
    openLesson(QStringLiteral("LEZA.dbf"));
    // Remembered for as long as the program runs.
    QCOMPARE(f->PB->Caption(), QStringLiteral("3 di 5"));
    TApplication::dispatch([this] { f->Esci1Click(f); });
    QCOMPARE(f->terminations, 1);
    QCOMPARE(errors.messages(), QStringList());
    QVERIFY(QFileInfo(folder).isFile());
}

void TestLessonResume::storeFileIsTheUsersAlone()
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

void TestLessonResume::reloadedLessonKeepsItsPlace_data()
{
    QTest::addColumn<int>("steps"); // after the rebuild

    QTest::newRow("a step more") << 6;
    QTest::newRow("as many steps, written later") << 5;
    QTest::newRow("fewer steps, still past the one shown") << 4;
}

// The lesson rebuilt while shown is read again at the same step; that step is
// where it opens next time, as the table stands now.
void TestLessonResume::reloadedLessonKeepsItsPlace()
{
    QFETCH(int, steps);
    writeLesson(QStringLiteral("LEZA.dbf"), 5);
    openLesson(QStringLiteral("LEZA.dbf"));
    click(nbNext, 2);
    writeLesson(QStringLiteral("LEZA.dbf"), steps);
    // A later modification time whatever the file system's clock grain.
    QFile table(m_fixture->path(QStringLiteral("LEZA.dbf")));
    QVERIFY(table.open(QIODevice::ReadWrite));
    QVERIFY(table.setFileTime(QDateTime::currentDateTime().addSecs(5), QFileDevice::FileModificationTime));
    table.close();
    ErrorCapture errors;
    TApplication::dispatch([] { LessonReload::reload(); });
    QCOMPARE(errors.messages(), QStringList());
    QCOMPARE(f->PB->Caption(), QStringLiteral("3 di %1").arg(steps));

    exitAndStartAgain();
    QCOMPARE(f->PN->Caption(), QStringLiteral("LEZA.dbf "));
    QCOMPARE(f->PB->Caption(), QStringLiteral("3 di %1").arg(steps));
    QCOMPARE(errors.messages(), QStringList());
}

// A step whose lines run past the listing shows the designed error when the
// learner walks to it; a lesson left there opens at step 1 next time.
void TestLessonResume::stepThatFailedIsNotReopened()
{
    m_fixture->writeLesson(QStringLiteral("LEZA.dbf"),
                           {LessonFixture::step(QStringLiteral("uno"), QStringLiteral("0"), QStringLiteral("1")),
                            LessonFixture::step(QStringLiteral("due"), QStringLiteral("1"), QStringLiteral("1")),
                            LessonFixture::step(QStringLiteral("oltre"), QStringLiteral("5"), QStringLiteral("3"))});
    m_fixture->writeUnit(QStringLiteral("LEZA.Pas"), 2);
    openLesson(QStringLiteral("LEZA.dbf"));
    ErrorCapture errors;
    click(nbLast);
    QCOMPARE(errors.messages(), QStringList{QStringLiteral("List index out of bounds (6)")});
    QCOMPARE(f->PB->Caption(), QStringLiteral("3 di 3"));

    errors.clear();
    exitAndStartAgain();
    QVERIFY(f->Table1->Active());
    QCOMPARE(f->PB->Caption(), QStringLiteral("1 di 3"));
    QCOMPARE(errors.messages(), QStringList());
    // Walked to again, the step says its error again, and a step that shows
    // well is remembered as ever.
    click(nbLast);
    QCOMPARE(errors.messages(), QStringList{QStringLiteral("List index out of bounds (6)")});
    click(nbPrior);
    QCOMPARE(f->PB->Caption(), QStringLiteral("2 di 3"));
    errors.clear();
    exitAndStartAgain();
    QCOMPARE(f->PB->Caption(), QStringLiteral("2 di 3"));
    QCOMPARE(errors.messages(), QStringList());
}

// A step remembered when it showed well, whose lines now run past a listing
// that has shrunk: the start opens the lesson at step 1 and says why once; the
// next start opens there without a word.
void TestLessonResume::rememberedStepFailingNowIsSaidOnce()
{
    writeLesson(QStringLiteral("LEZA.dbf"), 5);
    earlierSession(QStringLiteral("LEZA.dbf"), 5);
    // An empty Unit file: the listing holds its four closing lines, 0 to 3.
    m_fixture->writeUnit(QStringLiteral("LEZA.Pas"), 0);
    ErrorCapture errors;
    startAgain();
    QCOMPARE(errors.messages(), QStringList{QStringLiteral("List index out of bounds (4)")});
    QVERIFY(f->Table1->Active());
    QCOMPARE(f->PB->Caption(), QStringLiteral("1 di 5"));
    QCOMPARE(f->DBText1->text(), QStringLiteral("Passo 1"));
    QCOMPARE(StepShown::of(f).selected, QList<int>{0});

    errors.clear();
    exitAndStartAgain();
    QCOMPARE(f->PB->Caption(), QStringLiteral("1 di 5"));
    QCOMPARE(errors.messages(), QStringList());
}

void TestLessonResume::lessonThroughALinkFindsItsStep_data()
{
    QTest::addColumn<QString>("leftThrough"); // the folder the step was kept through
    QTest::addColumn<QString>("openedThrough");
    QTest::addColumn<bool>("storedByEarlierVersion");

    QTest::newRow("kept through the folder, opened through a link") << "lezioni" << "collegamento" << false;
    QTest::newRow("kept through a link, opened through the folder") << "collegamento" << "lezioni" << false;
    QTest::newRow("kept through a link by an earlier version, opened through it")
        << "collegamento" << "collegamento" << true;
}

void TestLessonResume::lessonThroughALinkFindsItsStep()
{
    QFETCH(QString, leftThrough);
    QFETCH(QString, openedThrough);
    QFETCH(bool, storedByEarlierVersion);
    QVERIFY(QDir().mkdir(m_fixture->path(QStringLiteral("lezioni"))));
    QCOMPARE(::symlink("lezioni", QFile::encodeName(m_fixture->path(QStringLiteral("collegamento"))).constData()), 0);
    writeLesson(QStringLiteral("lezioni/LEZA.dbf"), 5);
    m_fixture->writeUnit(QStringLiteral("lezioni/LEZA.Pas"), 5);
    const QString left = m_fixture->path(leftThrough + QStringLiteral("/LEZA.dbf"));
    if (storedByEarlierVersion) {
        // As earlier versions kept it: by the path it was opened through.
        ResumeStore store;
        store.remember(left, 4, 5, modified(left));
        store.setLastLesson(left);
        store.save();
    } else {
        TApplication::dispatch([&] { LessonOpener::openPath(left); });
        click(nbNext, 3);
        TApplication::dispatch([this] { f->Table1->Close(); });
    }
    delete m_windows;
    m_windows = new ProgramWindowsOf<WatchedForm1>(ProgramStart::Restart);
    f = m_windows->main;
    f->br->setInterval(0);
    ErrorCapture errors;
    TApplication::dispatch([&] { LessonOpener::openPath(m_fixture->path(openedThrough + QStringLiteral("/LEZA.dbf"))); });
    QCOMPARE(errors.messages(), QStringList());
    QCOMPARE(f->PB->Caption(), QStringLiteral("4 di 5"));
}

QTEST_MAIN(TestLessonResume)
#include "tst_lessonresume.moc"
