/*
 * Drives a panel through its life between home and a floating window: Jump moves it out of its
 * parent, Return brings it back, and the tests check what the user sees as well as what the
 * settings store holds. Each test starts from a fresh borderless host with one panel, and the
 * panel's callbacks feed counters that the tests read afterwards. The settings file is the state
 * shared between Jump, Return and the tests, which rewrite it, delete it or put a folder in its
 * place between the two calls. Many tests also move the floating window away from the host before
 * Return, because only then does the saved place decide where the panel lands.
 */
#include "ERegistryException.h"
#include "ErrorCapture.h"
#include "FileSizeLimit.h"
#include "TRegistry.h"
#include "VeltoPanelSetup.h"
#include "Velto_Panel.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

// The QtTest runner calls the private slots by name: initTestCase once, then init and cleanup
// around every test function and every data row, so no row sees the panel or the settings file of
// the one before. A slot ending in _data fills the table for the slot of the same name.
class TestVeltoPanelJump : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void jumpMovesIntoFloatingWindow();
    void jumpWritesTheStore();
    void emptyNameWritesIntoTheKey();
    void applicationNameJoinsTheKeyPath();
    void jumpTwiceFails();
    void returnOfPanelAtHomeFails();
    void returnDestroysWindowAndPlaceholder();
    void returnPlace_data();
    void returnPlace();
    void returnWithValuesDeleted();
    void storedNumbers_data();
    void storedNumbers();
    void sizeChangedWhileFloatingIsKept();
    void resizeDragFollowsWithTheWindow();
    void whatToMoveRestored_data();
    void whatToMoveRestored();
    void unwritableStoreDoesNotStopJump_data();
    void unwritableStoreDoesNotStopJump();
    void unwritableStoreReportedFromJumpButton();
    void damagedStoreSetAsideOnJump();
    void unreadableStoreStillReturns_data();
    void unreadableStoreStillReturns();
    void panelDestroyedWhileFloating();
    void parentDestroyedWhileFloating();

private:
    // The helpers stand outside the private slots, or the runner would take them for tests.
    void showHost();
    int topLevelForms() const;
    QString stored(const QString &name) const;

    QString m_file;
    // Owns the host, and through Qt's parent link the panel while it is at home. A floating panel
    // is a child of its floating window instead, so resetting the host does not delete it.
    std::unique_ptr<TForm> m_host;
    // Not owning. A test that deletes the panel itself must set this to null, because cleanup
    // calls into the panel whenever the pointer is set.
    TVeltoPanel *m_panel = nullptr;
    // Calls of OnJump, OnReturn and OnFailJump since init.
    int m_jumps = 0;
    int m_returns = 0;
    int m_fails = 0;
};

void TestVeltoPanelJump::initTestCase()
{
    // Test mode must be on before the file name is asked for: QStandardPaths gives its test
    // directories only from then on, and the tests delete and damage this file.
    QStandardPaths::setTestModeEnabled(true);
    m_file = TRegistry::defaultFileName();
}

void TestVeltoPanelJump::init()
{
    // Some tests put a folder where the file belongs. QFile::remove does not delete a folder, so
    // both removals are needed to clear the path.
    QFile::remove(m_file);
    QDir(m_file).removeRecursively();
    m_host = std::make_unique<TForm>();
    m_host->setBorderStyle(bsNone);
    m_host->setGeometry(100, 100, 800, 600);
    m_panel = new TVeltoPanel(m_host.get());
    m_panel->setObjectName(QStringLiteral("PNL_UNIT"));
    applyMainWindowSettings(m_panel);
    m_panel->setCaption(QStringLiteral("Unit"));
    // These numbers come back throughout the tests: with the host at (100, 100), the panel's place
    // on the screen is (102, 266), and its saved place is (2, 166).
    m_panel->setGeometry(2, 166, 216, 270);
    m_jumps = m_returns = m_fails = 0;
    // The handlers check the state at the moment of the call: OnJump comes when the panel already
    // counts as jumped, OnReturn when the floating window is already gone. A failed check leaves
    // the handler before its counter goes up.
    m_panel->OnJump = [this](QObject *sender) {
        QCOMPARE(sender, m_panel);
        QVERIFY(m_panel->isJumped());
        ++m_jumps;
    };
    m_panel->OnReturn = [this](QObject *sender) {
        QCOMPARE(sender, m_panel);
        QVERIFY(!m_panel->isJumped());
        QVERIFY(!m_panel->FFloatForm);
        ++m_returns;
    };
    m_panel->OnFailJump = [this](QObject *sender) {
        QCOMPARE(sender, m_panel);
        ++m_fails;
    };
}

