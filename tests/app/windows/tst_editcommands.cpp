/*
 * Exercises the cut, paste, select, save, font and colour commands of the main window through real
 * focus changes, key presses and mouse clicks. init() shows the window with its panels still
 * inside it and adds a plain line edit as a control outside the edit classes; openLesson() loads a
 * small lesson where a test needs one. The commands act on the focused control, so tests call
 * focus() before they trigger one. A dialog's answer has to be set up before the command that
 * opens it, since the next statements already read the result. Outcomes are read from the saved
 * bytes, the memo's modified state and the status bar.
 */
#include "DialogDriver.h"
#include "ErrorCapture.h"
#include "LessonDriver.h"
#include "LessonFixture.h"
#include "ProgramWindows.h"
#include "TDBMemo.h"
#include "TFontDialog.h"
#include "TListBox.h"
#include "TMemo.h"
#include "TMenuItem.h"
#include "TPopupMenu.h"
#include "TSaveDialog.h"
#include "TStatusBar.h"
#include "TTable.h"
#include "Velto_Panel.h"

#include <QDir>
#include <QLineEdit>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>

// The edit commands, their enabling by the focused control, the notes editor
// and its status bar.
class TestEditCommands : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void enabling_data();
    void enabling();
    void menuUsedWithKeysKeepsTheCommands();
    void selectAllKeyFollowsTheCommand_data();
    void selectAllKeyFollowsTheCommand();
    void statusBarCounts();
    void statusBarSplitsAtThreeQuarters_data();
    void statusBarSplitsAtThreeQuarters();
    void saveNotesWritesExactText();
    void saveFollowsTheFocusedControl();
    void failedSaveKeepsNotesAndEarlierFile();
    void cancelledSaveChangesNothing();
    void readOnlyNotesFileRefused();
    void deletedFolderOffersHome();
    void fontAndColour();

private:
    void openLesson();
    void focus(QWidget *w);
    QByteArray readFile(const QString &path);

    ProgramWindows *m_windows = nullptr;
    LessonFixture *m_fixture = nullptr;
    TForm1 *f = nullptr;
    // A child of the main window, which deletes it; it must not be deleted separately.
    QLineEdit *m_other = nullptr;
};

void TestEditCommands::init()
{
    m_windows = new ProgramWindows;
    m_fixture = new LessonFixture;
    f = m_windows->main;
    f->br->setInterval(0);
    // Shown without the first-showing sequence, which other tests cover.
    f->FShownOnce = true;
    m_other = new QLineEdit(f);
    m_other->setGeometry(300, 2, 40, 18);
    f->show();
    // Focus needs an active window, so the test waits until this one is on screen before asking
    // for activation.
    QVERIFY(QTest::qWaitForWindowExposed(f));
    f->activateWindow();
}

void TestEditCommands::cleanup()
{
    // The windows go first, since they may still have open the lesson that the fixture wrote.
    delete m_windows;
    delete m_fixture;
}

void TestEditCommands::openLesson()
{
    m_fixture->writeLesson(QStringLiteral("LEZ1.dbf"),
                           {LessonFixture::step(QStringLiteral("uno"), QStringLiteral("0"), QStringLiteral("1"))});
    // Three lines, riga 0 to riga 2, which saveFollowsTheFocusedControl() expects to find again in
    // the saved listing.
    m_fixture->writeUnit(QStringLiteral("LEZ1.Pas"), 3);
    LessonDriver::open(m_fixture->path(QStringLiteral("LEZ1.dbf")));
}

void TestEditCommands::focus(QWidget *w)
{
    // A dialog that just closed may have left no window active.
    w->window()->activateWindow();
    // Activation is granted by the window system some time after the request, so it is waited for.
    // In an inactive window setFocus() would not yet make w the application's focus widget.
    QTRY_VERIFY(w->window()->isActiveWindow());
    w->setFocus(Qt::OtherFocusReason);
    QTRY_COMPARE(QApplication::focusWidget(), w);
}

