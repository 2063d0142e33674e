/*
 * Types into the notes editor, opens lessons from the explorer list and leaves the program, then
 * asks a NotesStore what was kept; three further tests call the store directly. A text is kept
 * under the lesson file's absolute path, or under the empty string while no lesson is open. init
 * builds new windows and folders before every test and cleanup deletes them, so f is valid just
 * between the two.
 */
#include "EInOutError.h"
#include "ErrorCapture.h"
#include "LessonFixture.h"
#include "LessonNotes.h"
#include "NotesStore.h"
#include "ProgramWindows.h"
#include "TExplorerBox.h"
#include "TLabel3DBorder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

// The main window with the program's exit watched instead of taken.
class WatchedForm1 : public TForm1
{
public:
    int terminations = 0;

protected:
    void terminateApplication() override { ++terminations; }
};

// The notes typed in the notes editor are kept per lesson and come back when
// the lesson is opened again, whatever way the program is left.
class TestLessonNotes : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void storeKeepsEachLessonApart();
    void storeFolderIsPrivate();
    void storeDamagedOrUnwritable();
    void keptAfterAPause();
    void openingKeepsAndShows();
    void brokenLessonKeepsTheNotesShown();
    void leavingKeeps_data();
    void leavingKeeps();
    void unwritableStoreStopsTheExit();
    void modifiedStillMeansNotSavedToAFile();

private:
    void openLesson(const QString &name);
    void writeLesson(const QString &name);
    // The key a lesson's notes are expected under; the path has to be absolute to match the one
    // the program saves with.
    QString lessonKey(const QString &name) const { return QFileInfo(m_fixture->path(name)).absoluteFilePath(); }

    ProgramWindowsOf<WatchedForm1> *m_windows = nullptr;
    LessonFixture *m_fixture = nullptr;
    WatchedForm1 *f = nullptr;
    QTemporaryDir *m_storeDir = nullptr;
};

void TestLessonNotes::init()
{
    m_windows = new ProgramWindowsOf<WatchedForm1>;
    m_fixture = new LessonFixture;
    m_storeDir = new QTemporaryDir;
    f = m_windows->main;
    f->br->setInterval(0);
}

void TestLessonNotes::cleanup()
{
    // The windows go first, before the fixture whose lessons they may have open. Deleting the
    // QTemporaryDir also removes its folder from disk.
    delete m_windows;
    delete m_fixture;
    delete m_storeDir;
}

void TestLessonNotes::writeLesson(const QString &name)
{
    m_fixture->writeLesson(name, {LessonFixture::step(QStringLiteral("uno"), QStringLiteral("0"), QStringLiteral("1"))});
    // Cutting three letters keeps the dot, so LEZA.dbf gives LEZA. and then LEZA.Pas; the name
    // must therefore end in a three-letter extension.
    m_fixture->writeUnit(name.left(name.size() - 3) + QStringLiteral("Pas"), 2);
}

// Opens a lesson by choosing its row in the explorer list and pressing Return. Whether the lesson
// did open is not checked, so this also serves for the broken one.
void TestLessonNotes::openLesson(const QString &name)
{
    TExplorerBox *list = m_windows->open->openf;
    list->setDirectory(m_fixture->folder());
    // The rows show names without the extension, so LEZA.dbf is looked for as LEZA.
    const QString base = name.left(name.lastIndexOf(QLatin1Char('.')));
    QAbstractItemModel *model = list->model();
    for (int row = 0; row < model->rowCount(); ++row) {
        const QModelIndex index = model->index(row, 0);
        if (index.data(Qt::DisplayRole).toString() == base) {
            list->setCurrentIndex(index);
            break;
        }
    }
    // If no row matched, this check fails and returns before the key press could open some other
    // lesson.
    QCOMPARE(list->FileName(), m_fixture->path(name));
    QTest::keyClick(list, Qt::Key_Return);
}

void TestLessonNotes::storeKeepsEachLessonApart()
{
    const NotesStore store(m_storeDir->filePath(QStringLiteral("a/note")));
    QCOMPARE(store.load(QStringLiteral("/l/LEZ1.dbf")), QString());
    store.save(QStringLiteral("/l/LEZ1.dbf"), QStringLiteral("uno è"));
    store.save(QStringLiteral("/m/LEZ1.dbf"), QStringLiteral("due"));
    store.save(QString(), QStringLiteral("nessuna"));
    QCOMPARE(store.load(QStringLiteral("/l/LEZ1.dbf")), QStringLiteral("uno è"));
    QCOMPARE(store.load(QStringLiteral("/m/LEZ1.dbf")), QStringLiteral("due"));
    QCOMPARE(store.load(QString()), QStringLiteral("nessuna"));
    // Saving an empty text has to replace the old notes; skipping it would bring back notes the
    // user had deleted.
    store.save(QStringLiteral("/l/LEZ1.dbf"), QString());
    QCOMPARE(store.load(QStringLiteral("/l/LEZ1.dbf")), QString());
}

