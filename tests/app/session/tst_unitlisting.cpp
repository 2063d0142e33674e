/*
 * Fills a list box from a Pascal unit file with UnitListing::load, writes it back with
 * UnitListing::save, and compares the outcome byte by byte. Loading puts a line number in braces
 * before the text and adds four empty numbered items at the end; saving drops the first seven
 * bytes of an item and ends it with CR LF. A function ending in _data supplies the rows that the
 * test of the same name fetches. init() makes a fresh temporary folder before a test or row and
 * cleanup() deletes it, so the tests share no files. Failures are expected as an EInOutError, and
 * what they leave behind, in the list box or on disk, is checked too.
 */
#include "EInOutError.h"
#include "FilePermissionsEnforced.h"
#include "TListBox.h"
#include "UnitListing.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

class TestUnitListing : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void formatLineNumber_data();
    void formatLineNumber();

    void load_data();
    void load();
    void loadFromFifteenThousandLines();
    void longLineListedWholeSavedCut();
    void loadLeavesListingWhenNoFile_data();
    void loadLeavesListingWhenNoFile();
    void loadUnreadableFile_data();
    void loadUnreadableFile();

    void decoding_data();
    void decoding();

    void save_data();
    void save();
    void saveEmptyListing();
    void saveFailureKeepsEarlierFile_data();
    void saveFailureKeepsEarlierFile();

private:
    // Only builds a name inside the temporary folder and creates nothing, so it also serves for
    // files that have to be missing.
    QString path(const QString &name) const { return m_dir->filePath(name); }
    QString writeFile(const QString &name, const QByteArray &bytes) const;
    static QByteArray readFile(const QString &fileName);
    static QByteArrayList items(const TListBox &list);

    // Made anew for each data row as well, because Qt Test calls init() and cleanup() around every
    // row. Names such as LEZ1.Pas can therefore be used again.
    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestUnitListing::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    // A failed check in init() makes Qt Test pass over the test itself, so nothing runs without a
    // folder to write in.
    QVERIFY(m_dir->isValid());
}

void TestUnitListing::cleanup()
{
    // Destroying the QTemporaryDir removes the folder with all it holds.
    m_dir.reset();
}

// Replaces a file of the same name and returns the full path, so a call can stand directly as an
// argument of load(). The file is closed on return, which puts the buffered bytes on disk before
// the caller reads them.
QString TestUnitListing::writeFile(const QString &name, const QByteArray &bytes) const
{
    QFile file(path(name));
    // QVERIFY returns without a value and cannot be used in a function that returns a QString, so
    // a failure here ends the whole run.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write test file %s", qPrintable(file.fileName()));
    return file.fileName();
}

QByteArray TestUnitListing::readFile(const QString &fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArrayLiteral("<unreadable>");
    return file.readAll();
}

// Takes the stored bytes rather than the decoded text, so comparisons do not depend on a code
// page.
QByteArrayList TestUnitListing::items(const TListBox &list)
{
    QByteArrayList result;
    for (int i = 0; i < list.Count(); ++i)
        result << list.ItemBytes(i);
    return result;
}

// The number is right-aligned in four columns, which with the braces and the blank makes seven
// bytes up to 9999. From 10000 on the prefix grows instead of being cut: "{10000} " is eight
// bytes. A minus sign takes one of the four columns.
void TestUnitListing::formatLineNumber_data()
{
    QTest::addColumn<int>("number");
    QTest::addColumn<QString>("prefix");
    QTest::newRow("zero") << 0 << QStringLiteral("{   0} ");
    QTest::newRow("two digits") << 42 << QStringLiteral("{  42} ");
    QTest::newRow("four digits") << 9999 << QStringLiteral("{9999} ");
    QTest::newRow("five digits written whole") << 10000 << QStringLiteral("{10000} ");
    QTest::newRow("largest int") << 2147483647 << QStringLiteral("{2147483647} ");
    QTest::newRow("negative") << -1 << QStringLiteral("{  -1} ");
}