QByteArray TestEditCommands::readFile(const QString &path)
{
    QFile file(path);
    // The marker keeps a missing file distinct from an empty one, so a comparison that fails shows
    // which it was.
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray("<missing>");
    return file.readAll();
}

void TestEditCommands::enabling_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<bool>("open");
    // Cut, Paste, Copy, Select all, Save (context); Font, Background, Select all, Save (panel).
    QTest::addColumn<QString>("enabled");
    QTest::newRow("notes, lesson open") << "Memo1" << true << "111111111";
    // Read by position, 001101010 turns on Copy and Select all in the context menu, and Font and
    // Select all on the panel. Cut, Paste, Background and both Save commands are off, unlike for
    // the notes.
    QTest::newRow("code, lesson open") << "DBMemo2" << true << "001101010";
    QTest::newRow("description, lesson open") << "DBMemo1" << true << "001101010";
    // Select all is off in both places for the listing; selectAllKeyFollowsTheCommand() relies on
    // this state.
    QTest::newRow("listing, lesson open") << "UNIT_" << true << "000011101";
    // Font stays enabled even for a control that is no editor; fontAndColour() checks that using
    // it there changes nothing.
    QTest::newRow("other control, lesson open") << "other" << true << "000001000";
    QTest::newRow("notes, no lesson") << "Memo1" << false << "000000000";
    QTest::newRow("listing, no lesson") << "UNIT_" << false << "000000000";
}

void TestEditCommands::enabling()
{
    QFETCH(QString, control);
    QFETCH(bool, open);
    QFETCH(QString, enabled);
    if (open)
        openLesson();
    // The line edit has no object name, so it cannot be found like the others and is picked by the
    // word "other".
    QWidget *target = control == QLatin1String("other") ? static_cast<QWidget *>(m_other)
                                                        : f->findChild<QWidget *>(control);
    QVERIFY(target);
    // Every panel is inside the main window here, so one window holds them all.
    focus(m_other == target ? static_cast<QWidget *>(f->Memo1) : static_cast<QWidget *>(m_other));
    focus(target);
    // This order must match the digits in enabling_data(): five context menu items, then four
    // panel items.
    const QList<QAction *> items{f->Cut1, f->Incolla1, f->Copy1, f->Seleziona1, f->Salva1,
                                 f->tica1, f->Sfondo1, f->Stut, f->save2};
    QString actual;
    for (QAction *a : items)
        actual += a->isEnabled() ? QLatin1Char('1') : QLatin1Char('0');
    // Comparing the whole string shows the state of all nine commands in one failure message.
    QCOMPARE(actual, enabled);
}

// A menu that the keyboard moves through takes the focus while it is open;
// its commands still belong to the control that had the focus before.
void TestEditCommands::menuUsedWithKeysKeepsTheCommands()
{
    openLesson();
    focus(f->Memo1);
    const QList<QAction *> items{f->Cut1, f->Incolla1, f->Copy1, f->Seleziona1, f->Salva1};
    // The second round shows that opening and closing the menu once has not lost track of the memo
    // that had the focus.
    for (int opening = 0; opening < 2; ++opening) {
        f->PopupMenu1->popup(f->Memo1->mapToGlobal(QPoint(10, 10)));
        QVERIFY(QTest::qWaitForWindowExposed(f->PopupMenu1));
        QTest::keyClick(f->PopupMenu1, Qt::Key_Down);
        QTest::keyClick(f->PopupMenu1, Qt::Key_Down);
        // This confirms that the menu really holds the focus; without it the checks below would
        // pass without testing the case.
        QTRY_COMPARE(QApplication::focusWidget(), f->PopupMenu1);
        for (QAction *a : items)
            QVERIFY2(a->isEnabled(), qPrintable(a->objectName()));
        QTest::keyClick(f->PopupMenu1, Qt::Key_Escape);
        // The commands are checked again once the menu is hidden, when the focus is no longer with
        // it.
        QTRY_VERIFY(f->PopupMenu1->isHidden());
        for (QAction *a : items)
            QVERIFY2(a->isEnabled(), qPrintable(a->objectName()));
    }
    // The command chosen from the menu acts on the notes.
    f->Memo1->setPlainText(QStringLiteral("appunti"));
    f->PopupMenu1->popup(f->Memo1->mapToGlobal(QPoint(10, 10)));
    QVERIFY(QTest::qWaitForWindowExposed(f->PopupMenu1));
    f->PopupMenu1->setActiveAction(f->Seleziona1);
    QTest::keyClick(f->PopupMenu1, Qt::Key_Return);
    QTRY_VERIFY(f->PopupMenu1->isHidden());
    QCOMPARE(f->Memo1->textCursor().selectedText(), QStringLiteral("appunti"));
}

