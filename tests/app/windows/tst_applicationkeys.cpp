#include "ApplicationKeys.h"
#include "ProgramWindows.h"

#include <QAction>
#include <QApplication>
#include <QHash>
#include <QTest>

// Every application-wide key of the program's windows is one of the table of
// the keys that work in every window, and every command of the table that is
// not watched has its action.
class TestApplicationKeys : public QObject
{
    Q_OBJECT
private slots:
    void windowKeysAreTheTables();
};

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

QTEST_MAIN(TestApplicationKeys)
#include "tst_applicationkeys.moc"
