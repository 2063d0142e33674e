// Lists as the help pop-up lays them out: the label on the hanging first line,
// the item text at the hanging indent, and every wrapped line under the item
// text, whatever the screen's font resolution. The test runs once at the
// default resolution and again with a forced one (QT_FONT_DPI with high-DPI
// scaling off, see tests/CMakeLists.txt).

#include "TRtfReader.h"

#include <QFile>
#include <QFont>
#include <QGuiApplication>
#include <QScreen>
#include <QTest>
#include <QAbstractTextDocumentLayout>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

namespace {

QByteArray document(const QByteArray &body)
{
    return "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fswiss Arial;}{\\f2\\fnil\\fcharset2 Symbol;}}" + body + "}";
}

const QByteArray longText = "due colonne: a sinistra Dettagli sopra e Unit sotto, a destra Codice da inserire "
                            "sopra e Manuale sotto, con molte altre parole perch\\'e9 la riga vada a capo";

qreal screenDpi()
{
    return QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->logicalDotsPerInchY() : 96.0;
}

// The first block whose text starts with the given label.
QTextBlock blockStarting(const QTextDocument &doc, const QString &label)
{
    for (QTextBlock block = doc.begin(); block.isValid(); block = block.next())
        if (block.text().startsWith(label))
            return block;
    return {};
}

} // namespace

class TestRtfListLayout : public QObject
{
    Q_OBJECT

private slots:
    void wrappedLinesStartUnderTheItemText_data();
    void wrappedLinesStartUnderTheItemText();
    void helpFileListsAreAligned();
};

void TestRtfListLayout::wrappedLinesStartUnderTheItemText_data()
{
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<QString>("label");
    QTest::addColumn<int>("leftTwips");  // where the item text and wrapped lines start
    QTest::addColumn<int>("labelTwips"); // where the label starts

    QTest::newRow("numbered, tab at the indent")
        << document("{\\listtext\\plain\\f0\\fs18 1.\\tab}\\pard\\fi-227\\li397\\tx397\\plain\\f0\\fs18 " + longText + "\\par")
        << QStringLiteral("1.\t") << 397 << 170;
    QTest::newRow("numbered, two digits")
        << document("{\\listtext\\plain\\f0\\fs18 12.\\tab}\\pard\\fi-360\\li720\\tx720\\plain\\f0\\fs18 " + longText + "\\par")
        << QStringLiteral("12.\t") << 720 << 360;
    QTest::newRow("symbol bullet")
        << document("{\\pntext\\plain\\f2\\fs18\\'b7\\tab}\\pard\\fi-170\\li170\\tx170\\plain\\f0\\fs18 " + longText + "\\par")
        << QStringLiteral("\u2022\t") << 170 << 0;
    QTest::newRow("hanging indent without a tab stop")
        << document("{\\listtext\\plain\\f0\\fs20 a)\\tab}\\pard\\fi-283\\li709\\plain\\f0\\fs20 " + longText + "\\par")
        << QStringLiteral("a)\t") << 709 << 426;
    QTest::newRow("larger text")
        << document("{\\listtext\\plain\\f0\\fs28 3.\\tab}\\pard\\fi-425\\li567\\tx567\\plain\\f0\\fs28 " + longText + "\\par")
        << QStringLiteral("3.\t") << 567 << 142;
}

void TestRtfListLayout::wrappedLinesStartUnderTheItemText()
{
    QFETCH(QByteArray, rtf);
    QFETCH(QString, label);
    QFETCH(int, leftTwips);
    QFETCH(int, labelTwips);

    QTextDocument doc;
    TRtfReader::read(rtf, &doc);
    doc.setDocumentMargin(0);
    doc.setTextWidth(screenDpi() * 3); // three inches: the item wraps
    const QTextBlock block = blockStarting(doc, label);
    QVERIFY2(block.isValid(), qPrintable(doc.toPlainText()));
    doc.documentLayout()->blockBoundingRect(block); // lays the block out
    const QTextLayout *layout = block.layout();
    QVERIFY(layout->lineCount() >= 2);

    const qreal pixelsPerTwip = screenDpi() / 1440.0;
    const qreal textStart = layout->lineAt(0).cursorToX(int(label.size()));
    QVERIFY2(qAbs(textStart - layout->lineAt(1).x()) < 1.0,
             qPrintable(QStringLiteral("item text at %1 px, wrapped line at %2 px").arg(textStart).arg(layout->lineAt(1).x())));
    for (int i = 1; i < layout->lineCount(); ++i)
        QCOMPARE(layout->lineAt(i).x(), layout->lineAt(1).x());
    // Measures in the file keep their size next to the text: an inch of indent
    // is an inch of screen at the screen's font resolution.
    QVERIFY2(qAbs(layout->lineAt(1).x() - leftTwips * pixelsPerTwip) < 1.0,
             qPrintable(QStringLiteral("wrapped lines at %1 px, want %2 px").arg(layout->lineAt(1).x()).arg(leftTwips * pixelsPerTwip)));
    QVERIFY2(qAbs(layout->lineAt(0).x() - labelTwips * pixelsPerTwip) < 1.0,
             qPrintable(QStringLiteral("label at %1 px, want %2 px").arg(layout->lineAt(0).x()).arg(labelTwips * pixelsPerTwip)));
}

// Every list item of the bundled help file has its wrapped lines under its text.
void TestRtfListLayout::helpFileListsAreAligned()
{
    QFile file(QStringLiteral(PV_SOURCE_DIR "/samples/Help.RTF"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QTextDocument doc;
    TRtfReader::read(file.readAll(), &doc);
    doc.setTextWidth(screenDpi() * 4); // about the help pop-up's width
    int checked = 0;
    for (QTextBlock block = doc.begin(); block.isValid(); block = block.next()) {
        doc.documentLayout()->blockBoundingRect(block);
        const int tab = int(block.text().indexOf(QLatin1Char('\t')));
        if (block.blockFormat().textIndent() >= 0 || tab < 0 || tab > 4 || block.layout()->lineCount() < 2)
            continue;
        const QTextLayout *layout = block.layout();
        const qreal textStart = layout->lineAt(0).cursorToX(tab + 1);
        QVERIFY2(qAbs(textStart - layout->lineAt(1).x()) < 1.0,
                 qPrintable(QStringLiteral("\"%1\": item text at %2 px, wrapped line at %3 px")
                                .arg(block.text().left(40)).arg(textStart).arg(layout->lineAt(1).x())));
        ++checked;
    }
    QVERIFY2(checked > 0, "the help file has wrapped list items");
}

// Not QTEST_MAIN: it pins fonts to 96 dpi, and the point here is the screen's own.
int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    TestRtfListLayout test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_rtflistlayout.moc"
