/*
 * Checks the controls through their public calls and, for the status bar, through the pixels they
 * paint. The memo tests fix how lines and offsets are counted, the menu tests how positions and
 * columns map to items and buttons, the status bar tests where panels lie and how long a message
 * covers them. Each test builds its own controls, and the handlers capture locals by reference, so
 * those locals must still be alive when an event fires.
 */
#include "TMemo.h"
#include "TMenuItem.h"
#include "TPopupMenu.h"
#include "TSaveDialog.h"
#include "TStatusBar.h"

#include <QApplication>
#include <QClipboard>
#include <QTest>
#include <QToolButton>
#include <QWidgetAction>

class TestControls : public QObject
{
    Q_OBJECT
private slots:
    void memoCountsBreaksAsTwo_data();
    void memoCountsBreaksAsTwo();
    void memoSelectAllWithLargestLength();
    void memoClearQuietlyRaisesNoChange();
    void memoTypingMarksModified();
    void saveDialogFilters();
    void menuPositionsCountSeparators();
    void menuColumnsShowPicturesInOneRow();
    void statusBarLastPanelTakesTheRest();
    void statusBarMessage();
};

void TestControls::memoCountsBreaksAsTwo_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("lines");
    QTest::addColumn<int>("length");
    QTest::newRow("empty") << QString() << 0 << 0;
    QTest::newRow("one char") << "a" << 1 << 1;
    // A break counts as two characters, CR and LF, so the length is 1 + 2 = 3; the nothing after
    // it is no second line.
    QTest::newRow("trailing break not a line") << "a\n" << 1 << 3;
    QTest::newRow("two lines") << "ab\ncd" << 2 << 6;
    // Two breaks in a row enclose an empty line that does count: 3 lines, and 1 + 2 + 2 + 1 = 6
    // characters.
    QTest::newRow("empty line inside") << "a\n\nb" << 3 << 6;
}

void TestControls::memoCountsBreaksAsTwo()
{
    QFETCH(QString, text);
    QFETCH(int, lines);
    QFETCH(int, length);
    TMemo memo;
    memo.setPlainText(text);
    QCOMPARE(memo.LineCount(), lines);
    QCOMPARE(memo.Text().size(), length);
    QVERIFY(!memo.Text().contains(QRegularExpression(QStringLiteral("[^\r]\n"))));
}

void TestControls::memoSelectAllWithLargestLength()
{
    TMemo memo;
    memo.setPlainText(QStringLiteral("uno\ndue"));
    // The largest int asks for everything up to the end and has to be cut to the text: 3 + 2 + 3 =
    // 8 characters.
    memo.setSelection(0, 2147483647);
    QCOMPARE(memo.SelStart(), 0);
    QCOMPARE(memo.SelLength(), 8);
    QCOMPARE(memo.SelText(), QStringLiteral("uno\r\ndue"));
    // Offsets count the break as two as well: due starts at 3 + 2 = 5, not at 4 as in the widget's
    // own plain text.
    memo.setSelection(5, 3);
    QCOMPARE(memo.SelText(), QStringLiteral("due"));
}

void TestControls::memoClearQuietlyRaisesNoChange()
{
    TMemo memo;
    int changes = 0;
    memo.OnChange = [&](QObject *) { ++changes; };
    memo.setPlainText(QStringLiteral("note"));
    QCOMPARE(changes, 1);
    memo.clearQuietly();
    QCOMPARE(changes, 1);
    QVERIFY(memo.toPlainText().isEmpty());
}

void TestControls::memoTypingMarksModified()
{
    TMemo memo;
    memo.show();
    bool modifiedInHandler = false;
    // Reads the flag from inside the handler, because it must already be set when OnChange is
    // raised and not only afterwards.
    memo.OnChange = [&](QObject *) { modifiedInHandler = memo.Modified(); };
    QTest::keyClick(&memo, Qt::Key_A);
    QVERIFY(modifiedInHandler);
    memo.setModified(false);
    QVERIFY(!memo.Modified());
}

void TestControls::saveDialogFilters()
{
    TSaveDialog dialog;
    // The filter is a row of description and pattern pairs divided by bars. The pattern *.PAS
    // gains a lower-case twin, and *.* becomes * so that names without a dot match too.
    dialog.setFilter(QStringLiteral("Delphi Pascal Unit|*.PAS|Any File|*.*"));
    QCOMPARE(dialog.nameFilters(),
             (QStringList{QStringLiteral("Delphi Pascal Unit (*.PAS *.pas)"), QStringLiteral("Any File (*)")}));
}

