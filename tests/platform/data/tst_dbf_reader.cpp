/*
 * Reads dBASE and FoxPro tables with their memo files, and checks the values, the messages for
 * damaged input and the behaviour of the table component. Some tests hand raw bytes straight to
 * DbfTable, which parses them or throws EDatabaseError. The others set a folder and a name on
 * TTable, call Open() and follow the current record through TField objects and signals. Damaged
 * tables are made by copying a good fixture in memory and changing or cutting bytes at known
 * offsets, so the offsets and sizes in the expected messages depend on the exact layout of the
 * fixtures. Files that have to change are written to temporary folders, and the fixtures
 * themselves are only read.
 */
#include "DbfTable.h"
#include "EConvertError.h"
#include "EDatabaseError.h"
#include "TDataSource.h"
#include "TField.h"
#include "TTable.h"

#include <QCryptographicHash>
#include <QRandomGenerator>
#include <QDate>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

// Reading tables that another dBASE library wrote (python-dbf, see
// tests/data/dbf/README.md), damaged tables, and the table component.
class TestDbfReader : public QObject
{
    Q_OBJECT
private slots:
    void readsForeignTables_data();
    void readsForeignTables();
    void integerReading_data();
    void integerReading();
    void openLeavesFilesUntouched();
    void findsMemoWhateverItsCase_data();
    void findsMemoWhateverItsCase();
    void joinsFolderAndName_data();
    void joinsFolderAndName();
    void damagedTableIsRefused_data();
    void damagedTableIsRefused();
    void everyTruncationIsRefused();
    void randomDamageIsReadOrRefused_data();
    void randomDamageIsReadOrRefused();
    void regressionInputs_data();
    void regressionInputs();
    void missingField();
    void movesAndSignals();
    void closeAndReopen();
    void setRecNo_data();
    void setRecNo();
    void fieldTextsWithoutMoving();
    void allRecordsDeleted();
    void refreshKeepsTheRecord();
};

namespace {

QString fixture(const QString &name)
{
    // The name may hold a subfolder, as the regression inputs do.
    return QStringLiteral(PV_TEST_DATA "/dbf/") + name;
}

QByteArray readAll(const QString &path)
{
    QFile f(path);
    // Stops the whole run, because QVERIFY returns without a value and cannot be used in a
    // function that has to return bytes.
    if (!f.open(QIODevice::ReadOnly))
        qFatal("cannot read fixture %s", qPrintable(path));
    return f.readAll();
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    // The count is compared so that a partial write is not taken for success. Empty data passes
    // too, since 0 bytes are asked for and 0 are written. The file is closed when f goes out of
    // scope, before the caller opens a table on it.
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

QByteArray patched(QByteArray bytes, int offset, const QByteArray &replacement)
{
    // Overwrites as many bytes as the replacement holds, so the size and the later offsets stay as
    // they were, provided the range lies inside the data. The argument is a copy, and the caller's
    // fixture stays whole.
    bytes.replace(offset, replacement.size(), replacement);
    return bytes;
}

QByteArray le16(int v)
{
    // The numbers in a table header are stored low byte first: 100 becomes 64 00.
    QByteArray b(2, '\0');
    qToLittleEndian<quint16>(quint16(v), b.data());
    return b;
}

QByteArray le32(quint32 v)
{
    QByteArray b(4, '\0');
    qToLittleEndian<quint32>(v, b.data());
    return b;
}

QByteArray be16(int v)
{
    // The header of an .fpt memo file stores its numbers high byte first, the reverse of the table
    // beside it, hence a second pair of helpers.
    QByteArray b(2, '\0');
    qToBigEndian<quint16>(quint16(v), b.data());
    return b;
}

QByteArray be32(quint32 v)
{
    QByteArray b(4, '\0');
    qToBigEndian<quint32>(v, b.data());
    return b;
}

void openFixture(TTable &table, const QString &name)
{
    // Opens the table where it lies among the test data, so callers must not write to it. An error
    // from Open() passes through to the test.
    table.setDatabaseName(QStringLiteral(PV_TEST_DATA "/dbf"));
    table.setTableName(name);
    table.Open();
}

// Layout of the python-dbf dBASE III fixtures: header 257 bytes, records of
// 142 bytes: flag, CODICE 10, DIDASCALIA 100, DESCRIZION 10, NUMERORIGA 6,
// LUNGHEZZA 6, DATA 8, FATTO 1.
constexpr int kDb3Header = 257;
// The flag byte and the seven fields add up: 1 + 10 + 100 + 10 + 6 + 6 + 8 + 1 = 142. The header
// is 32 bytes, seven descriptors of 32 and one terminator, which makes 257.
constexpr int kDb3Record = 142;
// The one byte skipped is the deletion flag. The result, 258, is the offset quoted in the messages
// about bad block numbers.
constexpr int kDb3Codice = kDb3Header + 1;
// Falls at 257 + 1 + 120 = 378, in the first record. The field is six bytes wide, so a replacement
// has to be six bytes long.
constexpr int kDb3NumeroRiga = kDb3Header + 1 + 10 + 100 + 10;
// The python-dbf FoxPro fixture: header 520 bytes, 128-byte memo blocks; the
// first record's CODICE points to block 4.
constexpr int kFpCodice = 520 + 1;

} // namespace

void TestDbfReader::readsForeignTables_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("memo");
    QTest::addColumn<int>("codePage");

    QTest::newRow("dBASE III, cp437") << "py_db3_cp437.dbf" << "py_db3_cp437.dbt" << 437;
    QTest::newRow("dBASE III, cp1252") << "py_db3_cp1252.dbf" << "py_db3_cp1252.dbt" << 1252;
    // With driver byte 0 the table names no page, so the reader reports 0 and the accented texts
    // below still have to come out right.
    QTest::newRow("dBASE III, utf-8 under byte 0") << "py_db3_utf8.dbf" << "py_db3_utf8.dbt" << 0;
    QTest::newRow("FoxPro 2, cp850") << "py_fp_cp850.dbf" << "py_fp_cp850.fpt" << 850;
    QTest::newRow("Visual FoxPro, cp1252") << "py_vfp_cp1252.dbf" << "py_vfp_cp1252.fpt" << 1252;
}

