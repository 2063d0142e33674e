#include "ErrorCapture.h"
#include "LessonShelf.h"
#include "ProgramWindows.h"
#include "ScreenDCRecorder.h"
#include "TBitBtn.h"
#include "TExplorerBox.h"
#include "TImage.h"
#include "TMenuItem.h"
#include "TRichEdit.h"
#include "TScreen.h"

#include <QApplication>
#include <QCursor>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QScrollBar>
#include <QTest>
#include <QTimer>

// The three pop-ups: where they open, the zooms from and to the pointer, the
// help text read at every opening, and the about box's modal showing.
class TestPopups : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void openPopupBelowItsButton_data();
    void openPopupBelowItsButton();
    void helpBelowFileButton_data();
    void helpBelowFileButton();
    void helpTextReadAtEveryOpening();
    void deactivationClosesWithZoomToPointer();
    void aboutZoomsBackFromWhereItStood();
    void helpFileReadOnlyWhenOpened();
    void helpTextKeptWhileFileUnchanged_data();
    void helpTextKeptWhileFileUnchanged();

private:
    QString helpPath() const { return QCoreApplication::applicationDirPath() + QStringLiteral("/Help.RTF"); }
    static bool nearTo(const TRect &r, const QRect &target, int tolerance);

    ProgramWindows *m_windows = nullptr;
    TForm1 *f = nullptr;
    ScreenDCRecorder *m_recorder = nullptr;
};

void TestPopups::init()
{
    QFile::remove(helpPath());
    m_windows = new ProgramWindows;
    f = m_windows->main;
    f->br->setInterval(0);
    m_recorder = new ScreenDCRecorder;
    QCursor::setPos(500, 400);
}

void TestPopups::cleanup()
{
    delete m_recorder;
    delete m_windows;
    QFile::remove(helpPath());
}

bool TestPopups::nearTo(const TRect &r, const QRect &target, int tolerance)
{
    return qAbs(r.Left - target.x()) <= tolerance && qAbs(r.Top - target.y()) <= tolerance
        && qAbs(r.Right - (target.x() + target.width())) <= tolerance
        && qAbs(r.Bottom - (target.y() + target.height())) <= tolerance;
}

void TestPopups::openPopupBelowItsButton_data()
{
    QTest::addColumn<int>("mainLeft");
    QTest::addColumn<QPoint>("expected");
    const int SW = Screen().Width();
    // The open button is 66 pixels right of the toolbar's left at x = 172.
    QTest::newRow("room on the right") << 10 << QPoint(10 + 172 + 66, 108 + 2 + 19);
    QTest::newRow("clamped to the screen's right edge") << SW - 300 << QPoint(SW - 397, 108 + 21);
}

void TestPopups::openPopupBelowItsButton()
{
    QFETCH(int, mainLeft);
    QFETCH(QPoint, expected);
    f->setLeft(mainLeft);
    f->BTNOPEN->click();
    TFRMOPEN *popup = m_windows->open;
    QVERIFY(popup->isVisible());
    QCOMPARE(QPoint(popup->Left(), popup->Top()), expected);
    // The designed 397 x 94 window, and below it the section of other lessons.
    const QSize size(397, 94 + LessonShelf::kHeight);
    QCOMPARE(QSize(popup->Width(), popup->Height()), size);
    QCOMPARE(popup->openf->geometry(), QRect(10, 10, 377, 74));
    QCOMPARE(popup->Image1->geometry(), QRect(0, 0, 397, 94));
    QCOMPARE(popup->Shelf->geometry(), QRect(0, 94, 397, LessonShelf::kHeight));
    // The zoom grew from the pointer to the pop-up's place.
    const QList<TRect> drawn = m_recorder->drawn();
    QCOMPARE(drawn.size(), 100);
    QCOMPARE(drawn.first(), (TRect{500, 400, 500, 400}));
    QVERIFY(nearTo(drawn.last(), QRect(expected, size), 12));
}

