#include "PanelSearchAndZoom.h"
#include "PanelZoom.h"
#include "ProgramWindows.h"
#include "TDBMemo.h"
#include "TDBText.h"
#include "TLabel3DBorder.h"
#include "TListBox.h"
#include "TMemo.h"
#include "TRegistry.h"

#include <QApplication>
#include <QFile>
#include <QTest>
#include <QWheelEvent>

// Each panel's text size: the keys and the wheel, its bounds, and its keeping
// in the user's settings store.
class TestPanelZoom : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void keysScaleTheFocusedPanel_data();
    void keysScaleTheFocusedPanel();
    void boundsAndDesignedSize();
    void listingRowsKeepOneHeight();
    void wheelWithControl();
    void otherPanelsStay();
    void chosenFontScalesOn();
    void keptAcrossRuns();
    void keptZoomReadWhenThePanelFloats();
    void storedValues_data();
    void storedValues();
    void presentingScalesEveryPanelAndTheStrip_data();
    void presentingScalesEveryPanelAndTheStrip();
    void presentingMultipliesThePanelsZoom();
    void presentingKeptAcrossRuns();

private:
    PanelZoom *zoom() const { return f->findChild<PanelSearchAndZoom *>()->zoom(); }
    void newWindows();
    void keys(QWidget *w, const QString &keys);

    ProgramWindows *m_windows = nullptr;
    TForm1 *f = nullptr;
};

void TestPanelZoom::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
}

void TestPanelZoom::init()
{
    QFile::remove(TRegistry::defaultFileName());
    newWindows();
}

void TestPanelZoom::newWindows()
{
    delete m_windows;
    m_windows = new ProgramWindows;
    f = m_windows->main;
    QVERIFY(m_windows->showForKeys());
}

void TestPanelZoom::cleanup()
{
    delete m_windows;
    m_windows = nullptr;
    QFile::remove(TRegistry::defaultFileName());
}

// '+' Ctrl+plus, '=' Ctrl+= (the plus key without Shift), '-' Ctrl+minus,
// '0' Ctrl+0, on widget w.
void TestPanelZoom::keys(QWidget *w, const QString &keys)
{
    for (QChar k : keys) {
        switch (k.unicode()) {
        case '+':
            QTest::keyClick(w, Qt::Key_Plus, Qt::ControlModifier);
            break;
        case '=':
            QTest::keyClick(w, Qt::Key_Equal, Qt::ControlModifier);
            break;
        case '-':
            QTest::keyClick(w, Qt::Key_Minus, Qt::ControlModifier);
            break;
        default:
            QTest::keyClick(w, Qt::Key_0, Qt::ControlModifier);
            break;
        }
    }
}

void TestPanelZoom::keysScaleTheFocusedPanel_data()
{
    QTest::addColumn<QString>("display");
    QTest::addColumn<QString>("keys");
    QTest::addColumn<int>("percent");
    QTest::addColumn<int>("pixels");
    // The designed fonts: 9 pixels for the listing, the code and the
    // description, 11 for the notes.
    QTest::newRow("listing, one up") << QStringLiteral("UNIT_") << QStringLiteral("+") << 110 << 10;
    QTest::newRow("listing, Ctrl+= too") << QStringLiteral("UNIT_") << QStringLiteral("==") << 125 << 11;
    QTest::newRow("code, double") << QStringLiteral("DBMemo2") << QStringLiteral("+++++") << 200 << 18;
    QTest::newRow("description, down") << QStringLiteral("DBMemo1") << QStringLiteral("--") << 80 << 7;
    QTest::newRow("notes, up and down") << QStringLiteral("Memo1") << QStringLiteral("++-") << 110 << 12;
    QTest::newRow("notes, back to designed") << QStringLiteral("Memo1") << QStringLiteral("+++0") << 100 << 11;
}

void TestPanelZoom::keysScaleTheFocusedPanel()
{
    QFETCH(QString, display);
    QFETCH(QString, keys);
    QFETCH(int, percent);
    QFETCH(int, pixels);
    auto *w = f->findChild<QWidget *>(display);
    w->setFocus();
    QTRY_VERIFY(w->hasFocus());
    this->keys(w, keys);
    TPanel *panel = qobject_cast<TPanel *>(w->parentWidget());
    QCOMPARE(zoom()->percent(panel), percent);
    QCOMPARE(w->font().pixelSize(), pixels);
}

