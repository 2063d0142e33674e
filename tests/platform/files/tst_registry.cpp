/*
 * Tests TRegistry, a settings store kept in an INI file and addressed by an opened key, a section
 * and a value name. initTestCase turns on Qt's test mode and then takes the store's path into
 * m_file, which the other tests share. init and cleanup empty that place around each test, so no
 * test sees another's file. Many tests write through one TRegistry and then look at the file with
 * QSettings, with a second TRegistry or byte by byte, which shows what really reached the disk.
 * Others put a folder, a damaged file or tight permissions in the way and expect an
 * ERegistryException or a fresh start.
 */
#include "ERegistryException.h"
#include "FilePermissionsEnforced.h"
#include "FileSizeLimit.h"
#include "TRegistry.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

class TestRegistry : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void defaultStoreIsInTestFolder();
    void newSettingsFolderIsTheUsersOnly();
    void writeThenRead_data();
    void writeThenRead();
    void emptySectionIsTheKeyItself();
    void missingValues();
    void deleteValue();
    void writeSeveralAtOnce();
    void nonTextValueIsAnError();
    void unwritableStore();
    void unreadableStore();
    void brokenFile_data();
    void brokenFile();
    void noTemporaryFilesLeft();
    void typedValuesAreNeverDecoded_data();
    void typedValuesAreNeverDecoded();
    void damagedFileIsSetAside_data();
    void damagedFileIsSetAside();
    void failedWriteNamesFileAndReason_data();
    void failedWriteNamesFileAndReason();
    void readOnlyFolderWritesInPlace();

private:
    // Worked out from the text of m_file, so it holds even when neither the file nor the folder
    // exists.
    QString folder() const { return QFileInfo(m_file).path(); }
    void writeStoreFile(const QByteArray &bytes) const;
    QStringList setAsideFiles() const;

    // Full path of the settings file, set once in initTestCase. The tests delete and overwrite
    // what is there.
    QString m_file;
};

void TestRegistry::initTestCase()
{
    // Test mode must be on before the path is asked for, or m_file would name the user's real
    // settings, which init deletes.
    QStandardPaths::setTestModeEnabled(true);
    m_file = TRegistry::defaultFileName();
}

void TestRegistry::init()
{
    // Comes first because deleting entries needs write and search rights on the folder, and a test
    // may have stopped after taking them away.
    QFile(folder()).setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QFile::remove(m_file);
    // A test may have left a folder at the file's path. QFile::remove does not delete folders, so
    // this second step does. Results are ignored, since usually there is nothing to remove.
    QDir(m_file).removeRecursively();
    for (const QString &name : setAsideFiles())
        QFile::remove(folder() + QLatin1Char('/') + name);
    // A test may have put a file where the folder should be.
    if (QFileInfo(folder()).isFile())
        QFile::remove(folder());
}

// Puts exactly these bytes in the settings file, making the folder if needed and replacing earlier
// content. The file is flushed and closed when f goes out of scope.
void TestRegistry::writeStoreFile(const QByteArray &bytes) const
{
    QDir().mkpath(folder());
    QFile f(m_file);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(f.write(bytes), bytes.size());
}

// Files the store put aside, beside the settings file.
QStringList TestRegistry::setAsideFiles() const
{
    // The pattern asks for a dot after the full file name, so "x.conf.1" would match and "x.conf"
    // itself would not. The list is sorted by name, which lets two calls be compared directly.
    return QDir(folder()).entryList({QFileInfo(m_file).fileName() + QStringLiteral(".*")},
                                    QDir::Files | QDir::Hidden | QDir::System);
}

void TestRegistry::cleanup()
{
    // QtTest calls this after a failed test as well, so the last test leaves nothing behind
    // either.
    init();
}

void TestRegistry::defaultStoreIsInTestFolder()
{
    // Test mode moves the store away from the user's real settings.
    QVERIFY2(m_file.contains(QLatin1String("/.qttest/")), qPrintable(m_file));
    QVERIFY(m_file.endsWith(QLatin1String(".conf")));
}

