/*
 * Builds lesson files on disk, both sound and unfit ones, and checks what the program shows and
 * reports when it opens, reloads or is dropped one. Each data row gets new windows and a new
 * fixture from init() and loses them in cleanup(), so no row depends on another. The helpers write
 * into the fixture's folder; the tests then go through LessonOpener, LessonWatcher or LessonDrop
 * and compare the captured error reports, the status bar and the captions with exact Italian
 * texts. Files of 6 GB are made by extending a small file already written, so that file has to
 * exist first.
 */
#include "DbfWriter.h"
#include "Exception.h"
#include "ErrorCapture.h"
#include "LessonDrop.h"
#include "LessonFixture.h"
#include "LessonOpener.h"
#include "LessonWatcher.h"
#include "ProgramWindows.h"
#include "TDBText.h"
#include "TLabel3DBorder.h"

#include <QDropEvent>
#include <QMimeData>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <new>
#include <stdexcept>

#include <sys/stat.h>
#include <unistd.h>

// What is refused when a lesson is opened, and how: something that is not a
// file, a file far too large for a lesson, a table that is no lesson. Each is
// said once in Italian with its reason, the command line's check says the
// same, and the program shows what it showed before. The live preview takes
// any failure of a reading as a failed reading, and a drop takes every table
// the command line takes.
class TestLessonOpening : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void refusedLessonLeavesWhatWasShown_data();
    void refusedLessonLeavesWhatWasShown();
    void oversizedUnitFileIsNotRead();
    void livePreviewFailureIsNeverABox_data();
    void livePreviewFailureIsNeverABox();
    void grownMemoWhileShownIsAFailedReading();
    void dropTakesEveryTable_data();
    void dropTakesEveryTable();

private:
    // LEZ.dbf, three steps, its Unit file of 8 lines, open at step 2 with notes typed.
    void openAtStepTwo();
    void makeEntry(const QString &kind, const QString &name) const;
    void growSparse(const QString &name, qint64 size) const;

    // Made anew in init() and deleted in cleanup(). f points into m_windows and is valid only
    // between the two.
    ProgramWindows *m_windows = nullptr;
    LessonFixture *m_fixture = nullptr;
    // Unlike the members made in init(), this folder lasts for the whole run, so HOME stays valid
    // for every row.
    QTemporaryDir m_home;
    TForm1 *f = nullptr;
};

namespace {

// Three steps are behind every "n di 3" counter expected below, and "due", the text of the second,
// is what DBText1 shows at step 2.
QList<LessonStep> threeSteps()
{
    return {LessonFixture::step(QStringLiteral("uno"), QStringLiteral("0"), QStringLiteral("1")),
            LessonFixture::step(QStringLiteral("due"), QStringLiteral("1"), QStringLiteral("2")),
            LessonFixture::step(QStringLiteral("tre"), QStringLiteral("3"), QStringLiteral("1"))};
}

// A dBASE III table with the lesson's fields but the ones named left out,
// and `records` steps.
void writeTable(const QString &path, const QStringList &without, int records)
{
    DbfWriter writer(DbfWriter::DBase3);
    QStringList names;
    for (const auto &[name, type, length] : {std::tuple{"CODICE", 'M', 10}, std::tuple{"DIDASCALIA", 'C', 60},
                                             std::tuple{"DESCRIZION", 'M', 10}, std::tuple{"NUMERORIGA", 'N', 6},
                                             std::tuple{"LUNGHEZZA", 'N', 6}}) {
        // A field left out is missing from names as well, so the values added below stay in the
        // order of the fields the table really has.
        if (without.contains(QLatin1String(name)))
            continue;
        writer.addField(QLatin1String(name), type, length);
        names << QLatin1String(name);
    }
    // With records 0 the loop adds nothing, and the table has its fields but no step, as the "no
    // step" row needs.
    for (int r = 0; r < records; ++r) {
        QVariantList values;
        // The two numeric fields get 1 and the others a text such as "passo 2", so a row without
        // one field has nothing else unusual in its values.
        for (const QString &name : names)
            values << (name == QLatin1String("NUMERORIGA") || name == QLatin1String("LUNGHEZZA")
                           ? QVariant(1)
                           : QVariant(QStringLiteral("passo %1").arg(r + 1)));
        writer.addRecord(values);
    }
    writer.write(path);
}

} // namespace

