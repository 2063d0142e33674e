#include "EDatabaseError.h"
#include "ErrorCapture.h"
#include "LessonCatalog.h"
#include "LessonDriver.h"
#include "LessonNotes.h"
#include "LessonResume.h"
#include "LessonSource.h"
#include "NotesStore.h"
#include "ProgramWindows.h"
#include "RawNames.h"
#include "TApplication.h"
#include "TDBNavigator.h"
#include "TLabel3DBorder.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// Lessons whose names are not UTF-8, as old DOS and Windows disks bring them:
// opened through the program's opener by their bytes, they show their steps
// with their Unit file as any lesson does, under a name a user can read, and
// keep notes and steps of their own, never those of a lesson whose name reads
// or decodes alike.
class TestRawNames : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void lessonOpensByItsBytes_data();
    void lessonOpensByItsBytes();
    void notesAndStepsKeptApart_data();
    void notesAndStepsKeptApart();
    void changedLessonIsReadAgain();
    void unitFileMadeLaterIsListed_data();
    void unitFileMadeLaterIsListed();
    void nextStartReopensTheLessonAtItsStep();
    void recentLessonsOfferIt();
    void lessonSourceOpens();
    void refusalNamesTheRealFolder();
    void missingLessonIsSaidToBeMissing();

private:
    // The bundled lesson LEZn copied to folder/base (.dbf and .dbt) and its
    // Unit file to folder/unit; folder is made when missing.
    static void copyLesson(const QByteArray &lesson, const QByteArray &folder, const QByteArray &base,
                           const QByteArray &unit);
    static void copyFile(const QByteArray &from, const QByteArray &to);
    // The bundled lessons, built from their sources for this test.
    static QByteArray bundled(const QByteArray &name) { return QFile::encodeName(s_bundled->path()) + '/' + name; }
    static inline QTemporaryDir *s_bundled = nullptr;
    // Opens the lesson through the program's opener; false, with the reason
    // in the test's log, when it cannot be opened.
    static bool open(const QString &path);
    // What the program shows at step `step` of the lesson opened now.
    struct Shown
    {
        QString counter;
        QList<int> lines;
        int listed = 0;
        bool operator==(const Shown &) const = default;
    };
    Shown goTo(int step);
    // The same for the bundled lesson opened by its own name.
    Shown bundledAt(const QByteArray &lesson, int step);
    QByteArray dir() const { return QFile::encodeName(m_dir->path()); }

    ProgramWindows *m_windows = nullptr;
    TForm1 *f = nullptr;
    QTemporaryDir *m_dir = nullptr;
    QTemporaryDir *m_runtime = nullptr;
    QTemporaryDir *m_home = nullptr;
    QByteArray m_homeWas;
    QByteArray m_runtimeWas;
};

void TestRawNames::initTestCase()
{
    s_bundled = new QTemporaryDir;
    for (const QString &lesson : {QStringLiteral("LEZ1"), QStringLiteral("LEZ2")}) {
        const QString source = QStringLiteral(PV_SOURCE_DIR "/samples/") + lesson;
        LessonSource::readFile(source + QStringLiteral(".lesson"))
            .writeTable(s_bundled->filePath(lesson + QStringLiteral(".dbf")));
        QVERIFY(QFile::copy(source + QStringLiteral(".Pas"), s_bundled->filePath(lesson + QStringLiteral(".Pas"))));
    }
    m_home = new QTemporaryDir;
    m_homeWas = qgetenv("HOME");
    qputenv("HOME", QFile::encodeName(m_home->path()));
}

void TestRawNames::cleanupTestCase()
{
    qputenv("HOME", m_homeWas);
    delete m_home;
    delete s_bundled;
}

void TestRawNames::init()
{
    m_runtime = new QTemporaryDir;
    m_runtimeWas = qgetenv("XDG_RUNTIME_DIR");
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(m_runtime->path()));
    m_dir = new QTemporaryDir;
    m_windows = new ProgramWindows;
    f = m_windows->main;
}

void TestRawNames::cleanup()
{
    delete m_windows;
    RawNames::removeContents(dir());
    RawNames::removeContents(QFile::encodeName(m_runtime->path()));
    delete m_dir;
    delete m_runtime;
    if (m_runtimeWas.isNull())
        qunsetenv("XDG_RUNTIME_DIR");
    else
        qputenv("XDG_RUNTIME_DIR", m_runtimeWas);
}

