/*
 * Builds tables and memo files with DbfWriter, reads them back and compares the result, so writer
 * and reader have to agree on every layout tried here. The broad tests save to a temporary folder
 * and walk the records through TTable; the narrower ones pass the writer's bytes straight to
 * DbfTable, which lets them damage a memo in between. Each data function feeds rows to the test of
 * the same name. Fields are declared before records are added, because a record gives its values
 * by position.
 */
#include "DbfTable.h"
#include "DbfWriter.h"
#include "EConvertError.h"
#include "EDatabaseError.h"
#include "TField.h"
#include "TTable.h"

#include <QDate>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

// Tables of every kind made by our writer and read back by the viewer's
// reader: the formats python-dbf cannot write (dBASE IV memos, dBASE 7,
// partial null flags) are checked here.
class TestLessonDbfWriter : public QObject
{
    Q_OBJECT
private slots:
    void readsBackEveryFormat_data();
    void readsBackEveryFormat();
    void nullFlagsOnSomeFields();
    void longCharacterField_data();
    void longCharacterField();
    void dBase4MemoBlocks_data();
    void dBase4MemoBlocks();
    void refusesBadValues_data();
    void refusesBadValues();
};

namespace {

// A memo longer than several blocks, with lines of different lengths.
QString longCode()
{
    QStringList lines;
    for (int i = 0; i < 60; ++i)
        lines << QStringLiteral("  Memo1.Lines.Add('riga %1: perché più città');").arg(i);
    return lines.join(QLatin1String("\r\n"));
}

// The order must stay that of addLessonFields, since nothing else ties a value to its field. An
// invalid QVariant() means no value, as distinct from 0, false or empty text.
QVariantList record(const QVariant &code, const QVariant &caption, const QVariant &description,
                    const QVariant &line, const QVariant &length, const QVariant &price,
                    const QVariant &count, const QVariant &done, const QVariant &date)
{
    return {code, caption, description, line, length, price, count, done, date};
}

void addLessonFields(DbfWriter &w, bool nullable)
{
    w.addField("CODICE", 'M', 10, 0, nullable);
    w.addField("DIDASCALIA", 'C', 100, 0, nullable);
    w.addField("DESCRIZION", 'M', 10, 0, nullable);
    w.addField("NUMERORIGA", 'N', 6, 0, nullable);
    w.addField("LUNGHEZZA", 'N', 6, 0, nullable);
    // Two decimals are always stored, so 3.5 reads back as the text 3.50.
    w.addField("PREZZO", 'F', 8, 2, nullable);
    w.addField("CONTO", 'I', 4, 0, nullable);
    w.addField("FATTO", 'L', 1, 0, nullable);
    w.addField("DATA", 'D', 8, 0, nullable);
}

void openTable(TTable &table, const QString &dir, const QString &name)
{
    table.setDatabaseName(dir);
    table.setTableName(name);
    table.Open();
}

} // namespace

void TestLessonDbfWriter::readsBackEveryFormat_data()
{
    QTest::addColumn<int>("format");
    QTest::addColumn<int>("codePage");
    QTest::addColumn<int>("blockSize");

    QTest::newRow("dBASE III, cp437") << int(DbfWriter::DBase3) << 437 << 512;
    QTest::newRow("dBASE III, cp850") << int(DbfWriter::DBase3) << 850 << 512;
    QTest::newRow("dBASE III, utf-8 under byte 0") << int(DbfWriter::DBase3) << 0 << 512;
    QTest::newRow("dBASE IV, 512-byte blocks, cp1252") << int(DbfWriter::DBase4) << 1252 << 512;
    QTest::newRow("dBASE IV, 64-byte blocks") << int(DbfWriter::DBase4) << 1252 << 64;
    QTest::newRow("dBASE IV, 1024-byte blocks") << int(DbfWriter::DBase4) << 850 << 1024;
    QTest::newRow("dBASE 7, cp1252") << int(DbfWriter::DBase7) << 1252 << 512;
    QTest::newRow("FoxPro 2, 64-byte blocks, cp850") << int(DbfWriter::FoxPro2) << 850 << 64;
    QTest::newRow("FoxPro 2, 512-byte blocks, cp437") << int(DbfWriter::FoxPro2) << 437 << 512;
    QTest::newRow("FoxPro 2, 1-byte blocks") << int(DbfWriter::FoxPro2) << 1252 << 1;
    QTest::newRow("Visual FoxPro, cp1252") << int(DbfWriter::VisualFoxPro) << 1252 << 64;
}

