#include "DialogDriver.h"
#include "ErrorCapture.h"
#include "FileSizeLimit.h"
#include "LessonDriver.h"
#include "LessonFixture.h"
#include "LessonNotes.h"
#include "NotesStore.h"
#include "ProgramWindows.h"
#include "ResumeStore.h"
#include "TDBMemo.h"
#include "TLabel3DBorder.h"
#include "TListBox.h"
#include "TMenuItem.h"
#include "TPanel.h"
#include "TStatusBar.h"
#include "TTable.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QTest>
#include <QTimer>

#include <cstdio>
#include <functional>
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

// Answers each "notes not kept" question of the exit command by pressing the
// button captioned `button`, and keeps the last question's text; whileShown
// runs once, while the first question is open. Each look is a timer of its own,
// so a question opened inside another is answered too.
class NotesQuestionAnswer
{
public:
    explicit NotesQuestionAnswer(const QString &button, std::function<void()> whileShown = {})
        : m_button(button)
        , m_whileShown(std::move(whileShown))
    {
        look();
    }
    int seen() const { return m_seen; }
    QString text() const { return m_text; }

private:
    void look()
    {
        QTimer::singleShot(10, &m_context, [this] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (box && box->objectName() == QLatin1String("NotesNotKept") && box != m_answered) {
                m_answered = box;
                ++m_seen;
                m_text = box->text();
                look();
                if (m_seen == 1 && m_whileShown)
                    m_whileShown();
                QAbstractButton *wanted = nullptr;
                for (QAbstractButton *b : box->buttons())
                    if (b->text() == m_button)
                        wanted = b;
                if (wanted)
                    wanted->click();
                else
                    box->reject();
                return;
            }
            look();
        });
    }

    QObject m_context;
    QString m_button;
    std::function<void()> m_whileShown;
    QPointer<QMessageBox> m_answered;
    int m_seen = 0;
    QString m_text;
};

// Mode bits of a file, its type left out.
static int modeOf(const QString &path)
{
    struct stat st{};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 07777) : -1;
}

static QString readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QStringLiteral("<unreadable>");
}

// The notes typed in the notes editor are kept per lesson and come back when
// the lesson is opened again, whatever way the program is left.
class TestLessonNotes : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void keptAfterAPause();
    void openingKeepsAndShows();
    void brokenLessonKeepsTheNotesShown();
    void leavingKeeps_data();
    void leavingKeeps();
    void exitAsksWhenNotesCannotBeKept_data();
    void exitAsksWhenNotesCannotBeKept();
    void terminationPutsUnsavedNotesElsewhere();
    void modifiedStillMeansNotSavedToAFile();
    void fullDiskAtALessonSwitchLosesNothing();
    void failingSavesSaidOnce();
    void switchDescribesTheNotesShown();
    void closingTheLessonShowsTheNotesWithoutOne();
    void linkedFolderHasTheSameNotes();

private:
    void openLesson(const QString &name);
    void writeLesson(const QString &name);
    QString lessonKey(const QString &name) const { return QFileInfo(m_fixture->path(name)).absoluteFilePath(); }

    LessonNotes *notes() const { return f->findChild<LessonNotes *>(); }
    // A file where the notes folder should be: no notes file can be written.
    void blockTheStore();

    ProgramWindowsOf<WatchedForm1> *m_windows = nullptr;
    LessonFixture *m_fixture = nullptr;
    WatchedForm1 *f = nullptr;
    QTemporaryDir *m_storeDir = nullptr;
    QTemporaryDir *m_runtimeDir = nullptr;
    QByteArray m_runtimeWas;
    QTemporaryDir *m_home = nullptr;
    QByteArray m_homeWas;
};

void TestLessonNotes::initTestCase()
{
    // A home of its own: the user's folders of test mode (~/.qttest) are not
    // shared with another run of these tests at the same time.
    m_home = new QTemporaryDir;
    m_homeWas = qgetenv("HOME");
    qputenv("HOME", QFile::encodeName(m_home->path()));
}

void TestLessonNotes::cleanupTestCase()
{
    qputenv("HOME", m_homeWas);
    delete m_home;
}