void TestVeltoPanelJump::cleanup()
{
    // A panel still floating is not a child of the host, so it is brought home first; Return also
    // destroys the floating window. A folder left in the store's place goes before that, so that
    // Return does not meet an unreadable store.
    if (m_panel && m_panel->isJumped()) {
        QDir(m_file).removeRecursively();
        m_panel->Return();
    }
    m_host.reset();
    m_panel = nullptr;
    QFile::remove(m_file);
    QDir(m_file).removeRecursively();
}

void TestVeltoPanelJump::showHost()
{
    m_host->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_host.get()));
    m_panel->repaint();
}

int TestVeltoPanelJump::topLevelForms() const
{
    // Hidden forms count too, and so does the host, so the tests compare against a count taken
    // beforehand. Other kinds of top-level widgets are left out.
    int n = 0;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (qobject_cast<TForm *>(w))
            ++n;
    return n;
}

QString TestVeltoPanelJump::stored(const QString &name) const
{
    // QSettings keeps what it read of a file for as long as the file's size
    // and time (to the second) look the same: a file rewritten within the
    // second with a value of the same length would read as before. A copy
    // under a name never read before is read afresh.
    QTemporaryDir dir;
    const QString copy = dir.filePath(QStringLiteral("registry.conf"));
    if (!QFile::copy(m_file, copy))
        return QString();
    // Declared after the temporary folder, so it is destroyed before the folder is deleted. A
    // missing value reads as an empty string, just as a missing file does, so comparing with
    // QString() means "not there".
    QSettings raw(copy, QSettings::IniFormat);
    return raw.value(name).toString();
}

