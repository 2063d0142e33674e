/*
 * Runs an animated rectangle component through its whole published behaviour: stored properties,
 * the exact drawings and waits of each path, refusals, the surface chosen, moving a form, and the
 * real delay. A ScreenDCRecorder, built before the component runs, collects the surface events,
 * while RecordingVeltoRect replaces the delay with a note of how many events came before it.
 * trace() merges both lists into text, which expectedTrace() builds in the same format from a data
 * row. Events and waits belong together, so a test that reuses both clears both. Tests of real
 * timing or event handling use the plain TVeltoRect instead.
 */
#include "Exception.h"
#include "ScreenDCRecorder.h"
#include "TForm.h"
#include "TickCount.h"
#include "T_VeltoRect.h"

#include <QMetaProperty>
#include <QPointer>
#include <QTest>
#include <QTimer>

#include <climits>

namespace {

// Records each wait of an animation, with the number of surface events
// before it, instead of busy-waiting: the test sees where every wait falls
// between the drawings.
class RecordingVeltoRect : public TVeltoRect
{
public:
    RecordingVeltoRect(const ScreenDCRecorder &recorder, QObject *owner = nullptr)
        : TVeltoRect(owner)
        , m_recorder(recorder)
    {
    }

    // The event count fixes the place of the wait: one noted at 2 came after two events and before
    // the third. Nothing sleeps here, so long intervals cost the tests no time.
    void Delay(quint16 MSec) override { m_waits.append({m_recorder.events().size(), MSec}); }

    // "draw L,T,R,B" and "wait N", in the order they happened.
    QStringList trace() const
    {
        // Merges the two lists by position. w is not reset between events, so m_waits has to be in
        // rising order, which holds as long as the recorder is not cleared alone. For acquired,
        // drawn, wait 5, drawn, released, the wait is noted at 2 and the result is draw, wait 5,
        // draw.
        QStringList out;
        qsizetype w = 0;
        const QList<ScreenDCRecorder::Event> &events = m_recorder.events();
        // Goes one past the last event, so that waits noted after it are put out too.
        for (qsizetype i = 0; i <= events.size(); ++i) {
            for (; w < m_waits.size() && m_waits[w].first == i; ++w)
                out << QStringLiteral("wait %1").arg(m_waits[w].second);
            // Acquiring and releasing count towards the positions but give no text; tests look at
            // them through kinds().
            if (i < events.size() && events[i].kind == ScreenDCRecorder::Drawn)
                out << QStringLiteral("draw ") + ScreenDCRecorder::toString(events[i].rect);
        }
        return out;
    }

    qsizetype waits() const { return m_waits.size(); }
    // Goes with clearing the recorder: positions counted against the old events would put the
    // waits in the wrong places among the new ones.
    void clearWaits() { m_waits.clear(); }

private:
    // Held by reference: the recorder must outlive this object, and trace() must be called before
    // the recorder is cleared.
    const ScreenDCRecorder &m_recorder;
    // Pairs of (events recorded before the wait, milliseconds).
    QList<QPair<qsizetype, int>> m_waits;
};

// What an animation draws: every rectangle of the first phase, then of the
// second, each drawn, waited after and (without a trail) drawn again at once;
// with a trail the whole pass runs a second time instead.
QStringList expectedTrace(const QStringList &phase1, int wait1, const QStringList &phase2, int wait2, bool trail)
{
    // A wait of 0 still gives a "wait 0" line, so a match needs Delay to be called even then. An
    // empty phase gives no lines, and its wait goes unused. One rectangle R with wait 2 gives draw
    // R, wait 2, draw R without a trail, and draw R, wait 2, draw R, wait 2 with one.
    QStringList out;
    for (int pass = 0; pass < (trail ? 2 : 1); ++pass) {
        for (const auto &[rects, wait] : {std::pair{phase1, wait1}, std::pair{phase2, wait2}}) {
            for (const QString &r : rects) {
                out << QStringLiteral("draw ") + r << QStringLiteral("wait %1").arg(wait);
                if (!trail)
                    out << QStringLiteral("draw ") + r;
            }
        }
    }
    return out;
}

// Edges in the component's order: Top, Left, Right, Bottom.
void setFrom(TVeltoRect &r, const QList<int> &e)
{
    // This is not the order in which rectangles are printed: {10, 20, 30, 40} here shows up in a
    // trace as "20,10,30,40", which is L,T,R,B.
    r.setFromTop(e[0]);
    r.setFromLeft(e[1]);
    r.setFromRight(e[2]);
    r.setFromBottom(e[3]);
}

void setTo(TVeltoRect &r, const QList<int> &e)
{
    r.setToTop(e[0]);
    r.setToLeft(e[1]);
    r.setToRight(e[2]);
    r.setToBottom(e[3]);
}

// Reduces the events to their kinds, so that the order of acquiring, drawing and releasing can be
// compared without the coordinates.
QList<ScreenDCRecorder::Kind> kinds(const ScreenDCRecorder &recorder)
{
    QList<ScreenDCRecorder::Kind> out;
    for (const ScreenDCRecorder::Event &e : recorder.events())
        out << e.kind;
    return out;
}

} // namespace