// Four records go in and three come out, one being deleted. The fields are not nullable, so a
// missing number, date or logical must be recognised as null from its blank contents.
void TestLessonDbfWriter::readsBackEveryFormat()
{
    QFETCH(int, format);
    QFETCH(int, codePage);
    QFETCH(int, blockSize);

    DbfWriter w(DbfWriter::Format(format), codePage);
    w.setMemoBlockSize(blockSize);
    addLessonFields(w, false);
    // Memo lengths right at a block's edge catch stray or missing bytes.
    const int header = format == DbfWriter::DBase3 ? 2 : 8;
    // With 512-byte blocks this is 510 characters for dBASE III and 504 for the others, so text
    // and overhead fill the block exactly. With 1-byte blocks the difference is -7, and qMax keeps
    // one character.
    const QString edge = QString(qMax(1, blockSize - header), QLatin1Char('e'));
    w.addRecord(record(longCode(), "Il primo passo: perché", "Descrizione\r\ncon più righe", 0, 12, 3.5, 42, true,
                       QDate(2024, 2, 29)));
    // The last argument marks the record deleted. It lies between live records, so the first Next
    // has to step over it.
    w.addRecord(record("x := 1;", "Passo cancellato", "non si vede", 3, 1, 1.0, 1, true, QDate(2000, 1, 1)), true);
    w.addRecord(record("", "Senza codice", edge, -1, 0, -2.25, -7, false, QVariant()));
    // One character past the edge: the memo must run on into another block and still come back
    // whole.
    w.addRecord(record(edge + "f", "NUMERORIGA vuoto", "", QVariant(), 3, QVariant(), 0, QVariant(), QVariant()));

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    w.write(dir.filePath("LEZ1.dbf"));
    // The reader is given just the .dbf path, so the memo file has to lie beside it under the same
    // base name.
    QVERIFY(QFile::exists(dir.filePath(QStringLiteral("LEZ1") + w.memoSuffix())));

    TTable t;
    openTable(t, dir.path(), "LEZ1.dbf");
    QCOMPARE(t.codePage(), codePage);
    QCOMPARE(t.FieldNames(), (QStringList{"CODICE", "DIDASCALIA", "DESCRIZION", "NUMERORIGA", "LUNGHEZZA",
                                          "PREZZO", "CONTO", "FATTO", "DATA"}));
    QCOMPARE(t.RecordCount(), 3);

    QCOMPARE(t.FieldByName("CODICE").AsString(), longCode());
    QCOMPARE(t.FieldByName("DIDASCALIA").AsString(), QStringLiteral("Il primo passo: perché"));
    QCOMPARE(t.FieldByName("DESCRIZION").AsString(), QStringLiteral("Descrizione\r\ncon più righe"));
    QCOMPARE(t.FieldByName("NUMERORIGA").AsInteger(), 0);
    QCOMPARE(t.FieldByName("LUNGHEZZA").AsInteger(), 12);
    QCOMPARE(t.FieldByName("PREZZO").Value(), QVariant(3.5));
    QCOMPARE(t.FieldByName("PREZZO").AsString(), QStringLiteral("3.50"));
    QCOMPARE(t.FieldByName("CONTO").Value(), QVariant(42));
    QCOMPARE(t.FieldByName("FATTO").Value(), QVariant(true));
    QCOMPARE(t.FieldByName("DATA").Value(), QVariant(QDate(2024, 2, 29)));

    t.Next();
    QCOMPARE(t.FieldByName("DIDASCALIA").AsString(), QStringLiteral("Senza codice"));
    QCOMPARE(t.FieldByName("CODICE").AsString(), QString());
    QCOMPARE(t.FieldByName("DESCRIZION").AsString(), edge);
    QCOMPARE(t.FieldByName("NUMERORIGA").AsInteger(), -1);
    QCOMPARE(t.FieldByName("PREZZO").Value(), QVariant(-2.25));
    QCOMPARE(t.FieldByName("CONTO").AsInteger(), -7);
    QCOMPARE(t.FieldByName("FATTO").Value(), QVariant(false));
    QVERIFY(t.FieldByName("DATA").IsNull());

    t.Next();
    QCOMPARE(t.FieldByName("CODICE").AsString(), edge + "f");
    QCOMPARE(t.FieldByName("DESCRIZION").AsString(), QString());
    QVERIFY(t.FieldByName("NUMERORIGA").IsNull());
    // -1 is a real value, held by the record before, so a blank must not turn into it.
    QVERIFY(t.FieldByName("NUMERORIGA").Value() != QVariant(-1));
    QVERIFY_THROWS_EXCEPTION(EConvertError, t.FieldByName("NUMERORIGA").AsInteger());
    QCOMPARE(t.FieldByName("LUNGHEZZA").AsInteger(), 3);
    QVERIFY(t.FieldByName("PREZZO").IsNull());
    QVERIFY(t.FieldByName("FATTO").IsNull());
}