void TestRegistry::newSettingsFolderIsTheUsersOnly()
{
    // The first save makes the program's settings folder, for its user alone.
    QVERIFY(QDir(folder()).removeRecursively());
    // With a umask of 022 a folder made with the usual 0777 would end as 0755, so 0700 can only
    // come from the store asking for it.
    const mode_t mask = ::umask(022);
    {
        TRegistry reg;
        reg.OpenKey(QStringLiteral("Software\\VP"));
        reg.WriteString(QStringLiteral("PNL_UNIT"), QStringLiteral("Height"), QStringLiteral("270"));
    }
    ::umask(mask);
    struct stat st{};
    QCOMPARE(::stat(QFile::encodeName(folder()).constData(), &st), 0);
    QCOMPARE(st.st_mode & 07777, mode_t(0700));
}

void TestRegistry::writeThenRead_data()
{
    QTest::addColumn<QString>("keyPath");
    // Where QSettings must find the value: opened key, section and name joined with '/'. Both
    // kinds of slash separate levels in the key, and those at its ends are dropped.
    QTest::addColumn<QString>("settingsKey");
    QTest::newRow("backslashes") << "Software\\VP" << "Software/VP/PNL_UNIT/Height";
    QTest::newRow("slashes") << "Software/VP" << "Software/VP/PNL_UNIT/Height";
    QTest::newRow("leading and trailing separators") << "\\Software\\VP\\" << "Software/VP/PNL_UNIT/Height";
    QTest::newRow("application name appended") << "Software\\VPLezioni" << "Software/VPLezioni/PNL_UNIT/Height";
}

void TestRegistry::writeThenRead()
{
    QFETCH(QString, keyPath);
    QFETCH(QString, settingsKey);
    {
        TRegistry reg;
        reg.OpenKey(keyPath);
        reg.WriteString(QStringLiteral("PNL_UNIT"), QStringLiteral("Height"), QStringLiteral("270"));
        // In an INI file an unquoted comma starts a new list item and a semicolon starts a
        // comment, so this text survives only if the store quotes and escapes it.
        reg.WriteString(QStringLiteral("PNL_UNIT"), QStringLiteral("Note"), QStringLiteral("a, b; \"c\" = d"));
    }
    // Written through to the file at once, under the joined key.
    QSettings raw(m_file, QSettings::IniFormat);
    QCOMPARE(raw.value(settingsKey).toString(), QStringLiteral("270"));

    // A new store has to get the values from the file, as the one that wrote them is already gone.
    TRegistry reg;
    reg.OpenKey(keyPath);
    QVERIFY(reg.SectionExists(QStringLiteral("PNL_UNIT")));
    QVERIFY(reg.ValueExists(QStringLiteral("PNL_UNIT"), QStringLiteral("Height")));
    QCOMPARE(reg.ReadString(QStringLiteral("PNL_UNIT"), QStringLiteral("Height")), QStringLiteral("270"));
    // Text with separators and quotes comes back as the same text.
    QCOMPARE(reg.ReadString(QStringLiteral("PNL_UNIT"), QStringLiteral("Note")),
             QStringLiteral("a, b; \"c\" = d"));
}

void TestRegistry::emptySectionIsTheKeyItself()
{
    TRegistry reg;
    reg.OpenKey(QStringLiteral("Software\\VP"));
    reg.WriteString(QString(), QStringLiteral("Left"), QStringLiteral("-4"));
    QSettings raw(m_file, QSettings::IniFormat);
    // An empty section adds no level: the name comes right after the opened key. The writing store
    // is still alive here, so the value was saved by the call itself and not on destruction.
    QCOMPARE(raw.value(QStringLiteral("Software/VP/Left")).toString(), QStringLiteral("-4"));
    QVERIFY(reg.ValueExists(QString(), QStringLiteral("Left")));
    QCOMPARE(reg.ReadString(QString(), QStringLiteral("Left")), QStringLiteral("-4"));
}