void TestUnitListing::formatLineNumber()
{
    QFETCH(int, number);
    QFETCH(QString, prefix);
    QCOMPARE(FormatLineNumber(number), prefix);
    // The byte form must match the text form exactly; the prefix is plain ASCII, so toLatin1()
    // loses nothing.
    QCOMPARE(FormatLineNumberBytes(number), prefix.toLatin1());
}

// A carriage return ends a line and takes a line feed right after it along; a line feed anywhere
// else stays in the text. Ctrl+Z (0x1A) ends the content, whatever follows. Four empty items with
// the next numbers then close the listing.
void TestUnitListing::load_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QByteArrayList>("expected");

    // Lines are numbered from 0, so three lines take 0 to 2 and the closing items 3 to 6.
    QTest::newRow("three CR LF lines")
        << QByteArray("unit A;\r\ninterface\r\nend.\r\n")
        << QByteArrayList{"{   0} unit A;", "{   1} interface", "{   2} end.",
                          "{   3} ", "{   4} ", "{   5} ", "{   6} "};
    QTest::newRow("empty file")
        << QByteArray() << QByteArrayList{"{   0} ", "{   1} ", "{   2} ", "{   3} "};
    QTest::newRow("line feeds only break nothing")
        << QByteArray("a\nb\nc\n")
        << QByteArrayList{"{   0} a\nb\nc\n", "{   1} ", "{   2} ", "{   3} ", "{   4} "};
    // The rest after the last break counts as a line: two lines and four closing items make six.
    QTest::newRow("last line without break")
        << QByteArray("a\r\nb")
        << QByteArrayList{"{   0} a", "{   1} b", "{   2} ", "{   3} ", "{   4} ", "{   5} "};
    // Nothing follows the last carriage return, so it adds no empty third line; the items from 2
    // on are the closing ones.
    QTest::newRow("carriage returns alone end lines")
        << QByteArray("a\rb\r")
        << QByteArrayList{"{   0} a", "{   1} b", "{   2} ", "{   3} ", "{   4} ", "{   5} "};
    // The first CR LF and the two lone carriage returns end three empty lines, 0 to 2, so x gets
    // number 3.
    QTest::newRow("empty lines in between")
        << QByteArray("\r\n\r\rx\r\n")
        << QByteArrayList{"{   0} ", "{   1} ", "{   2} ", "{   3} x", "{   4} ", "{   5} ", "{   6} ", "{   7} "};
    QTest::newRow("LF CR is a line ending in a line feed")
        << QByteArray("a\n\rb")
        << QByteArrayList{"{   0} a\n", "{   1} b", "{   2} ", "{   3} ", "{   4} ", "{   5} "};
    QTest::newRow("Ctrl+Z mid-line")
        << QByteArray("first\r\nsec\x1Aond\r\nthird\r\n")
        << QByteArrayList{"{   0} first", "{   1} sec", "{   2} ", "{   3} ", "{   4} ", "{   5} "};
    // With nothing before it on its line, Ctrl+Z adds no empty line: one line and four closing
    // items.
    QTest::newRow("Ctrl+Z at a line start")
        << QByteArray("first\r\n\x1Asecond\r\n")
        << QByteArrayList{"{   0} first", "{   1} ", "{   2} ", "{   3} ", "{   4} "};
    QTest::newRow("Ctrl+Z between CR and LF")
        << QByteArray("a\r\x1A\nb")
        << QByteArrayList{"{   0} a", "{   1} ", "{   2} ", "{   3} ", "{   4} "};
    // The literal is in two parts because the letter a is a hex digit and would be read as part of
    // the \x escape.
    QTest::newRow("Ctrl+Z first")
        << QByteArray("\x1A" "a\r\n") << QByteArrayList{"{   0} ", "{   1} ", "{   2} ", "{   3} "};
    // The lengths are given because a NUL would otherwise end the array: four bytes and CR LF make
    // 6, the seven-byte prefix and four bytes make 11.
    QTest::newRow("NUL and high bytes kept")
        << QByteArray("a\0b\xFF\r\n", 6)
        << QByteArrayList{QByteArray("{   0} a\0b\xFF", 11), "{   1} ", "{   2} ", "{   3} ", "{   4} "};
}