// Qt Test runs each private slot as a test. A slot with a _data twin runs once for each row, and
// QFETCH finds the columns by name and type, so both must match what the twin declares.
class TestVeltoRect : public QObject
{
    Q_OBJECT
private slots:
    void constructionIsZero();
    void propertiesInDeclaredOrder();
    void propertiesWrittenOutAndReadBack();
    void enumsFromStoredNames();

    void paths_data();
    void paths();
    void extremeCoordinates_data();
    void extremeCoordinates();
    void refusedCounts_data();
    void refusedCounts();
    void lastErrorAfterWrites_data();
    void lastErrorAfterWrites();
    void surfaceAcquiredFor_data();
    void surfaceAcquiredFor();

    void moveForm_data();
    void moveForm();
    void moveFormWithoutForm();

    void delayWaitsAtLeast_data();
    void delayWaitsAtLeast();
    void noEventsHandled_data();
    void noEventsHandled();
};

void TestVeltoRect::constructionIsZero()
{
    TVeltoRect r;
    const QMetaObject *mo = r.metaObject();
    // Starting at propertyOffset() skips what QObject declares itself, such as objectName, which
    // is no number.
    for (int i = mo->propertyOffset(); i < mo->propertyCount(); ++i) {
        const QMetaProperty p = mo->property(i);
        const QVariant v = p.read(&r);
        // An invalid variant also converts to 0, so without this check an unreadable property
        // would pass the comparison below.
        QVERIFY2(v.isValid(), p.name());
        QCOMPARE(v.toInt(), 0);
    }
    QCOMPARE(r.ScreenRiferiment(), srScreen);
    QCOMPARE(r.AutomationStyle(), atDirect);
    QCOMPARE(r.ShowTrail(), false);
}

void TestVeltoRect::propertiesInDeclaredOrder()
{
    // The order matters because stored values are written back in it, and some setters clear
    // LastError as a side effect. Adding or moving a property means changing this list.
    const QStringList expected{"ManualRectWidth", "ManualRectHeight", "FromTop",  "FromLeft",
                               "FromRight",       "FromBottom",       "ToTop",    "ToLeft",
                               "ToRight",         "ToBottom",         "ScreenRiferiment", "AutomationStyle",
                               "ShowTrail",       "NumberOfRect",     "Interval", "LastError"};
    const QMetaObject &mo = TVeltoRect::staticMetaObject;
    QStringList names;
    for (int i = mo.propertyOffset(); i < mo.propertyCount(); ++i) {
        names << QString::fromLatin1(mo.property(i).name());
        QVERIFY2(mo.property(i).isWritable(), mo.property(i).name());
    }
    QCOMPARE(names, expected);
    // The interval is an unsigned 16-bit value, so 65535 has to survive storing, as the next test
    // checks.
    QCOMPARE(mo.property(mo.indexOfProperty("Interval")).metaType(), QMetaType::fromType<quint16>());
}

void TestVeltoRect::propertiesWrittenOutAndReadBack()
{
    ScreenDCRecorder recorder;
    TVeltoRect source;
    // Values that differ from the defaults, with negative numbers and both ends of int among them,
    // so that a property that is dropped, swapped or narrowed shows up.
    source.setManualRectWidth(-7);
    source.setManualRectHeight(123456);
    setFrom(source, {1, -2, 3, INT_MIN});
    setTo(source, {INT_MAX, 6, -70000, 8});
    source.setScreenRiferiment(srParent);
    source.setAutomationStyle(atDirectYX);
    source.setShowTrail(true);
    source.setNumberOfRect(0);
    source.setInterval(65535);
    // Back to the screen before Execute: source has no owner, and srParent without an owner
    // throws.
    source.setScreenRiferiment(srScreen);
    QVERIFY(!source.Execute()); // leaves LastError non-zero, to see it is not copied
    // Set only after the refusal, so the stored count is neither 0 nor the default. The check
    // below also shows that writing the count leaves LastError alone.
    source.setNumberOfRect(-50);
    QCOMPARE(source.LastError(), TVeltoRect::NoStepsError);

    // Written out in the declared order, as a stored form would hold them...
    const QMetaObject *mo = source.metaObject();
    QList<QPair<QByteArray, QVariant>> stored;
    for (int i = mo->propertyOffset(); i < mo->propertyCount(); ++i)
        stored.append({mo->property(i).name(), mo->property(i).read(&source)});

    // ...and read back in the same order into a new instance.
    TVeltoRect copy;
    // setProperty reports whether the property exists and accepts the type. It succeeds for
    // LastError as well, although the value written there is ignored.
    for (const auto &[name, value] : stored)
        QVERIFY2(copy.setProperty(name.constData(), value), name.constData());
    for (const auto &[name, value] : stored) {
        // The source stored NoStepsError here, so 0 in the copy shows that an error state does not
        // travel with the settings.
        if (name == "LastError")
            QCOMPARE(copy.property(name.constData()).toInt(), 0);
        else
            QCOMPARE(copy.property(name.constData()), value);
    }
    QCOMPARE(copy.FromBottom(), INT_MIN);
    QCOMPARE(copy.ToTop(), INT_MAX);
    QCOMPARE(copy.Interval(), quint16(65535));
    QCOMPARE(copy.AutomationStyle(), atDirectYX);
    QCOMPARE(copy.ShowTrail(), true);
}