void TestVeltoPanelJump::jumpMovesIntoFloatingWindow()
{
    showHost();
    // Taken before the jump, since mapToGlobal goes through the current parent and the parent
    // changes.
    const QRect screenRect(m_panel->mapToGlobal(QPoint(0, 0)), m_panel->size());
    const int formsBefore = topLevelForms();
    m_panel->Jump();

    QVERIFY(m_panel->isJumped());
    QCOMPARE(m_jumps, 1);
    QCOMPARE(m_fails, 0);
    // The placeholder marks the parent the panel left.
    QWidget *placeholder = m_panel->placeholder();
    QVERIFY(placeholder);
    QCOMPARE(placeholder->objectName(), QStringLiteral("XXMYOBJNAME"));
    QCOMPARE(placeholder->parentWidget(), m_host.get());
    QCOMPARE(placeholder->size(), QSize(0, 0));
    QCOMPARE(m_host->findChildren<QWidget *>(QStringLiteral("XXMYOBJNAME")).size(), 1);

    // A borderless stay-on-top window of its own, over the panel's place.
    TForm *form = m_panel->FFloatForm;
    QVERIFY(form);
    QCOMPARE(topLevelForms(), formsBefore + 1);
    QVERIFY(form->isWindow());
    QCOMPARE(form->parentWidget(), nullptr);
    QVERIFY(form->isVisible());
    QVERIFY(form->windowFlags().testFlag(Qt::FramelessWindowHint));
    QVERIFY(form->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    QCOMPARE(form->BorderStyle(), bsNone);
    QCOMPARE(form->FormStyle(), fsStayOnTop);
    QCOMPARE(form->Caption(), QString());
    QCOMPARE(form->frameGeometry(), screenRect);
    QCOMPARE(QSize(form->ClientWidth(), form->ClientHeight()), QSize(216, 270));

    QCOMPARE(m_panel->parentWidget(), form);
    QCOMPARE(m_panel->pos(), QPoint(0, 0));
    QCOMPARE(m_panel->size(), QSize(216, 270));
    QVERIFY(m_panel->isVisible());
    // While floating, the parent is the floating window, so moving the parent means moving that
    // window.
    QCOMPARE(m_panel->WhatToMove(), TVeltoPanel::wmParent);
}

void TestVeltoPanelJump::jumpWritesTheStore()
{
    m_panel->Jump();
    QCOMPARE(stored(QStringLiteral("Software/VP/PNL_UNIT/Height")), QStringLiteral("270"));
    QCOMPARE(stored(QStringLiteral("Software/VP/PNL_UNIT/Width")), QStringLiteral("216"));
    QCOMPARE(stored(QStringLiteral("Software/VP/PNL_UNIT/Left")), QStringLiteral("2"));
    QCOMPARE(stored(QStringLiteral("Software/VP/PNL_UNIT/Top")), QStringLiteral("166"));
    // MoveWho is the number of the WhatToMove value from before the jump, here wmSelf, and not the
    // wmParent that the jump sets.
    QCOMPARE(stored(QStringLiteral("Software/VP/PNL_UNIT/MoveWho")), QStringLiteral("0"));
    QCOMPARE(stored(QStringLiteral("Software/VP/PNL_UNIT/ShowCorner")), QStringLiteral("1"));
    QSettings raw(m_file, QSettings::IniFormat);
    // Exactly the six values above and nothing else.
    QCOMPARE(raw.allKeys().size(), 6);
}

void TestVeltoPanelJump::emptyNameWritesIntoTheKey()
{
    // Without an object name the level for the panel drops out, and the values land directly under
    // Software/VP. The empty WhatShow turns ShowCorner to 0, and the negative Left has to keep its
    // sign as text.
    m_panel->setObjectName(QString());
    m_panel->setWhatShow({});
    m_panel->setGeometry(-5, 12, 100, 90);
    m_panel->Jump();
    QCOMPARE(stored(QStringLiteral("Software/VP/Left")), QStringLiteral("-5"));
    QCOMPARE(stored(QStringLiteral("Software/VP/Top")), QStringLiteral("12"));
    QCOMPARE(stored(QStringLiteral("Software/VP/ShowCorner")), QStringLiteral("0"));
}

void TestVeltoPanelJump::applicationNameJoinsTheKeyPath()
{
    // The application's object name is appended to "VP" with no separator, giving "VPLezioni". The
    // application object outlives this test, so the guard takes the name back even when a check
    // returns early; otherwise later tests would look under the wrong key.
    qApp->setObjectName(QStringLiteral("Lezioni"));
    const auto restore = qScopeGuard([] { qApp->setObjectName(QString()); });
    m_panel->Jump();
    QCOMPARE(stored(QStringLiteral("Software/VPLezioni/PNL_UNIT/Height")), QStringLiteral("270"));
    QCOMPARE(stored(QStringLiteral("Software/VP/PNL_UNIT/Height")), QString());
}

void TestVeltoPanelJump::jumpTwiceFails()
{
    m_panel->Jump();
    TForm *form = m_panel->FFloatForm;
    QWidget *placeholder = m_panel->placeholder();
    TRegistry reg;
    reg.OpenKey(QStringLiteral("Software\\VP"));
    // Height is taken out so that a second save would show: if the failing Jump wrote anything,
    // the value would be back.
    reg.DeleteValue(QStringLiteral("PNL_UNIT"), QStringLiteral("Height"));
    const int formsBefore = topLevelForms();

    m_panel->Jump();
    QCOMPARE(m_fails, 1);
    QCOMPARE(m_jumps, 1);
    QCOMPARE(m_panel->FFloatForm.data(), form);
    QCOMPARE(m_panel->placeholder(), placeholder);
    QCOMPARE(topLevelForms(), formsBefore);
    // Nothing written.
    QVERIFY(!QSettings(m_file, QSettings::IniFormat).contains(QStringLiteral("Software/VP/PNL_UNIT/Height")));
}

void TestVeltoPanelJump::returnOfPanelAtHomeFails()
{
    // A Return without a Jump is reported through OnFailJump, the same callback a refused Jump
    // uses. It moves nothing and does not create the settings file.
    m_panel->Return();
    QCOMPARE(m_fails, 1);
    QCOMPARE(m_returns, 0);
    QCOMPARE(m_panel->parentWidget(), m_host.get());
    QCOMPARE(m_panel->geometry(), QRect(2, 166, 216, 270));
    QVERIFY(!QFile::exists(m_file));
}

void TestVeltoPanelJump::returnDestroysWindowAndPlaceholder()
{
    showHost();
    m_panel->Jump();
    // The QPointers turn null when their objects die. No event loop runs between Return and the
    // checks, so the window and the placeholder must be gone by the time Return comes back, not
    // deleted later.
    QPointer<TForm> form = m_panel->FFloatForm.data();
    QPointer<QWidget> placeholder = m_panel->placeholder();
    m_panel->Return();
    QCOMPARE(m_returns, 1);
    QVERIFY(!m_panel->isJumped());
    QVERIFY(!m_panel->FFloatForm);
    QVERIFY(!m_panel->placeholder());
    QVERIFY(form.isNull());
    QVERIFY(placeholder.isNull());
    QCOMPARE(m_panel->parentWidget(), m_host.get());
    QVERIFY(m_panel->isVisible());
    QVERIFY(m_host->findChildren<QWidget *>(QStringLiteral("XXMYOBJNAME")).isEmpty());
}

void TestVeltoPanelJump::returnPlace_data()
{
    QTest::addColumn<QPoint>("windowAt");
    QTest::addColumn<QPoint>("expected");
    // The host covers (100, 100) to (900, 700) on the screen; the saved
    // place is (2, 166).
    QTest::newRow("over the parent") << QPoint(300, 250) << QPoint(200, 150);
    // The top-left corner of the window decides. Inside the host, edges included, the new place is
    // that corner minus (100, 100): (900, 300) gives (800, 200). One pixel further, at 901, the
    // panel goes to its saved place instead.
    QTest::newRow("on the top-left corner") << QPoint(100, 100) << QPoint(0, 0);
    QTest::newRow("on the right edge") << QPoint(900, 300) << QPoint(800, 200);
    QTest::newRow("on the bottom edge") << QPoint(300, 700) << QPoint(200, 600);
    QTest::newRow("one pixel right of the parent") << QPoint(901, 300) << QPoint(2, 166);
    QTest::newRow("one pixel below the parent") << QPoint(300, 701) << QPoint(2, 166);
    QTest::newRow("one pixel left of the parent") << QPoint(99, 300) << QPoint(2, 166);
    QTest::newRow("above the parent") << QPoint(300, 0) << QPoint(2, 166);
}

void TestVeltoPanelJump::returnPlace()
{
    QFETCH(QPoint, windowAt);
    QFETCH(QPoint, expected);
    showHost();
    m_panel->Jump();
    // Moved after the jump, so Return has to work from where the window stands now and not from
    // where it opened.
    m_panel->FFloatForm->move(windowAt);
    m_panel->Return();
    QCOMPARE(m_panel->pos(), expected);
    QCOMPARE(m_panel->size(), QSize(216, 270));
}

void TestVeltoPanelJump::returnWithValuesDeleted()
{
    showHost();
    m_panel->Jump();
    // The save succeeded and the file was lost afterwards. In that case the place is not taken
    // from memory, unlike after a failed save, where the panel does get back to (2, 166).
    QFile::remove(m_file);
    m_panel->FFloatForm->move(QPoint(950, 300));
    m_panel->Return();
    // No saved place: the panel stays where re-parenting put it.
    QCOMPARE(m_panel->pos(), QPoint(0, 0));
    // Comes back although MoveWho went with the file.
    QCOMPARE(m_panel->WhatToMove(), TVeltoPanel::wmSelf);
}

void TestVeltoPanelJump::storedNumbers_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("left");
    QTest::newRow("decimal") << "12" << 12;
    QTest::newRow("negative") << "-5" << -5;
    QTest::newRow("plus sign") << "+7" << 7;
    QTest::newRow("hexadecimal") << "0x1F" << 31;
    QTest::newRow("hexadecimal capital X") << "0X1f" << 31;
    // Hexadecimal is read as a 32-bit pattern with a sign, so all bits set give -1.
    QTest::newRow("hexadecimal all bits") << "0xFFFFFFFF" << -1;
    // Eleven digits, but the value is 16: the size of the number counts, not the length of the
    // text.
    QTest::newRow("hexadecimal leading zeros") << "0x00000000010" << 16;
    // One bit too many is no number at all; it is not cut down to its low 32 bits. The decimal
    // text past 32 bits below is treated the same way.
    QTest::newRow("hexadecimal past 32 bits") << "0x100000000" << 0;
    QTest::newRow("prefix alone") << "0x" << 0;
    QTest::newRow("bad hexadecimal digit") << "0x1G" << 0;
    QTest::newRow("empty") << "" << 0;
    // Blanks are not trimmed, and a fraction is not cut to its whole part: the entire text must be
    // a number or the default is taken.
    QTest::newRow("blank before") << " 7" << 0;
    QTest::newRow("fraction") << "1.5" << 0;
    QTest::newRow("word") << "abc" << 0;
    QTest::newRow("past 32 bits") << "99999999999" << 0;
    QTest::newRow("sign alone") << "-" << 0;
}

