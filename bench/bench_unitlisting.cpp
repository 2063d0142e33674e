// Loads a Unit file of 120,000 lines (about 5 MB) into a shown list box and
// times the two things the learner waits for: the listing drawn after opening
// a lesson, and a step's lines selected and drawn after a navigator click.
// Then loads a 6 MB Unit file whose lines end with line feeds alone, which the
// listing takes as one line, and times a step on it.
// The listing is coloured as the program colours it (ListingColouring);
// --plain leaves the colouring out, for comparison.
// Goals: load under 150 ms, selection under 5 ms (on either file), process
// under 120 MB.

#include "ListingColouring.h"
#include "TListBox.h"
#include "UnitListing.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <ctime>
#include <sys/resource.h>

namespace {

constexpr int Lines = 120000;

QByteArray unitText()
{
    // Pascal-like lines of varied length, a few with Windows-1252 letters.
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
    QByteArray text;
    text.reserve(Lines * 44);
    for (int i = 0; i < Lines; ++i) {
        text += bodies[i % 8];
        text += " // ";
        text += QByteArray::number(i);
        text += "\r\n";
    }
    return text;
}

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

// About 6 MB of Pascal lines ending with a line feed alone: one listing line.
QByteArray singleLineText()
{
    QByteArray text;
    text.reserve(6 * 1024 * 1024 + 64);
    for (int i = 0; text.size() < 6 * 1024 * 1024; ++i) {
        text += "    Total := Total + Items[i].Price * Items[i].Quantity; // ";
        text += QByteArray::number(i);
        text += "\n";
    }
    return text;
}

bool writeFile(const QString &name, const QByteArray &text)
{
    QFile file(name);
    if (file.open(QIODevice::WriteOnly) && file.write(text) == text.size())
        return true;
    std::fprintf(stderr, "cannot write %s\n", qPrintable(name));
    return false;
}

double peakMegabytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0; // ru_maxrss is in KiB on Linux
}

// HighlightUnitLines as the main window runs it: every line deselected, then
// the step's lines selected one by one; then the first of them brought into
// view and the list drawn.
void selectStep(TListBox &list, int first, int count)
{
    for (int i = 0; i < list.Count(); ++i) {
        if (list.Selected(i))
            list.setSelected(i, false);
    }
    for (int i = first; i < first + count; ++i)
        list.setSelected(i, true);
    list.ensureVisible(first);
    list.repaint();
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);

    QTemporaryDir dir;
    const QString unitFile = dir.filePath(QStringLiteral("BIG.Pas"));
    {
        const QByteArray text = unitText();
        if (!writeFile(unitFile, text))
            return 1;
        std::printf("Unit file: %d lines, %.1f MB\n", Lines, double(text.size()) / (1024.0 * 1024.0));
    }

    const bool coloured = !(argc > 1 && std::strcmp(argv[1], "--plain") == 0);
    std::printf("Pascal colouring %s\n", coloured ? "on" : "off");
    TListBox list;
    std::unique_ptr<ListingColouring> colouring;
    if (coloured)
        colouring = std::make_unique<ListingColouring>(&list);
    list.resize(700, 900);
    list.setColor(QColor(0, 0, 255));
    list.setFontColor(Qt::white);
    list.show();
    QApplication::processEvents();

    const Timing load = measure([&] {
        UnitListing::load(&list, unitFile);
        QApplication::processEvents(); // the list's pending layout
        list.repaint();
    });
    std::printf("load and first drawing: %.1f ms (processor %.1f ms), %d items\n", load.wall, load.cpu,
                list.Count());

    // Two steps near the end: the second also has the first one's lines to
    // deselect.
    const Timing first = measure([&] { selectStep(list, Lines - 200, 50); });
    const Timing second = measure([&] { selectStep(list, Lines - 120, 50); });
    std::printf("select 50 lines near the end: %.2f ms (processor %.2f ms), next step %.2f ms (processor %.2f ms)\n",
                first.wall, first.cpu, second.wall, second.cpu);

    // A sanity check that the listing really is on screen where expected.
    const QImage shot = list.grab().toImage();
    std::printf("drawn %dx%d, first visible item %s\n", shot.width(), shot.height(),
                qPrintable(list.indexAt(QPoint(2, 2)).data().toString().left(40)));

    // One line of 6 MB: each step selects it and draws the list again.
    const QString longFile = dir.filePath(QStringLiteral("LONG.Pas"));
    const QByteArray longText = singleLineText();
    if (!writeFile(longFile, longText))
        return 1;
    const Timing longLoad = measure([&] {
        UnitListing::load(&list, longFile);
        QApplication::processEvents();
        list.repaint();
    });
    const Timing longFirst = measure([&] { selectStep(list, 0, 1); });
    const Timing longSecond = measure([&] { selectStep(list, 0, 2); });
    std::printf("a single line of %.1f MB: load and first drawing %.1f ms (processor %.1f ms); "
                "step %.2f ms (processor %.2f ms), next step %.2f ms (processor %.2f ms)\n",
                double(longText.size()) / (1024.0 * 1024.0), longLoad.wall, longLoad.cpu, longFirst.wall,
                longFirst.cpu, longSecond.wall, longSecond.cpu);

    std::printf("peak RSS: %.1f MB\n", peakMegabytes());
    const bool met = load.wall < 150 && first.wall < 5 && second.wall < 5 && longFirst.wall < 5
        && longSecond.wall < 5 && peakMegabytes() < 120;
    std::printf("goals (wall clock) %s\n", met ? "met" : "NOT met");
    double loadAverage[1] = {0};
    if (getloadavg(loadAverage, 1) == 1)
        std::printf("machine load average: %.2f\n", loadAverage[0]);
    return 0;
}