void TestPanelZoom::boundsAndDesignedSize()
{
    f->UNIT_->setFocus();
    const QFont designed = f->UNIT_->font();
    keys(f->UNIT_, QString(20, QLatin1Char('+')));
    QCOMPARE(zoom()->percent(f->PNL_UNIT), 400);
    QCOMPARE(f->UNIT_->font().pixelSize(), 36);
    QCOMPARE(f->UNIT_->ItemHeight(), 52);
    keys(f->UNIT_, QString(20, QLatin1Char('-')));
    QCOMPARE(zoom()->percent(f->PNL_UNIT), 50);
    QCOMPARE(f->UNIT_->font().pixelSize(), 5);
    QCOMPARE(f->UNIT_->ItemHeight(), 7);
    keys(f->UNIT_, QStringLiteral("0"));
    QCOMPARE(zoom()->percent(f->PNL_UNIT), 100);
    QCOMPARE(f->UNIT_->font(), designed);
    QCOMPARE(f->UNIT_->ItemHeight(), 13);
}

void TestPanelZoom::listingRowsKeepOneHeight()
{
    f->UNIT_->BeginUpdate();
    for (int i = 0; i < 200; ++i)
        f->UNIT_->Add(QByteArray("riga ") + QByteArray::number(i) + (i % 7 ? "" : " \xc3\x89\xe2\x80\x94 lunga"));
    f->UNIT_->EndUpdate();
    f->UNIT_->setFocus();
    keys(f->UNIT_, QStringLiteral("+++"));
    QCOMPARE(zoom()->percent(f->PNL_UNIT), 150);
    QCOMPARE(f->UNIT_->ItemHeight(), 20);
    // Row i lies i row heights below row 0, whatever its text.
    const QRect first = f->UNIT_->visualRect(f->UNIT_->model()->index(0, 0));
    for (int row = 0; row < 10; ++row) {
        const QRect r = f->UNIT_->visualRect(f->UNIT_->model()->index(row, 0));
        QCOMPARE(r.height(), 20);
        QCOMPARE(r.top(), first.top() + 20 * row);
        QCOMPARE(f->UNIT_->indexAt(r.center()).row(), row);
    }
    // A row tall enough for its text.
    QVERIFY(f->UNIT_->fontMetrics().height() <= 20);
}

void TestPanelZoom::wheelWithControl()
{
    auto wheel = [](QWidget *target, int delta, Qt::KeyboardModifiers modifiers) {
        const QPointF at(target->width() / 2.0, target->height() / 2.0);
        QWheelEvent e(at, target->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, modifiers,
                      Qt::NoScrollPhase, false);
        QApplication::sendEvent(target, &e);
    };
    // Over the description, whatever has the focus: its panel grows, caption
    // and description both.
    f->UNIT_->setFocus();
    const int caption = f->DBText1->font().pixelSize();
    wheel(f->DBMemo1->viewport(), 240, Qt::ControlModifier);
    QCOMPARE(zoom()->percent(f->PNL_DETTAGLI), 125);
    QCOMPARE(f->DBMemo1->font().pixelSize(), 11);
    QVERIFY(f->DBText1->font().pixelSize() > caption);
    QCOMPARE(zoom()->percent(f->PNL_UNIT), 100);
    // A fine wheel adds up to a notch.
    wheel(f->DBMemo1->viewport(), -60, Qt::ControlModifier);
    QCOMPARE(zoom()->percent(f->PNL_DETTAGLI), 125);
    wheel(f->DBMemo1->viewport(), -60, Qt::ControlModifier);
    QCOMPARE(zoom()->percent(f->PNL_DETTAGLI), 110);
    wheel(f->DBText1, -120, Qt::ControlModifier);
    QCOMPARE(zoom()->percent(f->PNL_DETTAGLI), 100);
    // Without Ctrl the wheel scrolls, and the read-only memo does not zoom by
    // itself either.
    const QFont code = f->DBMemo2->font();
    wheel(f->DBMemo2->viewport(), 120, Qt::NoModifier);
    QCOMPARE(zoom()->percent(f->PNL_CODICE), 100);
    QCOMPARE(f->DBMemo2->font(), code);
    wheel(f->DBMemo2->viewport(), 120, Qt::ControlModifier);
    QCOMPARE(f->DBMemo2->font().pixelSize(), 10);
}

void TestPanelZoom::otherPanelsStay()
{
    f->Memo1->setFocus();
    keys(f->Memo1, QStringLiteral("++"));
    QCOMPARE(zoom()->percent(f->PNL_MANUALE), 125);
    for (TPanel *p : {static_cast<TPanel *>(f->PNL_CODICE), static_cast<TPanel *>(f->PNL_UNIT),
                      static_cast<TPanel *>(f->PNL_DETTAGLI)})
        QCOMPARE(zoom()->percent(p), 100);
    QCOMPARE(f->UNIT_->font().pixelSize(), 9);
    // The typing goes on in the notes: the keys typed no text.
    QCOMPARE(f->Memo1->Text(), QString());
}

