/*
 * Runs RTF input through TRtfReader and checks the QTextDocument that comes out: character and
 * paragraph formats, tab stops, tables, pictures and plain text. Data rows carry the bytes and the
 * expected result. A test body passes the bytes to the reader, in some tests through input() so
 * that a row can name a fixture file, and the helpers then walk the document's blocks, fragments
 * and frames to collect what is compared. Test bodies build their own documents, so no row depends
 * on another; reading twice into one document is done where leftovers are the thing being tested.
 */
#include "TRtfReader.h"

#include <QBuffer>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>
#include <QUrl>

namespace {

// A file that can't be opened ends the whole run through qFatal, so a wrong data directory can't
// pass for an empty document.
QByteArray fixture(const QString &name)
{
    // PV_TEST_DATA has to be a string literal macro, because it is joined with "/rtf/" at compile
    // time.
    QFile file(QStringLiteral(PV_TEST_DATA "/rtf/") + name);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("missing fixture %s", qPrintable(name));
    return file.readAll();
}

// Inline inputs are written without the outer group; fixtures are named "@file".
QByteArray input(const QByteArray &source)
{
    // Inline RTF in these rows starts with a brace, so a leading '@' can't be confused with it.
    // damagedInput() doesn't come through here and hands its bytes straight to the reader.
    if (source.startsWith('@'))
        return fixture(QString::fromLatin1(source.mid(1)));
    return source;
}

// Walks the blocks in document order, table cells included, so cell paragraphs and the empty
// paragraphs Qt keeps around tables show up as separate entries.
QStringList blockTexts(const QTextDocument &document)
{
    QStringList lines;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next())
        lines.append(block.text());
    return lines;
}

// Joins block texts instead of calling toPlainText(), which would turn no-break spaces into spaces
// and line separators into newlines. The special character and line break rows need both kept
// apart.
QString allText(const QTextDocument &document)
{
    return blockTexts(document).join(u'\n');
}

// The fragment whose text is exactly the given one, or the one that holds it.
QTextFragment fragmentWith(const QTextDocument &document, const QString &text)
{
    // Remembers the first fragment that merely contains the text while the search for an exact
    // match goes on. With no exact match the caller still gets a run to show in its failure
    // message; an invalid fragment means the text is nowhere.
    QTextFragment holder;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (fragment.text() == text)
                return fragment;
            if (!holder.isValid() && fragment.text().contains(text))
                holder = fragment;
        }
    }
    return holder;
}

// Looks at direct children of the root frame, so a table nested in a cell isn't counted. The
// pointers belong to the document and must not be kept past another read into it.
QList<QTextTable *> tablesOf(const QTextDocument &document)
{
    QList<QTextTable *> tables;
    for (QTextFrame *frame : document.rootFrame()->childFrames()) {
        if (auto *table = qobject_cast<QTextTable *>(frame))
            tables.append(table);
    }
    return tables;
}

// Qt stores an inline image as a placeholder character whose char format is an image format, so
// the images are found by format and come back in reading order.
QList<QTextImageFormat> imagesOf(const QTextDocument &document)
{
    QList<QTextImageFormat> images;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            if (it.fragment().charFormat().isImageFormat())
                images.append(it.fragment().charFormat().toImageFormat());
        }
    }
    return images;
}

// Encodes a one-colour picture in memory, so the expected pixel size is known exactly and no image
// file is needed. The buffer writes straight into the returned array.
QByteArray pictureBytes(const char *format, int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

// Wraps a body in a complete document. Font 0 is the default, font 1 has the symbol charset and
// font 2 charset 238. The colour table opens with an empty entry, so \cf0 is the automatic colour,
// \cf1 is red and any higher index is past the end. The header ends in a brace, so a body may
// start with plain text.
QByteArray withDocument(const QByteArray &body)
{
    return "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}{\\f1\\fcharset2 Symbol;}{\\f2\\fcharset238 Arial CE;}}"
           "{\\colortbl;\\red255\\green0\\blue0;}" + body + "}";
}

} // namespace

// Qt Test runs the private slots as tests and calls the slot with the _data suffix first to fill
// the rows of its namesake. A new test needs that exact name pairing.
class TestRtfReader : public QObject
{
    Q_OBJECT
private slots:
    void characterFormat_data();
    void characterFormat();
    void text_data();
    void text();
    void paragraphFormat_data();
    void paragraphFormat();
    void defaultTabStop_data();
    void defaultTabStop();
    void table_data();
    void table();
    void picture_data();
    void picture();
    void damagedInput_data();
    void damagedInput();
    void looksLikeRtf_data();
    void looksLikeRtf();
    void plainText_data();
    void plainText();
    void replacesEarlierContent();
};

