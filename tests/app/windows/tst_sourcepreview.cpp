/*
 * Opens a two-step lesson source in a real main window, changes its files on disk and checks what
 * the window shows afterwards. For each test init() makes a new window and a fixture folder
 * holding LEZ.lesson and LEZ.Pas, and tests that need the lesson on screen then call open(). A
 * reload comes some time after the file changes, so those tests poll for its result before
 * checking the rest. The line layout of the text from source() matters: one test expects an error
 * at an exact line of it.
 */
#include "ELessonSourceError.h"
#include "LessonDrop.h"
#include "LessonFixture.h"
#include "LessonOpener.h"
#include "LessonSourceWatch.h"
#include "ProgramWindows.h"
#include "TDBNavigator.h"
#include "TDBText.h"
#include "TLabel3DBorder.h"
#include "TListBox.h"
#include "TStatusBar.h"
#include "TTable.h"

#include <QDir>
#include <QMimeData>
#include <QSaveFile>
#include <QStandardPaths>
#include <QTest>
#include <QUrl>

// A lesson source opened directly: built into the user's cache folder, shown,
// and built and shown again when the source or its Unit file changes, through
// the real main window and real files.
class TestSourcePreview : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void opensFromTheCache();
    void editedSourceIsShownAgain();
    void editedUnitFileIsShownAgain();
    void brokenSourceSaysItsFinding();
    void checkBuildsTheSource();
    void droppedSourceIsALesson();
    void anotherLessonEndsTheWatch();

private:
    static QByteArray source(const QString &secondCaption, int secondLine = 1);
    void save(const QString &name, const QByteArray &bytes) const;
    void open();
    QString caption() const { return f->DBText1->text(); }

    ProgramWindows *m_windows = nullptr;
    LessonFixture *m_fixture = nullptr;
    // Belongs to m_windows, so cleanup() does not delete it separately.
    TForm1 *f = nullptr;
};

// Varies just the caption and the "riga" value of the second step. Changing the caption gives each
// edit a text the window could not have shown before, so a wait for it cannot succeed on old
// content.
QByteArray TestSourcePreview::source(const QString &secondCaption, int secondLine)
{
    return "codifica: utf-8\n"
           "\n"
           "=== passo 1\n"
           "didascalia: Primo passo\n"
           "riga: 0\n"
           "lunghezza: 1\n"
           "descrizione:\n"
           "| La prima riga.\n"
           "codice:\n"
           "| unit Lez;\n"
           "\n"
           "=== passo 2\n"
           "didascalia: " + secondCaption.toUtf8() + "\n"
           "riga: " + QByteArray::number(secondLine) + "\n"
           "lunghezza: 1\n"
           "descrizione:\n"
           "| La seconda riga.\n"
           "codice:\n"
           "| interface\n";
}

void TestSourcePreview::init()
{
    m_windows = new ProgramWindows;
    m_fixture = new LessonFixture;
    f = m_windows->main;
    f->br->setInterval(0);
    m_fixture->writeFile(QStringLiteral("LEZ.lesson"), source(QStringLiteral("Secondo passo")));
    m_fixture->writeFile(QStringLiteral("LEZ.Pas"), "unit Lez;\r\ninterface\r\nimplementation\r\nend.\r\n");
}

void TestSourcePreview::cleanup()
{
    // The window goes before the fixture, because it may still have a lesson open, and its source
    // watched, in the fixture's folder.
    delete m_windows;
    delete m_fixture;
}

// Written as editors save: a new file renamed over the old.
void TestSourcePreview::save(const QString &name, const QByteArray &bytes) const
{
    QSaveFile file(m_fixture->path(name));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    // QSaveFile writes to a temporary file and puts it in place here. A failed write also makes
    // commit() return false, which is why the result of write() is not tested separately.
    QVERIFY(file.commit());
}

void TestSourcePreview::open()
{
    LessonOpener::openPath(m_fixture->path(QStringLiteral("LEZ.lesson")));
    // A failed QVERIFY returns from this helper alone; the calling test is marked as failed but
    // runs on.
    QVERIFY(f->Table1->Active());
}

void TestSourcePreview::opensFromTheCache()
{
    open();
    QCOMPARE(caption(), QStringLiteral("Primo passo"));
    QCOMPARE(f->PB->Caption(), QStringLiteral("1 di 2"));
    // Rows and the number in braces both count from 0, so row 1 is the second line of LEZ.Pas.
    QCOMPARE(f->UNIT_->Item(1), QStringLiteral("{   1} interface"));
    // Built in the cache, never beside the source.
    const QString cache = QStandardPaths::writableLocation(QStandardPaths::CacheLocation) + QLatin1Char('/');
    // The prefix ends in a slash, so a sibling folder whose name merely begins like the cache
    // folder's does not match.
    QVERIFY2(f->Table1->filePath().startsWith(cache), qPrintable(f->Table1->filePath()));
    QStringList beside = QDir(m_fixture->folder()).entryList(QDir::Files | QDir::NoDotAndDotDot);
    // The plain sort is case-sensitive and puts "LEZ.Pas" before "LEZ.lesson", since 'P' comes
    // before 'l'; the expected list relies on that order.
    beside.sort();
    QCOMPARE(beside, (QStringList{QStringLiteral("LEZ.Pas"), QStringLiteral("LEZ.lesson")}));
}