void TestRegistry::missingValues()
{
    TRegistry reg;
    reg.OpenKey(QStringLiteral("Software\\VP"));
    QVERIFY(!reg.SectionExists(QStringLiteral("PNL_CODICE")));
    QVERIFY(!reg.ValueExists(QStringLiteral("PNL_CODICE"), QStringLiteral("Top")));
    // Reading a missing value gives an empty text and no exception, so ValueExists is the way to
    // tell a missing value from an empty one.
    QCOMPARE(reg.ReadString(QStringLiteral("PNL_CODICE"), QStringLiteral("Top")), QString());
    // Opening a key writes nothing.
    QVERIFY(!QFileInfo::exists(m_file));

    reg.WriteString(QStringLiteral("PNL_UNIT"), QStringLiteral("Top"), QStringLiteral("1"));
    // Section and name must both match: first the right name in another section is looked up, then
    // another name in the right section.
    QVERIFY(!reg.ValueExists(QStringLiteral("PNL_CODICE"), QStringLiteral("Top")));
    QVERIFY(!reg.ValueExists(QStringLiteral("PNL_UNIT"), QStringLiteral("Left")));
    // Opening another key on the same object moves later lookups there, so the value saved under
    // Software/VP is no longer found.
    reg.OpenKey(QStringLiteral("Software\\Other"));
    QVERIFY(!reg.ValueExists(QStringLiteral("PNL_UNIT"), QStringLiteral("Top")));
}

void TestRegistry::deleteValue()
{
    TRegistry reg;
    reg.OpenKey(QStringLiteral("Software\\VP"));
    reg.WriteString(QStringLiteral("PNL_UNIT"), QStringLiteral("Top"), QStringLiteral("1"));
    reg.WriteString(QStringLiteral("PNL_UNIT"), QStringLiteral("Left"), QStringLiteral("2"));
    reg.DeleteValue(QStringLiteral("PNL_UNIT"), QStringLiteral("Top"));
    // The second store is built after the deletion while the first still lives, so the deletion
    // must already be in the file. Left shows that the rest of the section stays.
    TRegistry again;
    again.OpenKey(QStringLiteral("Software\\VP"));
    QVERIFY(!again.ValueExists(QStringLiteral("PNL_UNIT"), QStringLiteral("Top")));
    QVERIFY(again.ValueExists(QStringLiteral("PNL_UNIT"), QStringLiteral("Left")));
}

void TestRegistry::writeSeveralAtOnce()
{
    TRegistry reg;
    reg.OpenKey(QStringLiteral("Software\\VP"));
    // Takes one section with a list of name and value pairs.
    reg.WriteStrings(QStringLiteral("PNL_CODICE"),
                     {{QStringLiteral("Height"), QStringLiteral("115")}, {QStringLiteral("Width"), QStringLiteral("433")}});
    QSettings raw(m_file, QSettings::IniFormat);
    QCOMPARE(raw.value(QStringLiteral("Software/VP/PNL_CODICE/Height")).toString(), QStringLiteral("115"));
    QCOMPARE(raw.value(QStringLiteral("Software/VP/PNL_CODICE/Width")).toString(), QStringLiteral("433"));

    // Puts a folder in the file's place to make the same object's next save fail. A batch must
    // report that by throwing, as a single write does.
    QFile::remove(m_file);
    QVERIFY(QDir().mkpath(m_file));
    QVERIFY_THROWS_EXCEPTION(ERegistryException,
                             reg.WriteStrings(QStringLiteral("PNL_CODICE"), {{QStringLiteral("Top"), QStringLiteral("1")}}));
}

void TestRegistry::nonTextValueIsAnError()
{
    QDir().mkpath(QFileInfo(m_file).absolutePath());
    QFile f(m_file);
    QVERIFY(f.open(QIODevice::WriteOnly));
    // An unquoted comma makes a list, not a text.
    f.write("[Software]\nVP\\PNL_UNIT\\Height=1, 2\n");
    f.close();
    TRegistry reg;
    reg.OpenKey(QStringLiteral("Software\\VP"));
    // The value counts as existing even though it cannot be read as text; only ReadString throws.
    QVERIFY(reg.ValueExists(QStringLiteral("PNL_UNIT"), QStringLiteral("Height")));
    try {
        reg.ReadString(QStringLiteral("PNL_UNIT"), QStringLiteral("Height"));
        QFAIL("a list was read as text");
    } catch (const ERegistryException &e) {
        QVERIFY2(e.message().contains(QDir::toNativeSeparators(m_file)), qPrintable(e.message()));
        QVERIFY2(e.message().contains(QStringLiteral("non è un testo")), qPrintable(e.message()));
    }
}

