/*
 * Opens four modal dialogs, three through the program's dialog classes and one through
 * QMessageBox, all over one form shared by the rows. A row gives the dialog's number, the title it
 * must show, strings that must appear and English ones that must not. A modal dialog holds up its
 * caller, so a timer firing inside the dialog's own event loop collects the labels and button
 * texts and closes it. The comparisons run once the call has returned.
 */
#include "TColorDialog.h"
#include "TFontDialog.h"
#include "TForm.h"
#include "TSaveDialog.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

#include <functional>

// The standard dialogs speak Italian through Qt's own catalogue, whatever the
// locale the program runs in (these tests run in C.UTF-8), while the titles
// the program gives them stay its own.
class TestStandardDialogTexts : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void dialogSpeaksItalian_data();
    void dialogSpeaksItalian();

private:
    TForm *m_form = nullptr;
};

void TestStandardDialogTexts::initTestCase()
{
    // Every window of the program is a TForm, the first one made before any dialog.
    m_form = new TForm;
}

void TestStandardDialogTexts::cleanupTestCase()
{
    delete m_form;
}

namespace {
// The texts of the modal dialog that `open` brings up, read inside its own
// loop; the dialog is then closed without a choice.
QStringList textsOfDialog(const std::function<void()> &open, QString *title)
{
    QStringList texts;
    // Queued before open(), which returns only when the dialog has closed; queued after it, the
    // timer would never get to read the dialog. The captures by reference hold because open() is
    // still running when the timer fires.
    QTimer::singleShot(0, [&] {
        QWidget *dialog = QApplication::activeModalWidget();
        if (!dialog)
            return;
        *title = dialog->windowTitle();
        for (const QLabel *l : dialog->findChildren<QLabel *>())
            texts << l->text();
        // text() keeps the & that marks a shortcut key, so a row must spell it as the dialog does.
        for (const QAbstractButton *b : dialog->findChildren<QAbstractButton *>())
            texts << b->text();
        dialog->close();
    });
    open();
    return texts;
}
} // namespace

void TestStandardDialogTexts::dialogSpeaksItalian_data()
{
    // An index into the open[] array of dialogSpeaksItalian: 2 picks the colour dialog.
    QTest::addColumn<int>("dialog");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QStringList>("italian");
    QTest::addColumn<QStringList>("english");
    QTest::newRow("save dialog") << 0 << QStringLiteral("Salva con nome")
                                 << QStringList{QStringLiteral("Cerca in:"), QStringLiteral("Annulla")}
                                 << QStringList{QStringLiteral("Look in:"), QStringLiteral("Cancel")};
    QTest::newRow("font dialog") << 1 << QStringLiteral("Tipo di carattere")
                                 << QStringList{QStringLiteral("St&ile del carattere"), QStringLiteral("Annulla")}
                                 << QStringList{QStringLiteral("Font st&yle"), QStringLiteral("Cancel")};
    QTest::newRow("colour dialog") << 2 << QStringLiteral("Sfondo")
                                   << QStringList{QStringLiteral("Colori di &base"), QStringLiteral("Annulla")}
                                   << QStringList{QStringLiteral("&Basic colors"), QStringLiteral("Cancel")};
    QTest::newRow("message box") << 3 << QStringLiteral("Parvolino")
                                 << QStringList{QStringLiteral("Salva"), QStringLiteral("Annulla")}
                                 << QStringList{QStringLiteral("Save"), QStringLiteral("Cancel")};
}

void TestStandardDialogTexts::dialogSpeaksItalian()
{
    QFETCH(int, dialog);
    QFETCH(QString, title);
    QFETCH(QStringList, italian);
    QFETCH(QStringList, english);
    TSaveDialog save;
    TFontDialog font;
    TColorDialog colour;
    // The order must match the numbers in the data rows.
    const std::function<void()> open[] = {
        [&] { save.Execute(m_form); },
        [&] { font.Execute(m_form); },
        [&] { colour.Execute(m_form); },
        [&] {
            QMessageBox::question(m_form, QStringLiteral("Parvolino"), QStringLiteral("Salvare le note?"),
                                  QMessageBox::Save | QMessageBox::Cancel);
        },
    };
    QString shownTitle;
    const QStringList texts = textsOfDialog(open[dialog], &shownTitle);
    // Checked first, since an empty list would satisfy the English check below without any dialog
    // having been read.
    QVERIFY2(!texts.isEmpty(), "no dialog came up");
    QCOMPARE(shownTitle, title);
    // QStringList::contains compares whole strings: a button "Salva" is not found in a label such
    // as "Salva con nome".
    for (const QString &t : italian)
        QVERIFY2(texts.contains(t), qPrintable(QStringLiteral("%1 missing from: %2").arg(t, texts.join(" | "))));
    for (const QString &t : english)
        QVERIFY2(!texts.contains(t), qPrintable(QStringLiteral("%1 still shown").arg(t)));
}

QTEST_MAIN(TestStandardDialogTexts)
#include "tst_standarddialogtexts.moc"
