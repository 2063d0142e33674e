/*
 * Checks PrivateFolder::make on a real file system: the folders it creates must have mode 0700
 * under several umasks, folders already there must keep their mode, and a plain file in the path
 * must give ENOTDIR. Each test works in its own QTemporaryDir. UmaskScope sets the process umask
 * around a call, and modeOf reads the result back from disk.
 */
#include "PrivateFolder.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <sys/stat.h>

class TestPrivateFolder : public QObject
{
    Q_OBJECT
private slots:
    void createdFoldersAreTheOwnersOnly_data();
    void createdFoldersAreTheOwnersOnly();
    void existingFoldersKeepTheirModes();
    void fileInTheWay();
};

namespace {
mode_t modeOf(const QString &path)
{
    struct stat st{};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return mode_t(-1);
    // Keeps the permission bits with setuid, setgid and sticky, and drops the file type. A failed
    // stat gives mode_t(-1), which no masked mode can equal.
    return st.st_mode & 07777;
}

// Runs with the given umask, then puts the caller's back.
class UmaskScope
{
public:
    explicit UmaskScope(mode_t mask) : m_old(::umask(mask)) {}
    // A failed QCOMPARE returns from the test early, so the destructor puts the umask back on that
    // path too.
    ~UmaskScope() { ::umask(m_old); }

private:
    mode_t m_old;
};
} // namespace

void TestPrivateFolder::createdFoldersAreTheOwnersOnly_data()
{
    QTest::addColumn<QString>("below");
    QTest::addColumn<int>("umask");
    QTest::newRow("one level, usual umask") << "Parvolino" << 022;
    QTest::newRow("one level, open umask") << "Parvolino" << 0;
    QTest::newRow("three levels, usual umask") << "config/Parvolino/Parvolino" << 022;
    QTest::newRow("three levels, open umask") << "share/Parvolino/copie" << 0;
    QTest::newRow("trailing slash") << "state/Parvolino/" << 002;
    // A umask that takes rights from the owner must not leave a folder the
    // program cannot write into, or one it cannot even enter.
    QTest::newRow("umask without owner write") << "data/Parvolino" << 0277;
    // A bare mkdir with 0700 would give 0700 & ~0177 = 0600 here, and 0700 & ~0277 = 0500 in the
    // row above.
    QTest::newRow("umask without owner search") << "cache/Parvolino" << 0177;
}

void TestPrivateFolder::createdFoldersAreTheOwnersOnly()
{
    QFETCH(QString, below);
    QFETCH(int, umask);
    QTemporaryDir home;
    QVERIFY(home.isValid());
    {
        const UmaskScope scope{mode_t(umask)};
        QCOMPARE(PrivateFolder::make(home.filePath(below)), 0);
    }
    // Every folder that was made, not only the last one, is 0700.
    QString path = home.path();
    for (const QString &part : below.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        path += QLatin1Char('/') + part;
        QCOMPARE(modeOf(path), mode_t(0700));
    }
    // Made again: nothing to do, no error.
    QCOMPARE(PrivateFolder::make(home.filePath(below)), 0);
}

void TestPrivateFolder::existingFoldersKeepTheirModes()
{
    QTemporaryDir home;
    QVERIFY(home.isValid());
    const QString shared = home.filePath(QStringLiteral(".config"));
    QVERIFY(QDir().mkdir(shared));
    // The mode mkdir leaves depends on the umask, so the starting mode is set outright.
    QVERIFY(::chmod(QFile::encodeName(shared).constData(), 0755) == 0);
    QCOMPARE(PrivateFolder::make(shared + QStringLiteral("/Parvolino")), 0);
    QCOMPARE(modeOf(shared), mode_t(0755));
    QCOMPARE(modeOf(shared + QStringLiteral("/Parvolino")), mode_t(0700));
}

void TestPrivateFolder::fileInTheWay()
{
    QTemporaryDir home;
    QVERIFY(home.isValid());
    QFile file(home.filePath(QStringLiteral("config")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    // mkdir on an existing file reports EEXIST, so make has to tell a file from a folder to answer
    // ENOTDIR.
    QCOMPARE(PrivateFolder::make(home.filePath(QStringLiteral("config"))), ENOTDIR);
    QCOMPARE(PrivateFolder::make(home.filePath(QStringLiteral("config/Parvolino"))), ENOTDIR);
}

QTEST_GUILESS_MAIN(TestPrivateFolder)
#include "tst_privatefolder.moc"