void TestDbfReader::readsForeignTables()
{
    QFETCH(QString, file);
    QFETCH(QString, memo);
    QFETCH(int, codePage);

    const QByteArray memoBytes = readAll(fixture(memo));
    // The component is not asked for its code page here, so the same bytes are parsed directly as
    // well. The memo goes in as a pointer, which may be null for a table without a memo file.
    const DbfTable direct(readAll(fixture(file)), &memoBytes, file, memo);
    QCOMPARE(direct.codePage(), codePage);

    TTable table;
    openFixture(table, file);
    QVERIFY(table.Active());
    QCOMPARE(table.FieldNames(),
             (QStringList{"CODICE", "DIDASCALIA", "DESCRIZION", "NUMERORIGA", "LUNGHEZZA", "DATA", "FATTO"}));
    QCOMPARE(table.RecordCount(), 3); // the deleted record is neither counted nor shown
    QCOMPARE(table.RecNo(), 1);

    // CODICE is a memo: the record holds a block number, and the text comes from the other file.
    // Its line ends stay CR LF, and the accents are decoded with the table's code page.
    QCOMPARE(table.FieldByName("CODICE").AsString(),
             QStringLiteral("procedure TForm1.Button1Click(Sender: TObject);\r\nbegin\r\n"
                            "  Label1.Caption := 'Perché sì';\r\nend;"));
    QCOMPARE(table.FieldByName("DIDASCALIA").AsString(), QStringLiteral("Il gestore dell'evento OnClick"));
    QCOMPARE(table.FieldByName("DESCRIZION").AsString(),
             QStringLiteral("Quando l'utente preme il pulsante, Delphi chiama questo metodo.\r\n"
                            "Proprio qui si scrive il codice: città, perché, più."));
    QCOMPARE(table.FieldByName("NUMERORIGA").AsInteger(), 12);
    // Value() gives the number itself and not its text, so a caller can compare it with -1 without
    // parsing.
    QCOMPARE(table.FieldByName("NUMERORIGA").Value(), QVariant(12));
    QCOMPARE(table.FieldByName("LUNGHEZZA").AsInteger(), 4);
    QCOMPARE(table.FieldByName("DATA").Value(), QVariant(QDate(1999, 12, 31)));
    QCOMPARE(table.FieldByName("FATTO").Value(), QVariant(true));

    table.Next();
    QCOMPARE(table.FieldByName("DIDASCALIA").AsString(), QStringLiteral("Un passo senza codice"));
    QCOMPARE(table.FieldByName("CODICE").AsString(), QString());
    // An empty memo is empty text but not null, unlike the blank date and the blank number checked
    // further on.
    QVERIFY(!table.FieldByName("CODICE").IsNull());
    QCOMPARE(table.FieldByName("DESCRIZION").AsString(),
             QStringLiteral("Solo una spiegazione: non c'è niente da inserire."));
    // Here -1 is really stored in the record. The third record shows that a blank must not be
    // mistaken for it.
    QCOMPARE(table.FieldByName("NUMERORIGA").AsInteger(), -1);
    QCOMPARE(table.FieldByName("NUMERORIGA").Value(), QVariant(-1));
    QCOMPARE(table.FieldByName("LUNGHEZZA").AsInteger(), 0);
    QVERIFY(table.FieldByName("DATA").IsNull());
    QCOMPARE(table.FieldByName("FATTO").Value(), QVariant(false));

    // A blank (or null-flagged) NUMERORIGA holds no value: it is not -1 and
    // cannot be read as a whole number.
    table.Next();
    QCOMPARE(table.FieldByName("DIDASCALIA").AsString(), QStringLiteral("NUMERORIGA vuoto"));
    // The reference is taken once, and the calls below read the current record through it.
    TField &line = table.FieldByName("NUMERORIGA");
    QVERIFY(line.IsNull());
    QVERIFY(!line.Value().isValid());
    QVERIFY(line.Value() != QVariant(-1));
    QCOMPARE(line.AsString(), QString());
    try {
        line.AsInteger();
        // Returning any number for a blank would hide the difference from a stored one, so only
        // the conversion error is accepted.
        QFAIL("a blank NUMERORIGA was read as a number");
    } catch (const EConvertError &e) {
        QCOMPARE(e.message(), QStringLiteral("'' is not a valid integer value"));
    }
    // A blank field does not disturb its neighbour: the next one is still read from its own
    // offset.
    QCOMPARE(table.FieldByName("LUNGHEZZA").AsInteger(), 2);
}