void TestLessonOpening::initTestCase()
{
    // A home of this test's own: the other tests that run beside it start
    // their windows afresh by removing the notes and steps kept in theirs.
    QVERIFY(m_home.isValid());
    // This has to come before init() builds the first windows, which would otherwise start with
    // the home folder of the environment.
    qputenv("HOME", QFile::encodeName(m_home.path()));
}

void TestLessonOpening::init()
{
    m_windows = new ProgramWindows;
    m_fixture = new LessonFixture;
    f = m_windows->main;
    f->br->setInterval(0);
}

// Qt Test calls this after a failed row too. The windows go first, while the fixture whose files
// they opened still exists.
void TestLessonOpening::cleanup()
{
    delete m_windows;
    delete m_fixture;
}

// The state left here is what the tests compare with later: step 2 of 3, and notes that are in no
// file of the fixture. Step 2 rather than 1 tells a lesson left alone from one opened again, which
// would start at "1 di 3".
void TestLessonOpening::openAtStepTwo()
{
    m_fixture->writeLesson(QStringLiteral("LEZ.dbf"), threeSteps());
    m_fixture->writeUnit(QStringLiteral("LEZ.Pas"), 8);
    LessonOpener::openPath(m_fixture->path(QStringLiteral("LEZ.dbf")));
    f->DBNavigator1->BtnClick(nbNext);
    QCOMPARE(f->PB->Caption(), QStringLiteral("2 di 3"));
    f->Memo1->setPlainText(QStringLiteral("note da tenere"));
}

// None of these can be read as a file to its end: opening a pipe that nobody writes to blocks, and
// /dev/zero, reached here through a link, gives bytes without end. Code that reads before it looks
// at the kind of entry would hang the test instead of failing it. Any other kind creates nothing.
void TestLessonOpening::makeEntry(const QString &kind, const QString &name) const
{
    const QByteArray path = QFile::encodeName(m_fixture->path(name));
    if (kind == QLatin1String("folder"))
        QVERIFY(QDir().mkdir(m_fixture->path(name)));
    else if (kind == QLatin1String("pipe"))
        QCOMPARE(::mkfifo(path.constData(), 0600), 0);
    else if (kind == QLatin1String("device"))
        QCOMPARE(::symlink("/dev/zero", path.constData()), 0);
}

// truncate() lengthens a file that exists and does not create one, so the lesson or Unit file must
// be written before this is called. The start of the file stays as it was; only its size is out of
// range.
void TestLessonOpening::growSparse(const QString &name, qint64 size) const
{
    // The size is there, the disk space is not.
    if (::truncate(QFile::encodeName(m_fixture->path(name)).constData(), off_t(size)) != 0)
        QSKIP("this file system holds no file that large");
}

void TestLessonOpening::refusedLessonLeavesWhatWasShown_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("fault"); // after "Impossibile aprire la lezione PATH: "

    QTest::newRow("a folder") << "folder" << "il file è una cartella, non un file";
    QTest::newRow("a named pipe") << "pipe" << "il file non è un file normale ma una pipe con nome";
    QTest::newRow("a device") << "device" << "il file non è un file normale ma un dispositivo";
    QTest::newRow("a table of 6 GB") << "big table"
                                     << "il file è troppo grande per una lezione (6 GB; al massimo 256 MB)";
    // %DIR% stands for the fixture's folder, which is not known here: Qt Test collects the rows
    // before init() makes the fixture. The test puts the folder in. The table of this row is of
    // normal size, so the memo file's own limit of 1 GB is what refuses it.
    QTest::newRow("a memo file of 6 GB")
        << "big memo" << "il file memo %DIR%NUOVA.dbt è troppo grande per una lezione (6 GB; al massimo 1 GB)";
    QTest::newRow("no step") << "no records" << "la tabella non ha nessun record, e una lezione ha almeno un passo";
    // The word after "no " is the name of the field to leave out; the test cuts it from the kind.
    QTest::newRow("no NUMERORIGA") << "no NUMERORIGA"
                                   << "la tabella non ha il campo NUMERORIGA, che ogni lezione deve avere";
    QTest::newRow("no LUNGHEZZA") << "no LUNGHEZZA"
                                  << "la tabella non ha il campo LUNGHEZZA, che ogni lezione deve avere";
}