// Each row names a run of text and the complete look it must have, so a format leaking in from a
// neighbouring run fails as well. Sizes are in points, 12 being what a document without \fs gets.
void TestRtfReader::characterFormat_data()
{
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("bold");
    QTest::addColumn<bool>("italic");
    QTest::addColumn<bool>("underline");
    QTest::addColumn<bool>("strike");
    QTest::addColumn<QColor>("foreground");
    QTest::addColumn<QColor>("background");
    QTest::addColumn<double>("pointSize");
    QTest::addColumn<QString>("family");

    // An invalid colour stands for "no brush set", which is not the same as black or white.
    const QColor none;
    const QByteArray lo = "@formatting.rtf";
    const QString serif = QStringLiteral("Liberation Serif");
    QTest::newRow("heading") << lo << "Titolo della lezione" << true << false << false << false << none << none << 24.0 << serif;
    QTest::newRow("plain run") << lo << "Testo normale, " << false << false << false << false << none << none << 12.0 << serif;
    QTest::newRow("bold") << lo << "grassetto" << true << false << false << false << none << none << 12.0 << serif;
    QTest::newRow("italic") << lo << "corsivo" << false << true << false << false << none << none << 12.0 << serif;
    QTest::newRow("underline") << lo << "sottolineato" << false << false << true << false << none << none << 12.0 << serif;
    QTest::newRow("strike-out") << lo << "barrato" << false << false << false << true << none << none << 12.0 << serif;
    QTest::newRow("text colour") << lo << "Testo rosso" << false << false << false << false << QColor(255, 0, 0) << none << 12.0 << serif;
    QTest::newRow("background colour") << lo << "sfondo giallo" << false << false << false << false << none << QColor(255, 255, 0) << 12.0 << serif;
    QTest::newRow("font family") << lo << "Codice in Courier New" << false << false << false << false << none << none << 12.0 << "Courier New";
    QTest::newRow("font size") << lo << "testo grande" << false << false << false << false << none << none << 20.0 << serif;
    QTest::newRow("hyperlink result keeps its look") << lo << "la guida in linea" << false << false << true << false << QColor(0, 0, 128) << none << 12.0 << serif;
    // The space after a control word ends the word and isn't text, so the two runs are "on" and
    // "off" with nothing between them.
    QTest::newRow("bold switched off") << withDocument("\\b on\\b0 off") << "off" << false << false << false << false << none << none << 12.0 << "Arial";
    // Here the space follows a brace, not a control word, so it belongs to the text and the
    // expected run is " out".
    QTest::newRow("group restores format") << withDocument("{\\i\\cf1 in} out") << " out" << false << false << false << false << none << none << 12.0 << "Arial";
    // \fs counts half points: \fs40 is 20 points, and \plain has to bring it back to 12 along with
    // the weight, slant, underline and colour.
    QTest::newRow("plain resets") << withDocument("\\b\\i\\ul\\fs40\\cf1 x\\plain reset") << "reset" << false << false << false << false << none << none << 12.0 << "Arial";
    QTest::newRow("ulnone") << withDocument("\\ul a\\ulnone b") << "b" << false << false << false << false << none << none << 12.0 << "Arial";
    QTest::newRow("highlight") << withDocument("\\highlight1 lit") << "lit" << false << false << false << false << none << QColor(255, 0, 0) << 12.0 << "Arial";
    QTest::newRow("cb background") << withDocument("\\cb1 back") << "back" << false << false << false << false << none << QColor(255, 0, 0) << 12.0 << "Arial";
    QTest::newRow("automatic colour") << withDocument("\\cf0 auto") << "auto" << false << false << false << false << none << none << 12.0 << "Arial";
    // The table has two entries, so index 9 must leave the foreground unset and not read past the
    // end.
    QTest::newRow("colour past the table") << withDocument("\\cf9 beyond") << "beyond" << false << false << false << false << none << none << 12.0 << "Arial";
    // A font number missing from the font table leaves the family unset. The empty string is
    // turned into an empty list by the test body.
    QTest::newRow("unknown font") << withDocument("\\f7 unknown") << "unknown" << false << false << false << false << none << none << 12.0 << QString();
}

void TestRtfReader::characterFormat()
{
    QFETCH(QByteArray, rtf);
    QFETCH(QString, text);
    QTextDocument document;
    TRtfReader::read(input(rtf), &document);

    const QTextFragment fragment = fragmentWith(document, text);
    QVERIFY2(fragment.isValid(), qPrintable(allText(document)));
    // fragmentWith() may return a longer run that just contains the text. This check demands that
    // the format starts and ends exactly at the expected text.
    QCOMPARE(fragment.text(), text);
    const QTextCharFormat format = fragment.charFormat();
    // QTEST compares with the named column of the current row and reads it as the type of its
    // first argument, so that type has to match the column's.
    QTEST(format.fontWeight() >= QFont::Bold, "bold");
    QTEST(format.fontItalic(), "italic");
    QTEST(format.fontUnderline(), "underline");
    QTEST(format.fontStrikeOut(), "strike");
    QFETCH(QColor, foreground);
    QFETCH(QColor, background);
    // Checks for the property first, because foreground() returns a default brush when none was
    // set and the two cases would look alike. The background is handled the same way.
    QCOMPARE(format.hasProperty(QTextFormat::ForegroundBrush), foreground.isValid());
    if (foreground.isValid())
        QCOMPARE(format.foreground().color(), foreground);
    QCOMPARE(format.hasProperty(QTextFormat::BackgroundBrush), background.isValid());
    if (background.isValid())
        QCOMPARE(format.background().color(), background);
    QTEST(format.fontPointSize(), "pointSize");
    QFETCH(QString, family);
    // fontFamilies() is a QVariant; without a family it converts to an empty list.
    QCOMPARE(format.fontFamilies().toStringList(), family.isEmpty() ? QStringList() : QStringList{family});
}