bool TestRawNames::open(const QString &path)
{
    try {
        LessonDriver::open(path);
    } catch (const std::exception &e) {
        qWarning("%s", e.what());
        return false;
    }
    return true;
}

void TestRawNames::copyFile(const QByteArray &from, const QByteArray &to)
{
    QFile source(QFile::decodeName(from));
    if (!source.open(QIODevice::ReadOnly))
        qFatal("cannot read %s", from.constData());
    const QByteArray bytes = source.readAll();
    const int fd = ::open(to.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0 || ::write(fd, bytes.constData(), size_t(bytes.size())) != bytes.size())
        qFatal("cannot write %s", to.constData());
    ::close(fd);
}

void TestRawNames::copyLesson(const QByteArray &lesson, const QByteArray &folder, const QByteArray &base,
                              const QByteArray &unit)
{
    if (::mkdir(folder.constData(), 0755) != 0 && errno != EEXIST)
        qFatal("cannot make %s", folder.constData());
    copyFile(bundled(lesson + ".dbf"), folder + '/' + base + ".dbf");
    copyFile(bundled(lesson + ".dbt"), folder + '/' + base + ".dbt");
    copyFile(bundled(lesson + ".Pas"), folder + '/' + unit);
}

TestRawNames::Shown TestRawNames::goTo(int step)
{
    while (f->Table1->RecNo() < step && f->DBNavigator1->button(nbNext)->isEnabled())
        f->DBNavigator1->button(nbNext)->click();
    return Shown{f->PB->Caption(), LessonDriver::selectedLines(f->UNIT_), f->UNIT_->Count()};
}

TestRawNames::Shown TestRawNames::bundledAt(const QByteArray &lesson, int step)
{
    if (!open(QFile::decodeName(bundled(lesson + ".dbf"))))
        return Shown{};
    const Shown shown = goTo(step);
    // Back to its first step, so that its memory does not follow the test.
    f->DBNavigator1->button(nbFirst)->click();
    TApplication::dispatch([this] { f->findChild<LessonResume *>()->flush(); });
    return shown;
}

void TestRawNames::lessonOpensByItsBytes_data()
{
    QTest::addColumn<QByteArray>("folder");     // under the test's folder; empty for none
    QTest::addColumn<QByteArray>("table");      // the table's and memo's base name
    QTest::addColumn<QByteArray>("unit");       // the Unit file's name
    QTest::addColumn<QByteArray>("neighbour");  // a UTF-8 lesson beside it (LEZ2); empty for none
    QTest::addColumn<QString>("shown");         // the lesson's name on the strip

    QTest::newRow("file name in Windows-1252")
        << QByteArray() << QByteArray("LEZIONE\xe8") << QByteArray("LEZIONE\xe8.Pas") << QByteArray()
        << QStringLiteral("LEZIONE\u00e8.dbf");
    QTest::newRow("file name in code page 850")
        << QByteArray() << QByteArray("LEZIONE\x8a") << QByteArray("LEZIONE\x8a.Pas") << QByteArray()
        << QStringLiteral("LEZIONE\u0160.dbf");
    QTest::newRow("folder name not UTF-8")
        << QByteArray("Esercitazioni\xe0") << QByteArray("LEZ1") << QByteArray("LEZ1.Pas") << QByteArray()
        << QStringLiteral("LEZ1.dbf");
    QTest::newRow("folder and file names not UTF-8")
        << QByteArray("Esercitazioni\xe0") << QByteArray("LEZIONE\xe8") << QByteArray("LEZIONE\xe8.Pas")
        << QByteArray() << QStringLiteral("LEZIONE\u00e8.dbf");
    QTest::newRow("Unit file in another letter case")
        << QByteArray() << QByteArray("LEZIONE\xe8") << QByteArray("lezione\xe8.PAS") << QByteArray()
        << QStringLiteral("LEZIONE\u00e8.dbf");
    QTest::newRow("name read as a UTF-8 neighbour's")
        << QByteArray() << QByteArray("LEZIONE\xe8") << QByteArray("LEZIONE\xe8.Pas")
        << QByteArray("LEZIONE\xc3\xa8") << QStringLiteral("LEZIONE\u00e8~1.dbf");
    QTest::newRow("newline in a name")
        << QByteArray("a\nb") << QByteArray("LEZ\nIONE\xe8") << QByteArray("LEZ\nIONE\xe8.Pas") << QByteArray()
        << QStringLiteral("LEZ\nIONE\u00e8.dbf");
}

