// Opening a lesson whose Unit file has 120,000 lines (about 5 MB) through the
// open pop-up, to a drawn listing; then a navigator click that selects 50
// lines near the end of it. Prints both times and the peak memory; the open
// time also split into the pop-up's closing zoom and the rest.
#include "FRM_OPEN.h"
#include "LessonSource.h"
#include "PopupZoom.h"
#include "TDBNavigator.h"
#include "TExplorerBox.h"
#include "TListBox.h"
#include "TStatusBar.h"
#include "T_VeltoRect.h"
#include "frm_about.h"
#include "frm_main.h"
#include "frmh.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <cstdio>
#include <sys/resource.h>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QStandardPaths::setTestModeEnabled(true);
    QTemporaryDir dir;
    const int lines = 120000;
    {
        QFile unit(dir.filePath(QStringLiteral("GRANDE.Pas")));
        if (!unit.open(QIODevice::WriteOnly))
            return 1;
        QByteArray text;
        for (int i = 0; i < lines; ++i)
            text += "  Memo1.Lines.Add('riga numero " + QByteArray::number(i) + " del listato');\r\n";
        unit.write(text);
        std::printf("Unit file: %d lines, %.1f MB\n", lines, text.size() / 1048576.0);
    }
    LessonStep first;
    first.caption = QStringLiteral("Inizio");
    first.line = QStringLiteral("0");
    first.length = QStringLiteral("1");
    // The last step holds its 50 lines of code, so each showing compares them
    // with the listing; a step after it records its code 7 lines too high,
    // so showing it searches the listing for where the code now is.
    const auto codeOf = [](int from, int count) {
        QStringList code;
        for (int i = from; i < from + count; ++i)
            code << QStringLiteral("  Memo1.Lines.Add('riga numero %1 del listato');").arg(i);
        return code.join(QStringLiteral("\r\n"));
    };
    LessonStep last = first;
    last.caption = QStringLiteral("Fine");
    last.line = QString::number(lines - 60);
    last.length = QStringLiteral("50");
    last.code = codeOf(lines - 60, 50);
    LessonStep moved = last;
    moved.caption = QStringLiteral("Spostato");
    moved.line = QString::number(lines / 2 - 7);
    moved.code = codeOf(lines / 2, 50);
    LessonSource source;
    source.setSteps({first, last, moved});
    source.writeTable(dir.filePath(QStringLiteral("GRANDE.dbf")));

    new TForm1;
    new TFRMOPEN;
    new TFRMABOUT;
    new TfrmHelp;
    Form1->br->setInterval(0);
    Form1->FShownOnce = true;
    Form1->show();
    if (!QTest::qWaitForWindowExposed(Form1))
        return 1;
    FRMOPEN->openf->setDirectory(dir.path());
    FRMOPEN->Show();
    if (!QTest::qWaitForWindowExposed(FRMOPEN))
        return 1;
    FRMOPEN->openf->setFocus();
    FRMOPEN->openf->setCurrentIndex(FRMOPEN->openf->model()->index(0, 0));
    if (FRMOPEN->openf->FileName().isEmpty()) {
        std::printf("the lesson could not be chosen\n");
        return 1;
    }

    const QRect popupRect(FRMOPEN->Left(), FRMOPEN->Top(), FRMOPEN->Width(), FRMOPEN->Height());
    QElapsedTimer clock;
    clock.start();
    QTest::keyClick(FRMOPEN->openf, Qt::Key_Return);
    Form1->UNIT_->repaint();
    const double openMs = clock.nsecsElapsed() / 1e6;

    clock.restart();
    Form1->DBNavigator1->button(nbNext)->click();
    Form1->UNIT_->repaint();
    const double firstClickMs = clock.nsecsElapsed() / 1e6;
    // Later clicks no longer pay for the list's first selection.
    double clickMs = 1e9;
    for (int round = 0; round < 5; ++round) {
        Form1->DBNavigator1->button(nbPrior)->click();
        clock.restart();
        Form1->DBNavigator1->button(nbNext)->click();
        Form1->UNIT_->repaint();
        clickMs = qMin(clickMs, clock.nsecsElapsed() / 1e6);
    }

    // A step whose code has moved: the first showing searches the listing
    // (and makes its index), later ones search again.
    clock.restart();
    Form1->DBNavigator1->button(nbNext)->click();
    Form1->UNIT_->repaint();
    const double firstMovedMs = clock.nsecsElapsed() / 1e6;
    const QString movedStatus = Form1->SJ->message();
    double movedMs = 1e9;
    for (int round = 0; round < 5; ++round) {
        Form1->DBNavigator1->button(nbPrior)->click();
        clock.restart();
        Form1->DBNavigator1->button(nbNext)->click();
        Form1->UNIT_->repaint();
        movedMs = qMin(movedMs, clock.nsecsElapsed() / 1e6);
    }

    // The pop-up closes with its zoom back to the pointer (50 rectangles, 2 ms
    // apart, a busy wait by design) before the lesson is read: time that
    // animation alone, to tell it from the work of opening.
    double zoomMs = 1e9;
    for (int round = 0; round < 3; ++round) {
        Form1->br->setNumberOfRect(50);
        Form1->br->setShowTrail(false);
        Form1->br->setInterval(2);
        clock.restart();
        PopupZoom::toPointer(Form1->br, popupRect, popupRect.center());
        zoomMs = qMin(zoomMs, clock.nsecsElapsed() / 1e6);
    }

    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("listing items:                    %d (selected %d)\n", Form1->UNIT_->Count(),
                Form1->UNIT_->SelCount());
    std::printf("open to a drawn listing:          %.1f ms (target: under 150 ms)\n", openMs);
    std::printf("  of which the closing zoom:      %.1f ms (its animation, timed alone)\n", zoomMs);
    std::printf("  reading and drawing the lesson: %.1f ms\n", openMs - zoomMs);
    std::printf("first navigator click selecting 50: %.2f ms\n", firstClickMs);
    std::printf("navigator click selecting 50:     %.2f ms (best of 5; target: under 5 ms)\n", clickMs);
    std::printf("click to a step whose code moved:  %.2f ms the first time (the listing's index made), %.2f ms later (best of 5; target: under 5 ms)\n",
                firstMovedMs, movedMs);
    std::printf("  said: %s\n", qPrintable(movedStatus));
    std::printf("peak memory of the whole process: %.1f MB (target: under 120 MB)\n", usage.ru_maxrss / 1024.0);
    return 0;
}