void TestLessonNotes::init()
{
    m_windows = new ProgramWindowsOf<WatchedForm1>;
    m_fixture = new LessonFixture;
    m_storeDir = new QTemporaryDir;
    // Copies of notes that cannot be kept go to the runtime folder.
    m_runtimeDir = new QTemporaryDir;
    m_runtimeWas = qgetenv("XDG_RUNTIME_DIR");
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(m_runtimeDir->path()));
    f = m_windows->main;
    f->br->setInterval(0);
}

void TestLessonNotes::cleanup()
{
    delete m_windows;
    delete m_fixture;
    delete m_storeDir;
    delete m_runtimeDir;
    if (m_runtimeWas.isNull())
        qunsetenv("XDG_RUNTIME_DIR");
    else
        qputenv("XDG_RUNTIME_DIR", m_runtimeWas);
}

void TestLessonNotes::blockTheStore()
{
    const QString folder = NotesStore::defaultFolder();
    QDir(folder).removeRecursively();
    QVERIFY(QDir().mkpath(QFileInfo(folder).path()));
    QFile blocker(folder);
    QVERIFY(blocker.open(QIODevice::WriteOnly));
}

void TestLessonNotes::writeLesson(const QString &name)
{
    m_fixture->writeLesson(name, {LessonFixture::step(QStringLiteral("uno"), QStringLiteral("0"), QStringLiteral("1"))});
    m_fixture->writeUnit(name.left(name.size() - 3) + QStringLiteral("Pas"), 2);
}

void TestLessonNotes::openLesson(const QString &name)
{
    LessonDriver::chooseInPopup(m_windows->open->openf, m_fixture->folder(), name);
}

void TestLessonNotes::keptAfterAPause()
{
    const NotesStore store;
    QTest::keyClicks(f->Memo1, QStringLiteral("prima"));
    // Nothing is written before the pause.
    QCOMPARE(store.load(QString()), QString());
    QTRY_COMPARE(store.load(QString()), QStringLiteral("prima"));
    QTest::keyClicks(f->Memo1, QStringLiteral(" poi"));
    QTRY_COMPARE(store.load(QString()), QStringLiteral("prima poi"));
}

void TestLessonNotes::openingKeepsAndShows()
{
    const NotesStore store;
    writeLesson(QStringLiteral("LEZA.dbf"));
    writeLesson(QStringLiteral("LEZB.dbf"));
    QTest::keyClicks(f->Memo1, QStringLiteral("senza lezione"));
    openLesson(QStringLiteral("LEZA.dbf"));
    QCOMPARE(f->Memo1->toPlainText(), QString());
    QCOMPARE(store.load(QString()), QStringLiteral("senza lezione"));
    QTest::keyClicks(f->Memo1, QStringLiteral("note di A"));
    // Opened at once, before the pause is over.
    openLesson(QStringLiteral("LEZB.dbf"));
    QCOMPARE(f->Memo1->toPlainText(), QString());
    QCOMPARE(store.load(lessonKey(QStringLiteral("LEZA.dbf"))), QStringLiteral("note di A"));
    QTest::keyClicks(f->Memo1, QStringLiteral("note di B"));
    openLesson(QStringLiteral("LEZA.dbf"));
    QCOMPARE(f->Memo1->toPlainText(), QStringLiteral("note di A"));
    // Never saved to a file of the user's choosing: still "Modificato".
    QVERIFY(f->Memo1->Modified());
    QCOMPARE(f->SJ->Panel(0).Text, QStringLiteral("Modificato"));
    QCOMPARE(f->SJ->Panel(2).Text, QStringLiteral("Caratteri 9"));
    openLesson(QStringLiteral("LEZB.dbf"));
    QCOMPARE(f->Memo1->toPlainText(), QStringLiteral("note di B"));
}