void TestRawNames::lessonOpensByItsBytes()
{
    QFETCH(QByteArray, folder);
    QFETCH(QByteArray, table);
    QFETCH(QByteArray, unit);
    QFETCH(QByteArray, neighbour);
    QFETCH(QString, shown);
    const Shown first = bundledAt("LEZ1", 1);
    const Shown third = bundledAt("LEZ1", 3);
    const QByteArray where = folder.isEmpty() ? dir() : dir() + '/' + folder;
    copyLesson("LEZ1", where, table, unit);
    if (!neighbour.isEmpty())
        copyLesson("LEZ2", where, neighbour, neighbour + ".Pas");

    ErrorCapture errors;
    QVERIFY(open(RawNames::given(where + '/' + table + ".dbf")));
    QVERIFY(f->Table1->Active());
    QCOMPARE(f->PN->Caption(), shown + QLatin1Char(' '));
    QVERIFY(first.listed > 0);
    QCOMPARE(goTo(1), first);
    QCOMPARE(goTo(3), third);
    QVERIFY2(errors.messages().isEmpty(), qPrintable(errors.messages().join(QLatin1Char('\n'))));

    // The lesson of the name it reads as is another lesson, with its own Unit file.
    if (!neighbour.isEmpty()) {
        const Shown other = bundledAt("LEZ2", 1);
        QVERIFY(open(QFile::decodeName(where + '/' + neighbour + ".dbf")));
        QCOMPARE(f->PN->Caption(), QFile::decodeName(neighbour) + QStringLiteral(".dbf "));
        QCOMPARE(goTo(1), other);
        QVERIFY(other.listed != first.listed);
    }
}

void TestRawNames::notesAndStepsKeptApart_data()
{
    QTest::addColumn<QByteArray>("one");   // the two tables, under the test's folder
    QTest::addColumn<QByteArray>("other");

    QTest::newRow("names that decode alike as UTF-8") << QByteArray("LEZIONE\xe8") << QByteArray("LEZIONE\xe9");
    QTest::newRow("name read as a UTF-8 name") << QByteArray("LEZIONE\xe8") << QByteArray("LEZIONE\xc3\xa8");
    QTest::newRow("folders that decode alike") << QByteArray("A\xe8/LEZ1") << QByteArray("A\xe9/LEZ1");
}

void TestRawNames::notesAndStepsKeptApart()
{
    QFETCH(QByteArray, one);
    QFETCH(QByteArray, other);
    QByteArray lessons[2];
    for (const QByteArray &name : {one, other}) {
        const qsizetype slash = name.lastIndexOf('/');
        const QByteArray folder = slash < 0 ? dir() : dir() + '/' + name.left(slash);
        const QByteArray base = name.mid(slash + 1);
        copyLesson("LEZ1", folder, base, base + ".Pas");
        lessons[name == one ? 0 : 1] = folder + '/' + base + ".dbf";
    }
    const QString first = RawNames::given(lessons[0]);
    const QString second = RawNames::given(lessons[1]);
    const NotesStore store;

    QVERIFY(open(first));
    goTo(3);
    QTest::keyClicks(f->Memo1, QStringLiteral("note della prima"));
    QVERIFY(open(second));
    QCOMPARE(f->Memo1->toPlainText(), QString());
    QCOMPARE(f->Table1->RecNo(), 1);
    QVERIFY(f->UNIT_->Count() > 0);
    QTest::keyClicks(f->Memo1, QStringLiteral("note della seconda"));
    QVERIFY(open(first));
    QCOMPARE(f->Memo1->toPlainText(), QStringLiteral("note della prima"));
    QCOMPARE(f->Table1->RecNo(), 3);
    QVERIFY(open(second));
    QCOMPARE(f->Memo1->toPlainText(), QStringLiteral("note della seconda"));
    QCOMPARE(f->Table1->RecNo(), 1);

    // Kept in files of their own, found again by the real names.
    TApplication::dispatch([this] { f->findChild<LessonNotes *>()->flush(); });
    QVERIFY(store.fileFor(first) != store.fileFor(second));
    QCOMPARE(store.load(first), QStringLiteral("note della prima"));
    QCOMPARE(store.load(second), QStringLiteral("note della seconda"));
}