// For a fixture the text is one complete block of the file. For inline input it is the whole
// document, with a newline between blocks.
void TestRtfReader::text_data()
{
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<QString>("text");

    QTest::newRow("accents from a word processor") << QByteArray("@formatting.rtf")
        << QStringLiteral("Perché è già così: àèéìòù ÀÈÉÌÒÙ «virgolette» – “citazione” € 10");
    QTest::newRow("bullet list") << QByteArray("@list.rtf") << QStringLiteral("•\tCodice da inserire ");
    QTest::newRow("numbered list") << QByteArray("@list.rtf") << QStringLiteral(" 2.\tScorri i passi ");
    QTest::newRow("hyperlink shows its text") << QByteArray("@formatting.rtf") << QStringLiteral("Vedi la guida in linea per altro.");

    QTest::newRow("cp1252 escapes") << withDocument("perch\\'e9 \\'80 \\'93x\\'94") << QStringLiteral("perché € “x”");
    QTest::newRow("cp1251 document") << QByteArray("{\\rtf1\\ansi\\ansicpg1251 \\'cf\\'f0\\'e8\\'e2\\'e5\\'f2}") << QStringLiteral("Привет");
    // The charset of the font in use overrides the document's code page: in code page 1250 the
    // bytes b9 and e6 are ą and ć, in 1252 they would be other characters.
    QTest::newRow("cp1250 font charset") << withDocument("\\f2 \\'b9\\'e6") << QStringLiteral("ąć");
    // Two escapes make one character here, so bytes have to be gathered before they are decoded;
    // decoding them one by one would break the pair.
    QTest::newRow("shift-jis pair") << QByteArray("{\\rtf1\\ansi\\ansicpg932 \\'82\\'a0}") << QStringLiteral("あ");
    QTest::newRow("raw 8-bit text") << withDocument("citt\xe0") << QStringLiteral("città");
    QTest::newRow("unicode with fallback") << withDocument("caff\\u233?") << QStringLiteral("caffé");
    // A hex escape counts as a single fallback character, so \'e9 is skipped whole and the
    // exclamation mark stays.
    QTest::newRow("unicode fallback escape") << withDocument("caff\\u233\\'e9!") << QStringLiteral("caffé!");
    QTest::newRow("uc2 skips two") << withDocument("\\uc2\\u8364 EUR") << QStringLiteral("€R");
    QTest::newRow("uc0 skips nothing") << withDocument("\\uc0\\u8364 E") << QStringLiteral("€E");
    QTest::newRow("uc is per group") << withDocument("{\\uc2 }\\u8364 EU") << QStringLiteral("€U");
    // Parameters are signed 16-bit numbers: -223 + 65536 = 65313, which is U+FF21, the full-width
    // A.
    QTest::newRow("negative unicode") << withDocument("\\u-223?") << QStringLiteral("Ａ");
    // The halves are -10179 + 65536 = 0xD83D and -8704 + 65536 = 0xDE00, together U+1F600. The
    // first half has to be held over its own fallback character until the second arrives.
    QTest::newRow("surrogate pair") << withDocument("\\u-10179?\\u-8704?!") << QString::fromUcs4(U"\U0001F600!");
    QTest::newRow("lone high surrogate") << withDocument("a\\u-10180?b") << QStringLiteral("a\uFFFDb");
    QTest::newRow("lone low surrogate") << withDocument("a\\u-8704?b") << QStringLiteral("a\uFFFDb");
    // The second half can't follow in another run, so a pending first half becomes U+FFFD before
    // the format changes and "b" is not lost.
    QTest::newRow("high surrogate at the end of a run") << withDocument("a\\u-10180?{\\b b}") << QStringLiteral("a\uFFFDb");
    // A brace ends the skip early even though three characters were announced; otherwise the
    // group's text would be swallowed.
    QTest::newRow("fallback ends at brace") << withDocument("\\uc3\\u8364 {x}") << QStringLiteral("€x");
    QTest::newRow("special characters") << withDocument("a\\~b\\emdash c\\endash d\\bullet\\lquote e\\rquote\\ldblquote f\\rdblquote")
        << QStringLiteral("a\u00A0b—c–d•‘e’“f”");
    QTest::newRow("escaped braces and backslash") << withDocument("\\{x\\}\\\\") << QStringLiteral("{x}\\");
    QTest::newRow("hyphens") << withDocument("a\\-b\\_c") << QStringLiteral("a\u00ADb\u2011c");
    QTest::newRow("tab") << withDocument("a\\tab b") << QStringLiteral("a\tb");
    // \line stays inside the block as U+2028, while \par starts a new block.
    QTest::newRow("line break") << withDocument("a\\line b") << QStringLiteral("a\u2028b");
    // The \par at the end closes "b" and must not leave an empty paragraph behind it.
    QTest::newRow("paragraphs") << withDocument("a\\par b\\par") << QStringLiteral("a\nb");
    QTest::newRow("backslash line end is a paragraph") << withDocument("a\\\nb") << QStringLiteral("a\nb");
    QTest::newRow("line ends are not text") << withDocument("a\r\nb\nc") << QStringLiteral("abc");
    QTest::newRow("symbol font bullet") << withDocument("{\\pntext\\f1\\'b7\\tab}Voce") << QStringLiteral("•\tVoce");
    // The starred \pn group describes the list for newer readers and is dropped whole. The label
    // that is shown comes from \pntext.
    QTest::newRow("legacy list template skipped") << withDocument("{\\*\\pn\\pnlvlblt{\\pntxtb\\'b7}}{\\pntext 1.\\tab}Uno") << QStringLiteral("1.\tUno");
    QTest::newRow("list text") << withDocument("{\\listtext\\pard\\plain 2)\\tab}Due") << QStringLiteral("2)\tDue");
    QTest::newRow("unknown optional destination") << withDocument("a{\\*\\mystery hidden {\\b deeper}}b") << QStringLiteral("ab");
    QTest::newRow("unknown word ignored") << withDocument("a\\mystery42 b") << QStringLiteral("ab");
    QTest::newRow("header and footer skipped") << withDocument("{\\header head}{\\footer foot}body") << QStringLiteral("body");
    QTest::newRow("stylesheet and info skipped") << withDocument("{\\stylesheet{\\s1 Heading 1;}}{\\info{\\title T}}body") << QStringLiteral("body");
    QTest::newRow("field instruction skipped") << withDocument("{\\field{\\*\\fldinst HYPERLINK \"http://x\"}{\\fldrslt sito}}") << QStringLiteral("sito");
    // \fldinst must be skipped by its own name, since without \* nothing marks it as optional.
    QTest::newRow("field instruction without star") << withDocument("{\\field{\\fldinst PAGE}{\\fldrslt 7}}") << QStringLiteral("7");
    QTest::newRow("hidden text") << withDocument("a{\\v secret}b") << QStringLiteral("ab");
    QTest::newRow("unsupported picture") << withDocument("a{\\pict\\wmetafile8 0102ff}b") << QStringLiteral("ab");
    // \bin3 takes the next three bytes as raw data, so three of the four braces are data and the
    // fourth closes the group. Counting them as braces would end the document before "b".
    QTest::newRow("binary data skipped") << withDocument("a{\\*\\objdata\\bin3 }}}}b") << QStringLiteral("ab");
    QTest::newRow("binary data in text") << withDocument("a\\bin2 xyb") << QStringLiteral("ab");
    QTest::newRow("text after the document") << QByteArray("{\\rtf1 in}out") << QStringLiteral("in");
    QTest::newRow("control characters dropped") << withDocument(QByteArray("a") + '\0' + "b\x01" "c\\u8233\\u-560 d") << QStringLiteral("abcd");
}

