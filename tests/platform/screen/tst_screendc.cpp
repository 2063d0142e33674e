/*
 * Checks the surfaces GetDC hands out for a window or for none, and the platform choices that
 * PlatformSetup makes from the environment. By default GetDC gives a surface that draws nothing; a
 * recorder or a factory put in its place changes that, and the tests look at whether the default
 * is back afterwards. Both the factory and the environment outlive a single test, so each test
 * puts them back before its last check. The platform tests run once per row of their _data
 * methods.
 */
#include "NullScreenDC.h"
#include "PlatformSetup.h"
#include "ScreenDC.h"
#include "ScreenDCMethod.h"
#include "ScreenDCRecorder.h"

#include <QTest>
#include <QWidget>

class TestScreenDC : public QObject
{
    Q_OBJECT
private slots:
    void offscreenDrawsNothing();
    void recorderStandsInWhileItLives();
    void factoryGivingNothing();
    void platformBeforeApplication_data();
    void platformBeforeApplication();
    void platformLimits_data();
    void platformLimits();
};

// The tests run on Qt's offscreen platform: there is no X connection, so the
// real surfaces are ones that draw nothing.
void TestScreenDC::offscreenDrawsNothing()
{
    QCOMPARE(screenDCMethod(), ScreenDCMethod::None);
    QWidget window;
    for (QWidget *w : {static_cast<QWidget *>(nullptr), &window}) {
        std::unique_ptr<ScreenDC> dc = GetDC(w);
        QVERIFY(dc);
        QVERIFY(dynamic_cast<NullScreenDC *>(dc.get()));
        dc->drawFocusRect(TRect{0, 0, 10, 10});
    }
    // Asked directly for a method that cannot work here, createScreenDC gives null, where GetDC
    // gave a NullScreenDC.
    QVERIFY(!createScreenDC(ScreenDCMethod::RootXor, nullptr));
    QVERIFY(!createScreenDC(ScreenDCMethod::Overlay, &window));
    QCOMPARE(screenDCMethodName(ScreenDCMethod::Overlay), QStringLiteral("overlay"));
}

void TestScreenDC::recorderStandsInWhileItLives()
{
    QWidget window;
    {
        ScreenDCRecorder recorder;
        {
            // Locals are destroyed last first, so client goes before screen: e[4] carries the
            // window and e[5] null.
            std::unique_ptr<ScreenDC> screen = GetDC(nullptr);
            std::unique_ptr<ScreenDC> client = GetDC(&window);
            screen->drawFocusRect(TRect{1, 2, 3, 4});
            client->drawFocusRect(TRect{5, 6, 7, 8});
            QCOMPARE(recorder.openSurfaces(), 2);
        }
        const QList<ScreenDCRecorder::Event> &e = recorder.events();
        // Two acquired, two drawn, two released. A wrong count returns here, before the indexes
        // below could run past the list.
        QCOMPARE(e.size(), 6);
        QCOMPARE(e[0].kind, ScreenDCRecorder::Acquired);
        QCOMPARE(e[0].window, nullptr);
        QCOMPARE(e[1].kind, ScreenDCRecorder::Acquired);
        QCOMPARE(e[1].window, &window);
        QCOMPARE(e[2].kind, ScreenDCRecorder::Drawn);
        QCOMPARE(e[2].rect, (TRect{1, 2, 3, 4}));
        QCOMPARE(e[3].window, &window);
        QCOMPARE(e[3].rect, (TRect{5, 6, 7, 8}));
        // Released in reverse order of acquisition.
        QCOMPARE(e[4].kind, ScreenDCRecorder::Released);
        QCOMPARE(e[4].window, &window);
        QCOMPARE(e[5].window, nullptr);
        QCOMPARE(recorder.openSurfaces(), 0);
        QCOMPARE(recorder.drawn(), (QList<TRect>{TRect{1, 2, 3, 4}, TRect{5, 6, 7, 8}}));
    }
    // The recorder is gone with its scope, so GetDC is back to the default.
    QVERIFY(dynamic_cast<NullScreenDC *>(GetDC(nullptr).get()));
}

