#include "ApplicationKeys.h"
#include "PanelZoom.h"
#include "ProgramWindows.h"

#include <QAction>
#include <QApplication>
#include <QHash>
#include <QKeyEvent>
#include <QTest>

// The table of the keys that work in every window: no key gives two
// commands, every application-wide key of the program's windows is one of
// the table's, and the keys the presenting zoom reads from the key events are
// the table's watched ones and no others.
class TestApplicationKeys : public QObject
{
    Q_OBJECT
private slots:
    void noTwoCommandsShareAKey();
    void windowKeysAreTheTables();
    void presentingKeysAreTheWatchedOnes();
};

namespace {

QString spoken(const QKeySequence &key)
{
    return key.toString(QKeySequence::PortableText);
}

} // namespace

void TestApplicationKeys::noTwoCommandsShareAKey()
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

void TestApplicationKeys::windowKeysAreTheTables()
{
    ProgramWindows windows;
    QHash<QString, QList<QKeySequence>> made;
    for (QWidget *widget : QApplication::allWidgets())
        for (const QAction *action : widget->actions()) {
            if (action->shortcuts().isEmpty())
                continue;
            if (action->shortcutContext() != Qt::ApplicationShortcut)
                continue;
            QVERIFY2(!made.contains(action->objectName()) || made.value(action->objectName()) == action->shortcuts(),
                     qPrintable(action->objectName()));
            made.insert(action->objectName(), action->shortcuts());
        }
    for (auto it = made.cbegin(); it != made.cend(); ++it) {
        QVERIFY2(ApplicationKeys::contains(it.key()), qPrintable(QStringLiteral("%1 fuori tabella").arg(it.key())));
        QCOMPARE(it.value(), ApplicationKeys::keys(it.key()));
    }
    for (const ApplicationKeys::Command &c : ApplicationKeys::commands())
        QVERIFY2(c.watched || made.contains(c.name), qPrintable(QStringLiteral("%1 senza azione").arg(c.name)));
}

void TestApplicationKeys::presentingKeysAreTheWatchedOnes()
{
    const QHash<QString, int> steps{
        {QStringLiteral("PresentLarger"), 1},
        {QStringLiteral("PresentSmaller"), -1},
        {QStringLiteral("PresentReset"), 2},
    };
    for (const ApplicationKeys::Command &c : ApplicationKeys::commands())
        for (const QKeySequence &key : c.keys) {
            const QKeyCombination k = key[0];
            const QKeyEvent event(QEvent::KeyPress, k.key(), k.keyboardModifiers());
            const int expected = c.watched ? steps.value(c.name, 0) : 0;
            QVERIFY2(!c.watched || expected != 0, qPrintable(c.name));
            QVERIFY2(PanelZoom::presentingStep(&event) == expected,
                     qPrintable(QStringLiteral("%1 (%2)").arg(spoken(key), c.name)));
        }
}

QTEST_MAIN(TestApplicationKeys)
#include "tst_applicationkeys.moc"