void TestRtfReader::text()
{
    QFETCH(QByteArray, rtf);
    QFETCH(QString, text);
    QTextDocument document;
    TRtfReader::read(input(rtf), &document);
    // A fixture holds far more than the line under test, so one matching block is enough. Inline
    // input is compared as a whole, so a stray extra paragraph fails too.
    if (rtf.startsWith('@'))
        QVERIFY2(blockTexts(document).contains(text), qPrintable(allText(document)));
    else
        QCOMPARE(allText(document), text);
}

// Lengths are expected in pixels at 96 dpi. An inch is 1440 twips, so 15 twips make a pixel.
void TestRtfReader::paragraphFormat_data()
{
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("alignment");
    QTest::addColumn<double>("left");
    QTest::addColumn<double>("right");
    QTest::addColumn<double>("first");
    QTest::addColumn<double>("before");
    QTest::addColumn<double>("after");

    const int left = Qt::AlignLeft;
    QTest::newRow("centred") << QByteArray("@formatting.rtf") << "Paragrafo centrato" << int(Qt::AlignHCenter) << 0.0 << 0.0 << 0.0 << 0.0 << 140 / 15.0;
    QTest::newRow("right") << QByteArray("@formatting.rtf") << "Paragrafo a destra" << int(Qt::AlignRight) << 0.0 << 0.0 << 0.0 << 0.0 << 140 / 15.0;
    QTest::newRow("heading spacing") << QByteArray("@formatting.rtf") << "Titolo della lezione" << left << 0.0 << 0.0 << 0.0 << 16.0 << 8.0;
    QTest::newRow("list hanging indent") << QByteArray("@list.rtf") << "•\tUnit " << left << 709 / 15.0 << 0.0 << -283 / 15.0 << 0.0 << 0.0;
    QTest::newRow("justified") << withDocument("\\qj giusto\\par") << "giusto" << int(Qt::AlignJustify) << 0.0 << 0.0 << 0.0 << 0.0 << 0.0;
    // 1440 / 15 = 96, 720 / 15 = 48 and -360 / 15 = -24; the negative first-line value makes a
    // hanging indent.
    QTest::newRow("indents in twips") << withDocument("\\li1440\\ri720\\fi-360 rientro\\par") << "rientro" << left << 96.0 << 48.0 << -24.0 << 0.0 << 0.0;
    QTest::newRow("pard resets") << withDocument("\\qc\\li1440 a\\par\\pard b\\par") << "b" << left << 0.0 << 0.0 << 0.0 << 0.0 << 0.0;
    // The paragraph's format is the one in force when \par arrives, so an alignment set after the
    // text still applies to it.
    QTest::newRow("format set before par") << withDocument("x\\qr\\par") << "x" << int(Qt::AlignRight) << 0.0 << 0.0 << 0.0 << 0.0 << 0.0;
    QTest::newRow("last paragraph without par") << withDocument("\\qc fine") << "fine" << int(Qt::AlignHCenter) << 0.0 << 0.0 << 0.0 << 0.0 << 0.0;
    // Both values are cut to 31680 twips, which is 2112 pixels. The second doesn't fit in 32 bits,
    // so the number must be limited while it is being read or it could wrap to something small or
    // negative.
    QTest::newRow("huge indent clamped") << withDocument("\\li2147483647\\sb99999999999 x\\par") << "x" << left << 31680 / 15.0 << 0.0 << 0.0 << 31680 / 15.0 << 0.0;
    // The label and the item have to end up in one block that carries the item's indent, although
    // the label group has its own \pard.
    QTest::newRow("list label keeps the indent") << withDocument("{\\listtext\\pard\\plain 1.\\tab}\\li720\\fi-360 item\\par") << "1.\titem" << left << 48.0 << 0.0 << -24.0 << 0.0 << 0.0;
}

