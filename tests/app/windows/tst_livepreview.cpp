#include "ErrorCapture.h"
#include "LessonDriver.h"
#include "LessonFixture.h"
#include "LessonNotes.h"
#include "LessonOpener.h"
#include "LessonSearchList.h"
#include "LessonWatcher.h"
#include "ProgramWindows.h"
#include "TDBNavigator.h"
#include "TDBText.h"
#include "TLabel3DBorder.h"

#include <QAbstractItemModel>
#include <QFileSystemWatcher>
#include <QLineEdit>
#include <QListView>
#include <QSaveFile>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

// The lesson shown is read again when its table, its memo file or its Unit
// file changes on the disk, staying on its step, through the real main window
// and real files.
class TestLivePreview : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void rebuiltLessonKeepsTheStep();
    void stepLosesItsCode();
    void memoFileAlone();
    void unitFileAlone();
    void stepCountChanges_data();
    void stepCountChanges();
    void halfWrittenTableIsTriedAgain();
    void lastingFaultIsSaidOnce();
    void replacedByRename_data();
    void replacedByRename();
    void deletedThenMadeAgain_data();
    void deletedThenMadeAgain();
    void anotherLessonEndsTheWatch();
    void wholeLessonSearchSeesTheNewTexts_data();
    void wholeLessonSearchSeesTheNewTexts();

private:
    struct Files
    {
        QByteArray table;
        QByteArray memo;
    };
    // The three-step lesson LEZ.dbf with a Unit file of 8 lines "riga i".
    static QList<LessonStep> threeSteps();
    // The files the lesson writer makes for steps, written in a scratch folder.
    static Files built(const QList<LessonStep> &steps);
    void open(const QString &name = QStringLiteral("LEZ.dbf"));
    void goTo(int step);
    // Writes bytes over the file in place (the same file, truncated first).
    void overwrite(const QString &name, const QByteArray &bytes) const;
    // Writes bytes to a new file put in the place of the old by a rename.
    void replace(const QString &name, const QByteArray &bytes) const;
    QString caption() const { return f->DBText1->text(); }
    LessonWatcher *watcher() const { return f->findChild<LessonWatcher *>(); }

    ProgramWindows *m_windows = nullptr;
    LessonFixture *m_fixture = nullptr;
    TForm1 *f = nullptr;
};

void TestLivePreview::init()
{
    m_windows = new ProgramWindows;
    m_fixture = new LessonFixture;
    f = m_windows->main;
    f->br->setInterval(0);
    m_fixture->writeLesson(QStringLiteral("LEZ.dbf"), threeSteps());
    m_fixture->writeUnit(QStringLiteral("LEZ.Pas"), 8);
}

void TestLivePreview::cleanup()
{
    delete m_windows;
    delete m_fixture;
}

QList<LessonStep> TestLivePreview::threeSteps()
{
    // Each step's lines hold its code, so that no word on a moved step's code
    // stands in the status bar.
    return {LessonFixture::step(QStringLiteral("uno"), QStringLiteral("0"), QStringLiteral("1"),
                                QStringLiteral("riga 0")),
            LessonFixture::step(QStringLiteral("due"), QStringLiteral("1"), QStringLiteral("2"),
                                QStringLiteral("riga 1\r\nriga 2")),
            LessonFixture::step(QStringLiteral("tre"), QStringLiteral("3"), QStringLiteral("1"),
                                QStringLiteral("riga 3"))};
}

TestLivePreview::Files TestLivePreview::built(const QList<LessonStep> &steps)
{
    LessonFixture scratch;
    scratch.writeLesson(QStringLiteral("X.dbf"), steps);
    auto read = [&](const QString &name) {
        QFile file(scratch.path(name));
        if (!file.open(QIODevice::ReadOnly))
            qFatal("cannot read %s", qPrintable(name));
        return file.readAll();
    };
    return {read(QStringLiteral("X.dbf")), read(QStringLiteral("X.dbt"))};
}

void TestLivePreview::open(const QString &name)
{
    LessonOpener::openPath(m_fixture->path(name));
    QVERIFY(f->Table1->Active());
}