void TestLessonNotes::brokenLessonKeepsTheNotesShown()
{
    writeLesson(QStringLiteral("LEZA.dbf"));
    m_fixture->writeFile(QStringLiteral("ROTTA.dbf"), QByteArray("non una tabella"));
    openLesson(QStringLiteral("LEZA.dbf"));
    QTest::keyClicks(f->Memo1, QStringLiteral("note di A"));
    {
        ErrorCapture errors;
        openLesson(QStringLiteral("ROTTA.dbf"));
        QCOMPARE(errors.messages().size(), 1);
    }
    QCOMPARE(f->Memo1->toPlainText(), QStringLiteral("note di A"));
    QCOMPARE(NotesStore().load(lessonKey(QStringLiteral("LEZA.dbf"))), QStringLiteral("note di A"));
}

void TestLessonNotes::leavingKeeps_data()
{
    QTest::addColumn<bool>("lesson");
    QTest::addColumn<bool>("windowClose");
    QTest::newRow("exit command, no lesson") << false << false;
    QTest::newRow("exit command, lesson open") << true << false;
    QTest::newRow("window close, no lesson") << false << true;
    QTest::newRow("window close, lesson open") << true << true;
}

void TestLessonNotes::leavingKeeps()
{
    QFETCH(bool, lesson);
    QFETCH(bool, windowClose);
    if (lesson) {
        writeLesson(QStringLiteral("LEZA.dbf"));
        openLesson(QStringLiteral("LEZA.dbf"));
    }
    QTest::keyClicks(f->Memo1, QStringLiteral("appena scritto"));
    if (windowClose) {
        f->show();
        QVERIFY(QTest::qWaitForWindowExposed(f));
        f->close();
        QTRY_COMPARE(f->terminations, 1);
    } else {
        f->Esci1Click(f);
        QCOMPARE(f->terminations, 1);
    }
    QCOMPARE(NotesStore().load(lesson ? lessonKey(QStringLiteral("LEZA.dbf")) : QString()),
             QStringLiteral("appena scritto"));
}

void TestLessonNotes::exitAsksWhenNotesCannotBeKept_data()
{
    QTest::addColumn<bool>("runtimeFolder");
    QTest::newRow("copy in the runtime folder") << true;
    QTest::newRow("copy in the home folder") << false;
}

void TestLessonNotes::exitAsksWhenNotesCannotBeKept()
{
    // The notes cannot be written: the exit command asks, naming the copy
    // it wrote; "Resta" keeps the program with the text in the editor.
    QFETCH(bool, runtimeFolder);
    QTemporaryDir home;
    const QByteArray homeWas = qgetenv("HOME");
    const auto restoreHome = qScopeGuard([&] { qputenv("HOME", homeWas); });
    blockTheStore();
    if (!runtimeFolder) {
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(m_runtimeDir->filePath(QStringLiteral("assente"))));
        qputenv("HOME", QFile::encodeName(home.path()));
    }
    const QString copies = runtimeFolder ? m_runtimeDir->path() : home.path();
    ErrorCapture errors;
    QTest::keyClicks(f->Memo1, QStringLiteral("da non perdere"));
    {
        // The window manager's close while the question is open asks nothing more.
        NotesQuestionAnswer stay(QStringLiteral("Resta"), [this] { f->close(); QCoreApplication::processEvents(); });
        TApplication::dispatch([this] { f->Esci1Click(f); });
        QCOMPARE(stay.seen(), 1);
        QCOMPARE(f->terminations, 0);
        QCOMPARE(f->Memo1->toPlainText(), QStringLiteral("da non perdere"));
        const QStringList written = QDir(copies).entryList({QStringLiteral("parvolino-note-*.txt")}, QDir::Files);
        QCOMPARE(written.size(), 1);
        const QString copy = QDir(copies).filePath(written.first());
        QVERIFY2(stay.text().contains(copy), qPrintable(stay.text()));
        QVERIFY2(stay.text().contains(QStringLiteral("Impossibile salvare")), qPrintable(stay.text()));
        QCOMPARE(readAll(copy), QStringLiteral("da non perdere"));
        QCOMPARE(modeOf(copy), 0600);
    }
    // Asked again, the same text is not copied again.
    {
        NotesQuestionAnswer leave(QStringLiteral("Esci senza salvarle"));
        TApplication::dispatch([this] { f->Esci1Click(f); });
        QCOMPARE(leave.seen(), 1);
        QCOMPARE(f->terminations, 1);
    }
    QCOMPARE(QDir(copies).entryList({QStringLiteral("parvolino-note-*.txt")}, QDir::Files).size(), 1);
    // The box asked; no error report besides.
    QVERIFY2(errors.messages().isEmpty(), qPrintable(errors.messages().join(QLatin1Char('\n'))));
}