void TestVeltoPanelJump::storedNumbers()
{
    QFETCH(QString, text);
    QFETCH(int, left);
    m_panel->Jump();
    TRegistry reg;
    reg.OpenKey(QStringLiteral("Software\\VP"));
    // Written after Jump, which would otherwise overwrite it with its own Left. Top is a good
    // number in every row, so a bad Left is shown to fall back alone, without dragging Top along.
    reg.WriteString(QStringLiteral("PNL_UNIT"), QStringLiteral("Left"), text);
    reg.WriteString(QStringLiteral("PNL_UNIT"), QStringLiteral("Top"), QStringLiteral("3"));
    // At x = 950 the window is past the host's right edge at 900, so Return has to use the stored
    // values.
    m_panel->FFloatForm->move(QPoint(950, 300));
    m_panel->Return();
    // A text that is no number gives the default: the current Left, 0.
    QCOMPARE(m_panel->pos(), QPoint(left, 3));
}

void TestVeltoPanelJump::sizeChangedWhileFloatingIsKept()
{
    showHost();
    m_panel->Jump();
    // The store still holds the 216 x 270 written at the jump. Return takes the place from there
    // but not the size, so the panel comes home as 300 x 120.
    m_panel->setWidth(300);
    m_panel->setHeight(120);
    m_panel->FFloatForm->move(QPoint(950, 300));
    m_panel->Return();
    QCOMPARE(m_panel->size(), QSize(300, 120));
    QCOMPARE(m_panel->pos(), QPoint(2, 166));
}