void TestControls::menuPositionsCountSeparators()
{
    TPopupMenu menu;
    auto *a = new TMenuItem(&menu);
    auto *b = new TMenuItem(&menu);
    menu.addItem(a);
    menu.addSeparatorItem();
    menu.addItem(b);
    QImage picture(12, 12, QImage::Format_RGB32);
    picture.fill(Qt::red);
    // Position 2 is b, since the separator takes position 1. The picture must reach b alone and
    // must not make it checkable.
    SetMenuItemBitmaps(&menu, 2, picture, picture);
    QVERIFY(a->icon().isNull());
    QVERIFY(!b->icon().isNull());
    QCOMPARE(b->UncheckedBitmap().pixelColor(0, 0), QColor(Qt::red));
    QVERIFY(!b->isCheckable());
    QVERIFY(menu.Items(1)->isSeparator());
    // A position past the end gives null, so callers have to test the result.
    QCOMPARE(menu.Items(9), nullptr);
}

void TestControls::menuColumnsShowPicturesInOneRow()
{
    TPopupMenu menu;
    QList<TMenuItem *> items;
    for (int i = 0; i < 5; ++i) {
        auto *item = new TMenuItem(&menu);
        item->setTag(i);
        item->setBarBreak(i > 0);
        menu.addItem(item);
        items << item;
    }
    // Five items with a break before each but the first make five columns. Arranging leaves one
    // widget action in the menu, whose widget holds a tool button per item.
    menu.arrangeColumns();
    QCOMPARE(menu.actions().size(), 1);
    auto *holder = qobject_cast<QWidgetAction *>(menu.actions().constFirst());
    QVERIFY(holder);
    const auto buttons = holder->defaultWidget()->findChildren<QToolButton *>();
    QCOMPARE(buttons.size(), 5);
    int clickedTag = -1;
    // The handler is set after the columns are arranged, so a click must look it up at that
    // moment. It must also get the TMenuItem as sender, not the button, or the cast gives null.
    items[3]->OnClick = [&](QObject *sender) { clickedTag = qobject_cast<TMenuItem *>(sender)->Tag(); };
    buttons[3]->click();
    QCOMPARE(clickedTag, 3);
    for (int i = 1; i < 5; ++i)
        QCOMPARE(buttons[i]->y(), buttons[0]->y());
}

void TestControls::statusBarLastPanelTakesTheRest()
{
    TStatusBar bar;
    bar.resize(359, 17);
    for (int i = 0; i < 4; ++i)
        bar.addPanel(TStatusPanel{89, QString(), pbRaised, QString()});
    // Three panels of 89 pixels end at 267, so 266 is still panel 2. The last one runs on to the
    // bar's edge at 358, past its own width.
    QCOMPARE(bar.panelAt(266), 2);
    QCOMPARE(bar.panelAt(267), 3);
    QCOMPARE(bar.panelAt(358), 3);
}

// A message of the program covers the panels but the last (the notes' "Salva"
// button stays as it was) and gives way as soon as a panel is given a text.
void TestControls::statusBarMessage()
{
    TStatusBar bar;
    bar.resize(359, 17);
    for (int i = 0; i < 4; ++i)
        bar.addPanel(TStatusPanel{89, i == 3 ? QStringLiteral("Salva") : QStringLiteral("Linee"), pbRaised, QString()});
    const QImage plain = bar.grab().toImage();
    const QString message = QStringLiteral("Lezione non aggiornata: il file è danneggiato");
    bar.showMessage(message);
    QCOMPARE(bar.message(), message);
    QCOMPARE(bar.toolTip(), message);
    const QImage shown = bar.grab().toImage();
    // The last panel starts at 3 * 89 = 267 and is 359 - 267 = 92 pixels wide; the message may not
    // touch any of it.
    QCOMPARE(shown.copy(267, 0, 92, 17), plain.copy(267, 0, 92, 17));
    QVERIFY(shown.copy(0, 0, 267, 17) != plain.copy(0, 0, 267, 17));

    bar.setPanelText(0, QStringLiteral("Modificato"));
    QCOMPARE(bar.message(), QString());
    QCOMPARE(bar.toolTip(), QString());
    // Puts the first text back so that the whole bar can be compared with the picture taken before
    // the message.
    bar.setPanelText(0, QStringLiteral("Linee"));
    QCOMPARE(bar.grab().toImage(), plain);
}

QTEST_MAIN(TestControls)
#include "tst_controls.moc"