void TestLessonOpening::refusedLessonLeavesWhatWasShown()
{
    QFETCH(QString, kind);
    QFETCH(QString, fault);
    const QString name = QStringLiteral("NUOVA.dbf");
    const QString path = m_fixture->path(name);
    if (kind == QLatin1String("big table") || kind == QLatin1String("big memo")) {
        m_fixture->writeLesson(name, threeSteps());
        // 6 << 30 is 6442450944, more than a 32-bit int holds, hence the qint64. One file of the
        // pair grows and the other keeps its size, so the message has to name the right one.
        growSparse(kind == QLatin1String("big table") ? name : QStringLiteral("NUOVA.dbt"), qint64(6) << 30);
    } else if (kind == QLatin1String("no records")) {
        // This kind must be tested before the "no " prefix below. Taken there, "no records" would
        // leave out a field called "records", which does not exist, and write a complete table of
        // four steps.
        writeTable(path, {}, 0);
    } else if (kind.startsWith(QLatin1String("no "))) {
        // mid(3) turns "no LUNGHEZZA" into "LUNGHEZZA". The four records keep the missing field
        // the only reason for a refusal.
        writeTable(path, {kind.mid(3)}, 4);
    } else {
        makeEntry(kind, name);
    }
    // Three lines here against the eight of LEZ.Pas: a listing taken from the refused lesson would
    // not have the count expected at the end.
    m_fixture->writeUnit(QStringLiteral("NUOVA.Pas"), 3);
    // Both arguments go into one arg() call, which replaces them in a single pass, so a percent
    // sign in the path is not taken for a place marker.
    const QString expected = QStringLiteral("Impossibile aprire la lezione %1: %2")
                                 .arg(path, QString(fault).replace(QLatin1String("%DIR%"), m_fixture->folder()));

    // The command line's check gives the same reason.
    try {
        LessonOpener::check(path);
        // Reached only when check() returns without an exception, which counts as accepting the
        // lesson.
        QFAIL("the command line took what is no lesson");
    } catch (const std::exception &e) {
        // The text is read as UTF-8 because the reasons hold accented letters, as in "è troppo
        // grande".
        QCOMPARE(QString::fromUtf8(e.what()), expected);
    }

    // The lesson to be kept on show is opened only now, after the command line's check, so the
    // refused path is the last one opened.
    openAtStepTwo();
    m_windows->open->Show();
    ErrorCapture errors;
    TApplication::dispatch([&] { LessonOpener::openPath(path); });
    // Comparing the whole list also fails on a second report of the same refusal.
    QCOMPARE(errors.messages(), QStringList{expected});
    // Nothing of the refused table is shown: the counter, the name, the notes
    // and the listing are those of the lesson before, as for a table that
    // cannot be read at all.
    QVERIFY(!f->Table1->Active());
    QCOMPARE(f->PB->Caption(), QStringLiteral("2 di 3"));
    QCOMPARE(f->PN->Caption(), QStringLiteral("LEZ.dbf "));
    QCOMPARE(f->Memo1->toPlainText(), QStringLiteral("note da tenere"));
    QCOMPARE(f->UNIT_->Count(), 8 + 4);
    QVERIFY(m_windows->open->isVisible());
    // The navigator cannot walk a lesson that is not open.
    QVERIFY(!f->DBNavigator1->button(nbNext)->isEnabled());
}

