/*
 * Checks that a path asked for in the wrong letter case resolves to the file that is really on
 * disk. A data row names the files to create, the name asked for and the name expected; resolve()
 * creates them in a temporary folder of its own and compares full paths.
 */
#include "CaselessPath.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

class TestCaselessPath : public QObject
{
    Q_OBJECT
private slots:
    void resolve_data();
    void resolve();
};

void TestCaselessPath::resolve_data()
{
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<QString>("asked");
    QTest::addColumn<QString>("found"); // empty: the path comes back unchanged
    QTest::newRow("exact") << QStringList{"LEZ1.Pas", "lez1.pas"} << "LEZ1.Pas" << "LEZ1.Pas";
    QTest::newRow("other case") << QStringList{"lez1.PAS"} << "LEZ1.Pas" << "lez1.PAS";
    // Both names match when case is ignored and neither matches exactly. "LEZ1.PAS" wins because
    // 'L' (0x4C) sorts before 'l' (0x6C), whatever the order of creation.
    QTest::newRow("first in name order") << QStringList{"lez1.pas", "LEZ1.PAS"} << "Lez1.Pas" << "LEZ1.PAS";
    QTest::newRow("hidden file") << QStringList{".Note.txt"} << ".note.TXT" << ".Note.txt";
    QTest::newRow("accented letters") << QStringList{"LEZIONE È.Pas"} << "lezione è.pas" << "LEZIONE È.Pas";
    QTest::newRow("missing") << QStringList{"LEZ2.Pas"} << "LEZ1.Pas" << QString();
    QTest::newRow("a folder is not a file") << QStringList{"help.rtf/"} << "Help.RTF" << QString();
}

void TestCaselessPath::resolve()
{
    QFETCH(QStringList, files);
    QFETCH(QString, asked);
    QFETCH(QString, found);
    QTemporaryDir dir;
    for (const QString &name : files) {
        // A trailing slash in a row asks for a folder: "help.rtf/" loses its last character and
        // becomes the folder help.rtf.
        if (name.endsWith(u'/')) {
            QVERIFY(QDir(dir.path()).mkdir(name.chopped(1)));
        } else {
            QFile f(dir.filePath(name));
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
    }
    const QString path = dir.filePath(asked);
    QCOMPARE(CaselessPath::resolve(path), found.isEmpty() ? path : dir.filePath(found));
}

QTEST_GUILESS_MAIN(TestCaselessPath)
#include "tst_caselesspath.moc"