void TestRegistry::unwritableStore()
{
    // A folder where the file should be: nothing can be written there.
    QVERIFY(QDir().mkpath(m_file));
    // Building the store and opening a key stand outside the try, so they must not throw here. The
    // error belongs to the write.
    TRegistry reg;
    reg.OpenKey(QStringLiteral("Software\\VP"));
    try {
        reg.WriteString(QStringLiteral("PNL_UNIT"), QStringLiteral("Height"), QStringLiteral("270"));
        QFAIL("writing to a folder succeeded");
    } catch (const ERegistryException &e) {
        QVERIFY2(e.message().startsWith(QLatin1String("Impossibile salvare le impostazioni in ")),
                 qPrintable(e.message()));
        QVERIFY2(e.message().contains(QDir::toNativeSeparators(m_file)), qPrintable(e.message()));
        // The message must give the reason as well as the path: a folder is in the way.
        QVERIFY2(e.message().contains(QLatin1String("cartella")), qPrintable(e.message()));
    }
}

void TestRegistry::unreadableStore()
{
    QVERIFY(QDir().mkpath(m_file));
    TRegistry reg;
    reg.OpenKey(QStringLiteral("Software\\VP"));
    // A store that cannot be read must throw. Answering false or an empty text would look just
    // like a value that was never saved.
    QVERIFY_THROWS_EXCEPTION(ERegistryException,
                             reg.ValueExists(QStringLiteral("PNL_UNIT"), QStringLiteral("Height")));
    QVERIFY_THROWS_EXCEPTION(ERegistryException,
                             reg.ReadString(QStringLiteral("PNL_UNIT"), QStringLiteral("Height")));
}

void TestRegistry::brokenFile_data()
{
    QTest::addColumn<QByteArray>("bytes");
    // The length is given because the first byte is NUL; without it QByteArray would stop there
    // and the row would test an empty file.
    QTest::newRow("binary noise") << QByteArray("\x00\xff\xfe[zz\n=\n\\\\x=a,b\n\x01\x02", 16);
    QTest::newRow("unclosed section") << QByteArray("[Software\nVP\\PNL_UNIT\\Height=5\n");
    QTest::newRow("unclosed quote") << QByteArray("[Software]\nVP\\PNL_UNIT\\Height=\"5\n");
    QTest::newRow("bad variant") << QByteArray("[Software]\nVP\\PNL_UNIT\\Height=@Variant(\\0\\0\\0\\x7f\\0)\n");
    QTest::newRow("bad escapes") << QByteArray("[Software]\nVP\\PNL_UNIT\\Height=\\x\\u\\0\n");
    QTest::newRow("only separators") << QByteArray("\\\\\\\\\n////\n[]\n=\n");
}

// Fixes no result for each row, since a parser may salvage some values or none. The test fails on
// a crash, on an exception of another type, or on a write that reports success and cannot be read
// back.
void TestRegistry::brokenFile()
{
    QFETCH(QByteArray, bytes);
    QDir().mkpath(QFileInfo(m_file).absolutePath());
    QFile f(m_file);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    f.close();
    TRegistry reg;
    reg.OpenKey(QStringLiteral("Software\\VP"));
    // Whatever the file holds: a text, nothing, or a plain error.
    try {
        if (reg.ValueExists(QStringLiteral("PNL_UNIT"), QStringLiteral("Height")))
            reg.ReadString(QStringLiteral("PNL_UNIT"), QStringLiteral("Height"));
        reg.WriteString(QStringLiteral("PNL_UNIT"), QStringLiteral("Width"), QStringLiteral("9"));
        QCOMPARE(reg.ReadString(QStringLiteral("PNL_UNIT"), QStringLiteral("Width")), QStringLiteral("9"));
    } catch (const ERegistryException &e) {
        // An error is an accepted outcome, but it has to say something.
        QVERIFY(!e.message().isEmpty());
    }
}

void TestRegistry::noTemporaryFilesLeft()
{
    TRegistry reg;
    reg.OpenKey(QStringLiteral("Software\\VP"));
    // Five saves in a row, so a leftover from any one of them would show in the listing.
    for (int i = 0; i < 5; ++i)
        reg.WriteString(QStringLiteral("PNL_UNIT"), QStringLiteral("Top"), QString::number(i));
    const QFileInfo info(m_file);
    // Hidden entries are listed too, because temporary files often start with a dot. Exactly one
    // name may remain, that of the settings file.
    const QStringList entries = info.dir().entryList(QDir::Files | QDir::Hidden);
    QCOMPARE(entries, QStringList{info.fileName()});
}