void TestPanelZoom::chosenFontScalesOn()
{
    // A font chosen while the panel is zoomed is shown as chosen; back at the
    // designed size it is in proportion.
    f->Memo1->setFocus();
    keys(f->Memo1, QStringLiteral("+++++"));
    QCOMPARE(zoom()->percent(f->PNL_MANUALE), 200);
    QFont chosen(QStringLiteral("Liberation Serif"));
    chosen.setPixelSize(30);
    f->Memo1->setFont(chosen);
    QCOMPARE(f->Memo1->font().pixelSize(), 30);
    keys(f->Memo1, QStringLiteral("0"));
    QCOMPARE(f->Memo1->font().pixelSize(), 15);
    QCOMPARE(f->Memo1->font().family(), chosen.family());
}

void TestPanelZoom::keptAcrossRuns()
{
    f->UNIT_->setFocus();
    keys(f->UNIT_, QStringLiteral("++"));
    f->DBMemo2->setFocus();
    keys(f->DBMemo2, QStringLiteral("-"));
    {
        TRegistry reg;
        reg.OpenKey(QStringLiteral("Software\\VP") + QCoreApplication::instance()->objectName());
        QCOMPARE(reg.ReadString(QStringLiteral("PNL_UNIT"), QStringLiteral("Zoom")), QStringLiteral("125"));
        QCOMPARE(reg.ReadString(QStringLiteral("PNL_CODICE"), QStringLiteral("Zoom")), QStringLiteral("90"));
        QVERIFY(!reg.ValueExists(QStringLiteral("PNL_MANUALE"), QStringLiteral("Zoom")));
    }
    newWindows();
    QCOMPARE(zoom()->percent(f->PNL_UNIT), 100);
    for (TPanel *p : {static_cast<TPanel *>(f->PNL_CODICE), static_cast<TPanel *>(f->PNL_UNIT),
                      static_cast<TPanel *>(f->PNL_DETTAGLI), static_cast<TPanel *>(f->PNL_MANUALE)})
        zoom()->load(p);
    QCOMPARE(zoom()->percent(f->PNL_UNIT), 125);
    QCOMPARE(f->UNIT_->font().pixelSize(), 11);
    QCOMPARE(f->UNIT_->ItemHeight(), 16);
    QCOMPARE(zoom()->percent(f->PNL_CODICE), 90);
    QCOMPARE(zoom()->percent(f->PNL_MANUALE), 100);
    // The next step goes on from the kept zoom.
    f->UNIT_->setFocus();
    keys(f->UNIT_, QStringLiteral("+"));
    QCOMPARE(zoom()->percent(f->PNL_UNIT), 150);
}

void TestPanelZoom::keptZoomReadWhenThePanelFloats()
{
    {
        TRegistry reg;
        reg.OpenKey(QStringLiteral("Software\\VP") + QCoreApplication::instance()->objectName());
        reg.WriteString(QStringLiteral("PNL_DETTAGLI"), QStringLiteral("Zoom"), QStringLiteral("200"));
    }
    newWindows();
    QCOMPARE(zoom()->percent(f->PNL_DETTAGLI), 100);
    f->PNL_DETTAGLI->Jump();
    QVERIFY(f->PNL_DETTAGLI->FFloatForm);
    QCOMPARE(zoom()->percent(f->PNL_DETTAGLI), 200);
    QCOMPARE(f->DBMemo1->font().pixelSize(), 18);
    // Its place was kept beside it.
    TRegistry reg;
    reg.OpenKey(QStringLiteral("Software\\VP") + QCoreApplication::instance()->objectName());
    QVERIFY(reg.ValueExists(QStringLiteral("PNL_DETTAGLI"), QStringLiteral("Left")));
    QCOMPARE(reg.ReadString(QStringLiteral("PNL_DETTAGLI"), QStringLiteral("Zoom")), QStringLiteral("200"));
}

void TestPanelZoom::storedValues_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<int>("percent");
    QTest::addColumn<int>("pixels"); // of the notes, 11 at the designed size
    QTest::newRow("a level") << QStringLiteral("150") << 150 << 17;
    QTest::newRow("between levels") << QStringLiteral("130") << 130 << 14;
    QTest::newRow("too small") << QStringLiteral("5") << 50 << 6;
    QTest::newRow("too large") << QStringLiteral("100000") << 400 << 44;
    QTest::newRow("not a number") << QStringLiteral("grande") << 100 << 11;
    QTest::newRow("empty") << QString() << 100 << 11;
}

