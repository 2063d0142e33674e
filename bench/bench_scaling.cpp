// How opening grows with the size of what is opened: unit listings of 10,000,
// 100,000 and 1,000,000 lines and lessons of 100, 2,000 and 100,000 steps, each
// opened by the program's main window (Pascal colouring on) in a process of
// its own, so that each peak memory figure is that case's alone: the kernel's
// count of the child's largest resident size since it started this program
// (VmHWM in /proc/self/status, read as the case ends). wait4's ru_maxrss is
// no good here: Linux carries the high-water mark over exec, so it would
// count what this process held when it spawned the child (a 100,000-step
// lesson just written); it is printed beside, for comparison.
//
// A listing case loads the Unit file into the listing and draws it, then
// scrolls to its last line and draws that (the first look at the end works
// out the colouring of every line before it, once), then to the middle and
// back to the end. A lesson case opens the lesson as the open-lesson pop-up
// does (table, counter, Unit file of 1,000 lines) and draws it, then goes to
// the last step and back to the first, and times single steps.
//
// Goals: time grows linearly with the size; a 1,000,000-line listing is
// opened and drawn in under 1 s; what a case adds to the peak memory of the
// empty viewer (shown, nothing opened, measured the same way in a process of
// its own first) stays under twice the size of the files opened plus 10 MB.
// The empty viewer's own peak is no goal of this program: it moves with the
// fonts installed (the font database holds every one), and is printed.
//
//     build/bench/bench_scaling            every case
//     build/bench/bench_scaling listing 1000000
//                                          one case, still in a child process

#include "LessonOpener.h"
#include "LessonSource.h"
#include "FRM_OPEN.h"
#include "TDBNavigator.h"
#include "TListBox.h"
#include "TTable.h"
#include "T_VeltoRect.h"
#include "frm_about.h"
#include "frm_main.h"
#include "frmh.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <spawn.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char **environ;

namespace {

constexpr int LessonUnitLines = 1000;

// Pascal lines of varied length with comments, strings, numbers and
// directives, some comments running over several lines.
void writeUnit(const QString &path, int lines)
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
        "  (* un commento che continua",
        "     sulla riga dopo *) X := $FF + 1.5e3;",
        "{$IFDEF DEBUG} Log('passo'#13#10); {$ENDIF}",
    };
    constexpr int kinds = int(sizeof bodies / sizeof bodies[0]);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        std::exit(1);
    }
    QByteArray text;
    for (int i = 0; i < lines; ++i) {
        text += bodies[i % kinds];
        text += " // ";
        text += QByteArray::number(i);
        text += "\r\n";
        if (text.size() > (1 << 20)) {
            file.write(text);
            text.clear();
        }
    }
    file.write(text);
}

void writeLesson(const QString &path, int steps)
{
    QList<LessonStep> list;
    list.reserve(steps);
    for (int i = 0; i < steps; ++i) {
        LessonStep s;
        s.caption = QStringLiteral("Passo %1: perché il gestore dell'evento è qui").arg(i + 1);
        s.description = QStringLiteral("Questo passo spiega la riga %1 della Unit. Il metodo viene chiamato "
                                       "quando l'utente preme il pulsante: è lì che si scrive il codice.")
                            .arg(i);
        if (i % 10 == 9) {
            s.line = QStringLiteral("-1");
            s.length = QStringLiteral("0");
        } else {
            s.code = QStringLiteral("procedure TForm1.Button%1Click(Sender: TObject);\r\nbegin\r\n"
                                    "  { passo %1 }\r\n  Label1.Caption := 'Passo %1';\r\nend;")
                         .arg(i);
            s.line = QString::number((i * 5) % (LessonUnitLines - 10));
            s.length = QStringLiteral("5");
        }
        list << s;
    }
    LessonSource source;
    source.setCodePage(1252);
    source.setSteps(list);
    source.writeTable(path);
    writeUnit(path.left(path.size() - 3) + QStringLiteral("Pas"), LessonUnitLines);
}

qint64 fileSize(const QString &path)
{
    return QFileInfo(path).size();
}

double elapsedMs(QElapsedTimer &clock)
{
    const double ms = double(clock.nsecsElapsed()) / 1e6;
    clock.restart();
    return ms;
}

long selfPeakKiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    return -1;
}

// The main window shown, its panels inside it, as the benchmarks use it.
void showProgram()
{
    QStandardPaths::setTestModeEnabled(true);
    new TForm1;
    new TFRMOPEN;
    new TFRMABOUT;
    new TfrmHelp;
    Form1->br->setInterval(0);
    Form1->FShownOnce = true;
    Form1->show();
    if (!QTest::qWaitForWindowExposed(Form1))
        std::exit(1);
}