void TestVeltoRect::enumsFromStoredNames()
{
    TVeltoRect r;
    // Qt turns the string into the enum value through the key names in the meta-object, so
    // renaming an enumerator would break forms stored by name. Plain numbers are accepted too, as
    // the last check shows.
    QVERIFY(r.setProperty("AutomationStyle", QStringLiteral("atDirectYX")));
    QCOMPARE(r.AutomationStyle(), atDirectYX);
    QVERIFY(r.setProperty("ScreenRiferiment", QStringLiteral("srParent")));
    QCOMPARE(r.ScreenRiferiment(), srParent);
    QVERIFY(r.setProperty("AutomationStyle", 1));
    QCOMPARE(r.AutomationStyle(), atDirectXY);
}

void TestVeltoRect::paths_data()
{
    // Each phase lists its rectangles once; the repeats are added by expectedTrace(). The waits
    // are those expected for one rectangle, after any halving for a trail or splitting between
    // phases.
    QTest::addColumn<int>("style");
    QTest::addColumn<bool>("trail");
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("interval");
    QTest::addColumn<QList<int>>("from"); // Top, Left, Right, Bottom
    QTest::addColumn<QList<int>>("to");
    QTest::addColumn<QStringList>("phase1"); // "L,T,R,B"
    QTest::addColumn<int>("wait1");
    QTest::addColumn<QStringList>("phase2");
    QTest::addColumn<int>("wait2");

    // The system's settings, from the point (0, 200). The Left edge moves by
    // -0.14 and truncates toward zero (-0.98 is 0, not -1); the Right edge's
    // running sum of 0.1 reaches 0.9999999999999999 at rectangle 10, drawn at
    // 0 where 10 * 0.1 would give 1. The last one stands a step short of To.
    QTest::newRow("system settings from a point")
        << int(atDirect) << false << 50 << 2 << QList<int>{200, 0, 0, 200} << QList<int>{50, -7, 5, 600}
        << QStringList{"0,200,0,200",    "0,197,0,208",    "0,194,0,216",    "0,191,0,224",    "0,188,0,232",
                       "0,185,0,240",    "0,182,0,248",    "0,179,0,256",    "-1,176,0,264",   "-1,173,0,272",
                       "-1,170,0,280",   "-1,167,1,288",   "-1,164,1,296",   "-1,161,1,304",   "-1,158,1,312",
                       "-2,155,1,320",   "-2,152,1,328",   "-2,149,1,336",   "-2,146,1,344",   "-2,143,1,352",
                       "-2,140,2,360",   "-2,137,2,368",   "-3,134,2,376",   "-3,131,2,384",   "-3,128,2,392",
                       "-3,125,2,400",   "-3,122,2,408",   "-3,119,2,416",   "-3,116,2,424",   "-4,113,2,432",
                       "-4,110,3,440",   "-4,107,3,448",   "-4,104,3,456",   "-4,101,3,464",   "-4,98,3,472",
                       "-4,95,3,480",    "-5,92,3,488",    "-5,89,3,496",    "-5,86,3,504",    "-5,83,3,512",
                       "-5,80,4,520",    "-5,77,4,528",    "-5,74,4,536",    "-6,71,4,544",    "-6,68,4,552",
                       "-6,65,4,560",    "-6,62,4,568",    "-6,59,4,576",    "-6,56,4,584",    "-6,53,4,592"}
        << 2 << QStringList{} << 0;
    // All steps are zero, yet the count still decides how often the rectangle is drawn.
    QTest::newRow("from equal to") << int(atDirect) << false << 3 << 2 << QList<int>{10, 20, 30, 40}
                                   << QList<int>{10, 20, 30, 40}
                                   << QStringList{"20,10,30,40", "20,10,30,40", "20,10,30,40"} << 2 << QStringList{}
                                   << 0;
    // Steps are Top 5, Left 10, Right 20 and Bottom 10. A trail runs the pass twice, so each wait
    // is half the interval: 10 / 2 = 5.
    QTest::newRow("trail of four") << int(atDirect) << true << 4 << 10 << QList<int>{0, 0, 10, 10}
                                   << QList<int>{20, 40, 90, 50}
                                   << QStringList{"0,0,10,10", "10,5,30,20", "20,10,50,30", "30,15,70,40"} << 5
                                   << QStringList{} << 0;
    // Integer halving: 1 / 2 is 0.
    QTest::newRow("trail with interval one waits nothing")
        << int(atDirect) << true << 2 << 1 << QList<int>{0, 0, 0, 0} << QList<int>{10, 10, 10, 10}
        << QStringList{"0,0,0,0", "5,5,5,5"} << 0 << QStringList{} << 0;
    // Second rectangle: Top and Right stand at -0.5 and are drawn at 0, Left and Bottom at -1.5
    // and are drawn at -1.
    QTest::newRow("half pixels toward zero") << int(atDirect) << false << 2 << 0 << QList<int>{0, 0, 0, 0}
                                             << QList<int>{-1, -3, -1, -3} << QStringList{"0,0,0,0", "-1,0,0,-1"}
                                             << 0 << QStringList{} << 0;
    QTest::newRow("inverted rectangle passed unchanged")
        << int(atDirect) << false << 1 << 0 << QList<int>{50, 40, 10, 5} << QList<int>{0, 0, 0, 0}
        << QStringList{"40,50,10,5"} << 0 << QStringList{} << 0;
    // Unlike 0, a negative count is no error: the loop runs zero times, and paths() expects
    // Execute to succeed with LastError 0.
    QTest::newRow("negative count on direct draws nothing")
        << int(atDirect) << false << -3 << 2 << QList<int>{0, 0, 10, 10} << QList<int>{20, 40, 90, 50}
        << QStringList{} << 0 << QStringList{} << 0;

    // Steps are Top -10, Left -10, Right 10 and Bottom -5, with H = 10 / 2 = 5 rectangles a phase.
    // In the horizontal phase both side edges follow Left's doubled step, -20.
    const QStringList xyHorizontal{"100,100,100,100", "80,100,80,100", "60,100,60,100", "40,100,40,100",
                                   "20,100,20,100"};
    // Left stays at its last drawn 20, while Right has gone one step further, to 0. Right's new
    // step is worked out from its last drawn place, (200 - 20) / 5 = 36, and half of it, 18, is
    // added each time. Top and Bottom move by their doubled steps, -20 and -10.
    const QStringList xyVertical{"20,100,0,100", "20,80,18,90", "20,60,36,80", "20,40,54,70", "20,20,72,60"};
    QTest::newRow("xy from a point") << int(atDirectXY) << false << 10 << 2 << QList<int>{100, 100, 100, 100}
                                     << QList<int>{0, 0, 200, 50} << xyHorizontal << 1 << xyVertical << 1;
    // The interval of 4 is halved for the trail and then split between the phases: 4 / 2 = 2, so 1
    // and 1.
    QTest::newRow("xy trail repeats the same rectangles")
        << int(atDirectXY) << true << 10 << 4 << QList<int>{100, 100, 100, 100} << QList<int>{0, 0, 200, 50}
        << xyHorizontal << 1 << xyVertical << 1;
    // H = 2: two rectangles a phase, the wait of 5 split into 2 and 3.
    QTest::newRow("xy odd count splits the wait")
        << int(atDirectXY) << false << 5 << 5 << QList<int>{0, 0, 10, 10} << QList<int>{50, 25, 40, 30}
        << QStringList{"0,0,10,10", "10,0,20,10"} << 2 << QStringList{"10,0,30,10", "10,20,35,18"} << 3;
    // Here H is -4 / 2 = -2, which is not zero and therefore not refused.
    QTest::newRow("negative count on xy draws nothing")
        << int(atDirectXY) << false << -4 << 2 << QList<int>{0, 0, 10, 10} << QList<int>{20, 40, 90, 50}
        << QStringList{} << 0 << QStringList{} << 0;

    // Worked by hand: steps Top -10, Left -10, Right 10, Bottom -5. Vertical
    // phase: both edges follow Top's doubled step. Then FStep[Bottom] =
    // (50 - 20) / 5 = 6, and Bottom moves from 0 by 3 at a time.
    const QStringList yxVertical{"100,100,100,100", "100,80,100,80", "100,60,100,60", "100,40,100,40",
                                 "100,20,100,20"};
    const QStringList yxHorizontal{"100,20,100,0", "80,20,120,3", "60,20,140,6", "40,20,160,9", "20,20,180,12"};
    QTest::newRow("yx from a point") << int(atDirectYX) << false << 10 << 2 << QList<int>{100, 100, 100, 100}
                                     << QList<int>{0, 0, 200, 50} << yxVertical << 1 << yxHorizontal << 1;
    // Worked by hand: steps Top -5, Left -2.5, Right -5, Bottom -13/6; H = 3.
    // Vertical phase ends with Bottom 0, so FStep[Bottom] = 7 / 3 and Bottom
    // goes -10, -8.83 (drawn -8), -7.67 (drawn -7): toward zero, not down.
    const QStringList yxFracVertical{"10,10,30,20", "10,0,30,10", "10,-10,30,0"};
    const QStringList yxFracHorizontal{"10,-10,30,-10", "5,-10,20,-8", "0,-10,10,-7"};
    QTest::newRow("yx fractions toward zero")
        << int(atDirectYX) << false << 6 << 7 << QList<int>{10, 10, 30, 20} << QList<int>{-20, -5, 0, 7}
        << yxFracVertical << 3 << yxFracHorizontal << 4;
    // An interval of 14 is halved to 7 for the trail, then split into 3 and 4, the same waits as
    // in the row above.
    QTest::newRow("yx trail repeats the same rectangles")
        << int(atDirectYX) << true << 6 << 14 << QList<int>{10, 10, 30, 20} << QList<int>{-20, -5, 0, 7}
        << yxFracVertical << 3 << yxFracHorizontal << 4;
}