void TestLessonOpening::oversizedUnitFileIsNotRead()
{
    m_fixture->writeLesson(QStringLiteral("LEZ.dbf"), threeSteps());
    m_fixture->writeUnit(QStringLiteral("LEZ.Pas"), 8);
    // The Unit file grows after it was written and before the lesson is opened, so the opening
    // itself meets the large file.
    growSparse(QStringLiteral("LEZ.Pas"), qint64(6) << 30);
    ErrorCapture errors;
    TApplication::dispatch([&] { LessonOpener::openPath(m_fixture->path(QStringLiteral("LEZ.dbf"))); });
    QCOMPARE(errors.messages(),
             QStringList{QStringLiteral("Impossibile leggere il file Unit \"%1\": il file è troppo grande per una "
                                        "lezione (6 GB; al massimo 256 MB)")
                             .arg(m_fixture->path(QStringLiteral("LEZ.Pas")))});
    // The lesson is open all the same, with an empty listing.
    QVERIFY(f->Table1->Active());
    QCOMPARE(f->PB->Caption(), QStringLiteral("1 di 3"));
    QCOMPARE(f->UNIT_->Count(), 0);
    // Emptied so that the last comparison covers the move to the next step alone: it must not
    // report the Unit file again.
    errors.clear();
    f->DBNavigator1->BtnClick(nbNext);
    QCOMPARE(f->PB->Caption(), QStringLiteral("2 di 3"));
    QCOMPARE(errors.messages(), QStringList());
}

void TestLessonOpening::livePreviewFailureIsNeverABox_data()
{
    QTest::addColumn<QString>("failure");
    QTest::addColumn<QString>("said");

    // std::bad_alloc gets a sentence of its own in Italian; the other two rows expect the
    // exception's own text after the same prefix.
    QTest::newRow("memory exhausted") << "bad_alloc"
                                      << "Lezione non aggiornata: memoria insufficiente per leggere la lezione";
    QTest::newRow("a library's error") << "runtime_error" << "Lezione non aggiornata: vector::reserve";
    QTest::newRow("the program's own error") << "Exception" << "Lezione non aggiornata: tabella illeggibile";
}

void TestLessonOpening::livePreviewFailureIsNeverABox()
{
    QFETCH(QString, failure);
    QFETCH(QString, said);
    m_fixture->writeLesson(QStringLiteral("LEZ.dbf"), threeSteps());
    TTable table;
    table.setDatabaseName(m_fixture->folder());
    table.setTableName(QStringLiteral("LEZ.dbf"));
    QStringList reports;
    // The callbacks hold references to reports and failure, and the watcher a pointer to table.
    // All are declared before it and so outlive it.
    LessonWatcher watcher(
        &table,
        [&] {
            if (failure == QLatin1String("bad_alloc"))
                throw std::bad_alloc();
            // The kind is only a selector: what is thrown is a std::length_error, and its text
            // must come through unchanged.
            if (failure == QLatin1String("runtime_error"))
                throw std::length_error("vector::reserve");
            throw Exception(QStringLiteral("tabella illeggibile"));
        },
        [&](const QString &text) { reports << text; });
    table.Open();
    QSignalSpy failed(&watcher, &LessonWatcher::reloadFailed);
    ErrorCapture errors;
    // Written again with two steps instead of three, the file really differs, which sets the
    // watcher off. Its reading callback then throws every time.
    m_fixture->writeLesson(QStringLiteral("LEZ.dbf"), threeSteps().mid(1));
    // Tried again a few times, then said once.
    QTRY_COMPARE_WITH_TIMEOUT(reports, QStringList{said}, 15000);
    // One failure for the first reading and one for each delay in kRetryMs: with n delays there
    // must be at least n + 1 failures, yet a single report.
    QVERIFY(failed.count() > int(LessonWatcher::kRetryMs.size()));
    QCOMPARE(errors.messages(), QStringList());
}

// The memo file grows far past a lesson's while the lesson is shown: the
// reading fails as a half-written file does, said in the status bar.
void TestLessonOpening::grownMemoWhileShownIsAFailedReading()
{
    openAtStepTwo();
    ErrorCapture errors;
    // Only the memo file changes and the table file is left alone, so the watcher has to notice
    // the memo file as well.
    growSparse(QStringLiteral("LEZ.dbt"), qint64(6) << 30);
    QTRY_VERIFY_WITH_TIMEOUT(!f->SJ->message().isEmpty(), 15000);
    // The text is the refusal given at opening, with the prefix of a failed reload before it.
    QCOMPARE(f->SJ->message(),
             QStringLiteral("Lezione non aggiornata: Impossibile aprire la lezione %1: il file memo %2 è troppo grande "
                            "per una lezione (6 GB; al massimo 1 GB)")
                 .arg(m_fixture->path(QStringLiteral("LEZ.dbf")), m_fixture->path(QStringLiteral("LEZ.dbt"))));
    QCOMPARE(errors.messages(), QStringList());
    QVERIFY(f->Table1->Active());
    QCOMPARE(f->PB->Caption(), QStringLiteral("2 di 3"));
    QCOMPARE(f->DBText1->text(), QStringLiteral("due"));
}

