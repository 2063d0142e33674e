#include "EInOutError.h"
#include "ErrorCapture.h"
#include "Exception.h"
#include "LessonCloser.h"
#include "LessonFixture.h"
#include "LessonOpener.h"
#include "LessonReload.h"
#include "LessonSession.h"
#include "LessonWindow.h"
#include "TDBNavigator.h"
#include "TDataSource.h"
#include "TForm.h"
#include "TLabel3DBorder.h"
#include "TListBox.h"
#include "TMemo.h"
#include "TStatusBar.h"
#include "TTable.h"
#include "UnitListing.h"
#include "TApplication.h"
#include "Velto_Panel.h"

#include <QDir>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTest>

#include <memory>

namespace {

// A window of the least a lesson needs, made here rather than the program's
// main window: the session's features must open, read again and close a
// lesson through what LessonWindow offers and nothing else.
class BareLessonWindow : public TForm, public LessonWindow
{
public:
    BareLessonWindow()
    {
        m_table = new TTable(this);
        m_source = new TDataSource(this);
        m_source->setDataSet(m_table);
        m_navigator = new TDBNavigator(this);
        m_navigator->setDataSource(m_source);
        m_counter = new TLabel3DBorder(this);
        m_name = new TLabel3DBorder(this);
        for (TVeltoPanel *&p : m_panels)
            p = new TVeltoPanel(this);
        m_listing = new TListBox(m_panels[1]);
        m_notes = new TMemo(m_panels[3]);
        m_status = new TStatusBar(m_panels[3]);
        for (int i = 0; i < 4; ++i)
            m_status->addPanel(TStatusPanel{});
        m_session = new LessonSession(this);
        setMain(this);
    }
    ~BareLessonWindow() override { unsetMain(this); }

    TForm *form() override { return this; }
    TTable *lessonTable() override { return m_table; }
    TDBNavigator *navigator() override { return m_navigator; }
    TLabel3DBorder *stepCounter() override { return m_counter; }
    TLabel3DBorder *lessonName() override { return m_name; }
    TListBox *unitListing() override { return m_listing; }
    TMemo *notes() override { return m_notes; }
    TStatusBar *notesStatus() override { return m_status; }
    QList<ContentPanel> contentPanels() override
    {
        return {{m_panels[0], {}}, {m_panels[1], {m_listing}}, {m_panels[2], {}}, {m_panels[3], {m_notes}}};
    }
    LessonSession *session() override { return m_session; }
    void showCurrentStep() override { stepsShown << m_table->RecNo(); }
    void showNoStep() override { ++noStepShown; }
    void loadUnitFile(const QString &fileName) override
    {
        unitFilesLoaded << fileName;
        UnitListing::load(m_listing, fileName, m_table->codePage());
    }
    void showStatus(const QString &message) override { m_status->showMessage(message); }
    bool shownOnce() const override { return true; }
    void arrangeForSize() override {}
    int stripHeight() const override { return 44; }

    QList<int> stepsShown;
    int noStepShown = 0;
    QStringList unitFilesLoaded;

private:
    TTable *m_table;
    TDataSource *m_source;
    TDBNavigator *m_navigator;
    TLabel3DBorder *m_counter;
    TLabel3DBorder *m_name;
    TVeltoPanel *m_panels[4];
    TListBox *m_listing;
    TMemo *m_notes;
    TStatusBar *m_status;
    LessonSession *m_session;
};

// The names of the session's signals in the order they were emitted.
class SessionLog : public QObject
{
public:
    explicit SessionLog(LessonSession *session)
    {
        connect(session, &LessonSession::opened, this, [this](const QString &l) { events << "opened " + l; });
        connect(session, &LessonSession::listed, this, [this](const QString &l) { events << "listed " + l; });
        connect(session, &LessonSession::readAgain, this, [this] { events << QStringLiteral("readAgain"); });
        connect(session, &LessonSession::stepShown, this, [this] { events << QStringLiteral("stepShown"); });
        connect(session, &LessonSession::closed, this, [this] { events << QStringLiteral("closed"); });
    }
    QStringList events;
};

} // namespace

