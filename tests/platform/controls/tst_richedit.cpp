#include "EInOutError.h"
#include "TRichEdit.h"
#include "TRtfReader.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QTextDocument>
#include <QTextFrame>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextLayout>
#include <QTest>
#include <QTextTable>

#include <memory>

namespace {

// Adjacent literals are joined by the compiler, so the macro has to be a plain string literal
// without a closing slash.
const QString HelpFile = QStringLiteral(PV_SOURCE_DIR "/samples/Help.RTF");

bool laidOut(const QTextBlock &block)
{
    return block.layout() && block.layout()->lineCount() > 0;
}

// How far the box's document is laid out: the position of the first
// paragraph of the text's flow without lines (its length when all have them).
int layoutFrontier(QTextDocument *document)
{
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        if (!laidOut(block))
            return block.position();
    }
    return document->characterCount();
}

// A long help text: chapters of paragraphs with formats, each with a table
// and, every tenth, a small picture.
QByteArray longHelpText(int chapters)
{
    QImage image(12, 8, QImage::Format_RGB32);
    image.fill(Qt::red);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");

    QByteArray rtf = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}{\\colortbl;\\red128\\green0\\blue0;}\n";
    for (int c = 0; c < chapters; ++c) {
        rtf += "\\pard\\sb120\\b\\cf1 Capitolo " + QByteArray::number(c) + "\\b0\\cf0\\par\n";
        for (int i = 0; i < 12; ++i)
            rtf += "\\pard\\qj\\li200 Paragrafo " + QByteArray::number(i) + " del capitolo, con {\\i corsivo} e "
                   "{\\b grassetto}, lungo abbastanza da andare a capo nel riquadro.\\par\n";
        for (int r = 0; r < 4; ++r)
            rtf += "\\trowd\\cellx1500\\cellx3500\\pard\\intbl Riga " + QByteArray::number(r)
                   + "\\cell Azione\\cell\\row\n";
        if (c % 10 == 0)
            rtf += "\\pard Figura {\\pict\\pngblip " + png.toHex() + "}\\par\n";
    }
    return rtf + "}";
}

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
    void longTextLaidOutInSmallPieces();
    void longTextWholeAsRead();
    void changedTextEndsTheHandingOver();
    void unreadableFile_data();
    void unreadableFile();
    void clearAndAppendLine();
    void helpFileReadsWell();
    void focusedBoxShowsNoCaret();

private:
    // Built anew in init(), so a test may leave the box scrolled, filled or focused without
    // touching the next one.
    std::unique_ptr<TRichEdit> m_box;
    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestRichEdit::init()
{
    // The folder removes itself and its contents when the object is destroyed. A folder that could
    // not be made is caught here instead of showing up later as a puzzling write error.
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_box = std::make_unique<TRichEdit>();
    m_box->resize(407, 253); // the help pop-up's box
}

void TestRichEdit::cleanup()
{
    // The box goes first, so nothing that might still use a file in the folder outlives it.
    m_box.reset();
    m_dir.reset();
}

