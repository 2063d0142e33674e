/*
 * Checks the search over all steps of a lesson and the short excerpts that show each find. A
 * LessonSearch is built from three parallel lists, captions, descriptions and codes, with one
 * place per step; find() returns hits in step order and label() turns each into the line shown.
 * excerpt() is tested alone, with positions counted in the text as given.
 */
#include "LessonSearch.h"

#include <QTest>

// The search in the whole lesson: each step's caption, description and code,
// the hits' labels and the excerpts they show.
class TestLessonSearch : public QObject
{
    Q_OBJECT
private slots:
    void lesson_data();
    void lesson();
    void excerpt_data();
    void excerpt();
};

void TestLessonSearch::lesson_data()
{
    QTest::addColumn<QString>("needle");
    QTest::addColumn<QStringList>("labels");
    // Both finds in the code of step 1 share one label, whose (2) is their count; a single find
    // has no number.
    QTest::newRow("by step, caption then description then code")
        << QStringLiteral("form")
        << QStringList{QStringLiteral("1 · didascalia: Il Form"),
                       QStringLiteral("1 · codice: TForm1 = class(TForm) (2)"),
                       QStringLiteral("3 · descrizione: Il form si apre.")};
    QTest::newRow("letter case ignored, letters beyond ASCII")
        << QStringLiteral("PERCHÉ") << QStringList{QStringLiteral("2 · descrizione: Perché no?")};
    QTest::newRow("no match") << QStringLiteral("zzz") << QStringList{};
    QTest::newRow("nothing looked for") << QString() << QStringList{};
    // The caption "Il Form" is followed by an empty description and the code
    // "TForm1 = class(TForm)", then step 2's caption "Uses": no text runs on
    // into the next.
    QTest::newRow("not across two fields") << QStringLiteral("formtform") << QStringList{};
    QTest::newRow("not across two steps") << QStringLiteral("form)uses") << QStringList{};
    // The match ends the 21 characters of code, so the excerpt is cut at its start alone and has
    // no mark after it.
    QTest::newRow("at a field's very end, next to the next")
        << QStringLiteral("(tform)")
        << QStringList{QStringLiteral("1 · codice: …= class(TForm)")};
}

void TestLessonSearch::lesson()
{
    QFETCH(QString, needle);
    QFETCH(QStringList, labels);
    // Step 1 has an empty description: the place must be filled all the same, or the later
    // descriptions would move up a step.
    const LessonSearch search({QStringLiteral("Il Form"), QStringLiteral("Uses"), QStringLiteral("Avvio")},
                              {QString(), QStringLiteral("Perché no?"), QStringLiteral("Il form si apre.")},
                              {QStringLiteral("TForm1 = class(TForm)"), QStringLiteral("uses\r\n  SysUtils;")});
    QCOMPARE(search.steps(), 3);
    QStringList shown;
    for (const LessonSearch::Hit &hit : search.find(needle))
        shown << LessonSearch::label(hit);
    QCOMPARE(shown, labels);
}

void TestLessonSearch::excerpt_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("position");
    QTest::addColumn<int>("length");
    QTest::addColumn<QString>("expected");
    QTest::newRow("short text whole") << QStringLiteral("x := 1;") << 0 << 1 << QStringLiteral("x := 1;");
    // Position 13 is the := in the raw text, counting the line break and the four blanks; in the
    // excerpt it stands at 8.
    QTest::newRow("line breaks and runs of blanks as one blank")
        << QStringLiteral("begin\r\n    x := 1;\r\nend;") << 13 << 2 << QStringLiteral("begin x := 1; end;");
    const QString longText = QStringLiteral("uno due tre quattro cinque sei sette otto nove dieci undici dodici "
                                            "tredici quattordici quindici sedici diciassette diciotto");
    // Whole words are kept around the match: each cut falls between words and gets an ellipsis.
    QTest::newRow("cut at both ends")
        << longText << int(longText.indexOf(QStringLiteral("quindici"))) << 8
        << QStringLiteral("…quattordici quindici sedici diciassette…");
}

void TestLessonSearch::excerpt()
{
    QFETCH(QString, text);
    QFETCH(int, position);
    QFETCH(int, length);
    QFETCH(QString, expected);
    QCOMPARE(LessonSearch::excerpt(text, position, length), expected);
}

QTEST_GUILESS_MAIN(TestLessonSearch)
#include "tst_lessonsearch.moc"