void TestLessonNotes::storeFolderIsPrivate()
{
    const QString folder = m_storeDir->filePath(QStringLiteral("dati/note"));
    NotesStore(folder).save(QString(), QStringLiteral("x"));
    const QFile::Permissions owner = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;
    for (const QString &dir : {folder, m_storeDir->filePath(QStringLiteral("dati"))}) {
        const QFile::Permissions p = QFileInfo(dir).permissions();
        // permissions() also reports the bits for the current user, so the mask keeps just those
        // of owner, group and other. The match is exact: mode 0700 passes, 0755 does not.
        QCOMPARE(p & (owner | QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther
                      | QFile::WriteOther | QFile::ExeOther),
                 owner);
    }
}

void TestLessonNotes::storeDamagedOrUnwritable()
{
    const QString folder = m_storeDir->filePath(QStringLiteral("note"));
    const NotesStore store(folder);
    // Saved first for two reasons: the folder then exists for the damaged files below, and the
    // last check can show that their failures left these notes alone.
    store.save(QStringLiteral("/l/A.dbf"), QStringLiteral("tenute"));
    // Bytes that are not UTF-8 come back as replacement characters, never an error.
    {
        QFile file(store.fileFor(QStringLiteral("/l/B.dbf")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("\xff\xfe ok");
    }
    QVERIFY(store.load(QStringLiteral("/l/B.dbf")).endsWith(QStringLiteral(" ok")));
    // A folder where the file should be: no notes, and saving fails.
    QVERIFY(QDir().mkpath(store.fileFor(QStringLiteral("/l/C.dbf"))));
    QCOMPARE(store.load(QStringLiteral("/l/C.dbf")), QString());
    QVERIFY_THROWS_EXCEPTION(EInOutError, store.save(QStringLiteral("/l/C.dbf"), QStringLiteral("x")));
    // A file where the folder should be: saving fails.
    QFile blocker(m_storeDir->filePath(QStringLiteral("bloccato")));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const NotesStore blocked(m_storeDir->filePath(QStringLiteral("bloccato/note")));
    QVERIFY_THROWS_EXCEPTION(EInOutError, blocked.save(QString(), QStringLiteral("x")));
    QCOMPARE(store.load(QStringLiteral("/l/A.dbf")), QStringLiteral("tenute"));
}

// Typing starts a delayed save. QTRY_COMPARE runs the event loop and asks the store again for up
// to five seconds by default, so the pause must be shorter.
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
    // Notes filled in from the store are not an edit by the user, so the modified mark stays off
    // and panel 0 empty.
    QVERIFY(!f->Memo1->Modified());
    QCOMPARE(f->SJ->Panel(0).Text, QString());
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
    // The failed opening must leave LEZA as the current lesson: its notes stay in the editor and
    // are kept under its own key, not under that of ROTTA.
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
        // The exit may follow the close in a later turn of the event loop, hence the QTRY below;
        // the exit command ends within its call.
        QVERIFY(QTest::qWaitForWindowExposed(f));
        f->close();
        QTRY_COMPARE(f->terminations, 1);
    } else {
        f->Esci1Click(f);
        QCOMPARE(f->terminations, 1);
    }
    // Read at once: leaving has to save the text itself, without waiting for the pause after
    // typing.
    QCOMPARE(NotesStore().load(lesson ? lessonKey(QStringLiteral("LEZA.dbf")) : QString()),
             QStringLiteral("appena scritto"));
}

void TestLessonNotes::unwritableStoreStopsTheExit()
{
    // A file where the notes folder should be: the notes cannot be written,
    // the user is told and the program stays with the text in the editor.
    const QString folder = NotesStore::defaultFolder();
    QVERIFY(QDir().mkpath(QFileInfo(folder).path()));
    QFile blocker(folder);
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    QTest::keyClicks(f->Memo1, QStringLiteral("da non perdere"));
    ErrorCapture errors;
    // Run through dispatch, the failed save arrives in errors as a message instead of leaving the
    // test as an exception.
    TApplication::dispatch([this] { f->Esci1Click(f); });
    QCOMPARE(errors.messages().size(), 1);
    QVERIFY(errors.messages().first().startsWith(QStringLiteral("Impossibile salvare")));
    QCOMPARE(f->terminations, 0);
    QCOMPARE(f->Memo1->toPlainText(), QStringLiteral("da non perdere"));
    // With the blocker gone the same command works, which shows that the refused exit kept the
    // text as still to be saved.
    QVERIFY(QFile::remove(folder));
    TApplication::dispatch([this] { f->Esci1Click(f); });
    QCOMPARE(f->terminations, 1);
    QCOMPARE(NotesStore().load(QString()), QStringLiteral("da non perdere"));
}

void TestLessonNotes::modifiedStillMeansNotSavedToAFile()
{
    QTest::keyClicks(f->Memo1, QStringLiteral("testo"));
    QCOMPARE(f->SJ->Panel(0).Text, QStringLiteral("Modificato"));
    // Two kinds of saving are kept apart: the store has the text by now, yet the editor still
    // counts as modified because the user has not saved it to a file.
    QTRY_COMPARE(NotesStore().load(QString()), QStringLiteral("testo"));
    QVERIFY(f->Memo1->Modified());
    QCOMPARE(f->SJ->Panel(0).Text, QStringLiteral("Modificato"));
}

QTEST_MAIN(TestLessonNotes)
#include "tst_lessonnotes.moc"