void TestEditCommands::selectAllKeyFollowsTheCommand_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<bool>("selects");
    QTest::newRow("notes") << "Memo1" << true;
    QTest::newRow("listing, where the command is disabled") << "UNIT_" << false;
}

// Ctrl+A is the shortcut of "Seleziona Tutto ": where that is disabled the
// key selects nothing, whatever the control would do with it on its own.
void TestEditCommands::selectAllKeyFollowsTheCommand()
{
    QFETCH(QString, control);
    QFETCH(bool, selects);
    openLesson();
    f->Memo1->setPlainText(QStringLiteral("appunti"));
    QWidget *target = f->findChild<QWidget *>(control);
    QVERIFY(target);
    focus(target);
    // A disabled command must still take its key: the listing would otherwise handle Ctrl+A
    // itself, and SelCount() would not stay 0.
    QCOMPARE(f->Seleziona1->isEnabled(), selects);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
    if (target == f->Memo1)
        QCOMPARE(f->Memo1->textCursor().selectedText(), QStringLiteral("appunti"));
    else
        QCOMPARE(f->UNIT_->SelCount(), 0);
}

void TestEditCommands::statusBarCounts()
{
    focus(f->Memo1);
    QTest::keyClick(f->Memo1, Qt::Key_A);
    QCOMPARE(f->SJ->Panel(0).Text, QStringLiteral("Modificato"));
    QCOMPARE(f->SJ->Panel(1).Text, QStringLiteral("Linee = 1"));
    QCOMPARE(f->SJ->Panel(2).Text, QStringLiteral("Caratteri 1"));
    QTest::keyClick(f->Memo1, Qt::Key_Return);
    // The empty line after the break is not counted as a line, while the break itself counts as
    // two characters: one letter plus two makes 3. The same two characters appear as \r\n in the
    // saved notes.
    QCOMPARE(f->SJ->Panel(1).Text, QStringLiteral("Linee = 1"));
    QCOMPARE(f->SJ->Panel(2).Text, QStringLiteral("Caratteri 3"));
}

void TestEditCommands::statusBarSplitsAtThreeQuarters_data()
{
    QTest::addColumn<int>("x");
    QTest::addColumn<Qt::MouseButton>("button");
    QTest::addColumn<bool>("saves");
    // Three parts of 89 pixels cover x = 0 to 266, because 359 / 4 is cut down to 89 and 3 * 89 =
    // 267. So 266 is the last pixel before Salva and 267 is its first.
    QTest::newRow("left of Salva") << 266 << Qt::LeftButton << false;
    QTest::newRow("first pixel of Salva") << 267 << Qt::LeftButton << true;
    QTest::newRow("right button on Salva") << 300 << Qt::RightButton << true;
}

