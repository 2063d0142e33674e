// Opening and walking a large lesson: builds a 2,000-step lesson in a
// temporary folder, opens it repeatedly, walks every step with Next reading
// the fields the viewer reads, and prints the time per open and per move and
// the peak memory. Goals: open under 5 ms, move under 0.1 ms.

#include "LessonSource.h"
#include "TField.h"
#include "TTable.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <cstdio>
#include <sys/resource.h>

namespace {

constexpr int kSteps = 2000;
constexpr int kOpens = 50;
constexpr int kWalks = 10;

// Makes the steps with texts of realistic length, so that reading the fields costs about what it
// would in a real lesson.
LessonSource bigLesson()
{
    QList<LessonStep> steps;
    for (int i = 0; i < kSteps; ++i) {
        LessonStep s;
        s.caption = QStringLiteral("Passo %1: perché il gestore dell'evento è qui").arg(i + 1);
        s.description = QStringLiteral("Questo passo spiega la riga %1 della Unit. Il metodo viene chiamato "
                                       "quando l'utente preme il pulsante: è lì che si scrive il codice, "
                                       "con più righe e qualche lettera accentata (città, virtù).\r\n\r\n"
                                       "Un secondo paragrafo per dare al testo una lunghezza realistica.")
                            .arg(i);
        if (i % 10 == 0) {
            s.line = QStringLiteral("-1");
            s.length = QStringLiteral("0");
        } else {
            s.code = QStringLiteral("procedure TForm1.Button%1Click(Sender: TObject);\r\nbegin\r\n"
                                    "  Label1.Caption := 'Passo %1';\r\n  Inc(FClic);\r\nend;")
                         .arg(i);
            s.line = QString::number(i * 5);
            s.length = QStringLiteral("5");
        }
        steps << s;
    }
    LessonSource source;
    source.setCodePage(1252);
    source.setSteps(steps);
    return source;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    if (!dir.isValid()) {
        std::fputs("bench_lesson: no temporary folder\n", stderr);
        return 1;
    }
    // The table is written once, before any timer starts, so building it does not count in the
    // open time.
    bigLesson().writeTable(dir.filePath("GRANDE.dbf"));

    TTable table;
    table.setTableType(ttDBase);
    table.setDatabaseName(dir.path());
    table.setTableName(QStringLiteral("GRANDE.dbf"));

    QElapsedTimer timer;
    qint64 openNs = 0;
    for (int i = 0; i < kOpens; ++i) {
        // Closing stays outside the timed stretch, and each round then measures a complete
        // opening. The last round leaves the table open for the walks below.
        table.Close();
        timer.start();
        table.Open();
        openNs += timer.nsecsElapsed();
    }

    qint64 moveNs = 0;
    qint64 moves = 0;
    // Adding up what is read and printing the sum gives the reads a visible use, so the compiler
    // cannot drop them. The same data gives the same sum on every run.
    qint64 checksum = 0;
    for (int w = 0; w < kWalks; ++w) {
        // The previous walk stopped at the end of the table, so without going back to the first
        // record the next loop would end at once.
        table.First();
        timer.start();
        while (!table.Eof()) {
            // What the displays and the navigator's handler read on each step.
            checksum += table.FieldByName(QStringLiteral("CODICE")).AsString().size();
            checksum += table.FieldByName(QStringLiteral("DIDASCALIA")).AsString().size();
            // The name stops at ten letters because dBase field names can be no longer.
            checksum += table.FieldByName(QStringLiteral("DESCRIZION")).AsString().size();
            checksum += table.FieldByName(QStringLiteral("NUMERORIGA")).AsInteger();
            checksum += table.FieldByName(QStringLiteral("LUNGHEZZA")).AsInteger();
            table.Next();
            ++moves;
        }
        // The time covers looking up the fields by name and converting them as well as the move
        // itself.
        moveNs += timer.nsecsElapsed();
    }

    rusage usage{};
    // The peak is that of the whole process, including the lesson built in memory before the table
    // was written.
    getrusage(RUSAGE_SELF, &usage);
    // Printing the steps generated beside the records read shows whether the table came back
    // whole.
    std::printf("lesson of %d steps (%d records read)\n", kSteps, table.RecordCount());
    std::printf("open:  %.3f ms per open (%d opens)\n", openNs / 1e6 / kOpens, kOpens);
    // Ten walks of 2000 steps make 20,000 moves, so a total of 1,000,000,000 ns would print 0.0500
    // ms per move.
    std::printf("move:  %.4f ms per move with the fields read (%lld moves)\n", moveNs / 1e6 / double(moves),
                static_cast<long long>(moves));
    std::printf("peak memory: %ld KiB (ru_maxrss)\n", usage.ru_maxrss);
    std::printf("checksum: %lld\n", static_cast<long long>(checksum));
    // The times are only printed: a slow run still ends with status 0.
    return 0;
}
