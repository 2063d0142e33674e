#include "Artwork.h"
#include "DesktopIdentity.h"
#include "FRM_OPEN.h"
#include "Fonts.h"
#include "PopupWindows.h"
#include "TBitBtn.h"
#include "TDBMemo.h"
#include "TExplorerBox.h"
#include "TImage.h"
#include "TMemo.h"
#include "TToolbarButton97.h"
#include "T_VeltoRect.h"
#include "Velto_Panel.h"
#include "frm_about.h"
#include "frm_main.h"
#include "frmh.h"

#include <QApplication>
#include <QDir>
#include <QFontDatabase>
#include <QFontInfo>
#include <QStandardPaths>
#include <QTest>
#include <QWindow>

// What the program does before its first window shows: the main window
// alone is built, the pop-ups wait until they are needed or the first
// arrangement stands; the designed faces are shown with installed families
// named directly; the window icon comes in the sizes a window carries.
class TestStartup : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void onlyTheMainWindowBuiltAtFirst();
    void splashFirstThenTheMainWindowBehindIt();
    void splashBuildsTheAboutBoxOnly();
    void remainingPopupsBuiltHiddenInOrder();
    void commandBuildsItsPopupWhenNoneYet_data();
    void commandBuildsItsPopupWhenNoneYet();
    void designedFacesShownWithInstalledFamilies_data();
    void designedFacesShownWithInstalledFamilies();
    void windowIconInWindowManagerSizes();
    void iconSetOnceTheSplashIsShown_data();
    void iconSetOnceTheSplashIsShown();

private:
    static void destroyWindows();
};

void TestStartup::init()
{
    QStandardPaths::setTestModeEnabled(true);
    if (QByteArray(QTest::currentTestFunction()) == "splashFirstThenTheMainWindowBehindIt")
        return;
    PopupWindows::createMainWindow();
    Form1->br->setInterval(0);
}

void TestStartup::cleanup()
{
    destroyWindows();
}

void TestStartup::destroyWindows()
{
    if (Form1)
        for (TVeltoPanel *p : {Form1->PNL_CODICE, Form1->PNL_UNIT, Form1->PNL_DETTAGLI, Form1->PNL_MANUALE})
            if (p->FFloatForm)
                p->Return();
    delete frmHelp;
    delete FRMABOUT;
    delete FRMOPEN;
    delete Form1;
    Form1 = nullptr;
    FRMOPEN = nullptr;
    FRMABOUT = nullptr;
    frmHelp = nullptr;
}

void TestStartup::onlyTheMainWindowBuiltAtFirst()
{
    QVERIFY(Form1);
    QCOMPARE(FRMOPEN, nullptr);
    QCOMPARE(FRMABOUT, nullptr);
    QCOMPARE(frmHelp, nullptr);
}

void TestStartup::splashFirstThenTheMainWindowBehindIt()
{
    // As the program starts: the splash before anything else.
    QCOMPARE(PopupWindows::splashTimeLeft(), PopupWindows::SplashTime);
    PopupWindows::showSplash();
    QVERIFY(FRMABOUT);
    QVERIFY(FRMABOUT->isVisible());
    QVERIFY(!FRMABOUT->BitBtn1->isEnabled());
    QCOMPARE(Form1, nullptr);
    QCOMPARE(FRMABOUT->Image2->Picture(), Artwork::backgroundGradient());
    QVERIFY(PopupWindows::splashTimeLeft() <= PopupWindows::SplashTime);

    TFRMABOUT *splash = FRMABOUT;
    PopupWindows::createMainWindow();
    Form1->br->setInterval(0);
    QCOMPARE(FRMABOUT->Image2->Picture(), Form1->Image2->Picture());
    // The first showing waits out the splash's time and closes it: the same
    // about box, not a second one.
    Form1->show();
    QCOMPARE(FRMABOUT, splash);
    QVERIFY(Form1->FShownOnce);
    QVERIFY(!FRMABOUT->isVisible());
    QVERIFY(FRMABOUT->BitBtn1->isEnabled());
    QCOMPARE(PopupWindows::splashTimeLeft(), PopupWindows::SplashTime);
    QVERIFY(Form1->PNL_CODICE->FFloatForm);
    QCOMPARE(FRMOPEN, nullptr);
    QCOMPARE(frmHelp, nullptr);
}

void TestStartup::splashBuildsTheAboutBoxOnly()
{
    // The first showing: the splash, then the first arrangement.
    Form1->show();
    QVERIFY(Form1->FShownOnce);
    QVERIFY(FRMABOUT);
    QVERIFY(!FRMABOUT->isVisible());
    QVERIFY(FRMABOUT->BitBtn1->isEnabled());
    QCOMPARE(FRMOPEN, nullptr);
    QCOMPARE(frmHelp, nullptr);
    QVERIFY(Form1->PNL_CODICE->FFloatForm);
}

void TestStartup::remainingPopupsBuiltHiddenInOrder()
{
    PopupWindows::about();
    TFRMABOUT *about = FRMABOUT;
    PopupWindows::buildRemaining();
    // The about box built before is kept, not built again.
    QCOMPARE(FRMABOUT, about);
    QVERIFY(FRMOPEN && frmHelp);
    for (QWidget *w : std::initializer_list<QWidget *>{FRMOPEN, FRMABOUT, frmHelp})
        QVERIFY2(!w->isVisible(), qPrintable(w->objectName()));
    // Each copied the main window's background, which therefore came first.
    QCOMPARE(FRMOPEN->Image1->Picture(), Form1->Image2->Picture());
    QCOMPARE(frmHelp->Image1->Picture(), Form1->Image2->Picture());
    // The open-lesson pop-up lists the program's folder, as at its creation.
    QCOMPARE(QDir(FRMOPEN->openf->Directory()).canonicalPath(),
             QDir(QCoreApplication::applicationDirPath()).canonicalPath());
}