void TestEditCommands::statusBarSplitsAtThreeQuarters()
{
    QFETCH(int, x);
    QFETCH(Qt::MouseButton, button);
    QFETCH(bool, saves);
    // The notes panel at its design width: a memo 359 pixels wide.
    f->PNL_MANUALE->setWidth(392);
    // Setting 392 first makes this a real change of width. Had the panel already been 393 wide, no
    // resize would follow and the parts might keep other widths.
    f->PNL_MANUALE->setWidth(393);
    QTRY_COMPARE(f->Memo1->width(), 359);
    QCOMPARE(f->SJ->Panel(0).Width, 89);
    QCOMPARE(f->SJ->Panel(2).Width, 89);
    f->Memo1->setPlainText(QStringLiteral("note"));
    const QString target = m_fixture->path(QStringLiteral("note.txt"));
    // An answer is prepared just for the rows that open the dialog; the other row must leave no
    // file behind.
    if (saves)
        answerNextSaveDialog(target);
    QTest::mouseClick(f->SJ, button, Qt::NoModifier, QPoint(x, 8));
    QCOMPARE(QFile::exists(target), saves);
    if (saves) {
        // Saving an unmodified memo still writes it.
        QCOMPARE(readFile(target), QByteArray("note"));
        // The Salva part must be raised again, not left pressed, once the dialog is done.
        QCOMPARE(f->SJ->Panel(3).Bevel, pbRaised);
    }
}

void TestEditCommands::saveNotesWritesExactText()
{
    openLesson();
    focus(f->Memo1);
    QTest::keyClicks(f->Memo1, QStringLiteral("riga uno"));
    QTest::keyClick(f->Memo1, Qt::Key_Return);
    f->Memo1->insertPlainText(QStringLiteral("è due"));
    QCOMPARE(f->SJ->Panel(0).Text, QStringLiteral("Modificato"));
    const QString target = m_fixture->path(QStringLiteral("appunti.PAS"));
    answerNextSaveDialog(target);
    f->Salva1->trigger();
    // The break typed in the memo is written as \r\n, the accented letter as UTF-8, and nothing is
    // added after the last line.
    QCOMPARE(readFile(target), QStringLiteral("riga uno\r\nè due").toUtf8());
    QVERIFY(!f->Memo1->Modified());
    QVERIFY(f->SJ->Panel(0).Text.isEmpty());
    QCOMPARE(f->SaveDialog1->FileName(), target);
    // The next edit marks the notes modified again.
    QTest::keyClick(f->Memo1, Qt::Key_X);
    QCOMPARE(f->SJ->Panel(0).Text, QStringLiteral("Modificato"));
}

void TestEditCommands::saveFollowsTheFocusedControl()
{
    openLesson();
    focus(f->UNIT_);
    const QString target = m_fixture->path(QStringLiteral("listato.pas"));
    answerNextSaveDialog(target);
    // The context menu could have been opened on the caption label: the
    // command looks at the focused control all the same.
    f->Salva1->trigger();
    // The three lines of the unit are followed by four empty ones. Here the last line is ended by
    // \r\n too, unlike in the saved notes.
    QCOMPARE(readFile(target), QByteArray("riga 0\r\nriga 1\r\nriga 2\r\n\r\n\r\n\r\n\r\n"));
}