void TestVeltoRect::paths()
{
    QFETCH(int, style);
    QFETCH(bool, trail);
    QFETCH(int, count);
    QFETCH(int, interval);
    QFETCH(QList<int>, from);
    QFETCH(QList<int>, to);
    QFETCH(QStringList, phase1);
    QFETCH(int, wait1);
    QFETCH(QStringList, phase2);
    QFETCH(int, wait2);

    ScreenDCRecorder recorder;
    RecordingVeltoRect r(recorder);
    r.setAutomationStyle(TAutomationType(style));
    r.setShowTrail(trail);
    r.setNumberOfRect(count);
    r.setInterval(quint16(interval));
    setFrom(r, from);
    setTo(r, to);

    QVERIFY(r.Execute());
    QCOMPARE(r.LastError(), 0);
    // Compares drawings and waits in one list, so a wait on the wrong side of a drawing fails even
    // when both are right by themselves.
    QCOMPARE(r.trace(), expectedTrace(phase1, wait1, phase2, wait2, trail));
    // One surface for the whole screen, acquired first and released last.
    const QList<ScreenDCRecorder::Kind> k = kinds(recorder);
    // Holds for the rows that draw nothing too: the surface is still acquired and released.
    QCOMPARE(k.first(), ScreenDCRecorder::Acquired);
    QCOMPARE(k.last(), ScreenDCRecorder::Released);
    QCOMPARE(k.count(ScreenDCRecorder::Acquired), 1);
    QCOMPARE(recorder.events().first().window, nullptr);
    QCOMPARE(recorder.openSurfaces(), 0);
    // Settings stay for the next call.
    QCOMPARE(r.NumberOfRect(), count);
    QCOMPARE(r.FromTop(), from[0]);
    QCOMPARE(r.ToBottom(), to[3]);

    // A second run draws exactly the same: the two-phase paths overwrite a
    // step, which Execute computes afresh.
    const QStringList first = r.trace();
    // The trace was copied just above because trace() reads the recorder live and would find
    // nothing after this.
    recorder.clear();
    RecordingVeltoRect again(recorder);
    again.setAutomationStyle(TAutomationType(style));
    again.setShowTrail(trail);
    again.setNumberOfRect(count);
    again.setInterval(quint16(interval));
    setFrom(again, from);
    setTo(again, to);
    QVERIFY(again.Execute());
    // Drops the first run of this instance, so that only its second one is compared. The waits
    // must go as well, since their positions count the events just cleared.
    recorder.clear();
    again.clearWaits();
    QVERIFY(again.Execute());
    QCOMPARE(again.trace(), first);
}

