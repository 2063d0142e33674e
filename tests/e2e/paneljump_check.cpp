// Jump and return of a floating panel on a real X server with a window
// manager: the floating window lands exactly on the panel's screen spot,
// frameless and kept above, and a return after the window was dragged over
// the parent keeps the dragged spot.
#include "TForm.h"
#include "Velto_Panel.h"

#include <QProcess>
#include <QStandardPaths>
#include <QTest>

class PanelJumpCheck : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void jumpLandsOnThePanelsSpot();
    void returnKeepsTheDraggedSpot();

private:
    // A borderless parent window at (100, 80), 500 × 400, shown, with a
    // 200 × 150 panel 40 and 30 pixels in.
    static TVeltoPanel *makePanel(TForm &parent)
    {
        parent.setBorderStyle(bsNone);
        parent.setGeometry(100, 80, 500, 400);
        auto *panel = new TVeltoPanel(&parent);
        panel->setObjectName(QStringLiteral("PNL_PROVA"));
        panel->setGeometry(40, 30, 200, 150);
        parent.show();
        return panel;
    }

    static QString windowState(QWidget *w)
    {
        QProcess xprop;
        xprop.start(QStringLiteral("xprop"), {QStringLiteral("-id"), QString::number(w->winId()),
                                              QStringLiteral("_NET_WM_STATE")});
        xprop.waitForFinished(5000);
        return QString::fromLatin1(xprop.readAllStandardOutput());
    }
};

void PanelJumpCheck::jumpLandsOnThePanelsSpot()
{
    TForm parent;
    TVeltoPanel *panel = makePanel(parent);
    QVERIFY(QTest::qWaitForWindowExposed(&parent));
    const QPoint spot = panel->mapToGlobal(QPoint(0, 0));
    panel->Jump();
    TForm *floating = panel->FFloatForm;
    QVERIFY(floating);
    QVERIFY(QTest::qWaitForWindowExposed(floating));
    QTRY_COMPARE(floating->geometry(), QRect(spot, QSize(200, 150)));
    QCOMPARE(floating->frameGeometry(), floating->geometry());
    QTRY_VERIFY2(windowState(floating).contains(QStringLiteral("_NET_WM_STATE_ABOVE")),
                 qPrintable(windowState(floating)));
    panel->Return();
    QCOMPARE(panel->parentWidget(), &parent);
}

void PanelJumpCheck::returnKeepsTheDraggedSpot()
{
    TForm parent;
    TVeltoPanel *panel = makePanel(parent);
    QVERIFY(QTest::qWaitForWindowExposed(&parent));
    panel->Jump();
    TForm *floating = panel->FFloatForm;
    QVERIFY(QTest::qWaitForWindowExposed(floating));
    // Dragged so that its corner lies over the parent, 120 and 90 pixels in.
    floating->move(220, 170);
    QTRY_COMPARE(floating->pos(), QPoint(220, 170));
    panel->Return();
    QCOMPARE(panel->parentWidget(), &parent);
    QCOMPARE(panel->pos(), QPoint(120, 90));
}

QTEST_MAIN(PanelJumpCheck)
#include "paneljump_check.moc"