void TestRtfReader::paragraphFormat()
{
    QFETCH(QByteArray, rtf);
    QFETCH(QString, text);
    QTextDocument document;
    TRtfReader::read(input(rtf), &document);

    QTextBlock block = document.begin();
    // Searches by the complete block text, so a list row also fails if its label or tab is
    // missing.
    while (block.isValid() && block.text() != text)
        block = block.next();
    QVERIFY2(block.isValid(), qPrintable(allText(document)));
    const QTextBlockFormat format = block.blockFormat();
    // The mask leaves out vertical alignment bits, and the cast matches the int column that QTEST
    // reads.
    QTEST(int(format.alignment() & Qt::AlignHorizontal_Mask), "alignment");
    QTEST(format.leftMargin(), "left");
    QTEST(format.rightMargin(), "right");
    QTEST(format.textIndent(), "first");
    QTEST(format.topMargin(), "before");
    QTEST(format.bottomMargin(), "after");
}

// 80 pixels is Qt's own tab stop distance, expected where the document gives no usable value.
void TestRtfReader::defaultTabStop_data()
{
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<double>("distance");
    QTest::newRow("word processor") << QByteArray("@formatting.rtf") << 709 / 15.0;
    QTest::newRow("none given") << withDocument("x") << 80.0;
    QTest::newRow("last one wins") << withDocument("\\deftab720\\deftab1440 x") << 96.0;
    QTest::newRow("zero ignored") << withDocument("\\deftab0 x") << 80.0;
}

void TestRtfReader::defaultTabStop()
{
    QFETCH(QByteArray, rtf);
    QTextDocument document;
    // A document read before must not leave its tab stops behind.
    TRtfReader::read(withDocument("\\deftab300 before"), &document);
    // The first read asks for 300 / 15 = 20 pixels, a distance that no row expects, so a leftover
    // would show.
    TRtfReader::read(input(rtf), &document);
    QTEST(document.defaultTextOption().tabStopDistance(), "distance");
}

// Cells are listed row by row for the first table, with a newline between paragraphs of one cell.
// "outside" holds the non-empty paragraphs that belong to no table, and an empty width list means
// no column widths were set.
void TestRtfReader::table_data()
{
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<int>("tables");
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("columns");
    QTest::addColumn<QStringList>("cells");
    QTest::addColumn<QStringList>("outside");
    QTest::addColumn<QList<double>>("widths");

    // \cellx gives the right edge of a cell, so a width is the difference between neighbouring
    // edges, cut to whole pixels: 991 / 15 = 66, 2116 / 15 = 141 and 751 / 15 = 50.
    QTest::newRow("word processor table") << QByteArray("@table.rtf") << 1 << 3 << 3
        << QStringList{"Pulsante", "Azione", "Menu", "Apri", "Apre una lezione", "File", "Esci", "Chiude il programma", "File"}
        << QStringList{"Prima della tabella.", "Dopo la tabella."}
        << QList<double>{991 / 15, (3107 - 991) / 15, (3858 - 3107) / 15};
    QTest::newRow("cells without cellx") << withDocument("\\intbl a\\cell b\\cell\\row\\pard after\\par") << 1 << 1 << 2
        << QStringList{"a", "b"} << QStringList{"after"} << QList<double>{};
    // The first row is filled up with an empty cell to match the wider second one, and the widths
    // come from the wider row: 1500 / 15 = 100 for both columns.
    QTest::newRow("row wider than the first") << withDocument("\\trowd\\cellx1500\\intbl a\\cell\\row\\trowd\\cellx1500\\cellx3000\\intbl b\\cell c\\cell\\row")
        << 1 << 2 << 2 << QStringList{"a", "", "b", "c"} << QStringList{} << QList<double>{100, 100};
    QTest::newRow("empty cells") << withDocument("\\trowd\\cellx1000\\cellx2000\\cellx3000\\intbl\\cell x\\cell\\cell\\row")
        << 1 << 1 << 3 << QStringList{"", "x", ""} << QStringList{} << QList<double>{66, 66, 66};
    QTest::newRow("two paragraphs in a cell") << withDocument("\\trowd\\cellx2000\\intbl one\\par two\\cell\\row\\pard end")
        << 1 << 1 << 1 << QStringList{"one\ntwo"} << QStringList{"end"} << QList<double>{133};
    // The \pard paragraph between them ends the first table; without that break the two rows could
    // merge into one table.
    QTest::newRow("two tables") << withDocument("\\trowd\\cellx1000\\intbl a\\cell\\row\\pard mid\\par\\trowd\\cellx1000\\intbl b\\cell\\row")
        << 2 << 1 << 1 << QStringList{"a"} << QStringList{"mid"} << QList<double>{66};
    // Without \intbl there is no table to put a cell in, so \cell becomes a tab and both texts
    // stay in one paragraph.
    QTest::newRow("stray cell outside a table") << withDocument("a\\cell b") << 0 << 0 << 0 << QStringList{} << QStringList{"a\tb"} << QList<double>{};
    // \pard also takes a paragraph out of the table. Inside the label group that must end with the
    // group, or "voce" would land after the table.
    QTest::newRow("list label in a cell") << withDocument("\\trowd\\cellx2000\\intbl{\\listtext\\pard\\plain 1.\\tab}voce\\cell\\row")
        << 1 << 1 << 1 << QStringList{"1.\tvoce"} << QStringList{} << QList<double>{133};
}

