#include "EInOutError.h"
#include "TRichEdit.h"

#include <QApplication>
#include <QFile>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextLayout>
#include <QTest>
#include <QTextTable>

#include <memory>

namespace {

const QString HelpFile = QStringLiteral(PV_SOURCE_DIR "/samples/Help.RTF");

} // namespace

class TestRichEdit : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void boxSettings();
    void loadFromFile_data();
    void loadFromFile();
    void loadShowsTheStart();
    void longTextLaidOutFromItsStart();
    void unreadableFile_data();
    void unreadableFile();
    void clearAndAppendLine();
    void helpFileReadsWell();
    void focusedBoxShowsNoCaret();

private:
    std::unique_ptr<TRichEdit> m_box;
    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestRichEdit::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_box = std::make_unique<TRichEdit>();
    m_box->resize(407, 253); // the help pop-up's box
}

void TestRichEdit::cleanup()
{
    m_box.reset();
    m_dir.reset();
}

void TestRichEdit::boxSettings()
{
    QVERIFY(m_box->isReadOnly());
    QCOMPARE(m_box->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    QCOMPARE(m_box->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    QCOMPARE(m_box->lineWrapMode(), QTextEdit::WidgetWidth);

    // A line far wider than the box wraps instead of needing a horizontal scroll.
    m_box->appendLine(QString("parola ").repeated(200));
    m_box->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_box.get()));
    QVERIFY(m_box->document()->size().width() <= m_box->viewport()->width());
    QVERIFY(m_box->document()->size().height() > 100);
}

void TestRichEdit::loadFromFile_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<bool>("bold");

    QTest::newRow("rich text") << QByteArray("{\\rtf1\\ansi {\\b Titolo}\\par riga\\par}") << QStringList{"Titolo", "riga"} << true;
    QTest::newRow("plain utf-8") << QByteArray("Titolo\nperch\xc3\xa9") << QStringList{"Titolo", "perché"} << false;
    QTest::newRow("plain windows-1252") << QByteArray("Titolo\r\nperch\xe9") << QStringList{"Titolo", "perché"} << false;
    QTest::newRow("markup is not interpreted") << QByteArray("<b>Titolo</b>") << QStringList{"<b>Titolo</b>"} << false;
    QTest::newRow("empty file") << QByteArray() << QStringList{} << false;
}

void TestRichEdit::loadFromFile()
{
    QFETCH(QByteArray, bytes);
    const QString path = m_dir->filePath("Help.RTF");
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    file.close();

    m_box->appendLine("testo precedente");
    m_box->loadFromFile(path);
    QTEST(m_box->lines(), "lines");
    QFETCH(bool, bold);
    if (!m_box->document()->isEmpty())
        QCOMPARE(m_box->document()->begin().begin().fragment().charFormat().fontWeight() >= QFont::Bold, bold);
}

void TestRichEdit::loadShowsTheStart()
{
    m_box->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_box.get()));
    m_box->loadFromFile(HelpFile);
    QScrollBar *bar = m_box->verticalScrollBar();
    QTRY_VERIFY(bar->maximum() > 0);

    // The user scrolls down and moves the cursor, then the box loads again.
    bar->setValue(bar->maximum());
    QTextCursor cursor = m_box->textCursor();
    cursor.movePosition(QTextCursor::End);
    m_box->setTextCursor(cursor);
    QVERIFY(bar->value() > 0);

    m_box->loadFromFile(HelpFile);
    QCOMPARE(bar->value(), 0);
    QCOMPARE(m_box->textCursor().position(), 0);
}

void TestRichEdit::longTextLaidOutFromItsStart()
{
    // A help text of some thousand paragraphs, loaded into the box on screen:
    // its start shows at once, and the rest is laid out afterwards, while
    // the program waits for input, not before the start can show.
    QByteArray rtf = "{\\rtf1\\ansi ";
    for (int i = 0; i < 3000; ++i)
        rtf += "Paragrafo " + QByteArray::number(i) + " della guida, lungo abbastanza da andare a capo "
               "almeno una volta nella larghezza del riquadro.\\par ";
    rtf += "}";
    const QString path = m_dir->filePath("Help.RTF");
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(rtf);
    file.close();
    m_box->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_box.get()));

    m_box->loadFromFile(path);
    QCOMPARE(m_box->document()->blockCount(), 3000);
    const QTextBlock first = m_box->document()->firstBlock();
    const QTextBlock last = m_box->document()->lastBlock();
    QCOMPARE(last.text(), QStringLiteral("Paragrafo 2999 della guida, lungo abbastanza da andare a capo almeno una "
                                         "volta nella larghezza del riquadro."));
    m_box->repaint();
    QVERIFY(first.layout()->lineCount() > 0);
    QCOMPARE(last.layout()->lineCount(), 0);
    // Then the whole text, as the event loop runs.
    QTRY_VERIFY(last.layout()->lineCount() > 0);
    QScrollBar *bar = m_box->verticalScrollBar();
    QTRY_VERIFY(bar->maximum() > 3000 * 10);
    QCOMPARE(bar->value(), 0);
}

