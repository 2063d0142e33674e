#include "ErrorCapture.h"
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
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QTimer>
#include <QUrl>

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
    // The program's next start with no lesson given: the last lesson opens.
    void startAgain();
    // The exit command, then the next start.
    void exitAndStartAgain();

    ProgramWindowsOf<WatchedForm1> *m_windows = nullptr;
    LessonFixture *m_fixture = nullptr;
    QTemporaryDir m_home;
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
    f = m_windows->main;
    f->br->setInterval(0);
}

void TestLessonResume::cleanup()
{
    delete m_windows;
    delete m_fixture;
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