void TestVeltoPanelJump::resizeDragFollowsWithTheWindow()
{
    showHost();
    m_panel->Jump();
    m_panel->repaint();
    TForm *form = m_panel->FFloatForm;
    // Five pixels in from the right and bottom edges of the 216 x 270 panel, where a press starts
    // a resize.
    const QPoint press(211, 265);
    QTest::mousePress(m_panel, Qt::LeftButton, {}, press);
    QVERIFY(m_panel->isResizing());
    QTest::mouseMove(m_panel, press + QPoint(30, 10));
    QCOMPARE(m_panel->size(), QSize(246, 280));
    QCOMPARE(QSize(form->ClientWidth(), form->ClientHeight()), QSize(246, 280));
    // The offset counts from the press, not from the last move: 216 + 10 and 270 - 40 give 226 x
    // 230, even though the panel was 246 x 280 in between. The window's client area must follow
    // when shrinking as well as when growing.
    QTest::mouseMove(m_panel, press + QPoint(10, -40));
    QCOMPARE(m_panel->size(), QSize(226, 230));
    QCOMPARE(QSize(form->ClientWidth(), form->ClientHeight()), QSize(226, 230));
    QTest::mouseRelease(m_panel, Qt::LeftButton, {}, press + QPoint(10, -40));
}

void TestVeltoPanelJump::whatToMoveRestored_data()
{
    QTest::addColumn<int>("before");
    QTest::newRow("panel moved itself") << int(TVeltoPanel::wmSelf);
    QTest::newRow("panel moved its parent") << int(TVeltoPanel::wmParent);
}

void TestVeltoPanelJump::whatToMoveRestored()
{
    QFETCH(int, before);
    m_panel->setWhatToMove(TVeltoPanel::TWhoToMove(before));
    m_panel->Jump();
    QCOMPARE(stored(QStringLiteral("Software/VP/PNL_UNIT/MoveWho")), QString::number(before));
    // The jump sets wmParent whatever the value was before, so the second row checks that Return
    // restores the saved value and does not simply switch to wmSelf.
    QCOMPARE(m_panel->WhatToMove(), TVeltoPanel::wmParent);
    m_panel->Return();
    QCOMPARE(int(m_panel->WhatToMove()), before);
}

void TestVeltoPanelJump::unwritableStoreDoesNotStopJump_data()
{
    QTest::addColumn<bool>("folderInPlace");
    QTest::newRow("folder in its place") << true;
    // The file holds an older place of the panel; a size limit fails the
    // write as a full disk would.
    QTest::newRow("no room left") << false;
}