void TestRtfReader::table()
{
    QFETCH(QByteArray, rtf);
    QFETCH(int, rows);
    QFETCH(int, columns);
    QFETCH(QStringList, cells);
    QFETCH(QStringList, outside);
    QFETCH(QList<double>, widths);
    QTextDocument document;
    TRtfReader::read(input(rtf), &document);

    const QList<QTextTable *> tables = tablesOf(document);
    QTEST(int(tables.size()), "tables");
    QStringList outsideText;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        // Empty blocks are passed over because Qt keeps an empty paragraph after a table and
        // before one that opens the document.
        if (!QTextCursor(block).currentTable() && !block.text().isEmpty())
            outsideText.append(block.text());
    }
    QCOMPARE(outsideText, outside);
    // The table count has been checked above, so stopping here is right for rows that expect no
    // table.
    if (tables.isEmpty())
        return;

    QTextTable *table = tables.first();
    // The size is compared before the loops, which keeps cellAt() within the table.
    QCOMPARE(table->rows(), rows);
    QCOMPARE(table->columns(), columns);
    QStringList cellText;
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c) {
            const QTextTableCell cell = table->cellAt(r, c);
            QTextCursor cursor = cell.firstCursorPosition();
            // Selecting from the first to the last position takes in each paragraph of the cell.
            // selectedText() marks the breaks with U+2029, which is swapped for the newline used
            // in the rows.
            cursor.setPosition(cell.lastPosition(), QTextCursor::KeepAnchor);
            cellText.append(cursor.selectedText().replace(QChar::ParagraphSeparator, u'\n'));
        }
    }
    QCOMPARE(cellText, cells);
    QList<double> columnWidths;
    for (const QTextLength &length : table->format().columnWidthConstraints())
        columnWidths.append(length.rawValue());
    QCOMPARE(columnWidths, widths);
}

// imageSize is the pixel size of the decoded picture and shownSize the size it takes up in the
// text. They differ when the file gives a goal size or a scale. U+FFFC in the expected text marks
// where the picture sits.
void TestRtfReader::picture_data()
{
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<int>("images");
    QTest::addColumn<QSize>("imageSize");
    QTest::addColumn<QSizeF>("shownSize");
    QTest::addColumn<QString>("text");

    const QByteArray png = pictureBytes("PNG", 30, 10).toHex();
    const QByteArray jpeg = pictureBytes("JPEG", 30, 10).toHex();
    QTest::newRow("png from a word processor") << QByteArray("@image.rtf") << 1 << QSize(40, 20) << QSizeF(40, 20) << QStringLiteral("Prima \uFFFC dopo.");
    // The goal size is in twips: 900 / 15 = 60 by 300 / 15 = 20. The stored picture keeps its 30
    // by 10 pixels.
    QTest::newRow("jpeg with goal size") << withDocument("a{\\pict\\jpegblip\\picwgoal900\\pichgoal300 " + jpeg + "}b")
        << 1 << QSize(30, 10) << QSizeF(60, 20) << QStringLiteral("a\uFFFCb");
    // Line breaks may fall anywhere in the hex data and must not disturb the pairing of digits.
    QTest::newRow("png at its own size") << withDocument("{\\pict\\pngblip\r\n" + png.left(20) + "\r\n" + png.mid(20) + "}")
        << 1 << QSize(30, 10) << QSizeF(30, 10) << QStringLiteral("\uFFFC");
    // The scale is a percentage applied to the goal size: 450 / 15 = 30 at 50% gives 15, and 150 /
    // 15 = 10 at 200% gives 20.
    QTest::newRow("png scaled") << withDocument("{\\pict\\pngblip\\picwgoal450\\pichgoal150\\picscalex50\\picscaley200 " + png + "}")
        << 1 << QSize(30, 10) << QSizeF(15, 20) << QStringLiteral("\uFFFC");
    // Two hex digits make a byte, so the count is half the length of the hex text. It has to be
    // exact, since the raw bytes may contain braces.
    QTest::newRow("png as binary") << withDocument("{\\pict\\pngblip\\bin" + QByteArray::number(png.size() / 2) + " " + QByteArray::fromHex(png) + "}")
        << 1 << QSize(30, 10) << QSizeF(30, 10) << QStringLiteral("\uFFFC");
    // Writers store such a picture twice. The \shppict copy is read despite its star and the
    // \nonshppict one is dropped, so one image is expected.
    QTest::newRow("shape picture shown once") << withDocument("{\\*\\shppict{\\pict\\pngblip " + png + "}}{\\nonshppict{\\pict\\wmetafile8 0100}}")
        << 1 << QSize(30, 10) << QSizeF(30, 10) << QStringLiteral("\uFFFC");
    // Data that can't be decoded leaves neither an image nor a placeholder, and the text on both
    // sides stays joined.
    QTest::newRow("corrupt png") << withDocument("a{\\pict\\pngblip 89504e470d0a1a0a0000}b") << 0 << QSize() << QSizeF() << QStringLiteral("ab");
    QTest::newRow("metafile not shown") << withDocument("a{\\pict\\emfblip 0100}b") << 0 << QSize() << QSizeF() << QStringLiteral("ab");
}

void TestRtfReader::picture()
{
    QFETCH(QByteArray, rtf);
    QFETCH(QSize, imageSize);
    QFETCH(QSizeF, shownSize);
    QTextDocument document;
    TRtfReader::read(input(rtf), &document);

    QTEST(allText(document), "text");
    const QList<QTextImageFormat> images = imagesOf(document);
    QTEST(int(images.size()), "images");
    if (images.isEmpty())
        return;
    const QTextImageFormat image = images.first();
    QCOMPARE(QSizeF(image.width(), image.height()), shownSize);
    // The text holds just a name and a display size. The pixels are a document resource filed
    // under that name, so a picture with no matching resource would show as empty.
    const QVariant resource = document.resource(QTextDocument::ImageResource, QUrl(image.name()));
    QVERIFY(resource.canConvert<QImage>());
    QCOMPARE(resource.value<QImage>().size(), imageSize);
}

