#include "ApplicationKeys.h"
#include "PanelZoom.h"

#include <QHash>
#include <QKeyEvent>
#include <QTest>

namespace {

QString spoken(const QKeySequence &key)
{
    return key.toString(QKeySequence::PortableText);
}

} // namespace

// The steps of the zooms: the levels a panel's zoom goes through, and the keys
// the presenting zoom reads from the key events, which are the watched ones of
// the table of the keys that work in every window and no others.
class TestPanelZoomSteps : public QObject
{
    Q_OBJECT
private slots:
    void levels_data();
    void levels();
    void presentingKeysAreTheWatchedOnes();
};

void TestPanelZoomSteps::levels_data()
{
    QTest::addColumn<int>("percent");
    QTest::addColumn<int>("larger");
    QTest::addColumn<int>("smaller");
    QTest::newRow("designed") << 100 << 110 << 90;
    QTest::newRow("lowest stays") << 50 << 67 << 50;
    QTest::newRow("highest stays") << 400 << 400 << 350;
    QTest::newRow("between levels") << 130 << 150 << 125;
    QTest::newRow("below the bounds") << 20 << 50 << 50;
    QTest::newRow("above the bounds") << 900 << 400 << 400;
}

void TestPanelZoomSteps::levels()
{
    QFETCH(int, percent);
    QFETCH(int, larger);
    QFETCH(int, smaller);
    QCOMPARE(PanelZoom::larger(percent), larger);
    QCOMPARE(PanelZoom::smaller(percent), smaller);
}

void TestPanelZoomSteps::presentingKeysAreTheWatchedOnes()
{
    const QHash<QString, int> steps{
        {QStringLiteral("PresentLarger"), 1},
        {QStringLiteral("PresentSmaller"), -1},
        {QStringLiteral("PresentReset"), 2},
    };
    for (const ApplicationKeys::Command &c : ApplicationKeys::commands())
        for (const QKeySequence &key : c.keys) {
            const QKeyCombination k = key[0];
            const QKeyEvent event(QEvent::KeyPress, k.key(), k.keyboardModifiers());
            const int expected = c.watched ? steps.value(c.name, 0) : 0;
            QVERIFY2(!c.watched || expected != 0, qPrintable(c.name));
            QVERIFY2(PanelZoom::presentingStep(&event) == expected,
                     qPrintable(QStringLiteral("%1 (%2)").arg(spoken(key), c.name)));
        }
}

QTEST_MAIN(TestPanelZoomSteps)
#include "tst_panelzoomsteps.moc"
