#pragma once

#include "FRM_OPEN.h"
#include "NotesStore.h"
#include "ResumeStore.h"
#include "frm_about.h"
#include "frm_main.h"
#include "frmh.h"
#include "T_VeltoRect.h"
#include "TToolbarButton97.h"
#include "TStatusBar.h"
#include "TTable.h"
#include "TPanel.h"
#include "TMemo.h"
#include "TDBMemo.h"
#include "TListBox.h"
#include "Velto_Panel.h"

#include <QDir>
#include <QStandardPaths>
#include <QTest>

// The program's four windows, created in the program's order (the main window
// first: the pop-ups copy its background) and destroyed with the fixture, so
// every test starts from freshly created windows. MainWindow may be a test's
// subclass of TForm1. Restart keeps what earlier windows left in the user's
// folders, as the program's next start finds it.
enum class ProgramStart { Fresh, Restart };

template<class MainWindow = TForm1>
class ProgramWindowsOf
{
public:
    explicit ProgramWindowsOf(ProgramStart start = ProgramStart::Fresh)
    {
        QStandardPaths::setTestModeEnabled(true);
        // No notes and no lesson steps kept by an earlier test.
        if (start == ProgramStart::Fresh) {
            for (const QString &folder : {NotesStore::defaultFolder(), ResumeStore::defaultFolder()}) {
                QDir(folder).removeRecursively();
                QFile::remove(folder);
            }
        }
        main = new MainWindow;
        open = new TFRMOPEN;
        about = new TFRMABOUT;
        help = new TfrmHelp;
    }
    ~ProgramWindowsOf()
    {
        // A floating panel belongs to its floating window: bring each home first.
        for (TVeltoPanel *p : {main->PNL_CODICE, main->PNL_UNIT, main->PNL_DETTAGLI, main->PNL_MANUALE})
            if (p->FFloatForm)
                p->Return();
        delete help;
        delete about;
        delete open;
        delete main;
        Form1 = nullptr;
        FRMOPEN = nullptr;
        FRMABOUT = nullptr;
        frmHelp = nullptr;
    }
    // Shows the main window as after its first showing, with instant zooms,
    // and makes it the active window, so keys typed go to it; false when the
    // window system does not show or activate it.
    [[nodiscard]] bool showForKeys()
    {
        main->br->setInterval(0);
        main->FShownOnce = true;
        main->show();
        if (!QTest::qWaitForWindowExposed(main))
            return false;
        main->activateWindow();
        return QTest::qWaitFor([this] { return main->isActiveWindow(); });
    }

    ProgramWindowsOf(const ProgramWindowsOf &) = delete;
    ProgramWindowsOf &operator=(const ProgramWindowsOf &) = delete;

    MainWindow *main = nullptr;
    TFRMOPEN *open = nullptr;
    TFRMABOUT *about = nullptr;
    TfrmHelp *help = nullptr;
};

using ProgramWindows = ProgramWindowsOf<TForm1>;