// A settings file can hold values that Qt's INI reader would decode from a
// binary stream ("@Variant(...)"), one of them asking for gigabytes. The store
// reads them as values that are not text, and keeps them when it writes.
void TestRegistry::typedValuesAreNeverDecoded_data()
{
    QTest::addColumn<QString>("fixture");
    QTest::addColumn<QString>("section");
    // typedName is a value that must be refused as text; textName is an ordinary value in the same
    // section that must stay readable.
    QTest::addColumn<QString>("typedName");
    QTest::addColumn<QString>("textName");
    QTest::addColumn<QString>("text");
    QTest::newRow("variant asking for gigabytes")
        << "variant-asks-for-gigabytes.conf" << QStringLiteral("PNL_FUZZ") << "Lef|" << "Width" << "21474:s648";
    QTest::newRow("variant and date-time") << "typed-values.conf" << "PNL_UNIT" << "Height" << "Top" << "12";
}

void TestRegistry::typedValuesAreNeverDecoded()
{
    QFETCH(QString, fixture);
    QFETCH(QString, section);
    QFETCH(QString, typedName);
    QFETCH(QString, textName);
    QFETCH(QString, text);
    QDir().mkpath(QFileInfo(m_file).absolutePath());
    // QFile::copy does not overwrite, so this relies on init having removed the settings file.
    QVERIFY(QFile::copy(QStringLiteral(PV_TEST_DATA "/registry/regressions/") + fixture, m_file));
    // The copy takes over the fixture's permissions. If the fixture is read-only, the write below
    // would fail for that reason alone.
    QFile::setPermissions(m_file, QFile::ReadOwner | QFile::WriteOwner);
    TRegistry reg;
    reg.OpenKey(QStringLiteral("Software\\VP"));
    QVERIFY(reg.ValueExists(section, typedName));
    QVERIFY_THROWS_EXCEPTION(ERegistryException, reg.ReadString(section, typedName));
    QCOMPARE(reg.ReadString(section, textName), text);
    // Saving a new value rewrites the file, which is where a typed value could get lost or be
    // changed.
    reg.WriteString(section, QStringLiteral("Nuovo"), QStringLiteral("1"));
    TRegistry again;
    again.OpenKey(QStringLiteral("Software\\VP"));
    QCOMPARE(again.ReadString(section, QStringLiteral("Nuovo")), QStringLiteral("1"));
    QCOMPARE(again.ReadString(section, textName), text);
    // A lost value would read as an empty text without an error, so the exception shows that the
    // typed value is still in the file.
    QVERIFY_THROWS_EXCEPTION(ERegistryException, again.ReadString(section, typedName));
}

// A file that is no settings file, or one far larger than any the program
// writes, is renamed with a suffix, so nothing is lost, and the store starts
// afresh: values written then reach a new, valid file without an error.
void TestRegistry::damagedFileIsSetAside_data()
{
    QTest::addColumn<QByteArray>("bytes");
    // The last line has neither '=' nor a newline, as when a save stops halfway. The complete
    // Height line before it does not rescue the file.
    QTest::newRow("cut short inside a name")
        << QByteArray("[Software]\nVP\\PNL_UNIT\\Height=270\nVP\\PNL_UNIT\\Wi");
    QTest::newRow("cut short inside a section name") << QByteArray("[Software]\nVP\\PNL_UNIT\\Height=270\n\n[Softw");
    QByteArray noise(4096, Qt::Uninitialized);
    // The fixed seed gives the same 4096 bytes on every run, so a failure can be repeated.
    QRandomGenerator random(20261216);
    for (char &c : noise)
        c = char(random.bounded(256));
    QTest::newRow("random bytes") << noise;
    QTest::newRow("NUL bytes") << QByteArray(2048, '\0');
    // The length keeps the NUL bytes in the array: 11 for the section line, 22 for the value line
    // and 4 NULs make 37. The text before them is valid, so the NULs alone mark the file as
    // damaged.
    QTest::newRow("NUL bytes after the values") << QByteArray("[Software]\nVP\\PNL_UNIT\\Height=27\n\0\0\0\0", 37);
    QByteArray huge("[Software]\n");
    // Each line is well formed, and the loop stops with the first one that takes the size past
    // MaxFileSize, so only the size can cause the refusal.
    for (int i = 0; huge.size() <= TRegistry::MaxFileSize; ++i)
        huge += "VP\\PNL_ALTRO\\Valore" + QByteArray::number(i) + "=1\n";
    QTest::newRow("far larger than any the program writes") << huge;
}