void TestUnitListing::load()
{
    QFETCH(QByteArray, content);
    QFETCH(QByteArrayList, expected);

    TListBox list;
    // An old, selected item shows whether load() replaces the listing and drops the selection
    // rather than adding to them.
    list.Add(QByteArray("{   0} left over from before"));
    list.setSelected(0, true);
    UnitListing::load(&list, writeFile(QStringLiteral("LEZ1.Pas"), content));

    QCOMPARE(items(list), expected);
    QCOMPARE(list.SelCount(), 0);
    // The model has to report as many rows as the list holds, or a view would show rows that do
    // not match the items.
    QCOMPARE(list.model()->rowCount(), list.Count());
}

// Takes the listing past 9999, where the prefix outgrows seven bytes, and checks that 15000 lines
// arrive whole with their four closing items.
void TestUnitListing::loadFromFifteenThousandLines()
{
    QByteArray content;
    for (int i = 0; i < 15000; ++i)
        content += "line " + QByteArray::number(i) + "\r\n";
    const QString unitFile = writeFile(QStringLiteral("big.Pas"), content);

    TListBox list;
    UnitListing::load(&list, unitFile);
    QCOMPARE(list.Count(), 15004);
    QCOMPARE(list.ItemBytes(9999), QByteArray("{9999} line 9999"));
    QCOMPARE(list.ItemBytes(10000), QByteArray("{10000} line 10000"));
    QCOMPARE(list.ItemBytes(15003), QByteArray("{15003} "));

    const QString saved = path(QStringLiteral("saved.txt"));
    UnitListing::save(&list, saved);
    // Splitting at line feeds leaves the carriage return on the pieces and gives one empty piece
    // after the last break, hence 15004 + 1.
    const QByteArrayList lines = readFile(saved).split('\n');
    QCOMPARE(lines.size(), 15004 + 1);
    QCOMPARE(lines[9999], QByteArray("line 9999\r"));
    // Seven bytes go whatever the prefix: the five-digit prefix leaves its
    // closing blank in front of the line.
    QCOMPARE(lines[10000], QByteArray(" line 10000\r"));
    // The closing item "{15003} " has eight bytes, so one blank is left once seven are gone.
    QCOMPARE(lines[15003], QByteArray(" \r"));
    QCOMPARE(lines[15004], QByteArray());
}

// The list box keeps a line at full length, but save() writes at most 256 bytes of it after the
// prefix: of these 300 letters the last 44 are lost.
void TestUnitListing::longLineListedWholeSavedCut()
{
    QByteArray line;
    for (int i = 0; i < 300; ++i)
        line += char('A' + i % 26);
    TListBox list;
    UnitListing::load(&list, writeFile(QStringLiteral("long.Pas"), line + "\r\n"));
    QCOMPARE(list.ItemBytes(0), "{   0} " + line);

    const QString saved = path(QStringLiteral("saved.txt"));
    UnitListing::save(&list, saved);
    // Five line ends follow the cut text, one of its own and four from the closing items.
    QCOMPARE(readFile(saved), line.left(256) + "\r\n\r\n\r\n\r\n\r\n");
}

void TestUnitListing::loadLeavesListingWhenNoFile_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("no such file") << QStringLiteral("second.Pas");
    QTest::newRow("no such folder") << QStringLiteral("missing/second.Pas");
}

// A missing file or folder is no error for load(): it returns without throwing and leaves both
// items and selection alone. A path that exists but cannot be read is treated differently, see
// loadUnreadableFile().
void TestUnitListing::loadLeavesListingWhenNoFile()
{
    QFETCH(QString, name);
    TListBox list;
    UnitListing::load(&list, writeFile(QStringLiteral("first.Pas"), "begin\r\nend.\r\n"));
    list.setSelected(1, true);
    const QByteArrayList before = items(list);

    UnitListing::load(&list, path(name));

    QCOMPARE(items(list), before);
    QVERIFY(list.Selected(1));
}