// Opening, reading again and closing a lesson as the session's features do
// it in any window that offers LessonWindow, and what each says to the
// session's listeners.
class TestLessonSession : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void openingShowsTheLessonAndAnnouncesIt();
    void unreadableUnitFileStillListsTheLesson();
    void readingAgainShowsTheSameStep();
    void listenersErrorReachesWhoAnnounced_data();
    void listenersErrorReachesWhoAnnounced();
    void closing_data();
    void closing();
    void noWindowIsAnErrorNotACrash();

private:
    QString lesson() const { return QFileInfo(m_fixture->path(QStringLiteral("LEZ.dbf"))).absoluteFilePath(); }

    std::unique_ptr<LessonFixture> m_fixture;
    std::unique_ptr<BareLessonWindow> m_window;
};

void TestLessonSession::init()
{
    m_fixture = std::make_unique<LessonFixture>();
    m_fixture->writeLesson(QStringLiteral("LEZ.dbf"),
                           {LessonFixture::step(QStringLiteral("Uno"), QStringLiteral("0"), QStringLiteral("2")),
                            LessonFixture::step(QStringLiteral("Due"), QStringLiteral("2"), QStringLiteral("2")),
                            LessonFixture::step(QStringLiteral("Tre"), QStringLiteral("4"), QStringLiteral("1"))});
    m_fixture->writeUnit(QStringLiteral("LEZ.Pas"), 6);
    m_window = std::make_unique<BareLessonWindow>();
}

void TestLessonSession::cleanup()
{
    m_window.reset();
    m_fixture.reset();
}

void TestLessonSession::openingShowsTheLessonAndAnnouncesIt()
{
    SessionLog log(m_window->session());
    m_window->notes()->setPlainText(QStringLiteral("appunti di prima"));
    m_window->notes()->setModified(true);
    m_window->notesStatus()->setPanelText(0, QStringLiteral("Modificato"));

    LessonOpener::openPath(m_fixture->path(QStringLiteral("LEZ.dbf")));

    QVERIFY(m_window->lessonTable()->Active());
    QCOMPARE(m_window->stepCounter()->Caption(), QStringLiteral("1 di 3"));
    QCOMPARE(m_window->lessonName()->Caption(), QStringLiteral("LEZ.dbf "));
    QCOMPARE(m_window->notes()->Text(), QString());
    QVERIFY(!m_window->notes()->Modified());
    QCOMPARE(m_window->notesStatus()->Panel(0).Text, QString());
    // The Unit file beside the table, with "Pas" for its extension: six
    // lines and the four closing items.
    QCOMPARE(m_window->unitFilesLoaded, QStringList{lesson().chopped(3) + QStringLiteral("Pas")});
    QCOMPARE(m_window->unitListing()->Count(), 6 + 4);
    // The notes hear of the table first, the step memory once the lines are listed.
    QCOMPARE(log.events, (QStringList{QStringLiteral("opened ") + lesson(), QStringLiteral("listed ") + lesson()}));
}

void TestLessonSession::unreadableUnitFileStillListsTheLesson()
{
    // A folder where the Unit file should be: the lesson is open, its step
    // memory still hears of it, and the error goes on to the user.
    QFile::remove(m_fixture->path(QStringLiteral("LEZ.Pas")));
    QVERIFY(QDir(m_fixture->folder()).mkdir(QStringLiteral("LEZ.Pas")));
    SessionLog log(m_window->session());

    QVERIFY_THROWS_EXCEPTION(EInOutError, LessonOpener::openPath(m_fixture->path(QStringLiteral("LEZ.dbf"))));

    QVERIFY(m_window->lessonTable()->Active());
    QCOMPARE(log.events, (QStringList{QStringLiteral("opened ") + lesson(), QStringLiteral("listed ") + lesson()}));
}

void TestLessonSession::readingAgainShowsTheSameStep()
{
    LessonOpener::openPath(m_fixture->path(QStringLiteral("LEZ.dbf")));
    m_window->lessonTable()->setRecNo(2);
    m_fixture->writeUnit(QStringLiteral("LEZ.Pas"), 9);
    SessionLog log(m_window->session());

    LessonReload::reload(*m_window);

    // The step stays, shown again as a navigator move shows it; the Unit
    // file is listed as it is now; the notes and the name are left alone.
    QCOMPARE(m_window->stepsShown, QList<int>{2});
    QCOMPARE(m_window->unitListing()->Count(), 9 + 4);
    QCOMPARE(m_window->unitFilesLoaded.size(), 2);
    QCOMPARE(log.events, QStringList{QStringLiteral("readAgain")});
}