// A save that fails leaves the panel to jump all the same; the store's
// message goes to OnStoreProblem, and Return takes the place kept in memory.
void TestVeltoPanelJump::unwritableStoreDoesNotStopJump()
{
    QFETCH(bool, folderInPlace);
    showHost();
    // The folder for the file may not exist yet, as no save has happened in this test.
    QDir().mkpath(QFileInfo(m_file).path());
    if (folderInPlace) {
        QVERIFY(QDir().mkpath(m_file));
    } else {
        QFile older(m_file);
        QVERIFY(older.open(QIODevice::WriteOnly));
        // A stale place that can still be read. If Return trusted the file after the failed save,
        // the panel would land on (7, 8) and not on (2, 166).
        older.write("[Software]\nVP\\PNL_UNIT\\Left=7\nVP\\PNL_UNIT\\Top=8\n");
    }
    QStringList problems;
    m_panel->OnStoreProblem = [&](QObject *sender, const QString &message) {
        QCOMPARE(sender, m_panel);
        problems << message;
    };
    {
        // Sixteen bytes are too few for the six values. The object's block ends right after Jump,
        // so the limit is meant for the save alone; with the folder in place the save fails
        // without one.
        FileSizeLimit limit(folderInPlace ? RLIM_INFINITY : 16);
        m_panel->Jump();
    }
    QVERIFY(m_panel->isJumped());
    QCOMPARE(m_jumps, 1);
    QVERIFY(m_panel->FFloatForm);
    QVERIFY(m_panel->FFloatForm->isVisible());
    QCOMPARE(m_panel->parentWidget(), m_panel->FFloatForm.data());
    QCOMPARE(problems.size(), 1);
    QVERIFY2(problems.constFirst().startsWith(QStringLiteral("Impossibile salvare le impostazioni in ")
                                                  + QDir::toNativeSeparators(m_file)),
             qPrintable(problems.constFirst()));

    m_panel->FFloatForm->move(QPoint(950, 300));
    m_panel->Return();
    QCOMPARE(m_returns, 1);
    QCOMPARE(m_panel->parentWidget(), m_host.get());
    QCOMPARE(m_panel->pos(), QPoint(2, 166));
    QCOMPARE(m_panel->WhatToMove(), TVeltoPanel::wmSelf);
    // Still the one message from the jump: Return adds none, although the folder or the stale file
    // is still there.
    QCOMPARE(problems.size(), 1);
}

// With no handler for the store's messages, the default error report shows
// the failed save once the jump is over.
void TestVeltoPanelJump::unwritableStoreReportedFromJumpButton()
{
    showHost();
    QVERIFY(QDir().mkpath(m_file));
    // Set up before the click, so that the report is caught. OnStoreProblem stays unset on
    // purpose.
    ErrorCapture errors;
    // In the bottom left corner just inside the 16-pixel borders, where the settings put the jump
    // button: 24 from the left and 25 up from the bottom.
    const QPoint button(24, 270 - 25);
    QTest::mousePress(m_panel, Qt::LeftButton, {}, button);
    QTest::mouseRelease(m_panel, Qt::LeftButton, {}, button);
    QVERIFY(m_panel->isJumped());
    QVERIFY(m_panel->FFloatForm);
    // The report comes only after the jump, so the check keeps the event loop running until it
    // arrives.
    QTRY_COMPARE(errors.messages().size(), 1);
    QVERIFY2(errors.messages().first().startsWith(QStringLiteral("Impossibile salvare le impostazioni")),
             qPrintable(errors.messages().first()));
    QVERIFY2(errors.messages().first().contains(QDir::toNativeSeparators(m_file)), qPrintable(errors.messages().first()));
}

// A damaged settings file is renamed aside at the jump, which writes a new one.
void TestVeltoPanelJump::damagedStoreSetAsideOnJump()
{
    QDir().mkpath(QFileInfo(m_file).path());
    const QByteArray damaged(512, '\0');
    {
        QFile file(m_file);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(damaged);
    }
    QStringList problems;
    m_panel->OnStoreProblem = [&](QObject *, const QString &message) { problems << message; };
    m_panel->Jump();
    QVERIFY(m_panel->isJumped());
    QCOMPARE(problems.size(), 1);
    QVERIFY2(problems.constFirst().contains(QDir::toNativeSeparators(m_file)), qPrintable(problems.constFirst()));
    QVERIFY2(problems.constFirst().contains(QStringLiteral("rinominato")), qPrintable(problems.constFirst()));
    // The new file took the old one's place and holds the values of this jump.
    QCOMPARE(stored(QStringLiteral("Software/VP/PNL_UNIT/Left")), QStringLiteral("2"));
    QFile aside(m_file + QStringLiteral(".danneggiato"));
    QVERIFY(aside.open(QIODevice::ReadOnly));
    // The damaged content must survive byte for byte under the new name. That file is then removed
    // here, because cleanup clears only the settings file itself.
    QCOMPARE(aside.readAll(), damaged);
    aside.remove();

    m_panel->FFloatForm->move(QPoint(950, 300));
    m_panel->Return();
    QCOMPARE(m_panel->pos(), QPoint(2, 166));
    QCOMPARE(problems.size(), 1);
}