void TestSourcePreview::editedSourceIsShownAgain()
{
    open();
    // Leaves the first step, so that the "2 di 2" below proves the reload kept the position
    // instead of starting again at step 1.
    f->DBNavigator1->BtnClick(nbNext);
    QCOMPARE(caption(), QStringLiteral("Secondo passo"));
    save(QStringLiteral("LEZ.lesson"), source(QStringLiteral("Secondo passo, riscritto")));
    QTRY_COMPARE_WITH_TIMEOUT(caption(), QStringLiteral("Secondo passo, riscritto"), 10000);
    QCOMPARE(f->PB->Caption(), QStringLiteral("2 di 2"));
    // Written in place too (truncated and written again).
    m_fixture->writeFile(QStringLiteral("LEZ.lesson"), source(QStringLiteral("Ancora il secondo")));
    // This edit follows one that replaced the file, so it also shows that the watch outlived the
    // replacement.
    QTRY_COMPARE_WITH_TIMEOUT(caption(), QStringLiteral("Ancora il secondo"), 10000);
    // Still just the source and its Unit file: neither rebuild left anything beside them.
    QCOMPARE(QDir(m_fixture->folder()).entryList(QDir::Files | QDir::NoDotAndDotDot).size(), 2);
}

void TestSourcePreview::editedUnitFileIsShownAgain()
{
    open();
    save(QStringLiteral("LEZ.Pas"), "unit Lez;\r\ninterface\r\nuses Crt;\r\nimplementation\r\nend.\r\n");
    // The source itself is untouched here; the longer list comes from the Unit file alone. Waiting
    // for the count first makes sure row 2 is read from the new listing.
    QTRY_COMPARE_WITH_TIMEOUT(f->UNIT_->Count(), 9, 10000);
    QCOMPARE(f->UNIT_->Item(2), QStringLiteral("{   2} uses Crt;"));
}

void TestSourcePreview::brokenSourceSaysItsFinding()
{
    open();
    f->DBNavigator1->BtnClick(nbNext);
    QByteArray broken = source(QStringLiteral("Rotto"));
    // Hits the second step alone, because the first one says "riga: 0".
    broken.replace("riga: 1\n", "riga: uno\n");
    save(QStringLiteral("LEZ.lesson"), broken);
    const QString where = m_fixture->path(QStringLiteral("LEZ.lesson")) + QStringLiteral(", riga 14");
    // Waiting for the message proves the broken text was processed, so the unchanged caption and
    // counter below are not just a reload that has yet to happen.
    QTRY_VERIFY_WITH_TIMEOUT(f->SJ->message().contains(where), 10000);
    // What was shown stays.
    QCOMPARE(caption(), QStringLiteral("Secondo passo"));
    QCOMPARE(f->PB->Caption(), QStringLiteral("2 di 2"));
    QVERIFY(f->Table1->Active());

    save(QStringLiteral("LEZ.lesson"), source(QStringLiteral("Di nuovo a posto")));
    QTRY_COMPARE_WITH_TIMEOUT(caption(), QStringLiteral("Di nuovo a posto"), 10000);
    // A successful rebuild also clears the earlier finding.
    QTRY_COMPARE(f->SJ->message(), QString());
}

void TestSourcePreview::checkBuildsTheSource()
{
    // What the command line checks before the program starts.
    LessonOpener::check(m_fixture->path(QStringLiteral("LEZ.lesson")));
    QByteArray broken = source(QStringLiteral("Rotto"));
    // Both steps have this line and replace() changes both, so the check below expects a line
    // number without fixing which one.
    broken.replace("lunghezza: 1\n", "lunghezza: x\n");
    m_fixture->writeFile(QStringLiteral("ROTTA.lesson"), broken);
    try {
        LessonOpener::check(m_fixture->path(QStringLiteral("ROTTA.lesson")));
        // Reached when check() does not throw. QFAIL records the failure and leaves the test.
        QFAIL("a broken source passed the check");
    } catch (const ELessonSourceError &e) {
        QVERIFY2(e.message().startsWith(m_fixture->path(QStringLiteral("ROTTA.lesson")) + QStringLiteral(", riga ")),
                 qPrintable(e.message()));
    }
}

void TestSourcePreview::droppedSourceIsALesson()
{
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(m_fixture->path(QStringLiteral("LEZ.lesson")))});
    // The result is a plain local path, not the URL carried by the drop.
    QCOMPARE(LessonDrop::lessonIn(&data), m_fixture->path(QStringLiteral("LEZ.lesson")));
}

void TestSourcePreview::anotherLessonEndsTheWatch()
{
    open();
    // Without a watched source at this point, the empty one expected at the end would prove
    // nothing.
    QVERIFY(!LessonSourceWatch::of(*f)->source().isEmpty());
    m_fixture->writeLesson(QStringLiteral("ALTRA.dbf"), {LessonFixture::step(QStringLiteral("Altra"), QStringLiteral("-1"),
                                                                             QStringLiteral("0"), QString())});
    LessonOpener::openPath(m_fixture->path(QStringLiteral("ALTRA.dbf")));
    QCOMPARE(LessonSourceWatch::of(*f)->source(), QString());
    QCOMPARE(caption(), QStringLiteral("Altra"));
}

QTEST_MAIN(TestSourcePreview)
#include "tst_sourcepreview.moc"