void TestDbfReader::integerReading_data()
{
    QTest::addColumn<QByteArray>("stored");   // the six bytes of NUMERORIGA
    // A null field has no valid value, its text is empty, and asking it for a whole number is an
    // error. The rows "blank" and "nul bytes" must agree on all of this.
    QTest::addColumn<bool>("isNull");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("integer");
    QTest::addColumn<QString>("error");

    QTest::newRow("number") << QByteArray("    12") << false << QVariant(12) << "12" << 12 << "";
    // Padding is dropped before parsing, on the left here and on the right in the next row.
    QTest::newRow("minus one") << QByteArray("    -1") << false << QVariant(-1) << "-1" << -1 << "";
    QTest::newRow("left aligned") << QByteArray("7     ") << false << QVariant(7) << "7" << 7 << "";
    // The text keeps the sign as it is stored, while the value is plain 7.
    QTest::newRow("plus sign") << QByteArray("    +7") << false << QVariant(7) << "+7" << 7 << "";
    QTest::newRow("blank") << QByteArray("      ") << true << QVariant() << "" << 0
                           << "'' is not a valid integer value";
    // Six zero bytes count as blank just as six spaces do, so they must not be read as the number
    // 0.
    QTest::newRow("nul bytes") << QByteArray(6, '\0') << true << QVariant() << "" << 0
                               << "'' is not a valid integer value";
    // A fraction is not rounded or cut to 3: the number stays 3.5, the text keeps its final zero,
    // and the whole-number reading raises an error.
    QTest::newRow("decimals") << QByteArray("  3.50") << false << QVariant(3.5) << "3.50" << 0
                              << "'3.50' is not a valid integer value";
    // The inner space survives the trimming, so this is no number. Value() then gives the text
    // itself instead of null, and what is stored stays visible.
    QTest::newRow("not a number") << QByteArray("  1 2 ") << false << QVariant("1 2") << "1 2" << 0
                                  << "'1 2' is not a valid integer value";
    // Stars are what dBASE programs write when a number is too wide for its field. They are kept
    // as text and are not treated as blank.
    QTest::newRow("overflow stars") << QByteArray("******") << false << QVariant("******") << "******" << 0
                                    << "'******' is not a valid integer value";
}

void TestDbfReader::integerReading()
{
    QFETCH(QByteArray, stored);
    QFETCH(bool, isNull);
    QFETCH(QVariant, value);
    QFETCH(QString, text);
    QFETCH(int, integer);
    QFETCH(QString, error);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QVERIFY(writeFile(dir.filePath("LEZ1.dbf"),
                      patched(readAll(fixture("py_db3_cp437.dbf")), kDb3NumeroRiga, stored)));
    // The test concerns a number, but the table also has memo fields and would not open without
    // its memo file.
    QVERIFY(writeFile(dir.filePath("LEZ1.dbt"), readAll(fixture("py_db3_cp437.dbt"))));

    TTable table;
    table.setDatabaseName(dir.path());
    table.setTableName("LEZ1.dbf");
    table.Open();
    const TField &field = table.FieldByName("NUMERORIGA");
    QCOMPARE(field.IsNull(), isNull);
    QCOMPARE(field.Value(), value);
    QCOMPARE(field.AsString(), text);
    // An empty error text marks the rows in which the conversion succeeds. In the others the
    // integer column is a mere filler and is not looked at.
    if (error.isEmpty()) {
        QCOMPARE(field.AsInteger(), integer);
    } else {
        try {
            field.AsInteger();
            QFAIL("no conversion error");
        } catch (const EConvertError &e) {
            QCOMPARE(e.message(), error);
        }
    }
}

void TestDbfReader::openLeavesFilesUntouched()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString table = dir.filePath("LEZ1.dbf");
    const QString memo = dir.filePath("LEZ1.dbt");
    QVERIFY(QFile::copy(fixture("py_db3_cp437.dbf"), table));
    QVERIFY(QFile::copy(fixture("py_db3_cp437.dbt"), memo));
    // Lessons are often handed out on read-only media.
    QFile::setPermissions(table, QFile::ReadOwner);
    QFile::setPermissions(memo, QFile::ReadOwner);
    // Table and memo are joined into one array, so a change in either shows in the single
    // comparison at the end.
    const QByteArray before = readAll(table) + readAll(memo);

    TTable t;
    t.setDatabaseName(dir.path());
    t.setTableName("LEZ1.dbf");
    t.Open();
    // Moving between records is included, so that the comparison covers reading as well as opening
    // and closing.
    t.Last();
    t.First();
    t.Close();
    QCOMPARE(readAll(table) + readAll(memo), before);
}

void TestDbfReader::findsMemoWhateverItsCase_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("memoSource");
    QTest::addColumn<QString>("memoName");

    // The table keeps the name LEZ1.dbf, and only the memo's name changes. On a file system that
    // tells upper from lower case, a lookup of the exact name would miss each of these.
    QTest::newRow("upper-case .DBT") << "py_db3_cp437.dbf" << "py_db3_cp437.dbt" << "LEZ1.DBT";
    QTest::newRow("mixed-case .Dbt") << "py_db3_cp437.dbf" << "py_db3_cp437.dbt" << "LEZ1.Dbt";
    QTest::newRow("lower-case name") << "py_db3_cp437.dbf" << "py_db3_cp437.dbt" << "lez1.dbt";
    QTest::newRow("upper-case .FPT") << "py_fp_cp850.dbf" << "py_fp_cp850.fpt" << "LEZ1.FPT";
}

void TestDbfReader::findsMemoWhateverItsCase()
{
    QFETCH(QString, source);
    QFETCH(QString, memoSource);
    QFETCH(QString, memoName);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QVERIFY(QFile::copy(fixture(source), dir.filePath("LEZ1.dbf")));
    QVERIFY(QFile::copy(fixture(memoSource), dir.filePath(memoName)));
    TTable table;
    table.setDatabaseName(dir.path());
    table.setTableName("LEZ1.dbf");
    table.Open();
    // This text lies in the memo file, so it can be right only if that file was found and read.
    QVERIFY(table.FieldByName("CODICE").AsString().startsWith("procedure TForm1.Button1Click"));
}

void TestDbfReader::joinsFolderAndName_data()
{
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("name");

    const QString data = QStringLiteral(PV_TEST_DATA "/dbf");
    QTest::newRow("folder without separator") << data << "py_db3_cp437.dbf";
    QTest::newRow("folder with slash") << data + "/" << "py_db3_cp437.dbf";
    // The literal adds one backslash. It has to count as a separator, and the joined path must
    // come out with a single slash.
    QTest::newRow("folder with backslash") << data + "\\" << "py_db3_cp437.dbf";
    QTest::newRow("name without extension") << data << "py_db3_cp437";
}