// The kind picks the obstacle that loadUnreadableFile() builds; the reason is the Italian text
// that has to appear in the error message.
void TestUnitListing::loadUnreadableFile_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("reason");
    QTest::newRow("named pipe") << QStringLiteral("fifo") << QStringLiteral("non è un file normale ma una pipe con nome");
    QTest::newRow("folder of that name") << QStringLiteral("folder") << QStringLiteral("è una cartella, non un file");
    QTest::newRow("symbolic link loop") << QStringLiteral("loop") << QStringLiteral("troppi collegamenti simbolici");
    QTest::newRow("link to nothing") << QStringLiteral("dangling")
                                     << QStringLiteral("il collegamento simbolico rimanda a un file che non esiste");
    QTest::newRow("read error from the system") << QStringLiteral("proc") << QStringLiteral("errore di input/output");
    QTest::newRow("no read permission") << QStringLiteral("mode 000") << QStringLiteral("permesso negato");
}

void TestUnitListing::loadUnreadableFile()
{
    QFETCH(QString, kind);
    QFETCH(QString, reason);
    QString unitFile = path(QStringLiteral("unit.Pas"));
    // mkfifo() and symlink() take a path as the system encodes it, not a QString.
    const QByteArray native = QFile::encodeName(unitFile);
    if (kind == QLatin1String("fifo")) {
        // Opening a pipe for reading normally waits for a writer, and none ever comes here, so
        // load() has to report the pipe instead of waiting on it.
        QCOMPARE(::mkfifo(native.constData(), 0644), 0);
    } else if (kind == QLatin1String("folder")) {
        QVERIFY(QDir().mkdir(unitFile));
    } else if (kind == QLatin1String("loop")) {
        // The link names itself, so following it never reaches a file.
        QCOMPARE(::symlink("unit.Pas", native.constData()), 0);
    } else if (kind == QLatin1String("dangling")) {
        // Here the name itself exists as a link, so load() must throw, where a name that is simply
        // absent passes quietly.
        QCOMPARE(::symlink("nowhere.Pas", native.constData()), 0);
    } else if (kind == QLatin1String("proc")) {
        // Reading a process's memory at address 0 fails with an I/O error,
        // though the file exists and opens.
        unitFile = QStringLiteral("/proc/self/mem");
        if (!QFile::exists(unitFile))
            QSKIP("no /proc here");
    } else {
        writeFile(QStringLiteral("unit.Pas"), "begin end.\r\n");
        // The permissions go after the content is written, since writeFile() could not open the
        // file without them.
        QVERIFY(QFile::setPermissions(unitFile, QFileDevice::Permissions()));
    }

    TListBox list;
    // A good listing of two lines and four closing items is loaded first, so that the count of 0
    // further down proves the clearing.
    UnitListing::load(&list, writeFile(QStringLiteral("first.Pas"), "begin\r\nend.\r\n"));
    QString message;
    {
        // Run as root, the permissions must bite all the same.
        const FilePermissionsEnforced asPlainUser;
        // Root reads files whatever their mode, and the mode 000 row would then get no error at
        // all.
        QVERIFY(asPlainUser.effective());
        try {
            UnitListing::load(&list, unitFile);
        } catch (const EInOutError &e) {
            // If nothing is thrown the message stays empty and the checks below fail, so a missing
            // exception is noticed too.
            message = e.message();
        }
    }
    QVERIFY2(message.startsWith(QStringLiteral("Impossibile leggere il file Unit \"") + unitFile + QLatin1Char('"')),
             qPrintable(message));
    QVERIFY2(message.contains(reason), qPrintable(message));
    // The old listing was cleared before the read, and the four closing items
    // are not added.
    QCOMPARE(list.Count(), 0);
    QCOMPARE(list.model()->rowCount(), 0);
}