void TestRichEdit::boxSettings()
{
    // These settings come from the box's own constructor: the test changes nothing but its size.
    QVERIFY(m_box->isReadOnly());
    QCOMPARE(m_box->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    QCOMPARE(m_box->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    QCOMPARE(m_box->lineWrapMode(), QTextEdit::WidgetWidth);

    // A line far wider than the box wraps instead of needing a horizontal scroll.
    m_box->appendLine(QString("parola ").repeated(200));
    m_box->show();
    // The sizes below are meaningful once the window is up and the text has been laid out to the
    // real viewport width.
    QVERIFY(QTest::qWaitForWindowExposed(m_box.get()));
    QVERIFY(m_box->document()->size().width() <= m_box->viewport()->width());
    // The 1400 characters would take up one low line if they did not wrap. A height above 100
    // pixels shows that they were broken into many lines, not cut off at the edge.
    QVERIFY(m_box->document()->size().height() > 100);
}

void TestRichEdit::loadFromFile_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<bool>("bold");

    // The bold group closes before the first \par, so only "Titolo" is bold. The \par after "riga"
    // ends that line and must not add an empty third one.
    QTest::newRow("rich text") << QByteArray("{\\rtf1\\ansi {\\b Titolo}\\par riga\\par}") << QStringList{"Titolo", "riga"} << true;
    // The two bytes C3 A9 are one character in UTF-8. Read as windows-1252 they would give two.
    QTest::newRow("plain utf-8") << QByteArray("Titolo\nperch\xc3\xa9") << QStringList{"Titolo", "perché"} << false;
    // A lone E9 at the end is not valid UTF-8, so the loader has to fall back to windows-1252,
    // where it is é. The CR LF pair must count as one line break.
    QTest::newRow("plain windows-1252") << QByteArray("Titolo\r\nperch\xe9") << QStringList{"Titolo", "perché"} << false;
    QTest::newRow("markup is not interpreted") << QByteArray("<b>Titolo</b>") << QStringList{"<b>Titolo</b>"} << false;
    // No bytes give an empty list of lines, not a list holding one empty string.
    QTest::newRow("empty file") << QByteArray() << QStringList{} << false;
}

void TestRichEdit::loadFromFile()
{
    QFETCH(QByteArray, bytes);
    const QString path = m_dir->filePath("Help.RTF");
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    // Closing flushes the buffered bytes. Without it the box could read a file that is still
    // empty.
    file.close();

    // Text already in the box shows that loading replaces the content: if it were kept, the line
    // list below would have one entry too many.
    m_box->appendLine("testo precedente");
    m_box->loadFromFile(path);
    QTEST(m_box->lines(), "lines");
    QFETCH(bool, bold);
    // The weight is read from the first fragment of the first block. An empty document has no
    // fragment to ask, so the "empty file" row skips the check.
    if (!m_box->document()->isEmpty())
        QCOMPARE(m_box->document()->begin().begin().fragment().charFormat().fontWeight() >= QFont::Bold, bold);
}

void TestRichEdit::loadShowsTheStart()
{
    m_box->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_box.get()));
    m_box->loadFromFile(HelpFile);
    QScrollBar *bar = m_box->verticalScrollBar();
    // The range of the scroll bar follows the layout, which may finish after the load returns,
    // hence the wait.
    QTRY_VERIFY(bar->maximum() > 0);

    // The user scrolls down and moves the cursor, then the box loads again.
    bar->setValue(bar->maximum());
    QTextCursor cursor = m_box->textCursor();
    cursor.movePosition(QTextCursor::End);
    m_box->setTextCursor(cursor);
    // Guards the test itself: had the bar not moved, the zero expected after the second load would
    // prove nothing.
    QVERIFY(bar->value() > 0);

    m_box->loadFromFile(HelpFile);
    QCOMPARE(bar->value(), 0);
    // The cursor has to return as well as the bar. A cursor left at the end could pull the view
    // down again as soon as the box makes it visible.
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
    const QTextBlock first = m_box->document()->firstBlock();
    m_box->repaint();
    QVERIFY(first.layout()->lineCount() > 0);
    QVERIFY(!m_box->isWhole() || !laidOut(m_box->document()->lastBlock()));
    // Then the whole text, as the event loop runs.
    QTRY_VERIFY(m_box->isWhole());
    QCOMPARE(m_box->document()->blockCount(), 3000);
    const QTextBlock last = m_box->document()->lastBlock();
    QCOMPARE(last.text(), QStringLiteral("Paragrafo 2999 della guida, lungo abbastanza da andare a capo almeno una "
                                         "volta nella larghezza del riquadro."));
    QTRY_VERIFY(last.layout()->lineCount() > 0);
    QScrollBar *bar = m_box->verticalScrollBar();
    QTRY_VERIFY(bar->maximum() > 3000 * 10);
    QCOMPARE(bar->value(), 0);
}

