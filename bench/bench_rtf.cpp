// Times the Rich Text reader on a generated help file of about 1 MB (or of
// the megabytes given as the first argument) and prints the load time (goal:
// under 100 ms for 1 MB) and the process's peak memory.
#include "PopupWindows.h"
#include "TApplication.h"
#include "TRichEdit.h"
#include "T_VeltoRect.h"
#include "frm_main.h"
#include "frmh.h"
#include "TRtfReader.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QScrollBar>
#include <QStandardPaths>
#include <QTest>
#include <QTemporaryDir>
#include <QTextDocument>

#include <algorithm>
#include <cstdio>
#include <ctime>

namespace {

QByteArray paragraph(int n)
{
    QByteArray p = "\\pard\\qj\\sa60\\plain\\f0\\fs18 Passo " + QByteArray::number(n)
        + ": il pannello {\\b Codice da inserire} mostra il codice che il passo ti chiede di "
          "scrivere, {\\i in azzurro su nero}. Se il passo ha del codice compare la barra con il "
          "pulsante {\\b\\cf2 Copia Codice}; {\\ul un clic} copia negli appunti il codice "
          "selezionato. L\\rquote Unit mostra il listato: {\\f1 \\{  12\\} begin}. Perch\\'e9 "
          "\\'e8 cos\\'ec? Caff\\u233\\'e9 e met\\'e0 \\endash  fine.\\par\n";
    return p;
}

// The number sits in a \listtext group, apart from the item's own text. The indents hang: the
// first line starts at 397 - 227 = 170 twips, later lines at 397.
QByteArray listItem(int n)
{
    return "{\\listtext\\plain\\f0\\fs18 " + QByteArray::number(n)
        + ".\\tab}\\pard\\fi-227\\li397\\tx397\\sa20\\plain\\f0\\fs18 voce di elenco numero "
        + QByteArray::number(n) + " con {\\b grassetto} e {\\highlight3 evidenziato}.\\par\n";
}

// The three \cellx values are right edges measured from the left, so the columns end at 1500, 3500
// and 5500 twips. The closing \pard drops \intbl, which keeps the next chapter out of the table.
QByteArray tableRows(int rows)
{
    QByteArray t;
    for (int r = 0; r < rows; ++r) {
        t += "\\trowd\\trgaph60\\cellx1500\\cellx3500\\cellx5500\n\\pard\\intbl\\plain\\f0\\fs18{\\b Riga "
            + QByteArray::number(r) + "}\\cell Azione della riga\\cell Menu File\\cell\\row\n";
    }
    return t + "\\pard\\par\n";
}

// The size is checked only between chapters, so the result passes the target by up to one chapter;
// main() prints the real size. Paragraph numbers run on across chapters (chapter 2 starts at 40),
// while list items restart at 1.
QByteArray generate(qsizetype target)
{
    QByteArray rtf = "{\\rtf1\\ansi\\ansicpg1252\\deff0\\uc1"
                     "{\\fonttbl{\\f0\\fswiss\\fcharset0 Arial;}{\\f1\\fmodern\\fcharset0 Courier New;}}"
                     "{\\colortbl;\\red0\\green0\\blue0;\\red128\\green0\\blue0;\\red255\\green255\\blue204;}"
                     "{\\stylesheet{\\s0 Normal;}}{\\info{\\title Bench}}\n";
    int n = 0;
    while (rtf.size() < target) {
        rtf += "\\pard\\sb160\\sa60\\keepn\\plain\\f0\\fs22\\b\\cf2 Capitolo " + QByteArray::number(n) + "\\par\n";
        for (int i = 0; i < 20; ++i)
            rtf += paragraph(n * 20 + i);
        for (int i = 0; i < 10; ++i)
            rtf += listItem(i + 1);
        rtf += tableRows(30);
        ++n;
    }
    return rtf + "}";
}

// Returns -1 where /proc cannot be read or has no VmHWM line. A line such as "VmHWM:   5120 kB"
// loses its 6-character label, is trimmed and gives 5120.
long peakKilobytes()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    }
    return -1;
}

// Sorts its own copy, so the caller's order stays. The list must not be empty; 7 values give index
// 3, and an even count gives the upper of the two middle ones.
double median(QList<double> values)
{
    std::sort(values.begin(), values.end());
    return values.at(values.size() / 2);
}

// Processor time of this thread in ms.
double threadCpuMs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