// One case, in the child process: prints "name value" lines.
int runCase(int argc, char **argv, const std::string &kind, const QString &path)
{
    QApplication app(argc, argv);
    showProgram();
    QElapsedTimer clock;
    TListBox *list = Form1->UNIT_;
    if (kind == "empty") {
        Form1->repaint();
    } else if (kind == "listing") {
        clock.start();
        Form1->LoadUnitFile(path);
        list->repaint();
        std::printf("open %.3f\n", elapsedMs(clock));
        list->ensureVisible(list->Count() - 1);
        list->repaint();
        std::printf("end %.3f\n", elapsedMs(clock));
        list->ensureVisible(list->Count() / 2);
        list->repaint();
        std::printf("middle %.3f\n", elapsedMs(clock));
        list->ensureVisible(list->Count() - 1);
        list->repaint();
        std::printf("end-again %.3f\n", elapsedMs(clock));
        std::printf("items %d\n", list->Count());
    } else {
        clock.start();
        LessonOpener::openPath(path);
        Form1->repaint();
        std::printf("open %.3f\n", elapsedMs(clock));
        Form1->DBNavigator1->button(nbLast)->click();
        Form1->repaint();
        std::printf("last %.3f\n", elapsedMs(clock));
        Form1->DBNavigator1->button(nbFirst)->click();
        Form1->repaint();
        std::printf("first %.3f\n", elapsedMs(clock));
        constexpr int moves = 50;
        for (int i = 0; i < moves; ++i) {
            Form1->DBNavigator1->button(nbNext)->click();
            Form1->repaint();
        }
        std::printf("step %.3f\n", elapsedMs(clock) / moves);
        std::printf("items %d\n", Form1->Table1->RecordCount());
    }
    std::printf("vmhwm %ld\n", selfPeakKiB());
    std::fflush(stdout);
    // The windows are left to the process's end: tearing them down is not
    // part of opening.
    std::_Exit(0);
}

struct Result
{
    std::map<std::string, double> values;
    long peakKiB = 0;
    bool ok = false;

    // A figure the case printed; not a number when it printed none.
    double value(const char *key) const
    {
        const auto it = values.find(key);
        return it == values.end() ? std::nan("") : it->second;
    }
};

// Runs this program on one case and collects what it prints and its peak.
Result runChild(const char *self, const char *kind, const QString &path)
{
    Result result;
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0)
        return result;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);
    const QByteArray pathBytes = QFile::encodeName(path);
    char *args[] = {const_cast<char *>(self), const_cast<char *>("--case"), const_cast<char *>(kind),
                    const_cast<char *>(pathBytes.constData()), nullptr};
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, self, &actions, nullptr, args, environ);
    posix_spawn_file_actions_destroy(&actions);
    close(pipeEnds[1]);
    if (spawned != 0) {
        close(pipeEnds[0]);
        return result;
    }
    std::string output;
    char buffer[4096];
    for (ssize_t got; (got = read(pipeEnds[0], buffer, sizeof buffer)) > 0;)
        output.append(buffer, size_t(got));
    close(pipeEnds[0]);
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) != pid)
        return result;
    result.peakKiB = usage.ru_maxrss;
    result.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    for (const QByteArray &line : QByteArray::fromStdString(output).split('\n')) {
        const QList<QByteArray> parts = line.split(' ');
        if (parts.size() == 2)
            result.values[parts[0].toStdString()] = parts[1].toDouble();
    }
    return result;
}

struct Case
{
    const char *kind;
    int size;
    QString path;
    qint64 bytes = 0;
    Result result;
};

} // namespace