// While a long text is laid out after its first page, no turn of the event
// loop lays out more than a few pages' worth of it: the keys and the mouse
// are answered in between. (Left to itself, the text layout takes pieces
// that grow to some 200,000 characters.)
void TestRichEdit::longTextLaidOutInSmallPieces()
{
    const QString path = m_dir->filePath("Help.RTF");
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(longHelpText(400));
    file.close();
    QTextDocument read;
    TRtfReader::read(longHelpText(400), &read);
    QVERIFY(read.characterCount() > 400000);
    m_box->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_box.get()));

    m_box->loadFromFile(path);
    int turns = 0, largest = 0;
    int frontier = layoutFrontier(m_box->document());
    while (m_box->document()->characterCount() < read.characterCount()
           || frontier < m_box->document()->characterCount()) {
        QVERIFY2(++turns < 100000, "the text is never laid out whole");
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        const int now = layoutFrontier(m_box->document());
        largest = qMax(largest, now - frontier);
        frontier = now;
    }
    QVERIFY2(largest <= 40000, qPrintable(QStringLiteral("%1 characters laid out in one turn").arg(largest)));
}

// The text handed over a piece at a time is, once whole, the text read:
// paragraphs, formats, tables and pictures.
void TestRichEdit::longTextWholeAsRead()
{
    const QByteArray rtf = longHelpText(200);
    const QString path = m_dir->filePath("Help.RTF");
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(rtf);
    file.close();
    m_box->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_box.get()));

    m_box->loadFromFile(path);
    QVERIFY(!m_box->isWhole());
    QTRY_VERIFY(m_box->isWhole());

    QTextDocument read;
    read.setDefaultFont(m_box->document()->defaultFont());
    read.setDocumentMargin(m_box->document()->documentMargin());
    TRtfReader::read(rtf, &read);
    QCOMPARE(m_box->lines().size(), read.blockCount());
    QCOMPARE(m_box->document()->toHtml(), read.toHtml());
    QCOMPARE(m_box->document()->rootFrame()->childFrames().size(), 200);
    int pictures = 0;
    for (QTextBlock block = m_box->document()->begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat format = it.fragment().charFormat();
            if (!format.isImageFormat())
                continue;
            ++pictures;
            const QVariant picture = m_box->document()->resource(QTextDocument::ImageResource,
                                                                 QUrl(format.toImageFormat().name()));
            QVERIFY(picture.isValid());
        }
    }
    QCOMPARE(pictures, 20);
    // Laid out whole, as tall as the text read laid out at the box's width.
    read.setTextWidth(m_box->document()->textWidth());
    QTRY_COMPARE(m_box->document()->size().height(), read.size().height());
}

// A text put in the box while a long one is still being handed over stops
// the handing over: nothing of the long text comes after it.
void TestRichEdit::changedTextEndsTheHandingOver()
{
    const QString path = m_dir->filePath("Help.RTF");
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(longHelpText(100));
    file.close();
    const QString shortPath = m_dir->filePath("Breve.RTF");
    QFile shortFile(shortPath);
    QVERIFY(shortFile.open(QIODevice::WriteOnly));
    shortFile.write("{\\rtf1\\ansi Breve\\par}");
    shortFile.close();

    m_box->loadFromFile(path);
    QVERIFY(!m_box->isWhole());
    m_box->clear();
    m_box->appendLine("Help File Not Found...");
    QTest::qWait(50);
    QCOMPARE(m_box->lines(), QStringList{"Help File Not Found..."});
    QVERIFY(m_box->isWhole());

    m_box->loadFromFile(path);
    QVERIFY(!m_box->isWhole());
    m_box->loadFromFile(shortPath);
    QVERIFY(m_box->isWhole());
    QTest::qWait(50);
    QCOMPARE(m_box->lines(), QStringList{"Breve"});
}

void TestRichEdit::unreadableFile_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("reason");
    // Tests run as root, who may read any file: a folder stands in for a
    // file that cannot be read.
    QTest::newRow("folder") << "Help.RTF" << QStringLiteral("È una directory");
    // This name is not created in the folder, so opening it fails because nothing is there. The
    // reason is the second half of the message the user sees.
    QTest::newRow("missing") << "Assente.RTF" << QStringLiteral("File o directory non esistente");
}