void TestVeltoRect::extremeCoordinates_data()
{
    QTest::addColumn<int>("style");
    QTest::addColumn<bool>("trail");
    QTest::addColumn<int>("count");
    // Without a trail each rectangle is drawn twice, and with one the pass runs twice, so the
    // total is twice the count on a direct path: 50 gives 100, 3 gives 6.
    QTest::addColumn<int>("draws");

    QTest::newRow("direct") << int(atDirect) << false << 50 << 100;
    QTest::newRow("direct with trail") << int(atDirect) << true << 3 << 6;
    QTest::newRow("xy") << int(atDirectXY) << false << 50 << 100;
    // Two-phase paths draw count / 2 rectangles a phase, rounded toward zero: 3 gives 1 * 2 phases
    // * 2 = 4, and 7 below gives 3 * 2 * 2 = 12.
    QTest::newRow("xy with one step a phase") << int(atDirectXY) << false << 3 << 4;
    QTest::newRow("yx") << int(atDirectYX) << false << 50 << 100;
    QTest::newRow("yx with trail") << int(atDirectYX) << true << 7 << 12;
}

// From and To at the ends of int, crossed over: nothing overflows (the
// sanitizer build checks it) and every rectangle is still drawn.
void TestVeltoRect::extremeCoordinates()
{
    QFETCH(int, style);
    QFETCH(bool, trail);
    QFETCH(int, count);
    QFETCH(int, draws);

    ScreenDCRecorder recorder;
    RecordingVeltoRect r(recorder);
    r.setAutomationStyle(TAutomationType(style));
    r.setShowTrail(trail);
    r.setNumberOfRect(count);
    // The distance from INT_MIN to INT_MAX is 4294967295, which does not fit in an int, so the
    // steps cannot be worked out in int arithmetic.
    setFrom(r, {INT_MIN, INT_MIN, INT_MAX, INT_MAX});
    setTo(r, {INT_MAX, INT_MAX, INT_MIN, INT_MIN});
    QVERIFY(r.Execute());
    const QList<TRect> drawn = recorder.drawn();
    QCOMPARE(drawn.size(), draws);
    QCOMPARE(drawn.first(), (TRect{INT_MIN, INT_MIN, INT_MAX, INT_MAX}));
}

