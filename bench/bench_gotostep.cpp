// The go-to-step list on a 2,000-step lesson (the lesson of bench_lesson):
// prints the time from Ctrl+G to the list shown and drawn, the time to narrow
// it as the learner types, and the time of a go-to-step move with its window
// updates. Goal: opening under 50 ms, no visible pause.
#include "FRM_OPEN.h"
#include "GoToStep.h"
#include "LessonSource.h"
#include "TTable.h"
#include "frm_about.h"
#include "frm_main.h"
#include "frmh.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QListWidget>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>

namespace {

constexpr int kSteps = 2000;
constexpr int kRounds = 20;

LessonSource bigLesson()
{
    QList<LessonStep> steps;
    for (int i = 0; i < kSteps; ++i) {
        LessonStep s;
        s.caption = QStringLiteral("Passo %1: perché il gestore dell'evento è qui").arg(i + 1);
        s.description = QStringLiteral("Questo passo spiega la riga %1 della Unit.").arg(i);
        s.code = QStringLiteral("procedure TForm1.Button%1Click(Sender: TObject);").arg(i);
        s.line = QString::number(i * 5);
        s.length = QStringLiteral("5");
        steps << s;
    }
    LessonSource source;
    // Windows-1252 has the accented letters used in the captions.
    source.setCodePage(1252);
    source.setSteps(steps);
    return source;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    // Sends the standard writable locations to test folders, so a run does not touch the user's
    // own settings and data.
    QStandardPaths::setTestModeEnabled(true);
    QTemporaryDir dir;
    if (!dir.isValid()) {
        std::fputs("bench_gotostep: no temporary folder\n", stderr);
        return 1;
    }
    bigLesson().writeTable(dir.filePath(QStringLiteral("GRANDE.dbf")));
    QString unit;
    // Five lines per step, 10,000 in all, numbered from 0 to match the line values in bigLesson.
    for (int i = 0; i < kSteps * 5; ++i)
        unit += QStringLiteral("riga %1\r\n").arg(i);
    QFile unitFile(dir.filePath(QStringLiteral("GRANDE.Pas")));
    if (!unitFile.open(QIODevice::WriteOnly) || unitFile.write(unit.toLatin1()) < 0)
        return 1;
    // Closing flushes the buffered text to disk before LoadUnitFile reads the file by its path.
    unitFile.close();

    new TForm1;
    new TFRMOPEN;
    new TFRMABOUT;
    new TfrmHelp;
    Form1->FShownOnce = true;
    Form1->show();
    // A widget that is not visible ignores repaint(), so timing before this point would leave the
    // drawing out.
    if (!QTest::qWaitForWindowExposed(Form1))
        return 1;
    Form1->Table1->setDatabaseName(dir.path());
    Form1->Table1->setTableName(QStringLiteral("GRANDE.dbf"));
    Form1->Table1->Open();
    Form1->LoadUnitFile(dir.filePath(QStringLiteral("GRANDE.Pas")));
    auto *list = Form1->findChild<GoToStep *>();

    QElapsedTimer timer;
    qint64 openNs = 0, narrowNs = 0, moveNs = 0;
    for (int r = 0; r < kRounds; ++r) {
        timer.start();
        list->shortcutAction()->trigger();
        // repaint() draws at once, where update() would only queue the drawing and let it fall
        // outside the measured time.
        list->repaint();
        openNs += timer.nsecsElapsed();

        timer.start();
        // Each key is followed by its own drawing, as when a learner types slowly enough to see
        // every narrowing.
        QTest::keyClicks(list->filterEdit(), QStringLiteral("1"));
        list->repaint();
        QTest::keyClicks(list->filterEdit(), QStringLiteral("5"));
        list->repaint();
        narrowNs += timer.nsecsElapsed();

        timer.start();
        // Return in the filter makes the move, and the next round opens the list again from the
        // step reached here.
        QTest::keyClick(list->filterEdit(), Qt::Key_Return);
        Form1->repaint();
        moveNs += timer.nsecsElapsed();
    }
    std::printf("platform:                    %s\n", qPrintable(QGuiApplication::platformName()));
    std::printf("lesson of %d steps, now on step %d\n", Form1->Table1->RecordCount(), Form1->Table1->RecNo());
    // Nanoseconds summed over the rounds become a mean in milliseconds: 400,000,000 ns over 20
    // rounds prints 20.00.
    std::printf("go-to-step list opening:     %.2f ms (Ctrl+G to list drawn, goal under 50 ms)\n",
                openNs / 1e6 / kRounds);
    // The extra division by 2 is for the two keys typed in each round.
    std::printf("narrowing, per key typed:    %.2f ms\n", narrowNs / 1e6 / kRounds / 2);
    std::printf("going to the step:           %.2f ms (with the window drawn)\n", moveNs / 1e6 / kRounds);
    return 0;
}