void TestDbfReader::joinsFolderAndName()
{
    QFETCH(QString, folder);
    QFETCH(QString, name);

    TTable table;
    table.setDatabaseName(folder);
    table.setTableName(name);
    // The path is known before Open(). Comparing it with the fixture's path shows that no
    // separator is doubled and that a missing .dbf is added.
    QCOMPARE(table.filePath(), fixture("py_db3_cp437.dbf"));
    table.Open();
    QCOMPARE(table.RecordCount(), 3);
}

void TestDbfReader::damagedTableIsRefused_data()
{
    QTest::addColumn<QByteArray>("table");   // null: no table file
    QTest::addColumn<QByteArray>("memo");    // null: no memo file
    QTest::addColumn<QString>("fault");      // the whole message after the file name

    const QByteArray db3 = readAll(fixture("py_db3_cp437.dbf"));
    const QByteArray dbt = readAll(fixture("py_db3_cp437.dbt"));
    const QByteArray fp = readAll(fixture("py_fp_cp850.dbf"));
    const QByteArray fpt = readAll(fixture("py_fp_cp850.fpt"));
    // The temporary folder does not exist yet when the rows are built, so %DIR% holds its place
    // until the test fills it in.
    const QString memo = QStringLiteral("file memo %DIR%/LEZ1");

    QTest::newRow("missing table") << QByteArray() << dbt << "il file non esiste";
    // An empty literal gives an array that is empty but not null. The test therefore writes a file
    // of 0 bytes, whereas the row before writes none.
    QTest::newRow("empty file") << QByteArray("") << dbt << "il file è vuoto";
    // The first byte of a table states its version. Here it is the letter Q, which is 0x51.
    QTest::newRow("not a table") << QByteArray("Questo è un file di testo.\n") << dbt
                                 << "non è una tabella dBASE (byte di versione 0x51 sconosciuto)";
    QTest::newRow("header cut") << db3.left(10) << dbt << "intestazione troncata (32 byte attesi, 10 trovati)";
    // The first descriptor starts at 32 and needs 32 bytes, but a file of 40 bytes leaves it only
    // 8.
    QTest::newRow("descriptor cut") << db3.left(40) << dbt << "descrittore del campo 1 troncato all'offset 32";
    // The seven descriptors end exactly at 32 + 7 * 32 = 256, so none is cut and only the
    // terminator is absent.
    QTest::newRow("file ends before terminator")
        << db3.left(256) << dbt
        << "descrittori dei campi troncati: il file finisce all'offset 256 senza il terminatore 0x0D";
    // The terminator is replaced by a space, and the header ends at 257, with no room for an
    // eighth descriptor.
    QTest::newRow("descriptors without terminator")
        << patched(db3, 256, " ") << dbt
        << "manca il terminatore 0x0D dei descrittori dei campi (atteso entro l'offset 257, trovato 0x20 all'offset 256)";
    // With the terminator where the first descriptor should begin, the list of fields is complete
    // but empty.
    QTest::newRow("no fields") << patched(db3, 32, "\x0D") << dbt << "la tabella non ha campi (terminatore 0x0D all'offset 32)";
    // Byte 16 of a descriptor holds the length of its field.
    QTest::newRow("field of length 0") << patched(db3, 32 + 16, QByteArray(1, '\0')) << dbt
                                       << "il campo CODICE ha lunghezza 0 (descrittore all'offset 32)";
    QTest::newRow("header length past end")
        << patched(db3, 8, le16(0xFFFF)) << dbt
        << "intestazione troncata (65535 byte dichiarati all'offset 8, 826 trovati)";
    // The record length has to cover the flag byte and all fields, 142 bytes in total. With 100,
    // the fields would reach into the next record.
    QTest::newRow("record length too short")
        << patched(db3, 10, le16(100)) << dbt
        << "i campi occupano 142 byte ma l'intestazione dichiara record di 100 byte (offset 10)";
    // The data part holds 826 - 257 = 569 bytes, which is four records of 142 and one byte over.
    QTest::newRow("record count beyond the data")
        << patched(db3, 4, le32(9)) << dbt
        << "l'intestazione dichiara 9 record ma il file ne contiene 4 (record di 142 byte dall'offset 257, file di 826 byte)";
    // The largest count the header can hold. Kept in a signed 32-bit number it would be -1 and
    // slip past the comparison with 4.
    QTest::newRow("record count far beyond the data")
        << patched(db3, 4, le32(0xFFFFFFFF)) << dbt
        << "l'intestazione dichiara 4294967295 record ma il file ne contiene 4 (record di 142 byte dall'offset 257, file di 826 byte)";
    // Of the 558 bytes left after the header, three records take 426, and the remaining 132 do not
    // make a fourth.
    QTest::newRow("last record cut") << db3.left(db3.size() - 11) << dbt
                                     << "l'intestazione dichiara 4 record ma il file ne contiene 3 (record di 142 byte dall'offset 257, file di 815 byte)";
    QTest::newRow("missing memo file") << db3 << QByteArray()
                                       << "manca il file memo %DIR%/LEZ1.dbt, che contiene i campi memo della tabella";
    // The length is given because the second byte is zero and would otherwise end the literal.
    QTest::newRow("memo header cut") << db3 << QByteArray("\x09\x00", 2)
                                     << memo + ".dbt: intestazione troncata (512 byte attesi, 2 trovati)";
    // Blocks of a dBASE III memo are 512 bytes long, so block 999 would start at 999 * 512 =
    // 511488.
    QTest::newRow("memo block past end")
        << patched(db3, kDb3Codice, "       999") << dbt
        << memo + ".dbt: il blocco 999 è oltre la fine del file (offset 511488, dimensione 4146)";
    // Ten digits fit the field, but the number exceeds what 32 bits can hold. It is refused as a
    // number, before any offset is worked out from it.
    QTest::newRow("memo block number too large")
        << patched(db3, kDb3Codice, "9999999999") << dbt
        << "numero di blocco memo non valido \"9999999999\" nel campo CODICE del record 1 (offset 258)";
    QTest::newRow("memo block not a number")
        << patched(db3, kDb3Codice, "        1x") << dbt
        << "numero di blocco memo non valido \"1x\" nel campo CODICE del record 1 (offset 258)";
    // Block 8 starts at 8 * 512 = 4096. The cut at 4144 drops the last two bytes of the 4146, and
    // with them the end mark that tells where this memo stops.
    QTest::newRow("memo without end mark")
        << db3 << dbt.left(4096 + 48)
        << memo + ".dbt: il memo del blocco 8 non ha il terminatore 0x1A (offset 4096)";
    // Block 1 starts at byte 128 in this file, still inside the 512 bytes of the memo header, so
    // no memo can lie there.
    QTest::newRow("fpt memo in header")
        << patched(fp, kFpCodice, "         1") << fpt
        << memo + ".fpt: il blocco 1 cade nell'intestazione (offset 128)";
    // A memo block opens with a type and a length of four bytes each. Block 4 starts at 512, so
    // its length is at 516. The huge value must be compared without wrapping round to a small or
    // negative one.
    QTest::newRow("fpt memo length past end")
        << fp << patched(fpt, 4 * 128 + 4, be32(0xFFFFFFF0))
        << memo + ".fpt: il memo del blocco 4 supera la fine del file (4294967280 byte dichiarati, 944 presenti, offset 512)";
    // The file ends at 516, after the type and before the length, so half of the block's header is
    // there.
    QTest::newRow("fpt block header cut") << fp << fpt.left(4 * 128 + 4)
                                          << memo + ".fpt: intestazione del blocco 4 troncata (offset 512)";
    // A block size of 0 would put each block at offset 0, so it is refused before any block is
    // looked up.
    QTest::newRow("fpt block size zero") << fp << patched(fpt, 6, be16(0))
                                         << memo + ".fpt: dimensione dei blocchi nulla (offset 6)";
}

