// Looks for texts in a unit listing of 120,000 lines (about 5 MB), as the find
// bar does at each key typed, and draws a screenful of the listing with its
// matches marked. Goals, in processor time (the wall clock of a busy machine
// counts other processes too): a search under 50 ms, a screenful drawn with
// its marks under 10 ms. Then the search in the whole lesson, typed a key at
// a time in lessons of 2,000 and 100,000 steps: each key (the hits found and
// the list drawn) under 16 ms and 100 ms; the find bar's first opening on the
// listing of 100,000 lines and its zoom.

#include "FRM_OPEN.h"
#include "FindBar.h"
#include "FindMatches.h"
#include "LessonSearchList.h"
#include "LessonSource.h"
#include "ListBoxMarks.h"
#include "ListingSearch.h"
#include "PanelSearchAndZoom.h"
#include "TListBox.h"
#include "TTable.h"
#include "UnitListing.h"
#include "frm_about.h"
#include "frm_main.h"
#include "frmh.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QListView>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace {

constexpr int Lines = 120000;

// Pascal-like lines of varied length, one in eight with Windows-1252 letters.
void fill(TListBox &list)
{
    static const char *const bodies[] = {
        "  for i := 0 to High(Items) do",
        "    Total := Total + Items[i].Price * Items[i].Quantity;",
        "  { il prezzo \xE8 in euro: \x80 }",
        "begin",
        "end;",
        "  ShowMessage('Elemento ' + IntToStr(Index) + ' non trovato nella lista dei prodotti');",
        "",
        "procedure TForm1.Button1Click(Sender: TObject);",
    };
    list.reserve(Lines, qsizetype(Lines) * 50);
    list.BeginUpdate();
    for (int i = 0; i < Lines; ++i)
        list.Add(FormatLineNumberBytes(i), QByteArray(bodies[i % 8]) + " // " + QByteArray::number(i));
    list.EndUpdate();
}

class Marks : public ListBoxMarks
{
public:
    QList<Mark> marks(int row) const override
    {
        QList<Mark> found;
        for (const FindMatches::Match &m : matches.inRow(row))
            found.append({m.start, m.length, false});
        return found;
    }
    FindMatches matches;
};

// Processor time of this thread: unlike the wall clock it does not count the
// time other processes on a busy machine take from us.
double threadCpuMs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

// Wall clock and processor time of one stretch of work, in ms.
struct Timing
{
    double wall = 0;
    double cpu = 0;
};

template<class F>
Timing measure(F &&work)
{
    QElapsedTimer timer;
    const double cpu0 = threadCpuMs();
    timer.start();
    work();
    return {double(timer.nsecsElapsed()) / 1e6, threadCpuMs() - cpu0};
}

// A lesson of `count` steps whose texts read like the bundled lessons', with
// its Unit file of `lines` lines, written into dir.
void writeLesson(const QTemporaryDir &dir, int count, int lines)
{
    QList<LessonStep> steps;
    steps.reserve(count);
    for (int i = 0; i < count; ++i) {
        LessonStep s;
        s.caption = QStringLiteral("Passo %1: il gestore dell'evento OnClick del pulsante").arg(i + 1);
        s.description = QStringLiteral("Questo passo spiega la riga %1 della Unit: il ciclo somma il prezzo di "
                                       "ogni elemento della lista, poi mostra il totale.")
                            .arg(i);
        s.code = QStringLiteral("procedure TForm1.Button%1Click(Sender: TObject);\r\nbegin\r\n  Total := Total + "
                                "Items[%1].Price;\r\nend;")
                     .arg(i);
        s.line = QString::number((i * 5) % qMax(1, lines));
        s.length = QStringLiteral("5");
        steps << s;
    }
    LessonSource source;
    source.setCodePage(1252);
    source.setSteps(steps);
    source.writeTable(dir.filePath(QStringLiteral("GRANDE.dbf")));
    QByteArray unit;
    unit.reserve(qsizetype(lines) * 40);
    for (int i = 0; i < lines; ++i)
        unit += "  Total := Total + Items[" + QByteArray::number(i) + "].Price; // riga\r\n";
    QFile file(dir.filePath(QStringLiteral("GRANDE.Pas")));
    if (file.open(QIODevice::WriteOnly))
        file.write(unit);
}