void TestRawNames::changedLessonIsReadAgain()
{
    const QByteArray folder = dir() + "/Esercitazioni\xe0";
    copyLesson("LEZ1", folder, "LEZIONE\xe8", "LEZIONE\xe8.Pas");
    QVERIFY(open(RawNames::given(folder + "/LEZIONE\xe8.dbf")));
    const int steps = f->Table1->RecordCount();
    QVERIFY(open(QFile::decodeName(bundled("LEZ2.dbf"))));
    const int otherSteps = f->Table1->RecordCount();
    QVERIFY(steps != otherSteps);
    QVERIFY(open(RawNames::given(folder + "/LEZIONE\xe8.dbf")));

    // Rebuilt as another lesson, each file replaced by a rename.
    for (const char *extension : {".dbt", ".dbf"}) {
        copyFile(bundled(QByteArray("LEZ2") + extension), folder + "/nuova" + extension);
        QVERIFY(::rename(QByteArray(folder + "/nuova" + extension).constData(),
                         QByteArray(folder + "/LEZIONE\xe8" + extension).constData()) == 0);
    }
    QTRY_COMPARE(f->Table1->RecordCount(), otherSteps);
    QCOMPARE(f->PN->Caption(), QStringLiteral("LEZIONE\u00e8.dbf "));
}

// A Unit file that comes into the lesson's folder later (the author saves it
// at last) is listed as soon as it is there.
void TestRawNames::unitFileMadeLaterIsListed_data()
{
    QTest::addColumn<QByteArray>("folder");
    QTest::addColumn<QByteArray>("table");
    QTest::newRow("UTF-8 names") << QByteArray("Esercitazioni\xc3\xa0") << QByteArray("LEZIONE\xc3\xa8");
    QTest::newRow("names not UTF-8") << QByteArray("Esercitazioni\xe0") << QByteArray("LEZIONE\xe8");
}

void TestRawNames::unitFileMadeLaterIsListed()
{
    QFETCH(QByteArray, folder);
    QFETCH(QByteArray, table);
    const QByteArray where = dir() + '/' + folder;
    copyLesson("LEZ1", where, table, "altrove.txt");
    ErrorCapture errors;
    // Opened without its Unit file, which is said.
    open(RawNames::given(where + '/' + table + ".dbf"));
    QVERIFY(f->Table1->Active());
    QCOMPARE(f->UNIT_->Count(), 0);
    copyFile(bundled("LEZ1.Pas"), where + "/nuova");
    QCOMPARE(::rename(QByteArray(where + "/nuova").constData(), QByteArray(where + '/' + table + ".pas").constData()), 0);
    QTRY_VERIFY(f->UNIT_->Count() > 0);
    QCOMPARE(f->UNIT_->Count(), bundledAt("LEZ1", 1).listed);
}

void TestRawNames::nextStartReopensTheLessonAtItsStep()
{
    const QByteArray lesson = dir() + "/Esercitazioni\xe0/LEZIONE\xe8.dbf";
    copyLesson("LEZ1", dir() + "/Esercitazioni\xe0", "LEZIONE\xe8", "LEZIONE\xe8.Pas");
    QVERIFY(open(RawNames::given(lesson)));
    goTo(3);
    TApplication::dispatch([this] { f->findChild<LessonResume *>()->flush(); });
    delete m_windows;
    // Nothing the program made in its runtime folder outlives it.
    RawNames::removeContents(QFile::encodeName(m_runtime->path()));
    m_windows = new ProgramWindows(ProgramStart::Restart);
    f = m_windows->main;
    TApplication::dispatch([this] { f->findChild<LessonResume *>()->reopenLast(); });
    QVERIFY(f->Table1->Active());
    QCOMPARE(f->PN->Caption(), QStringLiteral("LEZIONE\u00e8.dbf "));
    QCOMPARE(f->Table1->RecNo(), 3);
}