int main(int argc, char **argv)
{
    if (argc == 4 && std::strcmp(argv[1], "--case") == 0)
        return runCase(argc, argv, argv[2], QString::fromLocal8Bit(argv[3]));

    QCoreApplication app(argc, argv);
    std::vector<Case> cases;
    if (argc == 3) {
        cases.push_back({argv[1], std::atoi(argv[2]), {}});
    } else {
        for (int lines : {10000, 100000, 1000000})
            cases.push_back({"listing", lines, {}});
        for (int steps : {100, 2000, 100000})
            cases.push_back({"lesson", steps, {}});
    }
    QTemporaryDir dir;
    if (!dir.isValid())
        return 1;
    const QByteArray self = QFile::encodeName(QCoreApplication::applicationFilePath());

    // The floor: the viewer shown with nothing opened.
    const Result empty = runChild(self.constData(), "empty", QString());
    const double floorMb = empty.value("vmhwm") / 1024.0;
    if (!empty.ok) {
        std::fprintf(stderr, "bench_scaling: the empty viewer did not run\n");
        return 1;
    }
    std::printf("empty viewer (shown, nothing opened): peak %.1f MB; each case's memory counts what it adds\n\n",
                floorMb);

    bool allOk = true;
    bool memoryMet = true;
    std::printf("%-8s %9s %9s %11s %12s %10s %10s %10s %10s\n", "case", "size", "files MB", "open+draw",
                "per 1000", "then ms", "peak MB", "added MB", "limit MB");
    for (Case &c : cases) {
        const bool listing = std::strcmp(c.kind, "listing") == 0;
        if (listing) {
            c.path = dir.filePath(QStringLiteral("L%1.Pas").arg(c.size));
            writeUnit(c.path, c.size);
            c.bytes = fileSize(c.path);
        } else {
            c.path = dir.filePath(QStringLiteral("S%1.dbf").arg(c.size));
            writeLesson(c.path, c.size);
            const QString base = c.path.left(c.path.size() - 3);
            c.bytes = fileSize(c.path) + fileSize(base + QStringLiteral("dbt")) + fileSize(base + QStringLiteral("Pas"));
        }
        c.result = runChild(self.constData(), c.kind, c.path);
        // The files of a case are not needed by the next one.
        QFile::remove(c.path);
        const double filesMb = double(c.bytes) / 1048576.0;
        const double peakMb = c.result.value("vmhwm") / 1024.0;
        const double addedMb = peakMb - floorMb;
        const double limitMb = 2 * filesMb + 10;
        allOk = allOk && c.result.ok;
        memoryMet = memoryMet && addedMb < limitMb; // false for a case that printed nothing
        const double open = c.result.value("open");
        const double then = c.result.value(listing ? "end" : "last");
        std::printf("%-8s %9d %9.1f %9.1f ms %9.3f ms %10.1f %10.1f %10.1f %10.1f%s\n", c.kind, c.size, filesMb,
                    open, open / c.size * 1000, then, peakMb, addedMb, limitMb,
                    c.result.ok ? "" : "  (the case failed)");
    }
    std::printf("\n");
    for (const Case &c : cases) {
        const auto value = [&c](const char *key) { return c.result.value(key); };
        if (std::strcmp(c.kind, "listing") == 0)
            std::printf("listing %7d lines: open+draw %.1f ms, first look at the end %.1f ms, middle %.1f ms, "
                        "end again %.1f ms; peak %.1f MB (ru_maxrss %.1f MB)\n",
                        c.size, value("open"), value("end"), value("middle"), value("end-again"),
                        value("vmhwm") / 1024.0, c.result.peakKiB / 1024.0);
        else
            std::printf("lesson  %7d steps: open+draw %.1f ms, to the last step %.1f ms, back to the first %.1f ms, "
                        "one step %.2f ms; peak %.1f MB (ru_maxrss %.1f MB)\n",
                        c.size, value("open"), value("last"), value("first"), value("step"),
                        value("vmhwm") / 1024.0, c.result.peakKiB / 1024.0);
    }

    // Linear growth: from one size to the next (ten times or more), the time
    // per line or step may not grow; allow it to double, for the noise of a
    // shared machine and the fixed cost that dominates the small cases.
    bool linear = true;
    for (size_t i = 1; i < cases.size(); ++i) {
        const Case &a = cases[i - 1];
        const Case &b = cases[i];
        if (std::strcmp(a.kind, b.kind) != 0)
            continue;
        const double perA = a.result.value("open") / a.size;
        const double perB = b.result.value("open") / b.size;
        const double growth = perB / perA;
        std::printf("%s %d -> %d: time per item x%.2f\n", a.kind, a.size, b.size, growth);
        linear = linear && growth <= 2.0; // false for a case that printed nothing
    }
    bool millionFast = true;
    for (const Case &c : cases)
        if (std::strcmp(c.kind, "listing") == 0 && c.size == 1000000)
            millionFast = c.result.value("open") < 1000;
    std::printf("goals: cases ran %s; linear %s; 1,000,000 lines under 1 s %s; memory added under 2 x files + 10 MB %s\n",
                allOk ? "yes" : "NO", linear ? "met" : "NOT met", millionFast ? "met" : "NOT met",
                memoryMet ? "met" : "NOT met");
    double loadAverage[1] = {0};
    if (getloadavg(loadAverage, 1) == 1)
        std::printf("machine load average: %.2f\n", loadAverage[0]);
    return allOk ? 0 : 1;
}
