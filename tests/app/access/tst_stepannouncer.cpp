/*
 * Checks the sentence built from a step number, a total and a caption, with one table row for each
 * kind of caption.
 */
#include "StepAnnouncer.h"

#include <QTest>

// What a screen reader is told of the step shown.
class TestStepAnnouncer : public QObject
{
    Q_OBJECT
private slots:
    void message_data();
    void message();
};

void TestStepAnnouncer::message_data()
{
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("said");
    QTest::newRow("with caption") << QStringLiteral("La clausola uses")
                                  << QStringLiteral("Passo 3 di 12: La clausola uses");
    QTest::newRow("blanks around the caption") << QStringLiteral("  uses ") << QStringLiteral("Passo 3 di 12: uses");
    QTest::newRow("no caption") << QString() << QStringLiteral("Passo 3 di 12");
    // Blanks alone must count as no caption: the text ends at the total, with no colon after it.
    QTest::newRow("blank caption") << QStringLiteral("   ") << QStringLiteral("Passo 3 di 12");
}

void TestStepAnnouncer::message()
{
    QFETCH(QString, caption);
    QFETCH(QString, said);
    // The step and total are the same for every row, so only the caption can change the result.
    QCOMPARE(StepAnnouncer::message(3, 12, caption), said);
}

QTEST_MAIN(TestStepAnnouncer)
#include "tst_stepannouncer.moc"