void TestLessonNotes::terminationPutsUnsavedNotesElsewhere()
{
    // A termination signal cannot wait for an answer: the text goes to a copy
    // in the runtime folder, standard error says where, and the program ends.
    blockTheStore();
    QTest::keyClicks(f->Memo1, QStringLiteral("testo a rischio"));
    QTemporaryFile said;
    QVERIFY(said.open());
    std::fflush(stderr);
    const int savedStderr = ::dup(2);
    ::dup2(said.handle(), 2);
    {
        ErrorCapture errors;
        NotesQuestionAnswer nobody(QStringLiteral("Resta"));
        TApplication::dispatch([this] { f->EndRequested(); });
        QCOMPARE(nobody.seen(), 0);
        QVERIFY(errors.messages().isEmpty());
    }
    std::fflush(stderr);
    ::dup2(savedStderr, 2);
    ::close(savedStderr);
    QCOMPARE(f->terminations, 1);
    const QStringList written = QDir(m_runtimeDir->path()).entryList({QStringLiteral("parvolino-note-*.txt")});
    QCOMPARE(written.size(), 1);
    const QString copy = m_runtimeDir->filePath(written.first());
    QCOMPARE(readAll(copy), QStringLiteral("testo a rischio"));
    QFile saidAgain(said.fileName());
    QVERIFY(saidAgain.open(QIODevice::ReadOnly));
    const QString message = QString::fromUtf8(saidAgain.readAll());
    QVERIFY2(message.contains(copy), qPrintable(message));
    QVERIFY2(message.contains(QStringLiteral("senza-lezione")), qPrintable(message));
}

void TestLessonNotes::modifiedStillMeansNotSavedToAFile()
{
    QTest::keyClicks(f->Memo1, QStringLiteral("testo"));
    QCOMPARE(f->SJ->Panel(0).Text, QStringLiteral("Modificato"));
    QTRY_COMPARE(NotesStore().load(QString()), QStringLiteral("testo"));
    QVERIFY(f->Memo1->Modified());
    QCOMPARE(f->SJ->Panel(0).Text, QStringLiteral("Modificato"));
}

void TestLessonNotes::fullDiskAtALessonSwitchLosesNothing()
{
    // Lesson A has saved notes; the disk fills (here: no file may grow past
    // 4 bytes, as on a full disk an empty file still fits), more is typed and
    // lesson B opened at once.
    const NotesStore store;
    writeLesson(QStringLiteral("LEZA.dbf"));
    writeLesson(QStringLiteral("LEZB.dbf"));
    const QString a = lessonKey(QStringLiteral("LEZA.dbf"));
    openLesson(QStringLiteral("LEZA.dbf"));
    QTest::keyClicks(f->Memo1, QStringLiteral("note di A"));
    QTRY_COMPARE(store.load(a), QStringLiteral("note di A"));
    ErrorCapture errors;
    {
        const FileSizeLimit full(4);
        QTest::keyClicks(f->Memo1, QStringLiteral(" e altro"));
        openLesson(QStringLiteral("LEZB.dbf"));
        QCOMPARE(f->Memo1->toPlainText(), QString());
        QCOMPARE(store.load(a), QStringLiteral("note di A"));
        // Typing in B's notes and a pause change nothing for A.
        QTest::keyClicks(f->Memo1, QStringLiteral("note di B"));
        TApplication::dispatch([this] { notes()->flush(); });
        QCOMPARE(store.load(a), QStringLiteral("note di A"));
        // The text not written is A's still.
        openLesson(QStringLiteral("LEZA.dbf"));
        QCOMPARE(f->Memo1->toPlainText(), QStringLiteral("note di A e altro"));
        QCOMPARE(store.load(a), QStringLiteral("note di A"));
        QTRY_COMPARE(errors.messages().size(), 1);
        QVERIFY2(errors.messages().first().startsWith(QStringLiteral("Impossibile salvare")),
                 qPrintable(errors.messages().first()));
    }
    // Written as soon as it can be, both lessons' text, with no word but the
    // status bar's.
    QTRY_COMPARE(store.load(a), QStringLiteral("note di A e altro"));
    QTRY_COMPARE(store.load(lessonKey(QStringLiteral("LEZB.dbf"))), QStringLiteral("note di B"));
    QCOMPARE(f->SJ->message(), QStringLiteral("Le note sono di nuovo salvate"));
    QCOMPARE(errors.messages().size(), 1);
}