void TestPanelZoom::storedValues()
{
    QFETCH(QString, stored);
    QFETCH(int, percent);
    QFETCH(int, pixels);
    QCOMPARE(PanelZoom::parse(stored), percent);
    {
        TRegistry reg;
        reg.OpenKey(QStringLiteral("Software\\VP") + QCoreApplication::instance()->objectName());
        reg.WriteString(QStringLiteral("PNL_MANUALE"), QStringLiteral("Zoom"), stored);
    }
    newWindows();
    zoom()->load(f->PNL_MANUALE);
    QCOMPARE(zoom()->percent(f->PNL_MANUALE), percent);
    QCOMPARE(f->Memo1->font().pixelSize(), pixels);
}

void TestPanelZoom::presentingScalesEveryPanelAndTheStrip_data()
{
    // Each key is Ctrl+Alt with the key, or with Shift and what Shift makes
    // of it: plus is Shift+= on an American keyboard, * is Shift++ on an
    // Italian one, and so on (a negative key is pressed with Shift).
    QTest::addColumn<QList<int>>("keys");
    QTest::addColumn<int>("percent");
    QTest::addColumn<int>("width"); // of the main window
    const QList<int> double_(5, Qt::Key_Plus);
    QTest::newRow("plus") << QList<int>{Qt::Key_Plus} << 110 << 1024;
    QTest::newRow("plus from the American = key") << QList<int>{Qt::Key_Equal, -Qt::Key_Plus} << 125 << 1024;
    QTest::newRow("plus twice from the Italian plus key with Shift")
        << QList<int>{-Qt::Key_Asterisk, -Qt::Key_Asterisk} << 125 << 1024;
    QTest::newRow("double, on a whole screen's strip") << double_ << 200 << 1024;
    QTest::newRow("double, on three eighths of a screen") << double_ << 200 << 384;
    QTest::newRow("double, on the first arrangement's strip") << double_ << 200 << 438;
    QTest::newRow("double, on a narrow strip") << double_ << 200 << 300;
    QTest::newRow("minus") << QList<int>{Qt::Key_Minus} << 90 << 1024;
    QTest::newRow("minus from underscore") << QList<int>{-Qt::Key_Underscore, -Qt::Key_Underscore} << 80 << 1024;
    QTest::newRow("back with 0") << QList<int>{Qt::Key_Plus, Qt::Key_Plus, Qt::Key_0} << 100 << 1024;
    QTest::newRow("back with Shift+0 American") << QList<int>{Qt::Key_Plus, -Qt::Key_ParenRight} << 100 << 1024;
    QTest::newRow("back with Shift+0 Italian") << QList<int>{Qt::Key_Minus, -Qt::Key_Equal} << 100 << 1024;
    // Ctrl+plus alone (key 0 here) is the panel's own zoom, not presenting.
    QTest::newRow("Ctrl+plus is not presenting") << QList<int>{0} << 100 << 1024;
}

