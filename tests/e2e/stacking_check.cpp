// The floating panels stay above the strip under a real window manager
// (openbox on a virtual X server, started by e2e_stacking.sh), in every
// arrangement, whatever the user clicks on the strip or closes over it. In
// arrangement 3 the strip is a borderless window as large as the screen: the
// panels must never end up beneath it.
#include "LessonFixture.h"
#include "ProgramWindows.h"
#include "TApplication.h"
#include "TBitBtn.h"
#include "TDBNavigator.h"
#include "TMenuItem.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>
#include <QToolButton>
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

void clickAt(const QPoint &p)
{
    run(QStringLiteral("xdotool"), {QStringLiteral("mousemove"), QString::number(p.x()), QString::number(p.y()),
                                    QStringLiteral("click"), QStringLiteral("1")});
}

enum class Action { NextButton, StripBackground, AboutBoxClosed, ErrorBoxClosed };

} // namespace

Q_DECLARE_METATYPE(Action)

class StackingCheck : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void panelsStayAboveStrip_data();
    void panelsStayAboveStrip();

private:
    QList<TVeltoPanel *> panels() const
    {
        TForm1 *f = m_windows->main;
        return {f->PNL_CODICE, f->PNL_UNIT, f->PNL_DETTAGLI, f->PNL_MANUALE};
    }
    void arrange(int which);
    // The panels that stand below the strip, or why it cannot be told.
    QString stackingFault() const;
    // Runs a modal command and closes its window with a real click on `button`.
    void closeModalWithClick(const std::function<void()> &command,
                             const std::function<QAbstractButton *(QWidget *)> &button);
    // Waits until the window manager has given the strip the focus, and then
    // a little longer, for it to restack what the focus changed.
    void settle();

    ProgramWindows *m_windows = nullptr;
    LessonFixture *m_fixture = nullptr;
};

void StackingCheck::initTestCase()
{
    m_windows = new ProgramWindows;
    m_fixture = new LessonFixture;
    TForm1 *f = m_windows->main;
    // A lesson of many steps without code, so that every click on "Passo
    // successivo" moves and selects nothing in the (empty) listing.
    QList<LessonStep> steps;
    for (int i = 1; i <= 40; ++i)
        steps << LessonFixture::step(QStringLiteral("Passo %1").arg(i), QStringLiteral("-1"), QStringLiteral("0"));
    m_fixture->writeLesson(QStringLiteral("LEZ1.dbf"), steps);
    f->show();
    for (TVeltoPanel *p : panels()) {
        QVERIFY(p->FFloatForm);
        QVERIFY(QTest::qWaitForWindowExposed(p->FFloatForm));
    }
    f->Table1->setDatabaseName(m_fixture->folder());
    f->Table1->setTableName(QStringLiteral("LEZ1.dbf"));
    f->Table1->Open();
    QTRY_VERIFY(f->DBNavigator1->button(nbNext)->isEnabled());
}

void StackingCheck::cleanupTestCase()
{
    delete m_windows;
    delete m_fixture;
}

void StackingCheck::arrange(int which)
{
    // Chosen afresh for each case, as a fault stays until the next choice.
    TForm1 *f = m_windows->main;
    TMenuItem *items[] = {f->N11, f->N21, f->N31, f->N41, f->N51};
    f->N11Click(items[which]);
    for (TVeltoPanel *p : panels())
        QVERIFY(QTest::qWaitForWindowExposed(p->FFloatForm));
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

QString StackingCheck::stackingFault() const
{
    const QList<quint64> order = stacking();
    const qsizetype strip = order.indexOf(m_windows->main->winId());
    if (strip < 0)
        return QStringLiteral("the strip is not managed");
    QStringList below;
    for (TVeltoPanel *p : panels()) {
        const qsizetype at = order.indexOf(p->FFloatForm->winId());
        if (at < 0)
            below << p->objectName() + QStringLiteral(" (not managed)");
        else if (at < strip)
            below << p->objectName();
    }
    return below.isEmpty() ? QString() : QStringLiteral("below the strip: ") + below.join(QStringLiteral(", "));
}

void StackingCheck::settle()
{
    QTRY_VERIFY_WITH_TIMEOUT(m_windows->main->isActiveWindow(), 5000);
    QTest::qWait(400);
}

void StackingCheck::closeModalWithClick(const std::function<void()> &command,
                                        const std::function<QAbstractButton *(QWidget *)> &button)
{
    bool clicked = false;
    int ticks = 0;
    QTimer watch;
    watch.setInterval(50);
    connect(&watch, &QTimer::timeout, this, [&] {
        QWidget *dialog = QApplication::activeModalWidget();
        if (++ticks > 200) {
            watch.stop();
            if (dialog)
                dialog->hide();
            return;
        }
        if (clicked || !dialog || !dialog->windowHandle() || !dialog->windowHandle()->isExposed()
            || !stacking().contains(dialog->winId()))
            return;
        QAbstractButton *b = button(dialog);
        if (!b)
            return;
        clicked = true;
        clickAt(b->mapToGlobal(b->rect().center()));
    });
    watch.start();
    command();
    watch.stop();
    QVERIFY2(clicked, "the dialog never came up to be clicked");
}

void StackingCheck::panelsStayAboveStrip_data()
{
    QTest::addColumn<int>("arrangement");
    QTest::addColumn<Action>("action");
    for (int a = 0; a <= 4; ++a) {
        const QByteArray n = QByteArray::number(a);
        QTest::newRow("arrangement " + n + ", click on Passo successivo") << a << Action::NextButton;
        QTest::newRow("arrangement " + n + ", click on the strip's background") << a << Action::StripBackground;
        QTest::newRow("arrangement " + n + ", about box closed") << a << Action::AboutBoxClosed;
        QTest::newRow("arrangement " + n + ", error box closed") << a << Action::ErrorBoxClosed;
    }
}

void StackingCheck::panelsStayAboveStrip()
{
    QFETCH(int, arrangement);
    QFETCH(Action, action);
    arrange(arrangement);
    QVERIFY2(stackingFault().isEmpty(), qPrintable(QStringLiteral("after arranging: ") + stackingFault()));
    TForm1 *f = m_windows->main;

    switch (action) {
    case Action::NextButton: {
        QToolButton *next = f->DBNavigator1->button(nbNext);
        if (!next->isEnabled())
            f->Table1->First();
        const int before = f->Table1->RecNo();
        clickAt(next->mapToGlobal(next->rect().center()));
        QTRY_COMPARE(f->Table1->RecNo(), before + 1);
        break;
    }
    case Action::StripBackground: {
        // The bottom right corner of the strip: bare gradient in every arrangement.
        clickAt(f->mapToGlobal(QPoint(f->width() - 3, f->height() - 3)));
        break;
    }
    case Action::AboutBoxClosed:
        closeModalWithClick([f] { f->About1Click(f); },
                            [](QWidget *dialog) -> QAbstractButton * {
                                auto *about = qobject_cast<TFRMABOUT *>(dialog);
                                return about ? about->BitBtn1 : nullptr;
                            });
        break;
    case Action::ErrorBoxClosed:
        closeModalWithClick(
            [] { TApplication::dispatch([] { throw std::runtime_error("Il campo NUMERORIGA è vuoto"); }); },
            [](QWidget *dialog) -> QAbstractButton * {
                auto *box = qobject_cast<QMessageBox *>(dialog);
                return box ? box->buttons().value(0) : nullptr;
            });
        break;
    }
    settle();
    QVERIFY2(stackingFault().isEmpty(), qPrintable(stackingFault()));
}

QTEST_MAIN(StackingCheck)
#include "stacking_check.moc"