void TestEditCommands::failedSaveKeepsNotesAndEarlierFile()
{
    openLesson();
    const QString target = m_fixture->path(QStringLiteral("appunti.txt"));
    // An earlier file has to exist, so that a failed save can be seen to leave it whole.
    m_fixture->writeFile(QStringLiteral("appunti.txt"), QByteArray("versione precedente"));
    focus(f->Memo1);
    // 200 one-byte letters are well over the 50 bytes that the limit below allows.
    QTest::keyClicks(f->Memo1, QString(200, QLatin1Char('n')));
    // A file size limit makes the write fail part-way, whoever runs the test.
    struct rlimit saved{};
    getrlimit(RLIMIT_FSIZE, &saved);
    struct rlimit small = saved;
    // Lowering just the soft limit lets the test raise it again without special rights.
    small.rlim_cur = 50;
    // Passing the limit raises SIGXFSZ, which by default ends the process. While it is ignored,
    // the write returns an error that the program can report.
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    setrlimit(RLIMIT_FSIZE, &small);
    ErrorCapture errors;
    answerNextSaveDialog(target);
    f->Salva1->trigger();
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previousHandler);

    QCOMPARE(errors.messages().size(), 1);
    QVERIFY2(errors.messages().constFirst().contains(target), qPrintable(errors.messages().constFirst()));
    // A save that fails must not clear the modified state, or the user would take the notes for
    // saved.
    QVERIFY(f->Memo1->Modified());
    QCOMPARE(f->SJ->Panel(0).Text, QStringLiteral("Modificato"));
    QCOMPARE(f->Memo1->toPlainText().size(), 200);
    QCOMPARE(readFile(target), QByteArray("versione precedente"));

    // The listing is saved the same safe way.
    focus(f->UNIT_);
    const QString listing = m_fixture->path(QStringLiteral("appunti.txt"));
    setrlimit(RLIMIT_FSIZE, &small);
    std::signal(SIGXFSZ, SIG_IGN);
    // On its own the listing takes 32 bytes, three lines of 8 and four empty ones of 2, and would
    // fit within the limit of 50. The added lines carry it well past, so this save fails as well.
    for (int i = 0; i < 20; ++i)
        f->UNIT_->Add(QByteArray("{   9} una riga lunga abbastanza"));
    answerNextSaveDialog(listing);
    f->Salva1->trigger();
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previousHandler);
    // The first failure is still in the list, so 2 means that this save reported exactly one
    // error.
    QCOMPARE(errors.messages().size(), 2);
    QCOMPARE(readFile(listing), QByteArray("versione precedente"));
}

void TestEditCommands::cancelledSaveChangesNothing()
{
    focus(f->Memo1);
    QTest::keyClick(f->Memo1, Qt::Key_A);
    cancelNextSaveDialog();
    // Five pixels from the right edge lies in the Salva part, whatever width the bar has.
    QTest::mouseClick(f->SJ, Qt::LeftButton, Qt::NoModifier, QPoint(f->SJ->width() - 5, 8));
    QVERIFY(f->Memo1->Modified());
    QCOMPARE(f->SJ->Panel(3).Bevel, pbRaised);
}

// A notes file nobody may write is not replaced behind the user's back, not
// even by the superuser: the save is refused with the reason, and the file
// keeps its content and its permissions.
void TestEditCommands::readOnlyNotesFileRefused()
{
    const QString target = m_fixture->path(QStringLiteral("appunti.txt"));
    m_fixture->writeFile(QStringLiteral("appunti.txt"), QByteArray("versione precedente"));
    QVERIFY(QFile::setPermissions(target, QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther));
    focus(f->Memo1);
    QTest::keyClicks(f->Memo1, QStringLiteral("nuove note"));
    ErrorCapture errors;
    answerNextSaveDialog(target);
    QTest::mouseClick(f->SJ, Qt::LeftButton, Qt::NoModifier, QPoint(f->SJ->width() - 5, 8));
    // The whole list is compared, so any further message would fail the test as well.
    QCOMPARE(errors.messages(), QStringList{QStringLiteral("Impossibile salvare %1: il file è di sola lettura").arg(target)});
    QCOMPARE(readFile(target), QByteArray("versione precedente"));
    struct stat st{};
    QCOMPARE(::stat(QFile::encodeName(target).constData(), &st), 0);
    // The mask drops the file type bits and leaves the permissions. A file replaced by a new one
    // could hold the same text, but its mode would be likely to differ from 0444.
    QCOMPARE(st.st_mode & 07777, mode_t(0444));
    QVERIFY(f->Memo1->Modified());
    QCOMPARE(f->SJ->Panel(0).Text, QStringLiteral("Modificato"));
}

