#include "TerminationSignals.h"

#include <QSignalSpy>
#include <QTest>

#include <csignal>

// The signals that ask the program to end reach it through the event loop.
class TestTerminationSignals : public QObject
{
    Q_OBJECT
private slots:
    void signalArrivesThroughTheEventLoop_data();
    void signalArrivesThroughTheEventLoop();
};

void TestTerminationSignals::signalArrivesThroughTheEventLoop_data()
{
    QTest::addColumn<int>("number");
    QTest::newRow("TERM, as kill sends") << int(SIGTERM);
    QTest::newRow("INT, Ctrl+C in a terminal") << int(SIGINT);
    QTest::newRow("HUP, at logout") << int(SIGHUP);
}

void TestTerminationSignals::signalArrivesThroughTheEventLoop()
{
    QFETCH(int, number);
    TerminationSignals endRequests;
    QSignalSpy received(&endRequests, &TerminationSignals::received);
    // Without the handler the system's default would end this test here.
    QCOMPARE(std::raise(number), 0);
    // Nothing is emitted inside the handler: only the event loop delivers it.
    QCOMPARE(received.count(), 0);
    QTRY_COMPARE(received.count(), 1);
    QCOMPARE(received.at(0).at(0).toInt(), number);
}

QTEST_GUILESS_MAIN(TestTerminationSignals)
#include "tst_terminationsignals.moc"
