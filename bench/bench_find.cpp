// Looks for texts in a unit listing of 120,000 lines (about 5 MB), as the find
// bar does at each key typed, and draws a screenful of the listing with its
// matches marked. Goals, in processor time (the wall clock of a busy machine
// counts other processes too): a search under 50 ms, a screenful drawn with
// its marks under 10 ms.

#include "FindMatches.h"
#include "ListBoxMarks.h"
#include "ListingSearch.h"
#include "TListBox.h"
#include "UnitListing.h"

#include <QApplication>
#include <QElapsedTimer>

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

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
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