void TestRichEdit::unreadableFile_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("reason");
    // Tests run as root, who may read any file: a folder stands in for a
    // file that cannot be read.
    QTest::newRow("folder") << "Help.RTF" << QStringLiteral("È una directory");
    QTest::newRow("missing") << "Assente.RTF" << QStringLiteral("File o directory non esistente");
}

void TestRichEdit::unreadableFile()
{
    QFETCH(QString, name);
    QFETCH(QString, reason);
    QVERIFY(QDir(m_dir->path()).mkdir("Help.RTF"));
    const QString path = m_dir->filePath(name);

    m_box->appendLine("testo precedente");
    try {
        m_box->loadFromFile(path);
        QFAIL("no error raised");
    } catch (const EInOutError &e) {
        QCOMPARE(e.message(), QStringLiteral("Impossibile leggere %1: %2").arg(path, reason));
    }
    QCOMPARE(m_box->lines(), QStringList{"testo precedente"});
}

void TestRichEdit::clearAndAppendLine()
{
    m_box->loadFromFile(HelpFile);
    QVERIFY(m_box->lines().size() > 10);
    m_box->clear();
    QCOMPARE(m_box->lines(), QStringList{});
    m_box->appendLine("Help File Not Found...");
    QCOMPARE(m_box->lines(), QStringList{"Help File Not Found..."});
    m_box->appendLine("<b>seconda</b>");
    QCOMPARE(m_box->lines(), (QStringList{"Help File Not Found...", "<b>seconda</b>"}));
    QVERIFY(!m_box->document()->begin().next().begin().fragment().charFormat().font().bold());
}

// The bundled help file names what the program offers and uses a table.
void TestRichEdit::helpFileReadsWell()
{
    m_box->loadFromFile(HelpFile);
    const QString text = m_box->toPlainText();
    for (const char *term : {"Apri Lezione", "Disponi Icone", "Esci", "Taglia", "Copia", "Incolla",
                             "Seleziona Tutto", "Salva", "Tipo di Carattere", "Sfondo",
                             "Codice da inserire", "Copia Codice", "Unit", "Dettagli", "Manuale",
                             "Modificato", "Linee =", "Caratteri", ".dbf", ".Pas"})
        QVERIFY2(text.contains(QLatin1String(term)), term);
    QVERIFY(text.contains(QStringLiteral("è")));
    QVERIFY(!text.contains(u'\\'));
    bool table = false;
    for (QTextFrame *frame : m_box->document()->rootFrame()->childFrames())
        table = table || qobject_cast<QTextTable *>(frame);
    QVERIFY(table);
}

// The box only shows text: with the focus it draws no caret, and the keys
// scroll the text.
void TestRichEdit::focusedBoxShowsNoCaret()
{
    m_box->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_box.get()));
    m_box->activateWindow();
    QTRY_VERIFY(m_box->isActiveWindow());
    m_box->setFocus();
    QTRY_VERIFY(m_box->hasFocus());
    // An empty box: whatever is drawn in it is a caret.
    const QImage shot = m_box->viewport()->grab().toImage();
    const QRgb ground = shot.pixel(shot.width() - 2, shot.height() - 2);
    int marked = 0;
    for (int y = 0; y < shot.height(); ++y) {
        for (int x = 0; x < shot.width(); ++x)
            marked += shot.pixel(x, y) != ground;
    }
    QCOMPARE(marked, 0);

    m_box->loadFromFile(HelpFile);
    QScrollBar *bar = m_box->verticalScrollBar();
    QTRY_VERIFY(bar->maximum() > 0);
    QTest::keyClick(m_box.get(), Qt::Key_Down);
    QVERIFY(bar->value() > 0);
    QTest::keyClick(m_box.get(), Qt::Key_End);
    QCOMPARE(bar->value(), bar->maximum());
}

QTEST_MAIN(TestRichEdit)
#include "tst_richedit.moc"
