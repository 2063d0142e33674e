#include "ProgramWindows.h"
#include "TRichEdit.h"

#include <QAction>
#include <QApplication>
#include <QRegularExpression>
#include <QSet>
#include <QTest>

// The bundled help is where a learner finds the keys: every key the
// program's windows answer to is named there, as the program writes it.
class TestHelpKeys : public QObject
{
    Q_OBJECT
private slots:
    void helpNamesEveryKey();
};

void TestHelpKeys::helpNamesEveryKey()
{
    ProgramWindows windows;
    TRichEdit help;
    help.loadFromFile(QStringLiteral(PV_SOURCE_DIR "/samples/Help.RTF"));
    const QString text = help.lines().join(QLatin1Char('\n'));
    QVERIFY(text.contains(QStringLiteral("I tasti")));

    QSet<QString> keys;
    for (QWidget *widget : QApplication::allWidgets())
        for (const QAction *action : widget->actions())
            for (const QKeySequence &sequence : action->shortcuts()) {
                // The number pad's plus, minus and 0 do what the main keys do.
                if (sequence.isEmpty() || (sequence[0].keyboardModifiers() & Qt::KeypadModifier))
                    continue;
                keys.insert(sequence.toString(QKeySequence::PortableText));
            }
    // The navigator's, the find bar's, the zoom's and the keyboard commands'.
    for (const char *expected : {"Ctrl+G", "Alt+Right", "Alt+End", "Ctrl+F", "Shift+F3", "Ctrl+Shift+F", "Ctrl++",
                                 "Ctrl+0", "F6", "F10", "Ctrl+F6"})
        QVERIFY2(keys.contains(QString::fromLatin1(expected)), expected);
    for (const QString &key : std::as_const(keys)) {
        // The key whole: "Ctrl+F" is not named by "Ctrl+F10".
        const QRegularExpression named(QStringLiteral("(^|[^\\w+])%1($|[^\\w+])").arg(QRegularExpression::escape(key)));
        QVERIFY2(named.match(text).hasMatch(), qPrintable(QStringLiteral("la guida non nomina %1").arg(key)));
    }
}

QTEST_MAIN(TestHelpKeys)
#include "tst_helpkeys.moc"