void TestRichEdit::unreadableFile()
{
    QFETCH(QString, name);
    QFETCH(QString, reason);
    // Made for both rows. It is the path under test in the "folder" row and a harmless neighbour
    // in the "missing" row.
    QVERIFY(QDir(m_dir->path()).mkdir("Help.RTF"));
    const QString path = m_dir->filePath(name);

    m_box->appendLine("testo precedente");
    try {
        m_box->loadFromFile(path);
        // Reached only if the load returns normally, so a silent failure counts as a failed test.
        QFAIL("no error raised");
    } catch (const EInOutError &e) {
        QCOMPARE(e.message(), QStringLiteral("Impossibile leggere %1: %2").arg(path, reason));
    }
    // A failed load must leave the earlier text in place, so the box may be cleared only once the
    // file has been read.
    QCOMPARE(m_box->lines(), QStringList{"testo precedente"});
}

void TestRichEdit::clearAndAppendLine()
{
    m_box->loadFromFile(HelpFile);
    // Makes sure there is much to clear, and that the formatting of a rich text has been in the
    // box before plain lines are added.
    QVERIFY(m_box->lines().size() > 10);
    m_box->clear();
    // A cleared box reports no lines at all, so the next appended line becomes the first and is
    // not preceded by an empty one.
    QCOMPARE(m_box->lines(), QStringList{});
    m_box->appendLine("Help File Not Found...");
    QCOMPARE(m_box->lines(), QStringList{"Help File Not Found..."});
    m_box->appendLine("<b>seconda</b>");
    QCOMPARE(m_box->lines(), (QStringList{"Help File Not Found...", "<b>seconda</b>"}));
    // Looks at the first fragment of the second block: the tags must stay as typed characters and
    // must not turn the line bold.
    QVERIFY(!m_box->document()->begin().next().begin().fragment().charFormat().font().bold());
}

// The bundled help file names what the program offers and uses a table.
void TestRichEdit::helpFileReadsWell()
{
    m_box->loadFromFile(HelpFile);
    const QString text = m_box->toPlainText();
    // The term is passed as the failure message too, so a failing run names the missing word.
    for (const char *term : {"Apri Lezione", "Disponi Icone", "Esci", "Taglia", "Copia", "Incolla",
                             "Seleziona Tutto", "Salva", "Tipo di Carattere", "Sfondo",
                             "Codice da inserire", "Copia Codice", "Unit", "Dettagli", "Manuale",
                             "Modificato", "Linee =", "Caratteri", ".dbf", ".Pas"})
        QVERIFY2(text.contains(QLatin1String(term)), term);
    QVERIFY(text.contains(QStringLiteral("è")));
    // RTF control words begin with a backslash. One left in the text would mean that a control
    // word was shown instead of obeyed.
    QVERIFY(!text.contains(u'\\'));
    bool table = false;
    // The cast gives null for a frame that is not a table, so one table among the direct children
    // of the root frame is enough.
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
    // A widget gets the keyboard focus only in an active window, so activation has to come first.
    QTRY_VERIFY(m_box->isActiveWindow());
    m_box->setFocus();
    QTRY_VERIFY(m_box->hasFocus());
    // An empty box: whatever is drawn in it is a caret.
    const QImage shot = m_box->viewport()->grab().toImage();
    // The background colour is sampled two pixels in from the bottom right corner, far from the
    // top left, where the caret of an empty left-to-right document would stand.
    const QRgb ground = shot.pixel(shot.width() - 2, shot.height() - 2);
    int marked = 0;
    for (int y = 0; y < shot.height(); ++y) {
        for (int x = 0; x < shot.width(); ++x)
            marked += shot.pixel(x, y) != ground;
    }
    // Each differing pixel adds one, so even a caret one pixel wide would give a count above zero.
    QCOMPARE(marked, 0);

    m_box->loadFromFile(HelpFile);
    QScrollBar *bar = m_box->verticalScrollBar();
    // Without a scroll range the key presses below could not move the bar from 0.
    QTRY_VERIFY(bar->maximum() > 0);
    QTest::keyClick(m_box.get(), Qt::Key_Down);
    QVERIFY(bar->value() > 0);
    QTest::keyClick(m_box.get(), Qt::Key_End);
    // End goes to the bottom of the whole text, not to the end of a line as it would in an editor.
    QCOMPARE(bar->value(), bar->maximum());
}

// Widgets need a QApplication, which this macro creates. The moc output is included below because
// the class with Q_OBJECT is declared in this source file.
QTEST_MAIN(TestRichEdit)
#include "tst_richedit.moc"