// When the folder of the last name chosen has gone, the dialog offers that
// name in the home folder and shows the whole path, instead of saving where
// the program happens to run.
void TestEditCommands::deletedFolderOffersHome()
{
    QTemporaryDir home;
    QVERIFY(home.isValid());
    const QByteArray oldHome = qgetenv("HOME");
    // On Unix Qt takes the home folder from HOME, so the offered file lands in a temporary folder
    // and not in the user's own.
    qputenv("HOME", QFile::encodeName(home.path()));
    // A failing QCOMPARE returns at once; the guard restores HOME on that path too, so later tests
    // are not affected.
    const auto restoreHome = qScopeGuard([&] { qputenv("HOME", oldHome); });
    const QString gone = m_fixture->path(QStringLiteral("sparita"));
    QVERIFY(QDir().mkdir(gone));
    // The name is set while its folder still exists, and the folder is removed afterwards, so the
    // dialog is left with a remembered path that has gone.
    f->SaveDialog1->setFileName(gone + QStringLiteral("/appunti.PAS"));
    QVERIFY(QDir(gone).removeRecursively());

    focus(f->Memo1);
    QTest::keyClicks(f->Memo1, QStringLiteral("note"));
    const QString offered = home.path() + QStringLiteral("/appunti.PAS");
    QString folderShown, nameShown;
    answerNextDialog<QFileDialog>([&](QFileDialog *d) {
        folderShown = d->directory().absolutePath();
        // This is the object name of the line edit in Qt's own file dialog. If it is not found,
        // nameShown stays empty and the comparison below fails.
        if (auto *name = d->findChild<QLineEdit *>(QStringLiteral("fileNameEdit")))
            nameShown = name->text();
        return true;
    });
    ErrorCapture errors;
    QTest::mouseClick(f->SJ, Qt::LeftButton, Qt::NoModifier, QPoint(f->SJ->width() - 5, 8));
    QCOMPARE(errors.messages(), QStringList{});
    QCOMPARE(folderShown, home.path());
    QCOMPARE(nameShown, offered);
    QCOMPARE(f->SaveDialog1->FileName(), offered);
    QCOMPARE(readFile(offered), QByteArray("note"));
    // A bare file name would have been saved in the current folder, so that is checked to be empty
    // of it.
    QVERIFY(!QFile::exists(QDir::current().filePath(QStringLiteral("appunti.PAS"))));
}

void TestEditCommands::fontAndColour()
{
    openLesson();
    focus(f->Memo1);
    QFont offered;
    const QFont memoFont = f->Memo1->font();
    QFont chosen(QStringLiteral("DejaVu Serif"));
    chosen.setPointSize(15);
    answerNextDialog<QFontDialog>([&](QFontDialog *d) {
        // Read while the dialog is open, before the new font is chosen, so it is the font the
        // command handed over.
        offered = f->fod->Font();
        d->setCurrentFont(chosen);
        return true;
    });
    f->tica1->trigger();
    // The dialog was handed the memo's own font.
    QCOMPARE(offered, memoFont);
    // QFontInfo tells the family really in use, not the one asked for, so this check needs DejaVu
    // Serif to be installed.
    QCOMPARE(QFontInfo(f->Memo1->font()).family(), QStringLiteral("DejaVu Serif"));

    QColor offeredColour;
    answerNextDialog<QColorDialog>([&](QColorDialog *d) {
        offeredColour = d->currentColor();
        d->setCurrentColor(QColor(10, 20, 30));
        return true;
    });
    f->Sfondo1->trigger();
    // The memo has not been coloured yet, so the dialog must start from the window colour.
    QCOMPARE(offeredColour, ColorToQColor(clWindow));
    QCOMPARE(f->Memo1->Color(), QColorToColor(QColor(10, 20, 30)));

    // On a control of no edit class, the font dialog changes nothing.
    focus(m_other);
    const QFont before = m_other->font();
    answerNextDialog<QFontDialog>([&](QFontDialog *d) {
        d->setCurrentFont(chosen);
        return true;
    });
    f->tica1->trigger();
    QCOMPARE(m_other->font(), before);
}

QTEST_MAIN(TestEditCommands)
#include "tst_editcommands.moc"