// Damaged or oversized input must still yield the text that can be saved. The rows give that text
// in full, with a newline between blocks.
void TestRtfReader::damagedInput_data()
{
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<QString>("text");

    // Deep enough that a reader calling itself once per group could run out of stack.
    const int deep = 200000;
    QByteArray manyFonts;
    for (int i = 0; i < 20000; ++i)
        manyFonts += "{\\f" + QByteArray::number(i) + " Font" + QByteArray::number(i) + ";}";
    // The closing braces have to match the opening ones even at this depth, or " after" would fall
    // outside the document and be lost.
    QTest::newRow("deep nesting") << "{\\rtf1 " + QByteArray(deep, '{') + "deep" + QByteArray(deep, '}') + " after}" << "deep after";
    QTest::newRow("deep nesting never closed") << "{\\rtf1 a" + QByteArray(deep, '{') + "b" << "ab";
    QTest::newRow("deep skipped destination") << "{\\rtf1 a{\\*\\x" + QByteArray(deep, '{') + "hidden" + QByteArray(deep, '}') + "}b}" << "ab";
    QTest::newRow("formatting past the depth cap") << "{\\rtf1 " + QByteArray(1500, '{') + "\\b x" + QByteArray(1500, '}') + "y}" << "xy";
    // The values lie far outside 32 bits or at the edge of them; 4294967296 is 2^32 and would wrap
    // to 0. damagedInput() checks the resulting size and margin as well.
    QTest::newRow("huge parameters") << QByteArray("{\\rtf1 \\fs99999999999999999999999\\li-99999999999999\\cf4294967296\\f-2147483648 big}") << "big";
    // The endless skip takes "abc" and stops at the brace, so "d" after the empty group is text
    // again.
    QTest::newRow("huge unicode skip") << QByteArray("{\\rtf1 \\uc2147483647\\u65 abc{}d}") << "Ad";
    QTest::newRow("unicode out of range") << QByteArray("{\\rtf1 \\u99999999 ?x}") << "\uFFFDx";
    QTest::newRow("long control word") << "{\\rtf1 a\\" + QByteArray(100000, 'q') + " b}" << "ab";
    QTest::newRow("long number") << "{\\rtf1 a\\fs" + QByteArray(100000, '9') + " b}" << "ab";
    QTest::newRow("truncated in a control word") << QByteArray("{\\rtf1 abc\\b") << "abc";
    QTest::newRow("truncated in a hex escape") << QByteArray("{\\rtf1 abc\\'4") << "abc";
    // Without hex digits the escape itself is dropped, and the two characters after it are kept as
    // text.
    QTest::newRow("hex escape without digits") << QByteArray("{\\rtf1 a\\'zz}") << "azz";
    QTest::newRow("truncated after backslash") << QByteArray("{\\rtf1 abc\\") << "abc";
    QTest::newRow("truncated font table") << QByteArray("{\\rtf1{\\fonttbl{\\f0 Ari") << "";
    QTest::newRow("truncated picture") << QByteArray("{\\rtf1 a{\\pict\\pngblip 89504e47") << "a";
    // Closing braces before the document must not push the depth below zero, and what follows the
    // document's own end is not text.
    QTest::newRow("unbalanced closing braces") << QByteArray("}}}{\\rtf1 a}}}}b") << "a";
    // A count larger than what is left takes the remaining bytes and stops at the end of the
    // input.
    QTest::newRow("bin past the end") << QByteArray("{\\rtf1 a\\bin999999999 xyz") << "a";
    QTest::newRow("negative bin") << QByteArray("{\\rtf1 a\\bin-5 b}") << "ab";
    // The length is given because the bytes contain a NUL, and the literal is split after \x7f
    // since "b" would count as a hex digit.
    QTest::newRow("control characters in text") << QByteArray("{\\rtf1 a\0\x1b\x7f" "b}", 13) << "ab";
    // The numbers are U+FDD0 and U+FDD1, which QTextDocument uses inside its text to mark frames,
    // then the paragraph separator U+2029 and the image placeholder U+FFFC. Let through as text,
    // they could upset the document's structure.
    QTest::newRow("frame markers as unicode") << QByteArray("{\\rtf1 a\\u-560?\\u-559?\\u8233?\\u-4?b}") << "ab";
    QTest::newRow("many colour entries") << "{\\rtf1{\\colortbl" + QByteArray(100000, ';') + "}\\cf99999 x}" << "x";
    QTest::newRow("many fonts") << "{\\rtf1{\\fonttbl" + manyFonts + "}\\f19999 x}" << "x";
    // An unknown code page must still give à for e0. Each repetition has two such bytes, so 1000
    // of them make 2000 characters.
    QTest::newRow("unknown code pages") << "{\\rtf1" + QByteArray("\\ansicpg12345\\'e0\\ansicpg0\\ansicpg65535\\'e0").repeated(1000) + "}"
        << QString(2000, QChar(0xE0));
    // A row stops at 64 columns: 63 cells hold one "c" each, and the last holds the other 137
    // joined by 136 tabs, so all 200 are kept.
    QTest::newRow("too many columns") << "{\\rtf1\\intbl " + QByteArray("c\\cell ").repeated(200) + "\\row}"
        // Qt keeps an empty paragraph before a table that opens the document
        // and after every table.
        << "\n" + QString("c\n").repeated(63) + QString("c\t").repeated(136) + "c\n";
    // The expected text is left empty because damagedInput() checks this row by counting.
    QTest::newRow("cells past the budget") << "{\\rtf1\\trowd" + QByteArray("\\cellx1").repeated(64) + "\\intbl " + QByteArray("x\\row ").repeated(2000) + "}"
        << QString();
    QTest::newRow("row without table") << QByteArray("{\\rtf1 a\\row b\\nestcell c}") << "abc";
    QTest::newRow("huge picture header") << "{\\rtf1 a{\\pict\\pngblip "
            + QByteArray::fromHex("89504e470d0a1a0a0000000d4948445200010000000100000802000000").toHex() + "}b}" << "ab";
    // Input with no RTF header is read as text in the default code page, where byte 89 is the per
    // mille sign. The length is needed for the NULs.
    QTest::newRow("not rich text at all") << QByteArray("\x89PNG\r\n\x1a\n\0\0garbage{}\\", 20) << "‰PNGgarbage";
}