void TestDbfReader::damagedTableIsRefused()
{
    QFETCH(QByteArray, table);
    QFETCH(QByteArray, memo);
    QFETCH(QString, fault);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // The version byte decides which memo name the reader will look for. The test for emptiness
    // comes first because an empty or null array has no byte 0.
    const bool foxPro = !table.isEmpty() && uchar(table.at(0)) == 0xF5;
    if (!table.isNull())
        QVERIFY(writeFile(dir.filePath("LEZ1.dbf"), table));
    if (!memo.isNull())
        QVERIFY(writeFile(dir.filePath(foxPro ? "LEZ1.fpt" : "LEZ1.dbt"), memo));

    TTable t;
    // The spies are in place before Open(), so a signal sent halfway through a failing open would
    // be counted.
    QSignalSpy opened(&t, &TTable::activeChanged);
    QSignalSpy moved(&t, &TTable::recordChanged);
    t.setDatabaseName(dir.path());
    t.setTableName("LEZ1.dbf");
    try {
        t.Open();
        QFAIL("a damaged table was opened");
    } catch (const EDatabaseError &e) {
        // Both texts are put in by one arg() call, so nothing in the path is taken for a second
        // place marker. The fault is copied because replace() changes the string it works on.
        const QString expected = QStringLiteral("Impossibile aprire la lezione %1: %2")
                                     .arg(dir.filePath("LEZ1.dbf"), QString(fault).replace("%DIR%", dir.path()));
        QCOMPARE(e.message(), expected);
    }
    // A failed open has to leave the component as it was when new: closed, without records, and
    // silent towards its listeners.
    QVERIFY(!t.Active());
    QCOMPARE(t.RecordCount(), 0);
    QCOMPARE(t.RecNo(), 0);
    QCOMPARE(opened.count(), 0);
    QCOMPARE(moved.count(), 0);
}

void TestDbfReader::everyTruncationIsRefused()
{
    // Every prefix of a dBASE III table fails with the one error that its
    // length calls for; only the prefix that lacks just the closing 0x1A is
    // a whole table.
    const QByteArray db3 = readAll(fixture("py_db3_cp437.dbf"));
    const QByteArray dbt = readAll(fixture("py_db3_cp437.dbt"));
    // The limits in the loop are built from these constants. A changed fixture is caught here and
    // not as hundreds of wrong messages.
    QCOMPARE(db3.size(), kDb3Header + 4 * kDb3Record + 1);

    // A few lengths traced: 64 ends between two descriptors, at offset 64. 100 is four bytes into
    // the third, since (100 - 32) / 32 + 1 = 3, and that one starts at 96. 540 leaves 283 bytes
    // after the header, enough for one whole record.
    for (int n = 0; n < db3.size(); ++n) {
        QString fault;
        if (n == 0)
            fault = "il file è vuoto";
        else if (n < 32)
            fault = QString("intestazione troncata (32 byte attesi, %1 trovati)").arg(n);
        else if (n < kDb3Header && (n - 32) % 32 == 0)
            fault = QString("descrittori dei campi troncati: il file finisce all'offset %1 senza il terminatore 0x0D").arg(n);
        else if (n < kDb3Header)
            fault = QString("descrittore del campo %1 troncato all'offset %2").arg((n - 32) / 32 + 1).arg(32 + (n - 32) / 32 * 32);
        else if (n < kDb3Header + 4 * kDb3Record)
            fault = QString("l'intestazione dichiara 4 record ma il file ne contiene %1 (record di 142 byte dall'offset 257, file di %2 byte)")
                        .arg((n - kDb3Header) / kDb3Record).arg(n);

        const QString name = QString("cut%1.dbf").arg(n);
        // Only a length of 825 comes here: it has all four records, one of them deleted, and so
        // counts 3.
        if (fault.isEmpty()) {
            const DbfTable table(db3.left(n), &dbt, name);
            QCOMPARE(table.recordCount(), 3);
            continue;
        }
        try {
            const DbfTable table(db3.left(n), &dbt, name);
            // Reached when a prefix that should fail was accepted. The message gives the length,
            // because the loop is not split into data rows.
            QFAIL(qPrintable(QString("prefix of %1 bytes was read").arg(n)));
        } catch (const EDatabaseError &e) {
            QCOMPARE(e.message(), QString("Impossibile aprire la lezione %1: %2").arg(name, fault));
        }
    }
}

