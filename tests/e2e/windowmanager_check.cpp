// The program's windows under a real window manager (openbox on a virtual X
// server, started by e2e_windowmanager.sh): every dialog and message box
// stands above the floating panels and takes a real click, the panels are
// kept above again once it has closed, the about box is centred by its frame
// and kept above and out of the task bar from its first showing,
// and the window manager cannot close a floating panel away.
#include "ProgramWindows.h"
#include "TApplication.h"
#include "TBitBtn.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialogButtonBox>
#include <QMessageBox>
#include <QProcess>
#include <QRegularExpression>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <functional>
#include <stdexcept>

namespace {

QString run(const QString &program, const QStringList &args)
{
    QProcess p;
    p.start(program, args);
    p.waitForFinished(10000);
    return QString::fromLatin1(p.readAllStandardOutput());
}

// The managed windows, bottom to top, as the window manager stacks them.
QList<quint64> stacking()
{
    const QString out = run(QStringLiteral("xprop"), {QStringLiteral("-root"),
                                                      QStringLiteral("_NET_CLIENT_LIST_STACKING")});
    QList<quint64> ids;
    static const QRegularExpression hex(QStringLiteral("0x[0-9a-fA-F]+"));
    for (auto it = hex.globalMatch(out); it.hasNext();)
        ids << it.next().captured().toULongLong(nullptr, 16);
    return ids;
}

QString windowState(QWidget *w)
{
    return run(QStringLiteral("xprop"), {QStringLiteral("-id"), QString::number(w->winId()),
                                         QStringLiteral("_NET_WM_STATE")});
}

void clickAt(const QPoint &p)
{
    run(QStringLiteral("xdotool"), {QStringLiteral("mousemove"), QString::number(p.x()), QString::number(p.y()),
                                    QStringLiteral("click"), QStringLiteral("1")});
}

// The button that closes a dialog without changing anything.
QAbstractButton *closingButton(QWidget *dialog)
{
    if (auto *about = qobject_cast<TFRMABOUT *>(dialog))
        return about->BitBtn1;
    if (auto *box = qobject_cast<QMessageBox *>(dialog))
        return box->buttons().value(0);
    if (auto *buttons = dialog->findChild<QDialogButtonBox *>())
        return buttons->button(QDialogButtonBox::Cancel);
    return nullptr;
}

} // namespace

class WindowManagerCheck : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void aboutBoxCentredByItsFrame();
    void dialogAbovePanels_data();
    void dialogAbovePanels();
    void floatingPanelOutlivesClose();

private:
    QList<TVeltoPanel *> panels() const
    {
        TForm1 *f = m_windows->main;
        return {f->PNL_CODICE, f->PNL_UNIT, f->PNL_DETTAGLI, f->PNL_MANUALE};
    }
    // What lies above the dialog that should not, or why it cannot be told.
    QString stackingFault(QWidget *dialog) const;

    ProgramWindows *m_windows = nullptr;
};

void WindowManagerCheck::initTestCase()
{
    m_windows = new ProgramWindows;
    // The first showing: the splash, then arrangement 0.
    m_windows->main->show();
    for (TVeltoPanel *p : panels()) {
        QVERIFY(p->FFloatForm);
        QVERIFY(QTest::qWaitForWindowExposed(p->FFloatForm));
    }
    QTRY_VERIFY_WITH_TIMEOUT(
        [this] {
            const QList<quint64> managed = stacking();
            for (TVeltoPanel *p : panels())
                if (!managed.contains(p->FFloatForm->winId()))
                    return false;
            return managed.contains(m_windows->main->winId());
        }(),
        10000);
}

void WindowManagerCheck::cleanupTestCase()
{
    delete m_windows;
}

QString WindowManagerCheck::stackingFault(QWidget *dialog) const
{
    const QList<quint64> order = stacking();
    const qsizetype at = order.indexOf(dialog->winId());
    if (at < 0)
        return QStringLiteral("the dialog is not managed");
    QList<QWidget *> others{m_windows->main};
    for (TVeltoPanel *p : panels())
        others << p->FFloatForm;
    for (QWidget *w : others)
        if (order.indexOf(w->winId()) > at)
            return QStringLiteral("%1 stands above the dialog")
                .arg(w == m_windows->main ? QStringLiteral("the strip")
                                          : w->findChild<TVeltoPanel *>()->objectName());
    return QString();
}

void WindowManagerCheck::aboutBoxCentredByItsFrame()
{
    TFRMABOUT *about = m_windows->about;
    // Its first showing, as the splash's: placed by its frame, kept above the
    // other windows and out of the task bar and the pager from its first map.
    about->Show();
    QVERIFY(QTest::qWaitForWindowExposed(about));
    const QString states = windowState(about);
    for (const char *state : {"_NET_WM_STATE_SKIP_TASKBAR", "_NET_WM_STATE_SKIP_PAGER", "_NET_WM_STATE_ABOVE"})
        QVERIFY2(states.contains(QLatin1String(state)), qPrintable(states));
    QTRY_VERIFY(about->frameGeometry().height() > about->height());
    const QRect frame = about->frameGeometry();
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    const QPoint off = frame.center() - screen.center();
    about->Close();
    QVERIFY2(qAbs(off.x()) <= 1 && qAbs(off.y()) <= 1,
             qPrintable(QStringLiteral("frame %1,%2 %3x%4 on a %5x%6 screen")
                            .arg(frame.x()).arg(frame.y()).arg(frame.width()).arg(frame.height())
                            .arg(screen.width()).arg(screen.height())));
}