void TestRtfReader::damagedInput()
{
    QFETCH(QByteArray, rtf);
    QFETCH(QString, text);
    QTextDocument document;
    TRtfReader::read(rtf, &document);

    // The view makes this a comparison of contents; comparing the bare char pointers would compare
    // addresses.
    if (QByteArrayView(QTest::currentDataTag()) == "cells past the budget") {
        // 2000 rows of 64 columns exceed the cell budget: what fits becomes
        // tables, the rest plain paragraphs, and every row is kept.
        int cells = 0;
        for (QTextTable *table : tablesOf(document))
            cells += table->rows() * table->columns();
        QVERIFY(cells > 0);
        QVERIFY(cells <= RtfTableBuilder::MaxCells);
        // Each row of the input has one "x", so 2000 of them prove that rows beyond the budget
        // still reach the text.
        QCOMPARE(allText(document).count(u'x'), 2000);
        return;
    }
    QString shown = allText(document);
    QCOMPARE(shown, text);
    // The text alone wouldn't show whether the huge values were limited, so this row also looks at
    // the format they produced.
    if (QByteArrayView(QTest::currentDataTag()) == "huge parameters") {
        const QTextCharFormat format = fragmentWith(document, "big").charFormat();
        QCOMPARE(format.fontPointSize(), 1000.0);
        QCOMPARE(document.firstBlock().blockFormat().leftMargin(), 0.0); // text never left of the box
    }
}

// The mark has to stand at the start, with nothing but white space before it; RTF further into the
// bytes doesn't count.
void TestRtfReader::looksLikeRtf_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("rtf");
    QTest::newRow("rich text") << QByteArray("{\\rtf1\\ansi x}") << true;
    QTest::newRow("leading white space") << QByteArray(" \r\n\t{\\rtf1 x}") << true;
    QTest::newRow("word processor file") << fixture("table.rtf") << true;
    QTest::newRow("plain text") << QByteArray("Help File") << false;
    QTest::newRow("brace without rtf") << QByteArray("{\\ansi x}") << false;
    QTest::newRow("rtf further on") << QByteArray("x{\\rtf1}") << false;
    QTest::newRow("empty") << QByteArray() << false;
    QTest::newRow("cut short") << QByteArray("{\\rt") << false;
}

void TestRtfReader::looksLikeRtf()
{
    QFETCH(QByteArray, bytes);
    QTEST(TRtfReader::looksLikeRtf(bytes), "rtf");
}

// Bytes that are valid UTF-8 are read as such, and anything else as windows-1252. Line ends are
// kept as they are.
void TestRtfReader::plainText_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");
    QTest::newRow("utf-8") << QByteArray("perch\xc3\xa9 \xe2\x82\xac") << QStringLiteral("perché €");
    // The mark is dropped from the text. The literal is split because the "c" of "ciao" would be
    // taken as a hex digit.
    QTest::newRow("utf-8 with byte order mark") << QByteArray("\xef\xbb\xbf" "ciao") << QStringLiteral("ciao");
    QTest::newRow("windows-1252") << QByteArray("perch\xe9 \x80 \x93x\x94") << QStringLiteral("perché € “x”");
    QTest::newRow("ascii") << QByteArray("Help File\r\nline") << QStringLiteral("Help File\r\nline");
    // The last byte starts a UTF-8 sequence that never finishes, so the whole text falls back to
    // windows-1252, where c3 is Ã.
    QTest::newRow("truncated utf-8") << QByteArray("caff\xc3") << QStringLiteral("caffÃ");
}

void TestRtfReader::plainText()
{
    QFETCH(QByteArray, bytes);
    QTEST(TRtfReader::decodePlainText(bytes), "text");
}

// A second read has to replace the text and also release the first document's pictures, or a
// document that is reused would keep collecting them.
void TestRtfReader::replacesEarlierContent()
{
    QTextDocument document;
    TRtfReader::read(fixture("image.rtf"), &document);
    // value(0) gives an empty format when no image was found, so the next check fails cleanly and
    // no index runs out of range.
    const QString firstImage = imagesOf(document).value(0).name();
    QVERIFY(!firstImage.isEmpty());
    TRtfReader::read(withDocument("solo testo"), &document);
    QCOMPARE(allText(document), QStringLiteral("solo testo"));
    QVERIFY(!document.resource(QTextDocument::ImageResource, QUrl(firstImage)).isValid());
}

// Sets up the GUI application that text documents and their fonts rely on, and pins fonts to 96
// dpi, which the 15 twips per pixel in the expected values depend on.
QTEST_MAIN(TestRtfReader)
#include "tst_rtfreader.moc"