void TestVeltoPanelJump::unreadableStoreStillReturns_data()
{
    // The store's file as it is when the panel returns; empty for a folder in its place.
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QPoint>("expected");
    QTest::addColumn<QString>("said");
    QTest::newRow("folder in its place") << QByteArray() << QPoint(0, 0)
                                         << QStringLiteral("Impossibile leggere le impostazioni");
    // QSettings reads a comma in an INI value as a list, so Left is not a text and falls back to
    // the current 0. Top is still good, which gives (0, 9).
    QTest::newRow("a list where a number should be")
        << QByteArray("[Software]\nVP\\PNL_UNIT\\Left=1, 2\nVP\\PNL_UNIT\\Top=9\n") << QPoint(0, 9)
        << QStringLiteral("non è un testo");
}

// A store that cannot be read when the panel returns counts as one without
// the values: the panel comes home all the same, and the message is passed on once.
void TestVeltoPanelJump::unreadableStoreStillReturns()
{
    QFETCH(QByteArray, content);
    QFETCH(QPoint, expected);
    QFETCH(QString, said);
    showHost();
    m_panel->Jump();
    QStringList problems;
    // Set after Jump, so only messages from Return are counted. Two values are unreadable when a
    // folder is in the way, and there must still be just one message.
    m_panel->OnStoreProblem = [&](QObject *, const QString &message) { problems << message; };
    // The jump's own file has to go first: mkpath cannot make a folder where a file stands.
    QVERIFY(QFile::remove(m_file));
    if (content.isEmpty()) {
        QVERIFY(QDir().mkpath(m_file));
    } else {
        QFile file(m_file);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
    }
    m_panel->FFloatForm->move(QPoint(950, 300));
    m_panel->Return();
    QVERIFY(!m_panel->isJumped());
    QCOMPARE(m_returns, 1);
    QCOMPARE(m_panel->parentWidget(), m_host.get());
    QCOMPARE(m_panel->pos(), expected);
    QCOMPARE(problems.size(), 1);
    QVERIFY2(problems.constFirst().contains(said), qPrintable(problems.constFirst()));
}

void TestVeltoPanelJump::panelDestroyedWhileFloating()
{
    showHost();
    m_panel->Jump();
    QPointer<QWidget> placeholder = m_panel->placeholder();
    // Taken before the panel is deleted, since the window is reached through the panel. The window
    // outlives the panel and has no parent, so the test has to delete it.
    std::unique_ptr<TForm> form(m_panel->FFloatForm.data());
    delete m_panel;
    m_panel = nullptr;
    // The placeholder was the panel's; the window is not.
    QVERIFY(placeholder.isNull());
    QVERIFY(form->isVisible());
}

void TestVeltoPanelJump::parentDestroyedWhileFloating()
{
    showHost();
    m_panel->Jump();
    QPointer<TForm> form = m_panel->FFloatForm.data();
    // The panel survives the host because its parent is now the floating window. After Return it
    // has no parent at all, so the test owns it from here on.
    std::unique_ptr<TVeltoPanel> panel(m_panel);
    // The placeholder is a child of the host and dies with it; the panel has to notice that and
    // not keep a dangling pointer.
    m_host.reset();
    QVERIFY(!panel->placeholder());
    // With no parent to go back to, the panel becomes a window of its own.
    panel->Return();
    QVERIFY(!panel->isJumped());
    QVERIFY(panel->isWindow());
    QVERIFY(form.isNull());
    QCOMPARE(m_returns, 1);
    // Cleared only now, because the OnReturn handler compares the sender with m_panel during
    // Return. It must be null before cleanup, as the panel is deleted at the end of this function.
    m_panel = nullptr;
}

// Creates the QApplication that the widgets and qApp need. The moc file is included below because
// the class with Q_OBJECT is declared in this source file.
QTEST_MAIN(TestVeltoPanelJump)
#include "tst_veltopanel_jump.moc"