void TestDbfReader::randomDamageIsReadOrRefused_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("memo");

    QTest::newRow("dBASE III") << "py_db3_cp437.dbf" << "py_db3_cp437.dbt";
    QTest::newRow("FoxPro 2") << "py_fp_cp850.dbf" << "py_fp_cp850.fpt";
    QTest::newRow("Visual FoxPro") << "py_vfp_cp1252.dbf" << "py_vfp_cp1252.fpt";
}

void TestDbfReader::randomDamageIsReadOrRefused()
{
    // Bytes changed at random, in the table or in its memo file: the reader
    // either refuses the table with its own error or reads every value of
    // every record without failing. Seeded, so a failure can be repeated.
    QFETCH(QString, table);
    QFETCH(QString, memo);
    const QByteArray tableBytes = readAll(fixture(table));
    const QByteArray memoBytes = readAll(fixture(memo));
    QRandomGenerator random(20240229);
    int refused = 0;
    int read = 0;
    for (int round = 0; round < 3000; ++round) {
        QByteArray t = tableBytes;
        QByteArray m = memoBytes;
        // A reference, so the damage lands in t or m itself. About one round in three spoils the
        // memo and leaves the table whole.
        QByteArray &target = random.bounded(3) == 0 ? m : t;
        const int changes = 1 + random.bounded(4);
        for (int c = 0; c < changes; ++c) {
            // Most damage hits the header, where the structure is.
            const int limit = (&target == &t && random.bounded(2) == 0) ? 40 : int(target.size());
            // The smaller of the two limits is used, so the index stays inside the array even if
            // it is shorter than 40 bytes. A byte may be drawn twice or be given the value it had,
            // so a round can leave the data unchanged.
            target[random.bounded(qMin(limit, int(target.size())))] = char(random.bounded(256));
        }
        // About one round in eight also cuts the file, at times down to nothing, since the length
        // is drawn from 0 up to one less than its size.
        if (random.bounded(8) == 0)
            target.truncate(random.bounded(int(target.size())));
        try {
            const DbfTable dbf(t, &m, "LEZ.dbf", memo);
            for (int r = 0; r < dbf.recordCount(); ++r) {
                // Opening alone is not enough: both ways of reading a cell are called for each
                // cell, because they take different paths through the reader. The results are
                // dropped, as random damage gives no known text to compare.
                for (int f = 0; f < dbf.fieldCount(); ++f) {
                    dbf.value(r, f);
                    dbf.text(r, f);
                }
            }
            ++read;
        } catch (const EDatabaseError &e) {
            // Only the reader's own error is caught. An exception of another type leaves the loop
            // and fails the test.
            QVERIFY(e.message().startsWith("Impossibile aprire la lezione LEZ.dbf: "));
            ++refused;
        }
    }
    // If all rounds ended the same way, one of the two paths would have gone untested, so both
    // have to occur.
    QVERIFY(refused > 0);
    QVERIFY(read > 0);
}

// Inputs that once made the reader fail, kept as they were found: each is
// refused with the reader's own error or read in full, and gives the text
// noted for its first record's last field.
void TestDbfReader::regressionInputs_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("lastFieldText");
    // A datetime field of 5 bytes: text() and value() called each other for ever.
    QTest::newRow("datetime of an odd size") << "datetime-odd-size.dbf" << "12345";
}

void TestDbfReader::regressionInputs()
{
    QFETCH(QString, table);
    QFETCH(QString, lastFieldText);
    const QByteArray bytes = readAll(fixture(QStringLiteral("regressions/") + table));
    // Guards against a row that names an empty file.
    QVERIFY(!bytes.isEmpty());
    // These tables are read without a memo file, hence the null pointer.
    const DbfTable dbf(bytes, nullptr, table);
    QVERIFY(dbf.recordCount() > 0);
    for (int r = 0; r < dbf.recordCount(); ++r) {
        for (int f = 0; f < dbf.fieldCount(); ++f) {
            dbf.value(r, f);
            dbf.text(r, f);
        }
    }
    // The odd field is the last one. Its five bytes come back as they are stored, since they do
    // not form a datetime.
    QCOMPARE(dbf.text(0, dbf.fieldCount() - 1), lastFieldText);
}

void TestDbfReader::missingField()
{
    TTable table;
    try {
        // A closed table has no fields to search, so even a name that exists in the file is
        // refused.
        table.FieldByName("NUMERORIGA");
        QFAIL("a field of a closed table was found");
    } catch (const EDatabaseError &) {
    }
    openFixture(table, "py_db3_cp437.dbf");
    // The lookup ignores case, but the field reports the name as it is written in the table.
    QCOMPARE(table.FieldByName("numeroriga").FieldName(), QStringLiteral("NUMERORIGA"));
    // The two lookups differ in how they fail: this one returns null, whereas FieldByName() raises
    // an error that names the table and the field.
    QVERIFY(table.FindField("NONCE") == nullptr);
    try {
        table.FieldByName("NONCE");
        QFAIL("a missing field was found");
    } catch (const EDatabaseError &e) {
        QCOMPARE(e.message(), QStringLiteral("py_db3_cp437.dbf: Field 'NONCE' not found"));
    }
}