void TestPopups::helpBelowFileButton_data()
{
    QTest::addColumn<int>("mainLeft");
    QTest::addColumn<QPoint>("expected");
    const int SW = Screen().Width();
    QTest::newRow("room on the right") << 10 << QPoint(10 + 172, 108 + 21);
    QTest::newRow("clamped to the screen's right edge") << SW - 300 << QPoint(SW - 427, 108 + 21);
}

void TestPopups::helpBelowFileButton()
{
    QFETCH(int, mainLeft);
    QFETCH(QPoint, expected);
    f->setLeft(mainLeft);
    f->Help1->trigger();
    TfrmHelp *help = m_windows->help;
    QVERIFY(help->isVisible());
    QCOMPARE(QPoint(help->Left(), help->Top()), expected);
    QCOMPARE(help->re->geometry(), QRect(10, 10, 407, 253));
    QVERIFY(help->re->isReadOnly());
    QCOMPARE(help->re->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
}

void TestPopups::helpTextReadAtEveryOpening()
{
    TfrmHelp *help = m_windows->help;
    help->FormActivate(help);
    QCOMPARE(help->re->lines(), QStringList{QStringLiteral("Help File Not Found...")});

    // A help file added while the program runs shows at the next opening,
    // from its start.
    QByteArray rtf = "{\\rtf1\\ansi\\ansicpg1252 {\\b Guida} di prova\\par ";
    for (int i = 0; i < 200; ++i)
        rtf += "Riga " + QByteArray::number(i) + " della guida con le lettere \\'e8 e \\'e0.\\par ";
    rtf += "}";
    QFile file(helpPath());
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(rtf);
    file.close();
    help->resize(427, 273);
    help->show();
    help->FormActivate(help);
    QCOMPARE(help->re->lines().value(0), QStringLiteral("Guida di prova"));
    QCOMPARE(help->re->lines().value(1), QStringLiteral("Riga 0 della guida con le lettere è e à."));
    QScrollBar *bar = help->re->verticalScrollBar();
    QVERIFY(bar->maximum() > 0);
    bar->setValue(bar->maximum());
    help->FormActivate(help);
    QCOMPARE(bar->value(), 0);

    // Removed again: the message is back.
    QFile::remove(helpPath());
    help->FormActivate(help);
    QCOMPARE(help->re->lines(), QStringList{QStringLiteral("Help File Not Found...")});
}

void TestPopups::deactivationClosesWithZoomToPointer()
{
    TfrmHelp *help = m_windows->help;
    help->setGeometry(100, 50, 427, 273);
    help->show();
    m_recorder->clear();
    f->br->setInterval(7);
    f->br->setNumberOfRect(8);
    f->br->setShowTrail(true);
    help->FormDeactivate(help);
    QVERIFY(!help->isVisible());
    // The closing zoom puts the program's settings back, the main window's.
    QCOMPARE(int(f->br->Interval()), 2);
    QCOMPARE(f->br->NumberOfRect(), 50);
    QCOMPARE(f->br->ShowTrail(), false);
    const QList<TRect> drawn = m_recorder->drawn();
    QCOMPARE(drawn.size(), 100);
    QCOMPARE(drawn.first(), (TRect{100, 50, 527, 323}));
    QVERIFY(nearTo(drawn.last(), QRect(500, 400, 0, 0), 10));
}

void TestPopups::aboutZoomsBackFromWhereItStood()
{
    TFRMABOUT *about = m_windows->about;
    // The splash showed it once, centred; the user has since moved it.
    about->show();
    const int SW = Screen().Width(), SH = Screen().Height();
    QCOMPARE(QPoint(about->Left(), about->Top()), QPoint((SW - about->Width()) / 2, (SH - about->Height()) / 2));
    about->hide();
    about->move(200, 150);
    const QRect start(about->Left(), about->Top(), about->Width(), about->Height());
    QCOMPARE(about->ClientWidth(), 306);
    QCOMPARE(about->ClientHeight(), 149);
    // While the box is shown modally, the user drags it away and presses Enter.
    QTimer::singleShot(50, about, [about] {
        about->move(20, 30);
        QTest::keyClick(about, Qt::Key_Return);
    });
    f->About1->trigger();
    QVERIFY(!about->isVisible());
    QCOMPARE(about->ModalResult(), int(mrOk));
    const QList<TRect> drawn = m_recorder->drawn();
    QCOMPARE(drawn.size(), 200);
    QVERIFY(nearTo(drawn.at(99), start, 8));
    QCOMPARE(drawn.at(100), (TRect{start.x(), start.y(), start.x() + start.width(), start.y() + start.height()}));
    QCOMPARE(about->pos(), QPoint(20, 30));
}

// The help file is read when the pop-up opens, not while the program starts:
// a help file that cannot be read says so at the opening only.
void TestPopups::helpFileReadOnlyWhenOpened()
{
    delete m_windows;
    m_windows = nullptr;
    // A help file far larger than any help text (a sparse file, cheap to make).
    QFile file(helpPath());
    QVERIFY(file.open(QIODevice::WriteOnly));
    QVERIFY(file.resize(qint64(200) << 20));
    file.close();
    ErrorCapture errors;
    m_windows = new ProgramWindows;
    QVERIFY(frmHelp && FRMABOUT && FRMOPEN);
    QCOMPARE(errors.messages(), QStringList());

    // Activation runs through the dispatcher, as the window system's does.
    fire(m_windows->help->OnActivate, m_windows->help);
    QCOMPARE(errors.messages().size(), 1);
    QVERIFY2(errors.messages().constFirst().contains(helpPath()), qPrintable(errors.messages().constFirst()));
}

void TestPopups::helpTextKeptWhileFileUnchanged_data()
{
    // The file is written again with other words; then its modification time
    // is moved by `shift` seconds from the first file's.
    QTest::addColumn<QByteArray>("second");
    QTest::addColumn<int>("shift");
    QTest::addColumn<QString>("shown");
    QTest::newRow("same size and time") << QByteArray("{\\rtf1 Guida nuova}") << 0 << QStringLiteral("Guida prima");
    QTest::newRow("newer time") << QByteArray("{\\rtf1 Guida nuova}") << 5 << QStringLiteral("Guida nuova");
    QTest::newRow("older time") << QByteArray("{\\rtf1 Guida nuova}") << -5 << QStringLiteral("Guida nuova");
    QTest::newRow("other size") << QByteArray("{\\rtf1 Una guida molto lunga}") << 0 << QStringLiteral("Una guida molto lunga");
}

void TestPopups::helpTextKeptWhileFileUnchanged()
{
    QFETCH(QByteArray, second);
    QFETCH(int, shift);
    QFETCH(QString, shown);
    TfrmHelp *help = m_windows->help;
    const QByteArray first = "{\\rtf1 Guida prima}";
    QCOMPARE(first.size(), QByteArray("{\\rtf1 Guida nuova}").size());
    QFile file(helpPath());
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(first);
    file.close();
    const QDateTime written = QDateTime::currentDateTimeUtc().addSecs(-60);
    QVERIFY(file.open(QIODevice::ReadWrite));
    QVERIFY(file.setFileTime(written, QFileDevice::FileModificationTime));
    file.close();
    help->FormActivate(help);
    QCOMPARE(help->re->lines(), QStringList{QStringLiteral("Guida prima")});

    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(second);
    QVERIFY(file.flush());
    QVERIFY(file.setFileTime(written.addSecs(shift), QFileDevice::FileModificationTime));
    file.close();
    help->FormActivate(help);
    QCOMPARE(help->re->lines(), QStringList{shown});
}

QTEST_MAIN(TestPopups)
#include "tst_popups.moc"