void TestLessonOpening::dropTakesEveryTable_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("taken");

    QTest::newRow("a table named .db") << "LEZ6.db" << "table" << true;
    QTest::newRow("a table of another extension") << "LEZ7.tabella" << "table" << true;
    QTest::newRow("a table named .dbf") << "LEZ8.dbf" << "table" << true;
    QTest::newRow("a text file") << "NOTE.txt" << "text" << false;
    QTest::newRow("a Unit file") << "LEZ6.Pas" << "unit" << false;
    QTest::newRow("a memo file") << "LEZ6.dbt" << "memo" << false;
    // The same table content as in the rows above, refused for its name alone: a drop wants some
    // extension, whichever it is.
    QTest::newRow("a table without an extension") << "LEZ9" << "table" << false;
    QTest::newRow("a named pipe") << "ATTESA.db" << "pipe" << false;
    QTest::newRow("a folder") << "CARTELLA.db" << "folder" << false;
}

void TestLessonOpening::dropTakesEveryTable()
{
    QFETCH(QString, name);
    QFETCH(QString, kind);
    QFETCH(bool, taken);
    const QString path = m_fixture->path(name);
    if (kind == QLatin1String("table") || kind == QLatin1String("memo")) {
        m_fixture->writeLesson(QStringLiteral("X.dbf"), threeSteps());
        // The lesson is written as X and then renamed. For a memo row only X.dbt is moved, and the
        // table stays behind as X.dbf.
        QVERIFY(QFile::rename(m_fixture->path(kind == QLatin1String("table") ? QStringLiteral("X.dbf")
                                                                             : QStringLiteral("X.dbt")),
                              path));
        // The memo file must keep the base name of its table: LEZ7.tabella needs LEZ7.dbt beside
        // it, or the lesson could not be opened after the drop.
        if (kind == QLatin1String("table"))
            QVERIFY(QFile::rename(m_fixture->path(QStringLiteral("X.dbt")),
                                  m_fixture->path(QFileInfo(name).completeBaseName() + QStringLiteral(".dbt"))));
    } else if (kind == QLatin1String("text")) {
        m_fixture->writeFile(name, "Appunti della lezione, da non aprire come tabella.\n");
    } else if (kind == QLatin1String("unit")) {
        m_fixture->writeUnit(name, 4);
    } else {
        makeEntry(kind, name);
    }
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(path)});
    // An empty string is the answer for data without a lesson; otherwise the path comes back as it
    // was given.
    QCOMPARE(LessonDrop::lessonIn(&data), taken ? path : QString());

    // What is taken is opened as the command line opens it.
    LessonDrop drop([](const QString &p) { LessonOpener::openPath(p); });
    drop.watch(f);
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(f, &enter);
    // The cursor's answer while dragging must agree with lessonIn(), so a refused entry is turned
    // away before it can be dropped.
    QCOMPARE(enter.isAccepted(), taken);
    if (!taken)
        return;
    ErrorCapture errors;
    QDropEvent dropped(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    // sendEvent() delivers before it returns and the checks below do not wait, so the lesson has
    // to be opened within the event.
    QCoreApplication::sendEvent(f, &dropped);
    QCOMPARE(errors.messages(), QStringList());
    QVERIFY(f->Table1->Active());
    QCOMPARE(f->PB->Caption(), QStringLiteral("1 di 3"));
    QCOMPARE(f->PN->Caption(), name + QLatin1Char(' '));
}

// Makes a main() that runs the private slots in the order they are declared. The moc file is
// included because the class with Q_OBJECT is defined in this source file and not in a header.
QTEST_MAIN(TestLessonOpening)
#include "tst_lessonopening.moc"