void TestDbfReader::movesAndSignals()
{
    TTable table;
    TDataSource source;
    source.setDataSet(&table);
    QSignalSpy active(&table, &TTable::activeChanged);
    QSignalSpy record(&table, &TTable::recordChanged);
    QSignalSpy state(&source, &TDataSource::stateChanged);
    QSignalSpy data(&source, &TDataSource::dataChanged);
    bool activeWhenShown = false;
    // Records the state as a listener sees it while the signal is being sent. The component must
    // therefore change its state before it signals, or a control would draw the old one.
    connect(&source, &TDataSource::dataChanged, this, [&] { activeWhenShown = table.Active(); });

    openFixture(table, "py_db3_cp437.dbf");
    QCOMPARE(active.count(), 1);
    QCOMPARE(active.at(0).at(0).toBool(), true);
    // Opening counts as one change of record, since the first one comes into view. The data source
    // passes on one signal for each signal of the table.
    QCOMPARE(record.count(), 1);
    QCOMPARE(state.count(), 1);
    QCOMPARE(data.count(), 1);
    QVERIFY(activeWhenShown);
    QCOMPARE(table.RecNo(), 1);
    QVERIFY(table.Bof());
    QVERIFY(!table.Eof());

    // This reference is kept across all the moves and the close below. It shows the current record
    // and not the one it was taken on.
    TField &caption = table.FieldByName("DIDASCALIA");
    // A move that cannot go further changes nothing and sends no signal, so listeners do not
    // redraw in vain.
    table.Prior();  // already on the first record
    QCOMPARE(table.RecNo(), 1);
    QCOMPARE(record.count(), 1);
    table.Next();
    QCOMPARE(table.RecNo(), 2);
    QVERIFY(!table.Bof());
    QCOMPARE(caption.AsString(), QStringLiteral("Un passo senza codice"));
    table.Last();
    QCOMPARE(table.RecNo(), 3);
    QVERIFY(table.Eof());
    table.Next();   // already on the last record
    QCOMPARE(table.RecNo(), 3);
    // Three in all: the opening, Next() and Last(). The Next() on the last record added none.
    QCOMPARE(record.count(), 3);
    table.Prior();
    QCOMPARE(table.RecNo(), 2);
    QVERIFY(!table.Eof());
    table.First();
    QCOMPARE(table.RecNo(), 1);
    // Prior() and First() bring the count from 3 to 5.
    QCOMPARE(record.count(), 5);
    QCOMPARE(data.count(), 5);

    // Closing sends both signals, so that controls can empty themselves, and by then the table
    // already reports that it is closed.
    table.Close();
    QCOMPARE(active.count(), 2);
    QCOMPARE(active.at(1).at(0).toBool(), false);
    QCOMPARE(record.count(), 6);
    QCOMPARE(state.count(), 2);
    QVERIFY(!activeWhenShown);
    QCOMPARE(table.RecNo(), 0);
    QCOMPARE(table.RecordCount(), 0);
    // The field object outlives the close and reads as null, so a control that still holds it does
    // no harm.
    QVERIFY(caption.IsNull());
    QCOMPARE(caption.AsString(), QString());

    table.Close();  // closing a closed table does nothing
    table.Next();
    // Moves on a closed table are ignored without an error, and the counts stay as they were.
    table.Last();
    QCOMPARE(active.count(), 2);
    QCOMPARE(record.count(), 6);
    QCOMPARE(table.RecNo(), 0);
}

void TestDbfReader::setRecNo_data()
{
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("value");
    QTest::addColumn<int>("recNo");
    QTest::addColumn<int>("changes");
    QTest::newRow("forward") << 1 << 3 << 3 << 1;
    QTest::newRow("back") << 3 << 2 << 2 << 1;
    QTest::newRow("same record") << 2 << 2 << 2 << 0;
    // A number out of range goes to the nearest record: 9 becomes 3 here, and 0 becomes 1 in the
    // next row. Each counts as one change because the record really moves.
    QTest::newRow("past the end") << 1 << 9 << 3 << 1;
    QTest::newRow("before the first") << 2 << 0 << 1 << 1;
}

void TestDbfReader::setRecNo()
{
    QFETCH(int, from);
    QFETCH(int, value);
    QFETCH(int, recNo);
    QFETCH(int, changes);
    TTable table;
    openFixture(table, "py_db3_cp437.dbf");
    // Opening stands on record 1, so from = 3 takes two steps. The spy is made afterwards and does
    // not count them.
    for (int i = 1; i < from; ++i)
        table.Next();
    QSignalSpy record(&table, &TTable::recordChanged);
    table.setRecNo(value);
    QCOMPARE(table.RecNo(), recNo);
    QCOMPARE(record.count(), changes);
    // Record numbers start at 1 and the list at 0, so record 3 is compared with entry 2.
    QCOMPARE(table.FieldByName("DIDASCALIA").AsString(), table.FieldTexts("DIDASCALIA").at(recNo - 1));
    table.Close();
    table.setRecNo(2); // nothing while closed
    QCOMPARE(table.RecNo(), 0);
}

void TestDbfReader::fieldTextsWithoutMoving()
{
    TTable table;
    // Unlike the moves, asking a closed table for its texts is an error.
    QVERIFY_THROWS_EXCEPTION(EDatabaseError, table.FieldTexts("DIDASCALIA"));
    openFixture(table, "py_db3_cp437.dbf");
    table.Next();
    QSignalSpy record(&table, &TTable::recordChanged);
    // Reads one column of all live records at once. The current record must stay where it is and
    // no signal may go out, or controls would flicker while a list is being filled.
    const QStringList captions = table.FieldTexts("didascalia");
    QCOMPARE(captions.size(), 3);
    QCOMPARE(captions.at(1), QStringLiteral("Un passo senza codice"));
    QCOMPARE(record.count(), 0);
    QCOMPARE(table.RecNo(), 2);
    QVERIFY_THROWS_EXCEPTION(EDatabaseError, table.FieldTexts("NONCE"));
}