void TestRegistry::damagedFileIsSetAside()
{
    QFETCH(QByteArray, bytes);
    writeStoreFile(bytes);
    {
        TRegistry reg;
        reg.OpenKey(QStringLiteral("Software\\VP"));
        // Some rows do hold a complete Height line, yet nothing from a damaged file may be used,
        // not even its intact part.
        QVERIFY(!reg.ValueExists(QStringLiteral("PNL_UNIT"), QStringLiteral("Height")));
        reg.WriteString(QStringLiteral("PNL_UNIT"), QStringLiteral("Height"), QStringLiteral("270"));
    }
    QStringList aside = setAsideFiles();
    QCOMPARE(aside.size(), 1);
    QFile kept(folder() + QLatin1Char('/') + aside.constFirst());
    QVERIFY(kept.open(QIODevice::ReadOnly));
    // The file put aside must hold the same bytes as before, so that its content can still be
    // recovered by hand.
    QCOMPARE(kept.readAll(), bytes);

    // The new file is read as it is, with nothing more set aside.
    {
        TRegistry reg;
        reg.OpenKey(QStringLiteral("Software\\VP"));
        QCOMPARE(reg.ReadString(QStringLiteral("PNL_UNIT"), QStringLiteral("Height")), QStringLiteral("270"));
    }
    // The same list as before: reading the fresh file must not move it aside in its turn.
    QCOMPARE(setAsideFiles(), aside);
    QCOMPARE(QSettings(m_file, QSettings::IniFormat).value(QStringLiteral("Software/VP/PNL_UNIT/Height")).toString(),
             QStringLiteral("270"));

    // A second damaged file does not take the place of the first.
    writeStoreFile(bytes);
    // Building the store is enough to set the file aside; no key is opened here.
    TRegistry again;
    aside = setAsideFiles();
    // Both files must exist under different names. As they hold the same bytes, the count is what
    // shows that the first was not overwritten.
    QCOMPARE(aside.size(), 2);
    for (const QString &name : aside) {
        QFile f(folder() + QLatin1Char('/') + name);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), bytes);
    }
}

// A write that fails names the file and says why, in Italian.
void TestRegistry::failedWriteNamesFileAndReason_data()
{
    // The test compares this text letter for letter to choose what to break. A row whose text
    // matches no branch breaks nothing and ends in "the write succeeded".
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QString>("reason");
    QTest::newRow("folder in its place") << "folder in its place" << QStringLiteral("al suo posto c'è una cartella");
    QTest::newRow("configuration folder is a file")
        << "configuration folder is a file" << QStringLiteral("una parte del percorso non è una cartella");
    QTest::newRow("no room left") << "no room left" << QStringLiteral("il file supera la dimensione consentita");
    QTest::newRow("read-only file") << "read-only file" << QStringLiteral("permesso negato");
    QTest::newRow("file with no permissions") << "file with no permissions" << QStringLiteral("permesso negato");
}