void TestLivePreview::goTo(int step)
{
    while (f->Table1->RecNo() < step)
        f->DBNavigator1->BtnClick(nbNext);
    QCOMPARE(f->Table1->RecNo(), step);
}

void TestLivePreview::overwrite(const QString &name, const QByteArray &bytes) const
{
    QFile file(m_fixture->path(name));
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(bytes), bytes.size());
}

void TestLivePreview::replace(const QString &name, const QByteArray &bytes) const
{
    QSaveFile file(m_fixture->path(name));
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
    QVERIFY(file.commit());
}

// The lesson rebuilt by the lesson tool while its second step is shown: the
// new second step is shown, with its lines selected, and nothing that opening
// a lesson does happens (the notes typed stay, with their lesson and their
// "Modificato" mark).
void TestLivePreview::rebuiltLessonKeepsTheStep()
{
    ErrorCapture errors;
    open();
    goTo(2);
    LessonNotes *notes = f->findChild<LessonNotes *>();
    QVERIFY(notes);
    const QString lesson = notes->lesson();
    QVERIFY(!lesson.isEmpty());
    QTest::keyClicks(f->Memo1, QStringLiteral("mie note"));
    QCOMPARE(f->SJ->Panel(0).Text, QStringLiteral("Modificato"));

    QList<LessonStep> steps = threeSteps();
    steps[1] = LessonFixture::step(QStringLiteral("due, riscritto"), QStringLiteral("4"), QStringLiteral("3"),
                                   QStringLiteral("z := 3;"), QStringLiteral("Nuova descrizione"));
    m_fixture->writeLesson(QStringLiteral("LEZ.dbf"), steps);

    QTRY_COMPARE(caption(), QStringLiteral("due, riscritto"));
    QCOMPARE(f->PB->Caption(), QStringLiteral("2 di 3"));
    QCOMPARE(f->DBMemo1->Text(), QStringLiteral("Nuova descrizione"));
    QCOMPARE(f->DBMemo2->Text(), QStringLiteral("z := 3;"));
    QCOMPARE(LessonDriver::selectedLines(f->UNIT_), (QList<int>{4, 5, 6}));
    QCOMPARE(f->Memo1->toPlainText(), QStringLiteral("mie note"));
    QVERIFY(f->Memo1->Modified());
    QCOMPARE(f->SJ->Panel(0).Text, QStringLiteral("Modificato"));
    QCOMPARE(notes->lesson(), lesson);
    QCOMPARE(f->PN->Caption(), QStringLiteral("LEZ.dbf "));
    QCOMPARE(errors.messages(), QStringList());
}

// A step that loses its code with its description unchanged takes the colours
// of a step without code and hides the copy bar.
void TestLivePreview::stepLosesItsCode()
{
    open();
    goTo(2);
    QVERIFY(f->Panel1->isVisibleTo(f->PNL_CODICE));
    QList<LessonStep> steps = threeSteps();
    steps[1].line = QStringLiteral("-1");
    steps[1].length = QStringLiteral("0");
    steps[1].code.clear();
    steps[1].caption = QStringLiteral("due, senza codice");
    m_fixture->writeLesson(QStringLiteral("LEZ.dbf"), steps);

    QTRY_COMPARE(caption(), QStringLiteral("due, senza codice"));
    QVERIFY(!f->Panel1->isVisibleTo(f->PNL_CODICE));
    QCOMPARE(f->DBMemo1->Color(), clBlack);
    QCOMPARE(f->DBMemo2->Color(), clBtnFace);
    QCOMPARE(LessonDriver::selectedLines(f->UNIT_), QList<int>());
}

// Only the memo file is written (in place): the new description is shown.
void TestLivePreview::memoFileAlone()
{
    open();
    goTo(2);
    QList<LessonStep> steps = threeSteps();
    steps[1].description = QStringLiteral("Descrizione di DUE");
    const Files files = built(steps);
    QCOMPARE(files.table, built(threeSteps()).table); // the table itself is the same
    overwrite(QStringLiteral("LEZ.dbt"), files.memo);

    QTRY_COMPARE(f->DBMemo1->Text(), QStringLiteral("Descrizione di DUE"));
    QCOMPARE(f->PB->Caption(), QStringLiteral("2 di 3"));
    QCOMPARE(LessonDriver::selectedLines(f->UNIT_), (QList<int>{1, 2}));
}