void TestLessonNotes::failingSavesSaidOnce()
{
    // Five pauses in typing while nothing can be written: one report, the
    // text kept; the status bar says when saving works again.
    const NotesStore store;
    ErrorCapture errors;
    {
        const FileSizeLimit full(2);
        for (const QString &word : {QStringLiteral("uno"), QStringLiteral(" due"), QStringLiteral(" tre"),
                                    QStringLiteral(" quattro"), QStringLiteral(" cinque")}) {
            QTest::keyClicks(f->Memo1, word);
            TApplication::dispatch([this] { notes()->flush(); });
            QCoreApplication::processEvents();
        }
        QTRY_COMPARE(errors.messages().size(), 1);
        QCOMPARE(store.load(QString()), QString());
        QVERIFY(!notes()->allKept());
        QCOMPARE(f->Memo1->toPlainText(), QStringLiteral("uno due tre quattro cinque"));
    }
    TApplication::dispatch([this] { notes()->flush(); });
    QCOMPARE(store.load(QString()), QStringLiteral("uno due tre quattro cinque"));
    QVERIFY(notes()->allKept());
    QCOMPARE(f->SJ->message(), QStringLiteral("Le note sono di nuovo salvate"));
    QCoreApplication::processEvents();
    QCOMPARE(errors.messages().size(), 1);
    // Failing again later is said again, once.
    {
        const FileSizeLimit full(2);
        QTest::keyClicks(f->Memo1, QStringLiteral(" sei"));
        TApplication::dispatch([this] { notes()->flush(); });
        TApplication::dispatch([this] { notes()->flush(); });
        QTRY_COMPARE(errors.messages().size(), 2);
    }
}

void TestLessonNotes::switchDescribesTheNotesShown()
{
    writeLesson(QStringLiteral("LEZA.dbf"));
    writeLesson(QStringLiteral("LEZB.dbf"));
    openLesson(QStringLiteral("LEZA.dbf"));
    QTest::keyClicks(f->Memo1, QStringLiteral("note di A"));
    QCOMPARE(f->SJ->Panel(2).Text, QStringLiteral("Caratteri 9"));
    // B has no notes yet: the bar says so, not what A had.
    openLesson(QStringLiteral("LEZB.dbf"));
    QCOMPARE(f->SJ->Panel(0).Text, QString());
    QCOMPARE(f->SJ->Panel(1).Text, QStringLiteral("Linee = 0"));
    QCOMPARE(f->SJ->Panel(2).Text, QStringLiteral("Caratteri 0"));
    // B's notes saved to a file of the user's choosing are not "Modificato";
    // A's, never saved to one, are.
    QTest::keyClicks(f->Memo1, QStringLiteral("b"));
    answerNextSaveDialog(m_fixture->path(QStringLiteral("note-b.txt")));
    f->SJMouseDown(f->SJ, Qt::LeftButton, Qt::NoModifier, f->Memo1->width() - 1, 5);
    QCOMPARE(f->SJ->Panel(0).Text, QString());
    openLesson(QStringLiteral("LEZA.dbf"));
    QCOMPARE(f->Memo1->toPlainText(), QStringLiteral("note di A"));
    QVERIFY(f->Memo1->Modified());
    QCOMPARE(f->SJ->Panel(0).Text, QStringLiteral("Modificato"));
    QCOMPARE(f->SJ->Panel(1).Text, QStringLiteral("Linee = 1"));
    QCOMPARE(f->SJ->Panel(2).Text, QStringLiteral("Caratteri 9"));
    openLesson(QStringLiteral("LEZB.dbf"));
    QCOMPARE(f->Memo1->toPlainText(), QStringLiteral("b"));
    QVERIFY(!f->Memo1->Modified());
    QCOMPARE(f->SJ->Panel(0).Text, QString());
    QCOMPARE(f->SJ->Panel(2).Text, QStringLiteral("Caratteri 1"));
}