void TestVeltoRect::refusedCounts_data()
{
    QTest::addColumn<int>("style");
    QTest::addColumn<bool>("trail");
    QTest::addColumn<int>("count");

    // On a direct path only 0 is refused; a count of 1 is valid there and draws one rectangle.
    QTest::newRow("zero on direct") << int(atDirect) << false << 0;
    QTest::newRow("zero on direct with trail") << int(atDirect) << true << 0;
    QTest::newRow("zero on xy") << int(atDirectXY) << false << 0;
    // The two-phase paths divide by count / 2, so 1 is as unusable as 0.
    QTest::newRow("one on xy") << int(atDirectXY) << false << 1;
    QTest::newRow("one on yx with trail") << int(atDirectYX) << true << 1;
    // -1 / 2 rounds toward zero to 0, so this is refused, while -4 in paths_data() is accepted and
    // draws nothing.
    QTest::newRow("minus one on yx") << int(atDirectYX) << false << -1;
}

void TestVeltoRect::refusedCounts()
{
    QFETCH(int, style);
    QFETCH(bool, trail);
    QFETCH(int, count);

    ScreenDCRecorder recorder;
    RecordingVeltoRect r(recorder);
    r.setAutomationStyle(TAutomationType(style));
    r.setShowTrail(trail);
    r.setNumberOfRect(count);
    r.setInterval(10);
    setFrom(r, {0, 0, 10, 10});
    setTo(r, {100, 100, 300, 200});

    QCOMPARE(r.Execute(), false);
    QCOMPARE(r.LastError(), TVeltoRect::NoStepsError);
    // The refusal comes while the surface is held, so this path has to release it too.
    QCOMPARE(kinds(recorder), (QList<ScreenDCRecorder::Kind>{ScreenDCRecorder::Acquired, ScreenDCRecorder::Released}));
    QCOMPARE(r.waits(), 0);

    // A count that works afterwards clears the error.
    r.setNumberOfRect(2);
    // Two is the smallest positive count that all three styles accept: it leaves one rectangle for
    // each phase.
    QVERIFY(r.Execute());
    QCOMPARE(r.LastError(), 0);
}

void TestVeltoRect::lastErrorAfterWrites_data()
{
    QTest::addColumn<QByteArray>("property");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<int>("lastError");

    QTest::newRow("ManualRectWidth clears it") << QByteArray("ManualRectWidth") << QVariant(40) << 0;
    QTest::newRow("ManualRectHeight clears it") << QByteArray("ManualRectHeight") << QVariant(-40) << 0;
    // srScreen is already the value of a fresh instance, so the setter clears the error even when
    // nothing changes.
    QTest::newRow("ScreenRiferiment clears it") << QByteArray("ScreenRiferiment") << QVariant(int(srScreen)) << 0;
    // LastError can be written, as stored forms need, but the value is dropped: neither 0 nor 5
    // replaces the error.
    QTest::newRow("LastError ignores zero") << QByteArray("LastError") << QVariant(0) << TVeltoRect::NoStepsError;
    QTest::newRow("LastError ignores five") << QByteArray("LastError") << QVariant(5) << TVeltoRect::NoStepsError;
    QTest::newRow("FromTop leaves it") << QByteArray("FromTop") << QVariant(3) << TVeltoRect::NoStepsError;
    QTest::newRow("Interval leaves it") << QByteArray("Interval") << QVariant(3) << TVeltoRect::NoStepsError;
}

