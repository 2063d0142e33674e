#include "DesktopIdentity.h"
#include "DisplayCheck.h"

#include <QTest>

// What the start asks of the desktop before the application exists: a
// display to show on, and the version the program names itself by.
class TestDisplayCheck : public QObject
{
    Q_OBJECT
private slots:
    void displayNeeded_data();
    void displayNeeded();
    void versionIsTheProjects();
};

// Whether a start can have a display at all, from QT_QPA_PLATFORM, DISPLAY
// and WAYLAND_DISPLAY.
void TestDisplayCheck::displayNeeded_data()
{
    QTest::addColumn<QString>("platforms");
    QTest::addColumn<QString>("display");
    QTest::addColumn<QString>("wayland");
    QTest::addColumn<bool>("refused");
    QTest::newRow("X server") << QString() << ":0" << QString() << false;
    QTest::newRow("no display at all") << QString() << QString() << QString() << true;
    QTest::newRow("xcb chosen, no DISPLAY") << "xcb" << QString() << "wayland-0" << true;
    QTest::newRow("xcb with options") << "xcb:nograb" << ":1" << QString() << false;
    QTest::newRow("wayland chosen, no WAYLAND_DISPLAY") << "wayland" << ":0" << QString() << true;
    QTest::newRow("wayland chosen") << "wayland" << QString() << "wayland-0" << false;
    QTest::newRow("fallback list, second one usable") << "wayland;xcb" << ":0" << QString() << false;
    QTest::newRow("no screen needed") << "offscreen" << QString() << QString() << false;
}

void TestDisplayCheck::displayNeeded()
{
    QFETCH(QString, platforms);
    QFETCH(QString, display);
    QFETCH(QString, wayland);
    QFETCH(bool, refused);
    const QString problem = DisplayCheck::problem(platforms, display, wayland);
    QCOMPARE(!problem.isEmpty(), refused);
    if (refused)
        QVERIFY2(problem.contains(QLatin1String("nessuno schermo")), qPrintable(problem));
}

void TestDisplayCheck::versionIsTheProjects()
{
    // The version is the project's, as the build sets it in project().
    QCOMPARE(DesktopIdentity::version(), QStringLiteral(PV_VERSION_TEXT));
}

QTEST_GUILESS_MAIN(TestDisplayCheck)
#include "tst_displaycheck.moc"