void TestLessonNotes::closingTheLessonShowsTheNotesWithoutOne()
{
    const NotesStore store;
    writeLesson(QStringLiteral("LEZA.dbf"));
    QVERIFY(!f->ChiudiLezione1->isEnabled());
    QTest::keyClicks(f->Memo1, QStringLiteral("senza lezione"));
    openLesson(QStringLiteral("LEZA.dbf"));
    QVERIFY(f->ChiudiLezione1->isEnabled());
    QTest::keyClicks(f->Memo1, QStringLiteral("note di A"));
    QVERIFY(!f->Panel1->isHidden());
    f->ChiudiLezione1->trigger();
    // As at a start with no lesson.
    QVERIFY(!f->Table1->Active());
    QVERIFY(!f->ChiudiLezione1->isEnabled());
    QCOMPARE(f->PB->Caption(), QString());
    QCOMPARE(f->PN->Caption(), QString());
    QCOMPARE(f->UNIT_->Count(), 0);
    QCOMPARE(f->DBMemo2->toPlainText(), QString());
    QCOMPARE(f->DBMemo1->toPlainText(), QString());
    QVERIFY(f->Panel1->isHidden());
    QCOMPARE(f->DBMemo1->Color(), clBtnFace);
    QCOMPARE(f->DBMemo1->FontColor(), clRed);
    QCOMPARE(f->DBMemo2->Color(), clBlack);
    QCOMPARE(f->Memo1->toPlainText(), QStringLiteral("senza lezione"));
    QCOMPARE(f->SJ->Panel(2).Text, QStringLiteral("Caratteri 13"));
    QCOMPARE(store.load(lessonKey(QStringLiteral("LEZA.dbf"))), QStringLiteral("note di A"));
    // The next start opens no lesson.
    ResumeStore resume;
    resume.load();
    QCOMPARE(resume.lastLesson(), QString());
    // What is typed now is the no-lesson notes; the lesson's come back with it.
    f->Memo1->moveCursor(QTextCursor::End);
    QTest::keyClicks(f->Memo1, QStringLiteral(" ancora"));
    TApplication::dispatch([this] { notes()->flush(); });
    QCOMPARE(store.load(QString()), QStringLiteral("senza lezione ancora"));
    openLesson(QStringLiteral("LEZA.dbf"));
    QCOMPARE(f->Memo1->toPlainText(), QStringLiteral("note di A"));
    QCOMPARE(f->PB->Caption(), QStringLiteral("1 di 1"));
}

void TestLessonNotes::linkedFolderHasTheSameNotes()
{
    // The same lesson reached through a symbolic link to its folder.
    writeLesson(QStringLiteral("LEZA.dbf"));
    const QString link = m_storeDir->filePath(QStringLiteral("collegamento"));
    QVERIFY(QFile::link(m_fixture->folder(), link));
    const NotesStore store;
    store.save(lessonKey(QStringLiteral("LEZA.dbf")), QStringLiteral("note di A"));
    QCOMPARE(store.load(link + QStringLiteral("/LEZA.dbf")), QStringLiteral("note di A"));
    QCOMPARE(store.fileFor(link + QStringLiteral("/LEZA.dbf")), store.fileFor(lessonKey(QStringLiteral("LEZA.dbf"))));
    // Opened through the link, the viewer shows them.
    QVERIFY(LessonDriver::chooseInPopup(m_windows->open->openf, link, QStringLiteral("LEZA.dbf")));
    QVERIFY(f->Table1->Active());
    QCOMPARE(f->Memo1->toPlainText(), QStringLiteral("note di A"));
}

QTEST_MAIN(TestLessonNotes)
#include "tst_lessonnotes.moc"