// Only the Unit file is written (in place, as an editor saving over it): the
// listing shows its new lines, the step's lines selected.
void TestLivePreview::unitFileAlone()
{
    open();
    goTo(2);
    QCOMPARE(f->UNIT_->Count(), 12);
    overwrite(QStringLiteral("LEZ.Pas"), "linea 0\r\nlinea 1\r\nlinea 2\r\n");

    QTRY_COMPARE(f->UNIT_->Count(), 7);
    QCOMPARE(f->UNIT_->Item(1), QStringLiteral("{   1} linea 1"));
    QCOMPARE(LessonDriver::selectedLines(f->UNIT_), (QList<int>{1, 2}));
    QCOMPARE(f->PB->Caption(), QStringLiteral("2 di 3"));
    QCOMPARE(caption(), QStringLiteral("due"));
}

void TestLivePreview::stepCountChanges_data()
{
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("steps");
    QTest::addColumn<QString>("counter");
    QTest::addColumn<QString>("shown");
    QTest::newRow("on the last of three, two remain") << 3 << 2 << "2 di 2" << "passo 2";
    QTest::newRow("on the second, one remains") << 2 << 1 << "1 di 1" << "passo 1";
    QTest::newRow("on the last of three, five now") << 3 << 5 << "3 di 5" << "passo 3";
}

// Fewer steps than the one shown: the last step is shown; more steps: the
// same step, and the navigator can go on.
void TestLivePreview::stepCountChanges()
{
    QFETCH(int, from);
    QFETCH(int, steps);
    QFETCH(QString, counter);
    QFETCH(QString, shown);
    open();
    goTo(from);
    QList<LessonStep> list;
    for (int i = 1; i <= steps; ++i)
        list << LessonFixture::step(QStringLiteral("passo %1").arg(i), QString::number(i - 1), QStringLiteral("1"));
    m_fixture->writeLesson(QStringLiteral("LEZ.dbf"), list);

    QTRY_COMPARE(caption(), shown);
    QCOMPARE(f->PB->Caption(), counter);
    const int at = counter.section(QLatin1Char(' '), 0, 0).toInt();
    QCOMPARE(f->Table1->RecNo(), at);
    QCOMPARE(LessonDriver::selectedLines(f->UNIT_), QList<int>{at - 1});
    QCOMPARE(f->DBNavigator1->button(nbNext)->isEnabled(), at < steps);
    QCOMPARE(f->DBNavigator1->button(nbPrior)->isEnabled(), at > 1);
}

// A table caught half written cannot be read: what was shown stays, no error
// box, and the reading is tried again shortly after; the complete table is
// shown then even if nothing tells of it (the watch is silenced here, so only
// a new try can find it).
void TestLivePreview::halfWrittenTableIsTriedAgain()
{
    ErrorCapture errors;
    open();
    goTo(2);
    QSignalSpy failed(watcher(), &LessonWatcher::reloadFailed);
    QList<LessonStep> steps = threeSteps();
    steps[1].caption = QStringLiteral("due, completo");
    const Files files = built(steps);
    overwrite(QStringLiteral("LEZ.dbf"), files.table.left(files.table.size() / 2));

    QVERIFY(failed.wait(5000));
    QCOMPARE(caption(), QStringLiteral("due"));
    QCOMPARE(f->PB->Caption(), QStringLiteral("2 di 3"));
    QCOMPARE(f->SJ->message(), QString());
    QCOMPARE(errors.messages(), QStringList());

    QFileSystemWatcher *watch = watcher()->findChild<QFileSystemWatcher *>();
    QVERIFY(watch);
    watch->blockSignals(true);
    overwrite(QStringLiteral("LEZ.dbt"), files.memo);
    overwrite(QStringLiteral("LEZ.dbf"), files.table);
    QTRY_COMPARE(caption(), QStringLiteral("due, completo"));
    watch->blockSignals(false);
    QCOMPARE(f->PB->Caption(), QStringLiteral("2 di 3"));
    QCOMPARE(errors.messages(), QStringList());
}