void TestVeltoRect::lastErrorAfterWrites()
{
    QFETCH(QByteArray, property);
    QFETCH(QVariant, value);
    QFETCH(int, lastError);

    ScreenDCRecorder recorder;
    TVeltoRect r;
    // Writing LastError on a fresh instance gives back the previous value.
    r.setLastError(5);
    QCOMPARE(r.LastError(), 0);

    QVERIFY(!r.Execute()); // NumberOfRect 0: refused
    QCOMPARE(r.LastError(), TVeltoRect::NoStepsError);
    // Goes through the property system, the way a stored form would, and succeeds even where the
    // value is ignored.
    QVERIFY(r.setProperty(property.constData(), value));
    QCOMPARE(r.LastError(), lastError);
}

void TestVeltoRect::surfaceAcquiredFor_data()
{
    QTest::addColumn<QString>("owner"); // "none", "form", "object"
    QTest::addColumn<int>("riferiment");
    QTest::addColumn<bool>("throws");

    QTest::newRow("screen without owner") << "none" << int(srScreen) << false;
    QTest::newRow("screen with a form owner") << "form" << int(srScreen) << false;
    QTest::newRow("parent form") << "form" << int(srParent) << false;
    // A plain QObject is a valid owner but has no surface to draw on, so srParent fails with it
    // just as it does with no owner.
    QTest::newRow("parent that is no window") << "object" << int(srParent) << true;
    QTest::newRow("parent without owner") << "none" << int(srParent) << true;
}

void TestVeltoRect::surfaceAcquiredFor()
{
    QFETCH(QString, owner);
    QFETCH(int, riferiment);
    QFETCH(bool, throws);

    ScreenDCRecorder recorder;
    TForm form;
    QObject object;
    QObject *ownerObject = owner == "form" ? static_cast<QObject *>(&form) : owner == "object" ? &object : nullptr;
    // Created with new because an owner is left to delete it; ownerless below takes it only when
    // there is none, so it is not deleted twice. The recorder is declared first and so outlives it
    // either way.
    auto *r = new RecordingVeltoRect(recorder, ownerObject);
    const std::unique_ptr<TVeltoRect> ownerless(ownerObject ? nullptr : r);
    r->setScreenRiferiment(TScreenRiferiment(riferiment));
    r->setNumberOfRect(2);
    setTo(*r, {5, 5, 5, 5});

    if (throws) {
        QVERIFY_THROWS_EXCEPTION(Exception, r->Execute());
        // The owner is checked before a surface is acquired, so the exception leaves nothing to
        // release.
        QVERIFY(recorder.events().isEmpty());
        return;
    }
    QVERIFY(r->Execute());
    // A null window stands for the whole screen, which srScreen uses even when the owner is a
    // form.
    QWidget *expected = riferiment == srParent ? &form : nullptr;
    const QList<ScreenDCRecorder::Event> &events = recorder.events();
    // Acquired, two rectangles drawn twice each, released: 1 + 2 * 2 + 1 = 6.
    QCOMPARE(events.size(), 6);
    for (const ScreenDCRecorder::Event &e : events)
        QCOMPARE(e.window, expected);
    QCOMPARE(recorder.openSurfaces(), 0);
}

void TestVeltoRect::moveForm_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<QStringList>("drawn");

    QTest::newRow("two steps") << 2
                               << QStringList{"100,50,400,70", "100,50,400,70", "50,25,350,45", "50,25,350,45"};
    // The animation is refused but the form still goes to its new place: moveForm() expects a true
    // result and LastError 0 for this row as well.
    QTest::newRow("refused count still moves") << 0 << QStringList{};
}