void TestLessonDbfWriter::nullFlagsOnSomeFields()
{
    // Visual FoxPro numbers only the nullable fields in _NullFlags: here
    // DIDASCALIA takes bit 0 and NUMERORIGA bit 1.
    DbfWriter w(DbfWriter::VisualFoxPro, 1252);
    w.addField("CODICE", 'M', 4);
    w.addField("DIDASCALIA", 'C', 20, 0, true);
    w.addField("DESCRIZION", 'M', 4);
    w.addField("NUMERORIGA", 'N', 6, 0, true);
    w.addField("LUNGHEZZA", 'N', 6);
    // The null flags should be 1, 2 and 0 for the three records. Counting all fields instead of
    // the nullable ones would put the two bits at 1 and 3.
    w.addRecord({"a", QVariant(), "b", 5, 1});
    w.addRecord({"c", "", "d", QVariant(), 2});
    w.addRecord({"e", "testo", "f", -1, QVariant()});

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    w.write(dir.filePath("LEZ1.dbf"));
    TTable t;
    openTable(t, dir.path(), "LEZ1.dbf");
    QCOMPARE(t.FieldNames().size(), 5); // _NullFlags stays hidden

    QVERIFY(t.FieldByName("DIDASCALIA").IsNull());
    QVERIFY(!t.FieldByName("NUMERORIGA").IsNull());
    QCOMPARE(t.FieldByName("NUMERORIGA").AsInteger(), 5);
    t.Next();
    QVERIFY(!t.FieldByName("DIDASCALIA").IsNull()); // empty text is a value
    QVERIFY(t.FieldByName("NUMERORIGA").IsNull());
    // The wording is checked too: reading a null as a number must fail just as converting an empty
    // string does.
    try {
        t.FieldByName("NUMERORIGA").AsInteger();
        QFAIL("a null NUMERORIGA was read as a number");
    } catch (const EConvertError &e) {
        QCOMPARE(e.message(), QStringLiteral("'' is not a valid integer value"));
    }
    t.Next();
    QCOMPARE(t.FieldByName("DIDASCALIA").AsString(), QStringLiteral("testo"));
    QCOMPARE(t.FieldByName("NUMERORIGA").AsInteger(), -1);
    QVERIFY(t.FieldByName("LUNGHEZZA").IsNull()); // blank, not flagged
}

void TestLessonDbfWriter::longCharacterField_data()
{
    QTest::addColumn<int>("format");
    QTest::newRow("FoxPro 2") << int(DbfWriter::FoxPro2);
    QTest::newRow("Visual FoxPro") << int(DbfWriter::VisualFoxPro);
    QTest::newRow("dBASE III as Clipper writes it") << int(DbfWriter::DBase3);
}

void TestLessonDbfWriter::longCharacterField()
{
    // Text fields over 255 bytes keep their length's high byte where the
    // decimals would be.
    QFETCH(int, format);
    DbfWriter w(DbfWriter::Format(format), 1252);
    // 300 is 0x012C: 44 goes in the length byte and 1 in the decimals byte. A reader using the
    // length byte alone would see 44 characters and look for DOPO in the wrong place.
    w.addField("LUNGO", 'C', 300);
    w.addField("DOPO", 'N', 4);
    // At 294 characters the closing word lies beyond byte 255, and the 6 bytes of padding after it
    // must not be returned.
    const QString text = QString(290, QLatin1Char('x')) + QStringLiteral("fine");
    w.addRecord({text, 77});
    const DbfTable table(w.tableBytes(), nullptr, "LUNGO.dbf");
    QCOMPARE(table.text(0, 0), text);
    QCOMPARE(table.value(0, 1), QVariant(77));
}