void TestDbfReader::closeAndReopen()
{
    TTable table;
    openFixture(table, "py_db3_cp437.dbf");
    TField &code = table.FieldByName("CODICE");
    table.Next();
    QSignalSpy record(&table, &TTable::recordChanged);
    // A second Open() must not go back to record 1, which would lose the user's place.
    table.Open();   // already open: nothing happens
    QCOMPARE(record.count(), 0);
    QCOMPARE(table.RecNo(), 2);

    table.Close();
    table.setTableName("py_fp_cp850.dbf");
    table.Open();
    QCOMPARE(table.RecNo(), 1);
    // The address is compared: the field object of a given name is used again for the next table.
    // The reference taken from the first table therefore shows the data of the second, even though
    // the format is different.
    QCOMPARE(&table.FieldByName("codice"), &code);
    QVERIFY(code.AsString().startsWith("procedure TForm1.Button1Click"));

    // A failed open after a close leaves the table closed and the old field readable as null.
    table.Close();
    table.setTableName("nonexistent.dbf");
    QVERIFY_THROWS_EXCEPTION(EDatabaseError, table.Open());
    QVERIFY(!table.Active());
    QVERIFY(code.IsNull());
}

void TestDbfReader::allRecordsDeleted()
{
    QByteArray db3 = readAll(fixture("py_db3_cp437.dbf"));
    // The flag is the first byte of each record, at 257, 399, 541 and 683, and a star marks the
    // record as deleted.
    for (int i = 0; i < 4; ++i)
        db3[kDb3Header + i * kDb3Record] = '*';
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QVERIFY(writeFile(dir.filePath("LEZ1.dbf"), db3));
    QVERIFY(QFile::copy(fixture("py_db3_cp437.dbt"), dir.filePath("LEZ1.dbt")));

    TTable table;
    table.setDatabaseName(dir.path());
    table.setTableName("LEZ1.dbf");
    table.Open();
    // A table without live records is still a good table: it opens, stands on record number 0, and
    // is at its beginning and its end at once.
    QVERIFY(table.Active());
    QCOMPARE(table.RecordCount(), 0);
    QCOMPARE(table.RecNo(), 0);
    QVERIFY(table.Bof());
    QVERIFY(table.Eof());
    table.Next();
    table.Last();
    QCOMPARE(table.RecNo(), 0);
    // The fields are known from the header, so looking one up works although there is no record to
    // read. It then gives null or empty text.
    QVERIFY(table.FieldByName("NUMERORIGA").IsNull());
    QCOMPARE(table.FieldByName("CODICE").AsString(), QString());
}

// Reading the open table again from the disk: the same record number, or the
// last when fewer remain; a table that cannot be read now leaves the one read
// before in place. The table stays open throughout.
void TestDbfReader::refreshKeepsTheRecord()
{
    const QByteArray db3 = readAll(fixture("py_db3_cp437.dbf"));
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QVERIFY(writeFile(dir.filePath("LEZ1.dbf"), db3));
    QVERIFY(QFile::copy(fixture("py_db3_cp437.dbt"), dir.filePath("LEZ1.dbt")));
    TTable table;
    // Refresh() does not open a closed table and raises no error.
    table.Refresh(); // closed: nothing to read
    QVERIFY(!table.Active());
    table.setDatabaseName(dir.path());
    table.setTableName("LEZ1.dbf");
    table.Open();
    table.Last();
    QCOMPARE(table.RecNo(), 3);
    const QString last = table.FieldByName("DIDASCALIA").AsString();
    // Taken before the file changes, so the checks below also show that a refresh keeps the field
    // objects alive.
    TField &caption = table.FieldByName("DIDASCALIA");
    QSignalSpy active(&table, &TTable::activeChanged);
    QSignalSpy record(&table, &TTable::recordChanged);

    // Cut short, as while it is being written.
    QVERIFY(writeFile(dir.filePath("LEZ1.dbf"), db3.left(db3.size() / 2)));
    // Half of 826 bytes is 413, which leaves one whole record of the four declared. The new bytes
    // have to be parsed in full before they replace the old ones, or the failure would leave
    // nothing to show.
    QVERIFY_THROWS_EXCEPTION(EDatabaseError, table.Refresh());
    QVERIFY(table.Active());
    QCOMPARE(table.RecNo(), 3);
    QCOMPARE(caption.AsString(), last);
    // Nothing changed on the screen, so no signal is due.
    QCOMPARE(record.count(), 0);

    // The same table again: the same record, shown anew.
    QVERIFY(writeFile(dir.filePath("LEZ1.dbf"), db3));
    table.Refresh();
    QCOMPARE(table.RecNo(), 3);
    QCOMPARE(caption.AsString(), last);
    // Sent although the number stayed at 3, because the values behind it may be new.
    QCOMPARE(record.count(), 1);

    // The last live record deleted: the one before it is now the last.
    QByteArray fewer = db3;
    // Counts the physical records from 0, deleted ones included, so it starts at the fourth. The
    // loop steps back over records already marked. It ends because the table has live ones.
    int lastLive = 3;
    while (fewer.at(kDb3Header + lastLive * kDb3Record) == '*')
        --lastLive;
    fewer[kDb3Header + lastLive * kDb3Record] = '*';
    QVERIFY(writeFile(dir.filePath("LEZ1.dbf"), fewer));
    table.Refresh();
    QCOMPARE(table.RecordCount(), 2);
    // Record 3 is gone, so the position drops to 2, the last that remains.
    QCOMPARE(table.RecNo(), 2);
    QCOMPARE(caption.AsString(), table.FieldTexts("DIDASCALIA").at(1));
    QCOMPARE(record.count(), 2);
    // Over all three refreshes, the failed one included, no listener was told that the table
    // opened or closed.
    QCOMPARE(active.count(), 0);
}

// Only a core application is created, so the tests run without a display. The moc output follows
// because the test class is declared in this source file.
QTEST_GUILESS_MAIN(TestDbfReader)
#include "tst_dbf_reader.moc"