// Ctrl+Alt+plus and minus scale the text of all four panels and the strip's
// counter and lesson name at once, wherever the focus is, and leave each
// panel's own zoom as it was; the strip grows to hold its labels.
void TestPanelZoom::presentingScalesEveryPanelAndTheStrip()
{
    QFETCH(QList<int>, keys);
    QFETCH(int, percent);
    QFETCH(int, width);
    f->resize(width, f->height());
    struct Shown
    {
        QWidget *widget;
        int pixels;
    };
    // The designed fonts: 9 pixels for the listing, the code and the
    // description, 11 for the notes.
    const QList<Shown> displays{{f->UNIT_, 9}, {f->DBMemo2, 9}, {f->DBMemo1, 9}, {f->Memo1, 11}};
    const QFont counterFont = f->PB->font();
    const QSize counter = f->PB->size();
    const QSize name = f->PN->size();
    f->setClientHeight(f->stripHeight());
    const int strip = f->height();

    f->DBMemo1->setFocus();
    QTRY_VERIFY(f->DBMemo1->hasFocus());
    for (int key : keys) {
        if (key == 0)
            QTest::keyClick(f->DBMemo1, Qt::Key_Plus, Qt::ControlModifier);
        else if (key < 0)
            QTest::keyClick(f->DBMemo1, Qt::Key(-key), Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier);
        else
            QTest::keyClick(f->DBMemo1, Qt::Key(key), Qt::ControlModifier | Qt::AltModifier);
    }

    QCOMPARE(zoom()->presentingPercent(), percent);
    const bool ownZoom = keys == QList<int>{0};
    for (const Shown &d : displays) {
        TPanel *panel = qobject_cast<TPanel *>(d.widget->parentWidget());
        const int own = ownZoom && d.widget == f->DBMemo1 ? 110 : 100;
        QCOMPARE(d.widget->font().pixelSize(), PanelZoom::scaled(d.pixels, percent * own / 100));
        // The panels' own zoom stays, but for Ctrl+plus's own panel.
        QCOMPARE(zoom()->percent(panel), own);
    }
    QCOMPARE(f->UNIT_->ItemHeight(), PanelZoom::scaled(13, percent));
    if (ownZoom)
        return;
    QFont scaledFont = counterFont;
    if (counterFont.pixelSize() > 0)
        scaledFont.setPixelSize(PanelZoom::scaled(counterFont.pixelSize(), percent));
    else
        scaledFont.setPointSizeF(counterFont.pointSizeF() * percent / 100.0);
    QCOMPARE(f->PB->font(), scaledFont);
    QCOMPARE(f->PN->font(), scaledFont);
    QCOMPARE(f->PB->size(), QSize(PanelZoom::scaled(counter.width(), percent), PanelZoom::scaled(counter.height(), percent)));
    // Side by side, apart, in the strip that holds them with the designed
    // margin below; the name as wide as it scales to, or as the strip has
    // room for.
    const int wanted = PanelZoom::scaled(name.width(), percent);
    QCOMPARE(f->PN->height(), PanelZoom::scaled(name.height(), percent));
    if (width >= f->PB->width() + 12 + wanted + 6)
        QCOMPARE(f->PN->width(), wanted);
    else
        QVERIFY(f->PN->width() > f->PB->width() / 2);
    QCOMPARE(f->PN->y(), f->PB->y());
    QVERIFY(f->PN->x() >= f->PB->x() + f->PB->width());
    QVERIFY(f->rect().contains(f->PN->geometry()));
    QVERIFY(f->rect().contains(f->PB->geometry()));
    QCOMPARE(f->height() - strip, f->PN->height() - name.height());
}

void TestPanelZoom::presentingMultipliesThePanelsZoom()
{
    f->UNIT_->setFocus();
    keys(f->UNIT_, QStringLiteral("+++")); // 150%
    zoom()->setPresentingPercent(200);
    QCOMPARE(zoom()->percent(f->PNL_UNIT), 150);
    QCOMPARE(zoom()->shownPercent(f->PNL_UNIT), 300);
    QCOMPARE(f->UNIT_->font().pixelSize(), 27);
    QCOMPARE(f->UNIT_->ItemHeight(), 39);
    // The panel's own keys go on from its own zoom.
    keys(f->UNIT_, QStringLiteral("0"));
    QCOMPARE(f->UNIT_->font().pixelSize(), 18);
    zoom()->presentReset();
    QCOMPARE(f->UNIT_->font().pixelSize(), 9);
    QCOMPARE(f->UNIT_->ItemHeight(), 13);
}

void TestPanelZoom::presentingKeptAcrossRuns()
{
    const QSize counter = f->PB->size();
    zoom()->setPresentingPercent(200);
    {
        TRegistry reg;
        reg.OpenKey(QStringLiteral("Software\\VP") + QCoreApplication::instance()->objectName());
        QCOMPARE(reg.ReadString(QStringLiteral("Presentazione"), QStringLiteral("Zoom")), QStringLiteral("200"));
    }
    // Read as the main window is cut down to its strip, before the panels
    // float.
    newWindows();
    QCOMPARE(zoom()->presentingPercent(), 200);
    QCOMPARE(f->Memo1->font().pixelSize(), 22);
    QCOMPARE(f->DBMemo2->font().pixelSize(), 18);
    QCOMPARE(f->PB->size(), counter * 2);
    // The panels' own, read as they float, multiply with it.
    {
        TRegistry reg;
        reg.OpenKey(QStringLiteral("Software\\VP") + QCoreApplication::instance()->objectName());
        reg.WriteString(QStringLiteral("PNL_MANUALE"), QStringLiteral("Zoom"), QStringLiteral("150"));
    }
    f->PNL_MANUALE->Jump();
    QVERIFY(f->PNL_MANUALE->FFloatForm);
    QCOMPARE(f->Memo1->font().pixelSize(), 33);
}

QTEST_MAIN(TestPanelZoom)
#include "tst_panelzoom.moc"