void WindowManagerCheck::dialogAbovePanels_data()
{
    QTest::addColumn<int>("command");
    QTest::newRow("error report") << 0;
    QTest::newRow("save dialog") << 1;
    QTest::newRow("font dialog") << 2;
    QTest::newRow("colour dialog") << 3;
    QTest::newRow("about box") << 4;
}

void WindowManagerCheck::dialogAbovePanels()
{
    QFETCH(int, command);
    TForm1 *f = m_windows->main;
    const std::function<void()> commands[] = {
        [] { TApplication::dispatch([] { throw std::runtime_error("Il campo NUMERORIGA è vuoto"); }); },
        [f] { f->Salva1Click(f); },
        [f] { f->tica1Click(f); },
        [f] { f->Sfondo1Click(f); },
        [f] { f->About1Click(f); },
    };

    // Runs inside the dialog's own loop: waits until the window manager
    // manages the dialog, looks at the stacking, clicks on a panel beside the
    // dialog (a window manager raises what is clicked), looks again, then
    // clicks the dialog's button for real.
    QString fault;
    QPointer<QWidget> dialog;
    bool clicked = false;
    QTimer watch;
    watch.setInterval(50);
    int ticks = 0;
    connect(&watch, &QTimer::timeout, this, [&] {
        ++ticks;
        if (clicked) {
            // Closed by the click, the command returns and this stops;
            // otherwise the dialog is closed here, with the fault.
            if (ticks > 200) {
                fault += QStringLiteral("; the click on the dialog's button did not reach it");
                watch.stop();
                dialog->hide();
            }
            return;
        }
        dialog = QApplication::activeModalWidget();
        if (ticks > 200) {
            fault = QStringLiteral("no dialog came up and was managed");
            watch.stop();
            if (dialog)
                dialog->hide();
            return;
        }
        if (!dialog || !dialog->windowHandle() || !dialog->windowHandle()->isExposed()
            || !stacking().contains(dialog->winId()))
            return;
        fault = stackingFault(dialog);
        if (fault.isEmpty()) {
            const QRect box = dialog->frameGeometry();
            for (TVeltoPanel *p : panels()) {
                const QRect r = p->FFloatForm->frameGeometry();
                const QPoint spot = r.center();
                if (!box.contains(spot)) {
                    clickAt(spot);
                    QTest::qWait(300);
                    fault = stackingFault(dialog);
                    if (!fault.isEmpty())
                        fault = QStringLiteral("after a click on %1: %2").arg(p->objectName(), fault);
                    break;
                }
            }
        }
        QAbstractButton *button = closingButton(dialog);
        if (!button) {
            fault += QStringLiteral(" (and no button to close it)");
            watch.stop();
            dialog->hide();
            return;
        }
        ticks = 0;
        clicked = true;
        clickAt(button->mapToGlobal(button->rect().center()));
    });
    watch.start();
    commands[command]();
    watch.stop();
    QVERIFY2(fault.isEmpty(), qPrintable(fault));
    QVERIFY(clicked);
    // The panels are kept above again.
    for (TVeltoPanel *p : panels())
        QTRY_VERIFY2(windowState(p->FFloatForm).contains(QStringLiteral("_NET_WM_STATE_ABOVE")),
                     qPrintable(p->objectName() + QLatin1Char(' ') + windowState(p->FFloatForm)));
}

void WindowManagerCheck::floatingPanelOutlivesClose()
{
    TVeltoPanel *panel = m_windows->main->PNL_UNIT;
    QPointer<TForm> floating = panel->FFloatForm.data();
    QVERIFY(floating);
    // Watched ahead of the panel: the filter installed last sees events first.
    int closes = 0;
    struct CloseWatch : QObject
    {
        int *count;
        bool eventFilter(QObject *, QEvent *e) override
        {
            if (e->type() == QEvent::Close && e->spontaneous())
                ++*count;
            return false;
        }
    } closeWatch;
    closeWatch.count = &closes;
    floating->installEventFilter(&closeWatch);
    // What a task bar's or the title bar's Close asks of the window manager.
    QProcess::execute(QStringLiteral("wmctrl"),
                      {QStringLiteral("-i"), QStringLiteral("-c"), QString::number(floating->winId())});
    QTRY_COMPARE(closes, 1);
    QCoreApplication::processEvents();
    QVERIFY(floating);
    floating->removeEventFilter(&closeWatch);
    QVERIFY(floating->isVisible());
    QCOMPARE(panel->FFloatForm.data(), floating.data());
    QCOMPARE(panel->parentWidget(), floating.data());
    QVERIFY(panel->isVisible());
    QVERIFY(run(QStringLiteral("xwininfo"), {QStringLiteral("-id"), QString::number(floating->winId())})
                .contains(QStringLiteral("IsViewable")));
}

QTEST_MAIN(WindowManagerCheck)
#include "windowmanager_check.moc"