// A table that stays unreadable once the files have stopped changing is said
// in the status bar, never in an error box; the complete table then shown
// takes the message away.
void TestLivePreview::lastingFaultIsSaidOnce()
{
    ErrorCapture errors;
    open();
    goTo(2);
    overwrite(QStringLiteral("LEZ.dbf"), "non una tabella");

    QTRY_VERIFY_WITH_TIMEOUT(!f->SJ->message().isEmpty(), 15000);
    QVERIFY2(f->SJ->message().startsWith(QStringLiteral("Lezione non aggiornata: ")), qPrintable(f->SJ->message()));
    QVERIFY2(f->SJ->message().contains(QStringLiteral("LEZ.dbf")), qPrintable(f->SJ->message()));
    QCOMPARE(caption(), QStringLiteral("due"));
    QCOMPARE(errors.messages(), QStringList());

    QList<LessonStep> steps = threeSteps();
    steps[1].caption = QStringLiteral("due, di nuovo");
    m_fixture->writeLesson(QStringLiteral("LEZ.dbf"), steps);
    QTRY_COMPARE(caption(), QStringLiteral("due, di nuovo"));
    QCOMPARE(f->SJ->message(), QString());
    QCOMPARE(errors.messages(), QStringList());
}

void TestLivePreview::replacedByRename_data()
{
    QTest::addColumn<bool>("unit");
    QTest::newRow("table") << false;
    QTest::newRow("Unit file") << true;
}

// A file replaced by a rename (as editors and QSaveFile save) is read, and the
// new file is watched: a later write in place of it is read too.
void TestLivePreview::replacedByRename()
{
    QFETCH(bool, unit);
    open();
    goTo(2);
    auto write = [&](int round, bool rename) {
        if (unit) {
            const QByteArray text = "passo " + QByteArray::number(round) + "\r\nb\r\nc\r\n";
            rename ? replace(QStringLiteral("LEZ.Pas"), text) : overwrite(QStringLiteral("LEZ.Pas"), text);
        } else {
            QList<LessonStep> steps = threeSteps();
            steps[1].caption = QStringLiteral("passo %1").arg(round);
            const Files files = built(steps);
            if (rename) {
                replace(QStringLiteral("LEZ.dbt"), files.memo);
                replace(QStringLiteral("LEZ.dbf"), files.table);
            } else {
                overwrite(QStringLiteral("LEZ.dbt"), files.memo);
                overwrite(QStringLiteral("LEZ.dbf"), files.table);
            }
        }
    };
    auto shown = [&] { return unit ? f->UNIT_->Item(0) : caption(); };
    auto expected = [&](int round) {
        return unit ? QStringLiteral("{   0} passo %1").arg(round) : QStringLiteral("passo %1").arg(round);
    };

    write(1, true);
    QTRY_COMPARE(shown(), expected(1));
    write(2, false);
    QTRY_COMPARE(shown(), expected(2));
    write(3, true);
    QTRY_COMPARE(shown(), expected(3));
    write(4, false);
    QTRY_COMPARE(shown(), expected(4));
    QCOMPARE(f->PB->Caption(), QStringLiteral("2 di 3"));
}

void TestLivePreview::deletedThenMadeAgain_data()
{
    QTest::addColumn<bool>("unit");
    QTest::newRow("table") << false;
    QTest::newRow("Unit file") << true;
}