// Text that is UTF-8 is shown as such even when the table names code page 850. Other text is read
// in the table's code page, and as Windows-1252 when that is 0. The last row shows the effect: the
// 850 byte for è, 0x8A, appears as Š.
void TestUnitListing::decoding_data()
{
    QTest::addColumn<QString>("fixture");
    QTest::addColumn<int>("codePage");
    QTest::addColumn<bool>("utf8");
    QTest::addColumn<QStringList>("shown");
    const QStringList caffe{QStringLiteral("{   0} program Caffè;"), QStringLiteral("{   1} { prezzo in € }"),
                            QStringLiteral("{   2} begin end.")};
    const QStringList perche{QStringLiteral("{   0} { perchè è già, però }"), QStringLiteral("{   1} begin end.")};
    QTest::newRow("Windows-1252 text") << QStringLiteral("cp1252.pas") << 0 << false << caffe;
    QTest::newRow("Windows-1252 text, table in 1252") << QStringLiteral("cp1252.pas") << 1252 << false << caffe;
    QTest::newRow("UTF-8 text") << QStringLiteral("utf8.pas") << 0 << true << caffe;
    QTest::newRow("UTF-8 text, table in 850") << QStringLiteral("utf8.pas") << 850 << true << caffe;
    QTest::newRow("850 text, table in 850") << QStringLiteral("cp850.pas") << 850 << false << perche;
    QTest::newRow("850 text, table naming no code page")
        << QStringLiteral("cp850.pas") << 0 << false
        << QStringList{QStringLiteral("{   0} { perchŠ Š gi…, per• }"), QStringLiteral("{   1} begin end.")};
}

void TestUnitListing::decoding()
{
    QFETCH(QString, fixture);
    QFETCH(int, codePage);
    QFETCH(bool, utf8);
    QFETCH(QStringList, shown);
    // PV_TEST_DATA is joined to the literals at compile time, so the build has to define it as a
    // quoted string.
    const QString unitFile = QStringLiteral(PV_TEST_DATA "/unitlisting/") + fixture;

    TListBox list;
    UnitListing::load(&list, unitFile, codePage);
    QCOMPARE(list.isUtf8(), utf8);
    // Only the text lines are compared; the closing items come after them.
    for (int i = 0; i < shown.size(); ++i) {
        QCOMPARE(list.Item(i), shown[i]);
        QCOMPARE(list.model()->index(i, 0).data().toString(), shown[i]);
    }

    // Saved, the lines come back byte for byte, with four empty lines after.
    const QString saved = path(QStringLiteral("saved.pas"));
    UnitListing::save(&list, saved);
    // This holds because save() writes the stored bytes, not the decoded text. A fixture must have
    // CR LF after every line, the last one included, since save() writes no other line end.
    QCOMPARE(readFile(saved), readFile(unitFile) + "\r\n\r\n\r\n\r\n");
}

void TestUnitListing::save_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QByteArray>("saved");
    QTest::newRow("CR LF lines")
        << QByteArray("unit A;\r\n\r\nend.\r\n") << QByteArray("unit A;\r\n\r\nend.\r\n\r\n\r\n\r\n\r\n");
    // Two lines and four closing items give six line ends, five of them after the b.
    QTest::newRow("carriage returns become CR LF")
        << QByteArray("a\rb") << QByteArray("a\r\nb\r\n\r\n\r\n\r\n\r\n");
    QTest::newRow("line feeds inside a line kept")
        << QByteArray("a\nb\r\n") << QByteArray("a\nb\r\n\r\n\r\n\r\n\r\n");
    QByteArray allBytes;
    for (int c = 0; c < 256; ++c) {
        // A carriage return would split the line and 26, Ctrl+Z, would end it. The other 254
        // values fit in one line below the 256-byte cut.
        if (c != '\r' && c != 26)
            allBytes += char(c);
    }
    QTest::newRow("every other byte value") << allBytes << allBytes + "\r\n\r\n\r\n\r\n\r\n";
}

void TestUnitListing::save()
{
    QFETCH(QByteArray, content);
    QFETCH(QByteArray, saved);

    TListBox list;
    UnitListing::load(&list, writeFile(QStringLiteral("LEZ1.Pas"), content));
    // Index 1 exists in every row, as even a single line is followed by four closing items.
    list.setSelected(1, true);
    const QByteArrayList before = items(list);
    // The earlier content is longer than what the short rows save, so a tail left over from it
    // would show.
    const QString target = writeFile(QStringLiteral("target.txt"), "an earlier, longer file of that name\r\n");
    UnitListing::save(&list, target);

    QCOMPARE(readFile(target), saved);
    QCOMPARE(items(list), before);
    QVERIFY(list.Selected(1));
}