void TestVeltoRect::moveForm()
{
    QFETCH(int, count);
    QFETCH(QStringList, drawn);

    ScreenDCRecorder recorder;
    TForm form;
    // Without a border the outer size equals the client size, so the expected edges are plain
    // sums: Right is 100 + 300 = 400 and Bottom is 50 + 20 = 70.
    form.setBorderStyle(bsNone);
    form.setClientWidth(300);
    form.setClientHeight(20);
    form.setLeft(100);
    form.setTop(50);
    form.show();
    // The window system may place the form a little later, so the start position is checked only
    // once the form is exposed.
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QCOMPARE(QRect(form.Left(), form.Top(), form.Width(), form.Height()), QRect(100, 50, 300, 20));

    // Each move of the form, as it happens.
    QList<QPoint> moves;
    // Notes the position at each move event and returns false, so that the form still handles the
    // event itself.
    struct MoveWatch : QObject
    {
        QList<QPoint> *moves;
        TForm *form;
        bool eventFilter(QObject *, QEvent *e) override
        {
            if (e->type() == QEvent::Move)
                moves->append(QPoint(form->Left(), form->Top()));
            return false;
        }
    } watch;
    watch.moves = &moves;
    watch.form = &form;
    // Installed after the form is shown, so the moves that placed it are not counted.
    form.installEventFilter(&watch);

    RecordingVeltoRect r(recorder);
    r.setNumberOfRect(count);
    QVERIFY(r.MoveForm(&form, 0, 0));
    // No event loop runs between the call and this line, so the moves compared below all arrived
    // while MoveForm was running.
    form.removeEventFilter(&watch);

    QCOMPARE(r.LastError(), 0);
    // MoveForm leaves the path in the component's own properties, replacing whatever From and To
    // held. To keeps the form's size: 0 + 300 and 0 + 20.
    QCOMPARE((QList<int>{r.FromTop(), r.FromLeft(), r.FromRight(), r.FromBottom()}), (QList<int>{50, 100, 400, 70}));
    QCOMPARE((QList<int>{r.ToTop(), r.ToLeft(), r.ToRight(), r.ToBottom()}), (QList<int>{0, 0, 300, 20}));
    QCOMPARE(QRect(form.Left(), form.Top(), form.Width(), form.Height()), QRect(0, 0, 300, 20));
    // The top first, then the left.
    QCOMPARE(moves, (QList<QPoint>{QPoint(100, 0), QPoint(0, 0)}));
    QStringList got;
    for (const TRect &t : recorder.drawn())
        got << ScreenDCRecorder::toString(t);
    QCOMPARE(got, drawn);
}

void TestVeltoRect::moveFormWithoutForm()
{
    ScreenDCRecorder recorder;
    TVeltoRect r;
    r.setNumberOfRect(2);
    // Thrown before a surface is acquired, hence no events.
    QVERIFY_THROWS_EXCEPTION(Exception, r.MoveForm(nullptr, 0, 0));
    QVERIFY(recorder.events().isEmpty());
}

void TestVeltoRect::delayWaitsAtLeast_data()
{
    QTest::addColumn<int>("ms");
    QTest::newRow("zero") << 0;
    QTest::newRow("one") << 1;
    QTest::newRow("seven") << 7;
    QTest::newRow("thirty") << 30;
}

void TestVeltoRect::delayWaitsAtLeast()
{
    QFETCH(int, ms);
    // The plain class, since RecordingVeltoRect does not wait at all.
    TVeltoRect r;
    const std::uint32_t before = GetTickCount();
    r.Delay(quint16(ms));
    const std::uint32_t after = GetTickCount();
    // The unsigned difference stays right when the counter wraps: from 0xFFFFFFFE to 5 is 7. There
    // is no upper limit, because a busy machine can make any wait longer.
    QVERIFY2(std::int32_t(after - before) >= ms, qPrintable(QString::number(std::int32_t(after - before))));
}

void TestVeltoRect::noEventsHandled_data()
{
    QTest::addColumn<bool>("animate"); // Execute rather than Delay alone
    QTest::newRow("delay") << false;
    QTest::newRow("execute") << true;
}

void TestVeltoRect::noEventsHandled()
{
    QFETCH(bool, animate);

    ScreenDCRecorder recorder;
    TVeltoRect r;
    // Four rectangles at 5 ms add up to the same 20 ms as the plain delay below.
    r.setNumberOfRect(4);
    r.setInterval(5);
    bool timerFired = false;
    // A zero timer is due at once and fires as soon as events are handled, so it gives away an
    // event loop run inside the wait.
    QTimer::singleShot(0, this, [&] { timerFired = true; });
    // The QPointer turns null when the object is deleted, which shows whether a deferred deletion
    // was carried out during the wait.
    QPointer<QObject> doomed = new QObject;
    doomed->deleteLater();

    if (animate)
        QVERIFY(r.Execute());
    else
        r.Delay(20);

    QVERIFY(!timerFired);
    QVERIFY(!doomed.isNull());
    // QTRY_VERIFY does run the event loop. Both probes must go off now, which proves that they
    // were pending and that the checks above could have failed.
    QTRY_VERIFY(timerFired);
    QTRY_VERIFY(doomed.isNull());
}

// The test class is declared in this source file, so the code moc generates for its Q_OBJECT is
// included below, after the class definition.
QTEST_MAIN(TestVeltoRect)
#include "tst_veltorect.moc"