// The whole-lesson search typed a key at a time into its pop-up, each key
// until the list is drawn. Returns whether every key met the goal.
bool lessonSearch(int count, double goalMs)
{
    QTemporaryDir dir;
    writeLesson(dir, count, 100000);
    Form1->Table1->Close();
    Form1->Table1->setDatabaseName(dir.path());
    Form1->Table1->setTableName(QStringLiteral("GRANDE.dbf"));
    Form1->Table1->Open();
    Form1->LoadUnitFile(dir.filePath(QStringLiteral("GRANDE.Pas")));
    LessonSearchList *search = Form1->findChild<PanelSearchAndZoom *>()->lessonSearch();

    Timing opening = measure([&] {
        search->popup(QString());
        search->repaint();
    });
    std::printf("whole lesson, %d steps: opening %.1f ms (processor %.1f ms)\n", count, opening.wall, opening.cpu);
    bool met = true;
    double worst = 0, worstCpu = 0, total = 0, totalCpu = 0;
    int keys = 0;
    for (const char *typed : {"total", "zzz", "passo 1", "e"}) {
        search->edit()->clear();
        QString shown;
        for (const char *c = typed; *c; ++c) {
            const Timing key = measure([&] {
                QTest::keyClick(search->edit(), *c);
                search->repaint();
            });
            worst = qMax(worst, key.wall);
            worstCpu = qMax(worstCpu, key.cpu);
            total += key.wall;
            totalCpu += key.cpu;
            ++keys;
        }
        std::printf("  \"%s\": %d hits\n", typed, search->list()->model()->rowCount());
    }
    search->hide();
    met = worstCpu < goalMs;
    std::printf("  per key: mean %.1f ms (processor %.1f ms), worst %.1f ms (processor %.1f ms); goal under %.0f ms: %s\n",
                total / keys, totalCpu / keys, worst, worstCpu, goalMs, met ? "met" : "NOT met");
    return met;
}

// The find bar's first opening on the listing of 100,000 lines, to its bar
// drawn; and a second one.
void findBarOpening()
{
    Form1->UNIT_->setFocus();
    FindBar *bar = Form1->findChild<FindBar *>();
    if (!bar)
        return;
    for (const char *which : {"first", "second"}) {
        const Timing opening = measure([&] {
            QTest::keyClick(Form1->UNIT_, Qt::Key_F, Qt::ControlModifier);
            bar->repaint();
        });
        std::printf("find bar, %s opening on 100,000 lines: %.1f ms (processor %.1f ms)\n", which, opening.wall,
                    opening.cpu);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    }
    // The listing's zoom, a step up and back, each to the listing drawn.
    Form1->UNIT_->setFocus();
    for (const auto &[name, key] : {std::pair{"Ctrl+plus ", Qt::Key_Plus}, std::pair{"Ctrl+minus", Qt::Key_Minus}}) {
        const Timing zoom = measure([&] {
            QTest::keyClick(Form1->UNIT_, key, Qt::ControlModifier);
            Form1->UNIT_->repaint();
        });
        std::printf("listing zoom %s on 100,000 lines: %.1f ms (processor %.1f ms), font now %d px\n", name,
                    zoom.wall, zoom.cpu, Form1->UNIT_->font().pixelSize());
    }
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QStandardPaths::setTestModeEnabled(true);
    if (argc > 1 && QByteArray(argv[1]) == "lesson") {
        new TForm1;
        new TFRMOPEN;
        new TFRMABOUT;
        new TfrmHelp;
        Form1->FShownOnce = true;
        Form1->show();
        (void)QTest::qWaitForWindowExposed(Form1);
        bool met = lessonSearch(2000, 16);
        findBarOpening();
        met = lessonSearch(100000, 100) && met;
        std::printf("whole-lesson goals (processor time) %s\n", met ? "met" : "NOT met");
        double loadAverage[1] = {0};
        if (getloadavg(loadAverage, 1) == 1)
            std::printf("machine load average: %.2f\n", loadAverage[0]);
        return 0;
    }
    TListBox list;
    list.resize(700, 900);
    list.show();
    fill(list);
    QApplication::processEvents();

    bool met = true;
    Marks marks;
    for (const char *needle : {"zzz", "TForm1", "quantity", "prezzo è", "i"}) {
        const Timing search = measure([&] { marks.matches = ListingSearch::find(&list, QString::fromUtf8(needle)); });
        marks.matches.startAt(Lines / 2, 0);
        if (const FindMatches::Match *m = marks.matches.current())
            list.ensureVisible(m->row);
        list.setMarks(nullptr);
        list.repaint();
        const Timing plain = measure([&] { list.repaint(); });
        list.setMarks(&marks);
        const Timing marked = measure([&] { list.repaint(); });
        std::printf("\"%s\": %d matches, search %.1f ms (processor %.1f ms); a screenful drawn with marks "
                    "%.2f ms (processor %.2f ms), without %.2f ms (processor %.2f ms)\n",
                    needle, marks.matches.count(), search.wall, search.cpu, marked.wall, marked.cpu, plain.wall,
                    plain.cpu);
        met = met && search.cpu < 50 && marked.cpu < 10;
    }
    std::printf("goals (processor time) %s\n", met ? "met" : "NOT met");
    double loadAverage[1] = {0};
    if (getloadavg(loadAverage, 1) == 1)
        std::printf("machine load average: %.2f\n", loadAverage[0]);
    return 0;
}
