#pragma once

#include "LessonWindow.h"
#include "TDBNavigator.h"
#include "TForm.h"

#include <QImage>

#include <memory>

class LessonNotes;
class LessonResume;
class LessonSession;
class StepAnnouncer;
class StepDrift;
class QAction;
class TDBMemo;
class TDBText;
class TDataSource;
class TColorDialog;
class TFontDialog;
class TImage;
class TLabel3DBorder;
class TListBox;
class TMemo;
class TMenuItem;
class TPanel;
class TPopupMenu;
class TSaveDialog;
class TStatusBar;
class TTable;
class TToolbarButton97;
class TVeltoPanel;
class TVeltoRect;

// The main window: the toolbar strip with the file menu, the open button, the
// step navigator, the about and exit buttons, the step counter and the lesson
// name; the four content panels with their controls; the menus, the lesson
// table, the dialogs and the zoom animator. The pop-ups reach into it through
// the global Form1; the features through what it offers as a LessonWindow.
class TForm1 : public TForm, public LessonWindow
{
    Q_OBJECT
public:
    explicit TForm1(QWidget *parent = nullptr);
    ~TForm1() override;

    // Strip.
    TImage *Image2 = nullptr;
    TToolbarButton97 *BTN_FILE = nullptr;
    TToolbarButton97 *BTNOPEN = nullptr;
    TToolbarButton97 *BTNVELTO = nullptr;
    TToolbarButton97 *BTNEXIT = nullptr;
    TLabel3DBorder *PB = nullptr;
    TLabel3DBorder *PN = nullptr;
    TImage *Image11 = nullptr;
    TDBNavigator *DBNavigator1 = nullptr;

    // Menu pictures that are not shown on the strip.
    QImage Image1, Image3, Image4, Image5, Image6, Image7, Image8, Image9, Image10;
    QImage t0, t1, t2, T3, T4;

    // Panels and their controls.
    TVeltoPanel *PNL_CODICE = nullptr;
    TVeltoPanel *PNL_UNIT = nullptr;
    TVeltoPanel *PNL_DETTAGLI = nullptr;
    TVeltoPanel *PNL_MANUALE = nullptr;
    TDBMemo *DBMemo2 = nullptr;
    TPanel *Panel1 = nullptr;
    TToolbarButton97 *CopyBtn = nullptr;
    TListBox *UNIT_ = nullptr;
    TDBText *DBText1 = nullptr;
    TDBMemo *DBMemo1 = nullptr;
    TMemo *Memo1 = nullptr;
    TStatusBar *SJ = nullptr;

    // Menus.
    TPopupMenu *PopupMenu1 = nullptr;
    TPopupMenu *PopupMenu2 = nullptr;
    TPopupMenu *PopupMenu3 = nullptr;
    TPopupMenu *DisponiIconeMenu = nullptr;
    TMenuItem *Cut1 = nullptr, *Copy1 = nullptr, *Incolla1 = nullptr, *Seleziona1 = nullptr, *Salva1 = nullptr;
    TMenuItem *Open1 = nullptr, *Help1 = nullptr, *About1 = nullptr, *Esci1 = nullptr;
    TMenuItem *ChiudiLezione1 = nullptr;
    QAction *DisponiIcone1 = nullptr;
    TMenuItem *N11 = nullptr, *N21 = nullptr, *N31 = nullptr, *N41 = nullptr, *N51 = nullptr;
    TMenuItem *Stut = nullptr, *save2 = nullptr, *tica1 = nullptr, *Sfondo1 = nullptr;

    // Components without a control.
    TDataSource *DataSource1 = nullptr;
    TTable *Table1 = nullptr;
    TSaveDialog *SaveDialog1 = nullptr;
    TFontDialog *fod = nullptr;
    TColorDialog *codg = nullptr;
    TVeltoRect *br = nullptr;

    bool FShownOnce = false;

    void LoadUnitFile(const QString &FileName);

    // LessonWindow.
    TForm *form() override { return this; }
    TTable *lessonTable() override { return Table1; }
    TDBNavigator *navigator() override { return DBNavigator1; }
    TLabel3DBorder *stepCounter() override { return PB; }
    TLabel3DBorder *lessonName() override { return PN; }
    TListBox *unitListing() override { return UNIT_; }
    TMemo *notes() override { return Memo1; }
    TStatusBar *notesStatus() override { return SJ; }
    QList<ContentPanel> contentPanels() override;
    LessonSession *session() override { return m_session; }
    void showCurrentStep() override;
    void showNoStep() override;
    void loadUnitFile(const QString &fileName) override { LoadUnitFile(fileName); }
    void showStatus(const QString &message) override;
    bool shownOnce() const override { return FShownOnce; }
    void arrangeForSize() override { FormResize(this); }

    void FormCreate(QObject *Sender);
    void FormResize(QObject *Sender);
    void FormShow(QObject *Sender);
    void BTNOPENClick(QObject *Sender);
    void About1Click(QObject *Sender);
    void Esci1Click(QObject *Sender);
    // A request to end from outside (a termination signal): the exit command
    // without its question, the notes that cannot be written put elsewhere.
    void EndRequested();
    void ChiudiLezione1Click(QObject *Sender);
    void Help1Click(QObject *Sender);
    void N11Click(QObject *Sender);
    void DBNavigator1Click(QObject *Sender, TNavigateBtn Button);
    void DBMemo1Change(QObject *Sender);
    void Panel1Resize(QObject *Sender);
    void CopyBtnClick(QObject *Sender);
    void Cut1Click(QObject *Sender);
    void Copy1Click(QObject *Sender);
    void Incolla1Click(QObject *Sender);
    void Seleziona1Click(QObject *Sender);
    void Salva1Click(QObject *Sender);
    void tica1Click(QObject *Sender);
    void Sfondo1Click(QObject *Sender);
    void PNL_MANUALEResize(QObject *Sender);
    void Memo1Change(QObject *Sender);
    void SJMouseDown(QObject *Sender, Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int X, int Y);
    void UpdateEditCommands(QObject *Sender);

    void ArrangePanels(unsigned Arrangement);
    // The height of the strip the main window is cut down to: its labels and
    // a margin below them.
    int stripHeight() const override;
    void PlacePanel(TVeltoPanel *Panel, int ALeft, int ATop, int AWidth, int AHeight);

protected:
    // Stands in for the program's exit, so tests can watch for it.
    virtual void terminateApplication();
    // Closing the main window (Alt+F4, the task bar's Close) runs the exit
    // command.
    void closeEvent(QCloseEvent *e) override;

private:
    // The last Unit file could not be read whole (and this was reported).
    bool FUnitListingIncomplete = false;
    LessonSession *m_session = nullptr;
    LessonNotes *m_notes = nullptr;
    StepAnnouncer *m_announcer = nullptr;
    LessonResume *m_resume = nullptr;
    // Where each step's code stands now in the listing, when its recorded
    // lines no longer hold it.
    std::shared_ptr<StepDrift> m_drift;
    // The status bar's last word on a step's code that is not at its lines.
    QString m_driftMessage;
    // The Unit file's lines end with LF alone (listed as one line).
    bool FUnitLineFeedsOnly = false;

    void HighlightUnitLines();
    void clearDriftMessage();
    // The exit command's work once it may go ahead.
    void Leave();
    void SaveNotes(const QString &fileName);

    void buildStrip();
    void buildPanels();
    void buildMenus();
    void buildComponents();
    void bindEvents();
};

extern TForm1 *Form1;