void TestRegistry::failedWriteNamesFileAndReason()
{
    QFETCH(QString, fault);
    QFETCH(QString, reason);
    const QByteArray before("[Software]\nVP\\PNL_UNIT\\Top=1\n");
    // True for the last two rows. They are skipped for the superuser, whose writes would succeed
    // whatever the file's mode.
    const bool permissions = fault == QLatin1String("read-only file") || fault.endsWith(QLatin1String("permissions"));
    if (permissions && ::geteuid() == 0)
        QSKIP("permissions do not bind the superuser");
    // Every fault starts from a valid file, so the end of the test can check that its content was
    // kept.
    writeStoreFile(before);
    if (fault == QLatin1String("folder in its place")) {
        QFile::remove(m_file);
        QVERIFY(QDir().mkpath(m_file));
    } else if (fault == QLatin1String("configuration folder is a file")) {
        QVERIFY(QDir(folder()).removeRecursively());
        // An empty file now stands at the folder's path, so the settings path runs through
        // something that is not a folder.
        QFile file(folder());
        QVERIFY(file.open(QIODevice::WriteOnly));
    } else if (fault == QLatin1String("read-only file")) {
        QVERIFY(QFile(m_file).setPermissions(QFile::ReadOwner));
    } else if (fault == QLatin1String("file with no permissions")) {
        // With no permissions the file cannot even be read, yet building the store and opening a
        // key must still pass; the write is what reports the error.
        QVERIFY(QFile(m_file).setPermissions({}));
    }
    TRegistry reg;
    reg.OpenKey(QStringLiteral("Software\\VP"));
    try {
        // A size limit below the new file's size fails the write as a full disk would.
        FileSizeLimit limit(fault == QLatin1String("no room left") ? 8 : RLIM_INFINITY);
        reg.WriteString(QStringLiteral("PNL_UNIT"), QStringLiteral("Height"), QStringLiteral("270"));
        QFAIL("the write succeeded");
    } catch (const ERegistryException &e) {
        // The message has a fixed shape: the sentence with the file's path, a colon, then the
        // reason.
        QVERIFY2(e.message().startsWith(QStringLiteral("Impossibile salvare le impostazioni in %1: ")
                                            .arg(QDir::toNativeSeparators(m_file))),
                 qPrintable(e.message()));
        QVERIFY2(e.message().contains(reason), qPrintable(e.message()));
    }
    QFile::setPermissions(folder(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // What was there before is still there, and no temporary file is left.
    if (QFileInfo(m_file).isFile()) {
        // Gives back the read right that the row without permissions took away; the file could not
        // be opened otherwise.
        QFile::setPermissions(m_file, QFile::ReadOwner | QFile::WriteOwner);
        QFile f(m_file);
        QVERIFY(f.open(QIODevice::ReadOnly));
        // Byte for byte the old content: a failed save may not leave the file empty or half
        // written.
        QCOMPARE(f.readAll(), before);
        QCOMPARE(QDir(folder()).entryList(QDir::Files | QDir::Hidden), QStringList{QFileInfo(m_file).fileName()});
    }
}

// A configuration folder that takes no new file, with a settings file the
// user may write: the values are written into the file where it stands, as
// every save of the program does, and no copy is left behind.
void TestRegistry::readOnlyFolderWritesInPlace()
{
    writeStoreFile("[Software]\nVP\\PNL_UNIT\\Top=1\n");
    // Mode 0500 lets the folder be listed and entered, but no name in it can be added, renamed or
    // removed. Saving through a new file that is renamed over the old one cannot work here.
    QVERIFY(QFile(folder()).setPermissions(QFile::ReadOwner | QFile::ExeOwner));
    {
        const FilePermissionsEnforced asPlainUser;
        // The superuser could create files in the folder regardless of its mode, and the test
        // would then prove nothing. It therefore fails here, before any write, if the permissions
        // are not in force.
        QVERIFY(asPlainUser.effective());
        TRegistry reg;
        reg.OpenKey(QStringLiteral("Software\\VP"));
        reg.WriteString(QStringLiteral("PNL_UNIT"), QStringLiteral("Height"), QStringLiteral("270"));
    }
    // Write access comes back once the store and the permission guard are both gone.
    QVERIFY(QFile(folder()).setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    QSettings raw(m_file, QSettings::IniFormat);
    // The value from before must stand next to the new one, so writing in place keeps the rest of
    // the settings.
    QCOMPARE(raw.value(QStringLiteral("Software/VP/PNL_UNIT/Top")).toString(), QStringLiteral("1"));
    QCOMPARE(raw.value(QStringLiteral("Software/VP/PNL_UNIT/Height")).toString(), QStringLiteral("270"));
    // The listing covers temporary files and files set aside alike: the settings file has to be
    // alone.
    QCOMPARE(QDir(folder()).entryList(QDir::Files | QDir::Hidden), QStringList{QFileInfo(m_file).fileName()});
}

// The store needs no window system, so the tests run on a QCoreApplication.
QTEST_GUILESS_MAIN(TestRegistry)
#include "tst_registry.moc"