void TestScreenDC::factoryGivingNothing()
{
    // A factory may return an empty pointer; GetDC must still give the caller a surface.
    setScreenDCFactory([](QWidget *) { return std::unique_ptr<ScreenDC>(); });
    std::unique_ptr<ScreenDC> dc = GetDC(nullptr);
    // Reset before the check: a failing QVERIFY returns at once and would leave this factory to
    // the tests that follow.
    setScreenDCFactory({});
    QVERIFY(dynamic_cast<NullScreenDC *>(dc.get()));
}

void TestScreenDC::platformBeforeApplication_data()
{
    QTest::addColumn<QByteArray>("wayland"); // "-" for unset
    QTest::addColumn<QByteArray>("platform");
    QTest::addColumn<QByteArray>("expected");

    // Through Xwayland where there is one, on Wayland itself where there is none.
    QTest::newRow("wayland session") << QByteArray("wayland-0") << QByteArray("-") << QByteArray("xcb;wayland");
    QTest::newRow("wayland session, platform chosen")
        << QByteArray("wayland-0") << QByteArray("wayland") << QByteArray("wayland");
    QTest::newRow("x11 session") << QByteArray("-") << QByteArray("-") << QByteArray("-");
    QTest::newRow("x11 session, platform chosen") << QByteArray("-") << QByteArray("offscreen")
                                                  << QByteArray("offscreen");
}

void TestScreenDC::platformBeforeApplication()
{
    QFETCH(QByteArray, wayland);
    QFETCH(QByteArray, platform);
    QFETCH(QByteArray, expected);

    // "-" keeps an unset variable apart from one set to an empty value, so the restore below
    // brings back either state.
    const auto put = [](const char *name, const QByteArray &value) {
        if (value == "-")
            qunsetenv(name);
        else
            qputenv(name, value);
    };
    const auto get = [](const char *name) {
        return qEnvironmentVariableIsSet(name) ? qgetenv(name) : QByteArray("-");
    };
    const QByteArray savedWayland = get("WAYLAND_DISPLAY");
    const QByteArray savedPlatform = get("QT_QPA_PLATFORM");

    put("WAYLAND_DISPLAY", wayland);
    put("QT_QPA_PLATFORM", platform);
    // The application is already running, so this cannot change its platform; only the variable
    // left behind is looked at.
    PlatformSetup::beforeApplication();
    const QByteArray got = get("QT_QPA_PLATFORM");
    // Restored before comparing, since a failing QCOMPARE leaves the function and later tests
    // would inherit the row's values.
    put("WAYLAND_DISPLAY", savedWayland);
    put("QT_QPA_PLATFORM", savedPlatform);
    QCOMPARE(got, expected);
}

void TestScreenDC::platformLimits_data()
{
    QTest::addColumn<QString>("platform");
    QTest::addColumn<bool>("limited");
    QTest::newRow("x11") << "xcb" << false;
    QTest::newRow("offscreen") << "offscreen" << false;
    QTest::newRow("wayland") << "wayland" << true;
    // The limits must hold for this Wayland plugin name too, not just for "wayland" itself.
    QTest::newRow("wayland with egl") << "wayland-egl" << true;
}

void TestScreenDC::platformLimits()
{
    QFETCH(QString, platform);
    QFETCH(bool, limited);
    const QString said = PlatformSetup::limitsOf(platform);
    // An empty text means that the platform has no limits to tell the user about.
    QCOMPARE(!said.isEmpty(), limited);
    // Each thing missing is named: the panels' places, staying on top, the zoom.
    if (limited) {
        for (const char *what : {"al loro posto", "restare sopra", "rettangolo", "Xwayland"})
            QVERIFY2(said.contains(QLatin1String(what)), what);
    }
}

QTEST_MAIN(TestScreenDC)
#include "tst_screendc.moc"