void TestRawNames::recentLessonsOfferIt()
{
    copyLesson("LEZ1", dir() + "/Esercitazioni\xe0", "LEZIONE\xe8", "LEZIONE\xe8.Pas");
    QVERIFY(open(RawNames::given(dir() + "/Esercitazioni\xe0/LEZIONE\xe8.dbf")));
    const int steps = f->Table1->RecordCount();
    goTo(2);
    QVERIFY(open(QFile::decodeName(bundled("LEZ2.dbf"))));
    LessonResume *resume = f->findChild<LessonResume *>();
    TApplication::dispatch([resume] { resume->flush(); });
    const QList<LessonCatalog::Entry> recent = LessonCatalog::recent(resume->store());
    QCOMPARE(recent.size(), 2);
    const LessonCatalog::Entry &entry = recent.at(1);
    QCOMPARE(entry.title, QStringLiteral("LEZIONE\u00e8"));
    QCOMPARE(entry.detail, QStringLiteral("2 di %1").arg(steps));
    QVERIFY(entry.present);
    QVERIFY(open(entry.path));
    QCOMPARE(f->PN->Caption(), QStringLiteral("LEZIONE\u00e8.dbf "));
    QCOMPARE(f->Table1->RecNo(), 2);
}

// A lesson source of such a name is built and shown, with its Unit file.
void TestRawNames::lessonSourceOpens()
{
    const Shown first = bundledAt("LEZ1", 1);
    const QByteArray folder = dir() + "/Esercitazioni\xe0";
    QCOMPARE(::mkdir(folder.constData(), 0755), 0);
    copyFile(QByteArray(PV_SOURCE_DIR "/samples/LEZ1.lesson"), folder + "/LEZIONE\xe8.lesson");
    copyFile(QByteArray(PV_SOURCE_DIR "/samples/LEZ1.Pas"), folder + "/lezione\xe8.pas");
    QVERIFY(open(RawNames::given(folder + "/LEZIONE\xe8.lesson")));
    QCOMPARE(f->PN->Caption(), QStringLiteral("LEZIONE\u00e8.dbf "));
    QCOMPARE(goTo(1), first);
}

// A file of such a name that is no lesson is refused with the folder the
// user put it in, not the folder of links it was opened through.
void TestRawNames::refusalNamesTheRealFolder()
{
    const QByteArray folder = dir() + "/Esercitazioni\xe0";
    QCOMPARE(::mkdir(folder.constData(), 0755), 0);
    copyFile(QByteArray(PV_SOURCE_DIR "/samples/LEZ1.Pas"), folder + "/NOTE\xe8.dbf");
    const QString shown = QFile::decodeName(dir()) + QStringLiteral("/Esercitazioni\u00e0/NOTE\u00e8.dbf");
    for (const bool checkOnly : {true, false}) {
        QString message;
        try {
            if (checkOnly)
                LessonOpener::check(RawNames::given(folder + "/NOTE\xe8.dbf"));
            else
                LessonDriver::open(RawNames::given(folder + "/NOTE\xe8.dbf"));
        } catch (const EDatabaseError &e) {
            message = e.message();
        }
        QVERIFY2(message.contains(shown), qPrintable(message));
        QVERIFY2(!message.contains(QLatin1String("parvolino-nomi")), qPrintable(message));
    }
    QVERIFY(!f->Table1->Active());
}

void TestRawNames::missingLessonIsSaidToBeMissing()
{
    // A folder of such a name that holds no lesson of the name given: the
    // lesson is missing, whatever its folder of links holds.
    const QByteArray folder = dir() + "/Esercitazioni\xe0";
    QCOMPARE(::mkdir(folder.constData(), 0755), 0);
    QString message;
    try {
        LessonOpener::check(RawNames::given(folder + "/MANCA\xe8.dbf"));
    } catch (const Exception &e) {
        message = e.message();
    }
    QVERIFY2(message.contains(QLatin1String("non esiste")), qPrintable(message));
    QVERIFY2(!message.contains(QLatin1String("collegamento")), qPrintable(message));
    QVERIFY2(message.contains(QStringLiteral("Esercitazioni\u00e0")), qPrintable(message));
}

QTEST_MAIN(TestRawNames)
#include "tst_rawnames.moc"
