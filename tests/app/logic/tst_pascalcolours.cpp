#include "PascalColours.h"

#include <QGuiApplication>
#include <QPalette>
#include <QTest>

using TokenKind = PascalLexer::TokenKind;

namespace {

constexpr TokenKind ColouredKinds[] = {TokenKind::ReservedWord, TokenKind::Number, TokenKind::String,
                                       TokenKind::Comment, TokenKind::Directive};

// The system colours a display without code is drawn in (the button face
// and the window text of the application's palette).
QColor buttonFace()
{
    return QGuiApplication::palette().color(QPalette::Active, QPalette::Button);
}

QColor windowText()
{
    return QGuiApplication::palette().color(QPalette::Active, QPalette::WindowText);
}

} // namespace

// The token colours chosen for a display's background: readable on it and
// apart from its text and from one another.
class TestPascalColours : public QObject
{
    Q_OBJECT
private slots:
    void coloursReadOnDesignedBackgrounds_data();
    void coloursReadOnDesignedBackgrounds();
    void coloursStandApartFromText_data();
    void coloursStandApartFromText();
};

void TestPascalColours::coloursReadOnDesignedBackgrounds_data()
{
    QTest::addColumn<QColor>("background");
    QTest::addColumn<bool>("lightSet");

    QTest::newRow("code panel, black") << QColor(Qt::black) << true;
    QTest::newRow("listing, blue") << QColor(0, 0, 255) << true;
    QTest::newRow("step without code, button face") << buttonFace() << false;
    QTest::newRow("white") << QColor(Qt::white) << false;
    QTest::newRow("silver") << QColor(192, 192, 192) << false;
    QTest::newRow("navy") << QColor(0, 0, 128) << true;
}

// Every token colour reads on the background it is chosen for: a contrast of
// at least 4.5 to 1, what text of normal size needs.
void TestPascalColours::coloursReadOnDesignedBackgrounds()
{
    QFETCH(QColor, background);
    QFETCH(bool, lightSet);

    const PascalColours colours = PascalColours::forBackground(background);
    QCOMPARE(colours == PascalColours::lightSet(), lightSet);
    for (TokenKind kind : ColouredKinds) {
        const double contrast = PascalColours::contrast(colours.color(kind), background);
        QVERIFY2(contrast >= 4.5, qPrintable(QStringLiteral("%1 on %2: %3")
                                                 .arg(colours.color(kind).name(), background.name())
                                                 .arg(contrast)));
    }
}

void TestPascalColours::coloursStandApartFromText_data()
{
    QTest::addColumn<QColor>("background");
    QTest::addColumn<QColor>("text");

    QTest::newRow("aqua code on black") << QColor(Qt::black) << QColor(0, 255, 255);
    QTest::newRow("white listing on blue") << QColor(0, 0, 255) << QColor(Qt::white);
    QTest::newRow("window text on button face") << buttonFace() << windowText();
}

// The token colours differ from the display's own text colour and from one
// another by a clear step of at least one primary.
void TestPascalColours::coloursStandApartFromText()
{
    QFETCH(QColor, background);
    QFETCH(QColor, text);

    const PascalColours colours = PascalColours::forBackground(background);
    const auto apart = [](const QColor &a, const QColor &b) {
        return qMax(qMax(qAbs(a.red() - b.red()), qAbs(a.green() - b.green())), qAbs(a.blue() - b.blue())) >= 64;
    };
    for (TokenKind kind : ColouredKinds) {
        QVERIFY2(apart(colours.color(kind), text), qPrintable(colours.color(kind).name()));
        for (TokenKind other : ColouredKinds)
            if (other != kind)
                QVERIFY2(apart(colours.color(kind), colours.color(other)),
                         qPrintable(colours.color(kind).name() + QLatin1Char('/') + colours.color(other).name()));
    }
    QVERIFY(!colours.color(TokenKind::Identifier).isValid());
    QVERIFY(!colours.color(TokenKind::Symbol).isValid());
}

// The palette of a graphical application, as the viewer has.
QTEST_MAIN(TestPascalColours)
#include "tst_pascalcolours.moc"