void TestLessonDbfWriter::dBase4MemoBlocks_data()
{
    QTest::addColumn<int>("blockSize");
    QTest::addColumn<int>("patchAt");     // offset in the memo file, -1 for none
    QTest::addColumn<QByteArray>("patch");
    QTest::addColumn<QString>("pointer"); // CODICE's block number as stored
    QTest::addColumn<QString>("text");    // expected memo, when readable
    QTest::addColumn<QString>("error");   // expected fault, when not

    auto le32 = [](quint32 v) {
        QByteArray b(4, '\0');
        qToLittleEndian<quint32>(v, b.data());
        return b;
    };
    // With 512-byte blocks the memo of the first record is block 1 at offset 512.
    QTest::newRow("as written") << 512 << -1 << QByteArray() << "1" << "memo di prova" << "";
    // The zeros cover offsets 4 to 23 of the memo header, the block size among them.
    QTest::newRow("block size 0 in header means 512") << 512 << 4 << QByteArray(20, '\0') << "1" << "memo di prova" << "";
    // These 14 bytes replace the 8-byte block header and the first six characters, leaving "i
    // prova" behind them. Reading must stop at 0x1A and not run on into that rest.
    QTest::newRow("block without mark read to 0x1A")
        << 512 << 512 << QByteArray("vecchio stile\x1A", 14) << "1" << "vecchio stile" << "";
    // The stored length includes the 8 bytes of the block header, so 4 is impossible. The message
    // gives the offset of the length itself, 512 + 4.
    QTest::newRow("length below its header") << 512 << 512 + 4 << le32(4) << "1" << ""
                                             << "lunghezza del memo del blocco 1 non valida (4 byte, offset 516)";
    // The largest unsigned 32-bit length: added to the offset in 32 bits it would wrap round and
    // seem to fit.
    QTest::newRow("length past end") << 512 << 512 + 4 << le32(0xFFFFFFFF) << "1" << ""
                                     << "il memo del blocco 1 supera la fine del file (4294967295 byte dichiarati, 512 presenti, offset 512)";
    // 3 * 64 = 192 is inside the 512-byte header; with 64-byte blocks the first memo is block 8.
    QTest::newRow("block in header") << 64 << -1 << QByteArray() << "3" << ""
                                     << "il blocco 3 cade nell'intestazione (offset 192)";
    // 40 * 64 = 2560, while the file has 512 header bytes and one block of 64.
    QTest::newRow("block past end") << 64 << -1 << QByteArray() << "40" << ""
                                    << "il blocco 40 è oltre la fine del file (offset 2560, dimensione 576)";
}

void TestLessonDbfWriter::dBase4MemoBlocks()
{
    QFETCH(int, blockSize);
    QFETCH(int, patchAt);
    QFETCH(QByteArray, patch);
    QFETCH(QString, pointer);
    QFETCH(QString, text);
    QFETCH(QString, error);

    DbfWriter w(DbfWriter::DBase4, 1252);
    w.setMemoBlockSize(blockSize);
    w.addField("CODICE", 'M', 10);
    w.addRecord({"memo di prova"});
    QByteArray table = w.tableBytes();
    QByteArray memo = w.memoBytes();
    if (patchAt >= 0)
        memo.replace(patchAt, patch.size(), patch);
    // Offset 66 holds for a single field; each further descriptor would move it by 32.
    const int pointerAt = 32 + 32 + 1 + 1; // header, one descriptor, terminator, deletion flag
    // The pointer is ten characters of right-aligned text, so "1" becomes nine spaces and a 1 and
    // the table keeps its size.
    table.replace(pointerAt, 10, pointer.rightJustified(10).toLatin1());

    // An expected fault has to come from the constructor, because QVERIFY2 fails the row before
    // text() is reached. If a row without an expected fault throws, the message comparison in the
    // handler fails it.
    try {
        const DbfTable t(table, &memo, "LEZ4.dbf", "LEZ4.dbt");
        QVERIFY2(error.isEmpty(), "a damaged memo was read");
        QCOMPARE(t.text(0, 0), text);
    } catch (const EDatabaseError &e) {
        QCOMPARE(e.message(), QStringLiteral("Impossibile aprire la lezione LEZ4.dbf: file memo LEZ4.dbt: ") + error);
    }
}

void TestLessonDbfWriter::refusesBadValues_data()
{
    QTest::addColumn<int>("codePage");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("error");

    // One byte over the width: the value must be refused, not cut to fit.
    QTest::newRow("text too long") << 1252 << QVariant(QString(11, 'x'))
                                   << "TESTO: il valore \"xxxxxxxxxxx\" non entra nel campo (11 byte, massimo 10)";
    // Code page 437 has è but not È, and a substitute letter would silently change the text.
    QTest::newRow("character outside the code page") << 437 << QVariant(QStringLiteral("È"))
                                                     << "TESTO: il testo \"È\" contiene caratteri che la code page 437 non rappresenta";
}

void TestLessonDbfWriter::refusesBadValues()
{
    QFETCH(int, codePage);
    QFETCH(QVariant, value);
    QFETCH(QString, error);

    DbfWriter w(DbfWriter::DBase3, codePage);
    w.addField("TESTO", 'C', 10);
    // The refusal must come from addRecord, before any table bytes are asked for.
    try {
        w.addRecord({value});
        QFAIL("a bad value was written");
    } catch (const EConvertError &e) {
        QCOMPARE(e.message(), error);
    }
}

QTEST_GUILESS_MAIN(TestLessonDbfWriter)
#include "tst_lesson_dbfwriter.moc"