// A list box that was never loaded has no items, not even the closing four, so the target ends up
// with no bytes and its old content gone.
void TestUnitListing::saveEmptyListing()
{
    TListBox list;
    const QString target = writeFile(QStringLiteral("target.txt"), "old");
    UnitListing::save(&list, target);
    QCOMPARE(readFile(target), QByteArray());
}

// The reasons are the system's own English texts, unlike the Italian ones expected from load().
void TestUnitListing::saveFailureKeepsEarlierFile_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("reason");
    QTest::newRow("parent is a file") << QStringLiteral("parent file") << QStringLiteral("Not a directory");
    QTest::newRow("folder does not exist") << QStringLiteral("no folder") << QStringLiteral("No such file or directory");
    QTest::newRow("target is a folder") << QStringLiteral("folder") << QStringLiteral("directory");
    QTest::newRow("write fails part-way") << QStringLiteral("file size limit") << QStringLiteral("File too large");
}

void TestUnitListing::saveFailureKeepsEarlierFile()
{
    QFETCH(QString, kind);
    QFETCH(QString, reason);
    TListBox list;
    QByteArray content;
    // 2000 lines of 50 bytes make 100000 bytes, far beyond the limit of 4096 set below.
    for (int i = 0; i < 2000; ++i)
        content += "writeln('a line long enough to pass the limit');\r\n";
    // The listing and the files needed beforehand are made before the limit is set, because it
    // applies to everything the process writes.
    UnitListing::load(&list, writeFile(QStringLiteral("LEZ1.Pas"), content));

    QString target;
    QByteArray earlier;
    if (kind == QLatin1String("parent file")) {
        // A plain file stands where the path needs a folder.
        target = writeFile(QStringLiteral("plain"), "x") + QStringLiteral("/saved.txt");
    } else if (kind == QLatin1String("no folder")) {
        target = path(QStringLiteral("missing/saved.txt"));
    } else if (kind == QLatin1String("folder")) {
        target = path(QStringLiteral("saved.txt"));
        QVERIFY(QDir().mkdir(target));
    } else {
        earlier = "the earlier file\r\n";
        target = writeFile(QStringLiteral("saved.txt"), earlier);
    }

    QString message;
    {
        // A file size limit makes the system refuse the write part-way, even
        // for root; the signal it sends is ignored so the write just fails.
        rlimit old{};
        QCOMPARE(::getrlimit(RLIMIT_FSIZE, &old), 0);
        const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        if (kind == QLatin1String("file size limit")) {
            rlimit small = old;
            // Only the soft limit is lowered; the hard one stays, so the old value can be set
            // again without special rights.
            small.rlim_cur = 4096;
            QCOMPARE(::setrlimit(RLIMIT_FSIZE, &small), 0);
        }
        try {
            UnitListing::save(&list, target);
        } catch (const EInOutError &e) {
            message = e.message();
        }
        ::setrlimit(RLIMIT_FSIZE, &old);
        // Limit and signal handling are put back before the checks, so that the test's own output
        // is not held to 4096 bytes.
        std::signal(SIGXFSZ, oldHandler);
    }
    QVERIFY2(message.contains(QLatin1Char('"') + target + QLatin1Char('"')), qPrintable(message));
    QVERIFY2(message.contains(reason), qPrintable(message));
    // A folder in the way must still be a folder. Only the file size row has an earlier file to
    // compare; in the other two there was nothing at the target.
    if (kind == QLatin1String("folder"))
        QVERIFY(QFileInfo(target).isDir());
    else if (!earlier.isEmpty())
        QCOMPARE(readFile(target), earlier);
    // No half-written temporary file is left behind.
    const QStringList ours{QStringLiteral("LEZ1.Pas"), QStringLiteral("plain"), QStringLiteral("saved.txt")};
    // Hidden files are listed as well, because a temporary file may have a name starting with a
    // dot.
    for (const QString &name : QDir(m_dir->path()).entryList(QDir::Files | QDir::Hidden))
        QVERIFY2(ours.contains(name), qPrintable(name));
}

QTEST_MAIN(TestUnitListing)
#include "tst_unitlisting.moc"