// The help pop-up opened by the help command (its zooms not counted) on the
// file beside the program, to the first page drawn; then, as the learner
// would, closed and opened again on the same file. Goals: the first page
// within 300 ms of the first opening; a re-opening as quick as showing a
// window. In between, the longest the event loop is held while the rest of
// the text is laid out.
void helpPopup(const QByteArray &rtf)
{
    const QString path = TApplication::exeFolder() + QStringLiteral("Help.RTF");
    if (QFileInfo::exists(path)) {
        std::printf("help pop-up: not measured, %s is there already\n", qPrintable(path));
        return;
    }
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(rtf) != rtf.size()) {
        std::printf("help pop-up: cannot write %s\n", qPrintable(path));
        return;
    }
    file.close();
    QStandardPaths::setTestModeEnabled(true);
    new TForm1;
    Form1->br->setInterval(0);
    Form1->FShownOnce = true;
    Form1->show();
    (void)QTest::qWaitForWindowExposed(Form1);
    PopupWindows::buildRemaining();
    for (const char *which : {"first opening", "re-opening  "}) {
        // The zooms are not counted: the pop-up's closing sets them back to
        // their 2 ms a rectangle.
        Form1->br->setInterval(0);
        QElapsedTimer timer;
        const double cpu0 = threadCpuMs();
        timer.start();
        Form1->Help1Click(Form1);
        frmHelp->FormActivate(frmHelp);
        frmHelp->re->repaint();
        const double wall = timer.nsecsElapsed() / 1e6;
        const double cpu = threadCpuMs() - cpu0;
        std::printf("help pop-up, %s: first page drawn %.1f ms (processor %.1f ms)%s\n", which, wall, cpu,
                    which[0] == 'f' ? " (goal: under 300 ms)" : "");
        if (which[0] == 'f') {
            // The rest is laid out while the program waits for input: the
            // longest the event loop is held by one piece of it.
            QScrollBar *bar = frmHelp->re->verticalScrollBar();
            QElapsedTimer all;
            all.start();
            double longest = 0;
            int lastMaximum = -1, steady = 0;
            // Until the box has laid its text out to the end and the scroll
            // range has stood still for 20 turns.
            while (all.elapsed() < 10000 && (steady < 20 || !frmHelp->re->isWhole())) {
                QElapsedTimer one;
                one.start();
                QCoreApplication::processEvents(QEventLoop::AllEvents);
                longest = qMax(longest, one.nsecsElapsed() / 1e6);
                steady = bar->maximum() == lastMaximum ? steady + 1 : 0;
                lastMaximum = bar->maximum();
                QTest::qSleep(5);
            }
            std::printf("help pop-up, the rest laid out in %.0f ms, the longest pause of the event loop %.1f ms"
                        " (goal: under 50 ms; scroll range %d%s)\n", all.elapsed() - 20 * 5.0, longest, bar->maximum(),
                        frmHelp->re->isWhole() ? "" : ", NOT laid out whole after 10 s");
        }
        frmHelp->hide();
    }
    QFile::remove(path);
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);

    const int megabytes = argc > 1 ? std::max(1, QByteArray(argv[1]).toInt()) : 1;
    const QByteArray rtf = generate(qsizetype(megabytes) * 1024 * 1024);
    std::printf("input: %lld bytes of Rich Text\n", static_cast<long long>(rtf.size()));
    std::printf("peak memory before reading: %ld kB\n", peakKilobytes());

    // Large inputs are read fewer times: the figures are for one reading.
    const int Runs = megabytes > 4 ? 1 : 7;
    QList<double> readTimes;
    QList<double> layoutTimes;
    int blocks = 0;
    for (int run = 0; run < Runs; ++run) {
        QTextDocument document;
        QElapsedTimer timer;
        timer.start();
        TRtfReader::read(rtf, &document);
        readTimes.append(timer.nsecsElapsed() / 1e6);
        timer.restart();
        document.setTextWidth(407);
        document.documentLayout()->documentSize();
        layoutTimes.append(timer.nsecsElapsed() / 1e6);
        blocks = document.blockCount();
    }
    std::printf("document: %d paragraphs\n", blocks);
    std::printf("read into QTextDocument: median %.1f ms, best %.1f ms (goal: under 100 ms)\n",
                median(readTimes), *std::min_element(readTimes.cbegin(), readTimes.cend()));
    std::printf("layout at 407 px: median %.1f ms\n", median(layoutTimes));

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Help.RTF"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(rtf) != rtf.size())
        return 1;
    file.close();
    TRichEdit box;
    box.resize(407, 253);
    QElapsedTimer timer;
    timer.start();
    box.loadFromFile(path);
    std::printf("TRichEdit::loadFromFile: %.1f ms\n", timer.nsecsElapsed() / 1e6);

    helpPopup(rtf);
    std::printf("peak memory: %ld kB\n", peakKilobytes());
    return 0;
}
