#include "ApplicationKeys.h"

#include <QHash>
#include <QSet>
#include <QTest>

namespace {

QString spoken(const QKeySequence &key)
{
    return key.toString(QKeySequence::PortableText);
}

} // namespace

// The table of the keys that work in every window: every command has a name
// of its own and keys, and no key gives two commands.
class TestKeyTable : public QObject
{
    Q_OBJECT
private slots:
    void noTwoCommandsShareAKey();
};

void TestKeyTable::noTwoCommandsShareAKey()
{
    QHash<QString, QString> owner;
    QSet<QString> names;
    for (const ApplicationKeys::Command &c : ApplicationKeys::commands()) {
        QVERIFY2(!names.contains(c.name), qPrintable(c.name));
        names.insert(c.name);
        QVERIFY2(!c.keys.isEmpty(), qPrintable(c.name));
        for (const QKeySequence &key : c.keys) {
            QVERIFY2(!key.isEmpty(), qPrintable(c.name));
            QVERIFY2(!owner.contains(spoken(key)),
                     qPrintable(QStringLiteral("%1: %2 e %3").arg(spoken(key), owner.value(spoken(key)), c.name)));
            owner.insert(spoken(key), c.name);
        }
    }
}

QTEST_MAIN(TestKeyTable)
#include "tst_keytable.moc"