void TestStartup::commandBuildsItsPopupWhenNoneYet_data()
{
    QTest::addColumn<QString>("command");
    QTest::newRow("Apri Lezione") << QStringLiteral("open");
    QTest::newRow("Help") << QStringLiteral("help");
}

void TestStartup::commandBuildsItsPopupWhenNoneYet()
{
    QFETCH(QString, command);
    Form1->FShownOnce = true;
    Form1->show();
    QVERIFY(QTest::qWaitForWindowExposed(Form1));
    QWidget *shown = nullptr;
    if (command == QLatin1String("open")) {
        Form1->BTNOPENClick(Form1->BTNOPEN);
        shown = FRMOPEN;
    } else {
        Form1->Help1Click(Form1);
        shown = frmHelp;
    }
    QVERIFY(shown);
    QVERIFY(shown->isVisible());
    QCOMPARE(shown->pos(), QPoint(Form1->x() + (command == QLatin1String("open") ? Form1->BTNOPEN->x()
                                                                                  : Form1->BTN_FILE->x()),
                                  shown->y()));
}

void TestStartup::designedFacesShownWithInstalledFamilies_data()
{
    QTest::addColumn<QFont>("font");
    QTest::newRow("MS Sans Serif, the code to insert") << Fonts::msSansSerif(-9);
    QTest::newRow("MS Sans Serif, the notes") << Fonts::msSansSerif(-11);
    QTest::newRow("Times New Roman") << Fonts::timesNewRoman(-19);
}

void TestStartup::designedFacesShownWithInstalledFamilies()
{
    QFETCH(QFont, font);
    // Named first by an installed family: the font matching finds it at once
    // and never searches all fonts for a stand-in.
    QVERIFY2(QFontDatabase::hasFamily(font.families().value(0)), qPrintable(font.families().join(u',')));
    QCOMPARE(QFontInfo(font).family(), font.families().value(0));
    QVERIFY(font.pixelSize() > 0);
    // The windows' controls use it.
    QCOMPARE(Form1->DBMemo2->font().families().value(0), Fonts::msSansSerif(-9).families().value(0));
    QCOMPARE(Form1->Memo1->font().families().value(0), Fonts::msSansSerif(-11).families().value(0));
}

void TestStartup::windowIconInWindowManagerSizes()
{
    const QIcon icon = DesktopIdentity::icon();
    QVERIFY(!icon.isNull());
    const QList<QSize> sizes = icon.availableSizes();
    for (const QSize &needed : {QSize(16, 16), QSize(32, 32), QSize(48, 48)})
        QVERIFY2(sizes.contains(needed), qPrintable(QStringLiteral("%1 px").arg(needed.width())));
    // Every size is sent to the X server for every window mapped: none above
    // what a window manager or task bar draws.
    for (const QSize &size : sizes)
        QVERIFY2(size.width() <= 64 && size.height() <= 64, qPrintable(QStringLiteral("%1 px").arg(size.width())));
    QCOMPARE(icon.pixmap(QSize(32, 32)).size(), QSize(32, 32));
}

void TestStartup::iconSetOnceTheSplashIsShown_data()
{
    QTest::addColumn<bool>("hiddenAtOnce");
    QTest::newRow("splash exposed") << false;
    // Closed before the window system ever exposed it: the icon still comes.
    QTest::newRow("splash hidden before exposed") << true;
}

void TestStartup::iconSetOnceTheSplashIsShown()
{
    QFETCH(bool, hiddenAtOnce);
    QApplication::setWindowIcon(QIcon());
    PopupWindows::closeSplash();
    DesktopIdentity::apply();
    // The first showing does not wait for the icon's pictures.
    QVERIFY(QApplication::windowIcon().isNull());
    PopupWindows::showSplash();
    QVERIFY(FRMABOUT);
    DesktopIdentity::applyIconOnceShown(FRMABOUT);
    // Where the window system exposes a window as it is shown (offscreen)
    // there is nothing to wait for; under X the exposure comes later.
    QCOMPARE(QApplication::windowIcon().isNull(), !FRMABOUT->windowHandle()->isExposed());
    if (hiddenAtOnce)
        FRMABOUT->hide();
    else
        QVERIFY(QTest::qWaitForWindowExposed(FRMABOUT));

    // Then every window has it, the splash's native window (what the window
    // system is sent) included, in all the built-in sizes.
    QTRY_VERIFY(!QApplication::windowIcon().isNull());
    const QList<QSize> sizes = DesktopIdentity::icon().availableSizes();
    QCOMPARE(QApplication::windowIcon().availableSizes(), sizes);
    QCOMPARE(FRMABOUT->windowIcon().availableSizes(), sizes);
    QCOMPARE(Form1->windowIcon().availableSizes(), sizes);
    if (!hiddenAtOnce) {
        QVERIFY(FRMABOUT->windowHandle());
        QCOMPARE(FRMABOUT->windowHandle()->icon().availableSizes(), sizes);
    }
    // Set once: a window made later takes it as it is.
    const qint64 key = QApplication::windowIcon().cacheKey();
    QWidget later;
    later.show();
    QVERIFY(QTest::qWaitForWindowExposed(&later));
    QCOMPARE(QApplication::windowIcon().cacheKey(), key);
    QCOMPARE(later.windowHandle()->icon().availableSizes(), sizes);
}

QTEST_MAIN(TestStartup)
#include "tst_startup.moc"