// A file deleted (the lesson stays as shown, without an error box) and then
// made again is read once it is back, and watched again.
void TestLivePreview::deletedThenMadeAgain()
{
    QFETCH(bool, unit);
    ErrorCapture errors;
    open();
    goTo(2);
    QSignalSpy reloaded(watcher(), &LessonWatcher::reloaded);
    QSignalSpy failed(watcher(), &LessonWatcher::reloadFailed);
    QVERIFY(QFile::remove(m_fixture->path(unit ? QStringLiteral("LEZ.Pas") : QStringLiteral("LEZ.dbf"))));
    QTRY_VERIFY(!reloaded.isEmpty() || !failed.isEmpty());
    QCOMPARE(caption(), QStringLiteral("due"));
    QCOMPARE(f->UNIT_->Item(0), QStringLiteral("{   0} riga 0"));

    QList<LessonStep> steps = threeSteps();
    if (unit) {
        m_fixture->writeUnit(QStringLiteral("LEZ.Pas"), 3);
        QTRY_COMPARE(f->UNIT_->Count(), 7);
        overwrite(QStringLiteral("LEZ.Pas"), "di nuovo\r\n");
        QTRY_COMPARE(f->UNIT_->Item(0), QStringLiteral("{   0} di nuovo"));
    } else {
        steps[1].caption = QStringLiteral("due, di nuovo");
        const Files files = built(steps);
        replace(QStringLiteral("LEZ.dbt"), files.memo);
        replace(QStringLiteral("LEZ.dbf"), files.table);
        QTRY_COMPARE(caption(), QStringLiteral("due, di nuovo"));
        steps[1].caption = QStringLiteral("due, scritto sopra");
        overwrite(QStringLiteral("LEZ.dbf"), built(steps).table);
        QTRY_COMPARE(caption(), QStringLiteral("due, scritto sopra"));
    }
    QCOMPARE(f->PB->Caption(), QStringLiteral("2 di 3"));
    QCOMPARE(errors.messages(), QStringList());
}

// Opening another lesson stops the watch on the first one's files, and a
// closed table leaves nothing watched.
void TestLivePreview::anotherLessonEndsTheWatch()
{
    open();
    const QString first = m_fixture->folder();
    QCOMPARE(watcher()->watchedFolder() + QLatin1Char('/'), first);
    QCOMPARE(watcher()->watchedFiles().size(), 3); // table, memo file, Unit file

    LessonFixture other;
    other.writeLesson(QStringLiteral("ALTRA.dbf"), threeSteps());
    LessonOpener::openPath(other.path(QStringLiteral("ALTRA.dbf")));
    QCOMPARE(watcher()->watchedFolder() + QLatin1Char('/'), other.folder());
    const QStringList watched = watcher()->watchedFiles();
    QCOMPARE(watched.size(), 2); // no Unit file
    for (const QString &path : watched)
        QVERIFY2(path.startsWith(other.folder()), qPrintable(path));

    f->Table1->Close();
    QCOMPARE(watcher()->watchedFiles(), QStringList());
    QCOMPARE(watcher()->watchedFolder(), QString());
}

void TestLivePreview::wholeLessonSearchSeesTheNewTexts_data()
{
    QTest::addColumn<bool>("openDuringReload");
    QTest::newRow("pop-up open during the reload") << true;
    QTest::newRow("pop-up opened after it") << false;
}

// The search in the whole lesson gathers the lesson's texts once per reading:
// a lesson read again is searched in its new texts.
void TestLivePreview::wholeLessonSearchSeesTheNewTexts()
{
    QFETCH(bool, openDuringReload);
    ErrorCapture errors;
    open();
    goTo(2);
    LessonSearchList *search = f->findChild<LessonSearchList *>();
    QVERIFY(search);
    auto hits = [search] {
        QStringList shown;
        for (int i = 0; i < search->list()->model()->rowCount(); ++i)
            shown << search->list()->model()->index(i, 0).data().toString();
        return shown;
    };
    search->popup(QStringLiteral("riscritto"));
    QVERIFY(search->isVisible());
    QCOMPARE(hits(), QStringList());
    if (!openDuringReload)
        search->hide();

    QList<LessonStep> steps = threeSteps();
    steps[2] = LessonFixture::step(QStringLiteral("tre, riscritto"), QStringLiteral("3"), QStringLiteral("1"));
    m_fixture->writeLesson(QStringLiteral("LEZ.dbf"), steps);
    QTRY_COMPARE(f->Table1->FieldTexts(QStringLiteral("DIDASCALIA")).value(2), QStringLiteral("tre, riscritto"));

    if (!openDuringReload)
        search->popup(QStringLiteral("riscritto"));
    QVERIFY(search->isVisible());
    // The lesson may be read more than once as its files are written.
    QTRY_COMPARE(hits(), (QStringList{QStringLiteral("3 · didascalia: tre, riscritto"),
                                  QStringLiteral("3 · descrizione: …di tre, riscritto")}));
    QCOMPARE(search->counter()->text(), QStringLiteral("In 1 passo"));
    QCOMPARE(errors.messages(), QStringList());
}

QTEST_MAIN(TestLivePreview)
#include "tst_livepreview.moc"