void TestLessonSession::listenersErrorReachesWhoAnnounced_data()
{
    QTest::addColumn<QString>("failing");
    QTest::newRow("on opening") << QStringLiteral("opened");
    QTest::newRow("once listed") << QStringLiteral("listed");
    QTest::newRow("on reading again") << QStringLiteral("readAgain");
    QTest::newRow("on closing") << QStringLiteral("closed");
}

void TestLessonSession::listenersErrorReachesWhoAnnounced()
{
    // A listener that fails (as the step memory does when the remembered step
    // cannot be shown): the error goes to whoever opened, read again or
    // closed, and so to the user, once; the other listeners still hear.
    QFETCH(QString, failing);
    LessonSession *session = m_window->session();
    const auto fail = [session, failing](const QString &event) {
        session->hear([&] {
            if (event == failing)
                throw Exception(QStringLiteral("Passo non mostrabile"));
        });
    };
    connect(session, &LessonSession::opened, this, [fail] { fail(QStringLiteral("opened")); });
    connect(session, &LessonSession::listed, this, [fail] { fail(QStringLiteral("listed")); });
    connect(session, &LessonSession::readAgain, this, [fail] { fail(QStringLiteral("readAgain")); });
    connect(session, &LessonSession::closed, this, [fail] { fail(QStringLiteral("closed")); });
    SessionLog log(session);
    ErrorCapture errors;

    TApplication::dispatch([this] { LessonOpener::openPath(m_fixture->path(QStringLiteral("LEZ.dbf"))); });
    TApplication::dispatch([this] { LessonReload::reload(*m_window); });
    TApplication::dispatch([this] { LessonCloser::close(*m_window); });

    QCOMPARE(errors.messages(), QStringList{QStringLiteral("Passo non mostrabile")});
    // The error stops what was under way: an opening that fails on the
    // table's news lists no Unit file (the lesson is open all the same, and
    // is read again and closed), a reading again that fails lists it no more.
    QStringList expected{QStringLiteral("opened ") + lesson(), QStringLiteral("listed ") + lesson(),
                         QStringLiteral("readAgain"), QStringLiteral("closed")};
    if (failing == QLatin1String("opened"))
        expected.removeAt(1);
    QCOMPARE(log.events, expected);
    const bool listingStopped = failing == QLatin1String("opened") || failing == QLatin1String("readAgain");
    QCOMPARE(m_window->unitFilesLoaded.size(), listingStopped ? 1 : 2);
    QVERIFY(!m_window->lessonTable()->Active());
}

void TestLessonSession::closing_data()
{
    QTest::addColumn<bool>("lessonOpen");
    QTest::newRow("a lesson open") << true;
    QTest::newRow("no lesson") << false;
}

void TestLessonSession::closing()
{
    QFETCH(bool, lessonOpen);
    if (lessonOpen)
        LessonOpener::openPath(m_fixture->path(QStringLiteral("LEZ.dbf")));
    SessionLog log(m_window->session());

    LessonCloser::close(*m_window);

    QVERIFY(!m_window->lessonTable()->Active());
    QCOMPARE(m_window->stepCounter()->Caption(), QString());
    QCOMPARE(m_window->lessonName()->Caption(), QString());
    QCOMPARE(m_window->unitListing()->Count(), 0);
    // With no lesson open nothing happens, and nobody is told.
    QCOMPARE(m_window->noStepShown, lessonOpen ? 1 : 0);
    QCOMPARE(log.events, lessonOpen ? QStringList{QStringLiteral("closed")} : QStringList{});
}

void TestLessonSession::noWindowIsAnErrorNotACrash()
{
    m_window.reset();
    ErrorCapture errors;
    TApplication::dispatch([this] { LessonOpener::openPath(m_fixture->path(QStringLiteral("LEZ.dbf"))); });
    TApplication::dispatch([] { LessonReload::reload(); });
    const QString noWindow = QStringLiteral("Nessuna finestra principale per mostrare la lezione");
    QCOMPARE(errors.messages(), (QStringList{noWindow, noWindow}));
}

QTEST_MAIN(TestLessonSession)
#include "tst_lessonsession.moc"
