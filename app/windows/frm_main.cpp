#include "frm_main.h"

#include "AccessibleNames.h"
#include "ApplicationKeys.h"
#include "Artwork.h"
#include "EInOutError.h"
#include "FRM_OPEN.h"
#include "Fonts.h"
#include "GoToStep.h"
#include "KeyboardCommands.h"
#include "KeyboardFocusFrame.h"
#include "LessonCloser.h"
#include "LessonNotes.h"
#include "LessonReload.h"
#include "LessonResume.h"
#include "LessonSession.h"
#include "LessonWatcher.h"
#include "ListingColouring.h"
#include "PanelArrangement.h"
#include "PanelSearchAndZoom.h"
#include "PascalHighlighter.h"
#include "PopupWindows.h"
#include "PopupZoom.h"
#include "SafeFileWriter.h"
#include "StepAnnouncer.h"
#include "StepCodeStart.h"
#include "StepKeys.h"
#include "StoreProblemReport.h"
#include "T_VeltoRect.h"
#include "TApplication.h"
#include "TBitBtn.h"
#include "TField.h"
#include "TColorDialog.h"
#include "TDBMemo.h"
#include "TDBText.h"
#include "TDataSource.h"
#include "TFontDialog.h"
#include "TImage.h"
#include "TLabel3DBorder.h"
#include "TListBox.h"
#include "TMemo.h"
#include "TMenuItem.h"
#include "TPanel.h"
#include "TPopupMenu.h"
#include "TSaveDialog.h"
#include "TScreen.h"
#include "TStatusBar.h"
#include "TTable.h"
#include "TToolbarButton97.h"
#include "TickCount.h"
#include "StepDrift.h"
#include "UnitFileLines.h"
#include "UnitListing.h"
#include "Velto_Panel.h"
#include "frm_about.h"
#include "frmh.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFileInfo>
#include <QPainter>
#include <QScopeGuard>

TForm1 *Form1 = nullptr;

using enum TVeltoPanel::TWhoToMove;
using enum TVeltoPanel::TJumpGryps;
using enum TVeltoPanel::TJumpPosition;
using enum TVeltoPanel::TJumpParent;
using enum TVeltoPanel::TMenuAlign;
using enum TVeltoPanel::TMenuPos;
using enum TVeltoPanel::TButtonStyle;

namespace {
const QString kSaveFilter = QStringLiteral("Delphi Pascal Unit|*.PAS|Any File|*.*");

// The settings the four panels share; each panel adds its own afterwards.
void applySharedPanelSettings(TVeltoPanel *p, TPopupMenu *menu, const QRect &bounds, const QString &caption,
                              int jumpButtonSize, TVeltoPanel::TJumpGryps glyphs)
{
    p->setCaption(caption);
    p->setFont(Fonts::msSansSerif(-11));
    p->setColor(clBtnFace);
    p->setBorderWidth(16);
    p->setBorderHeight(16);
    p->setPopupMenu(menu);
    p->setWhatToMove(wmSelf);
    p->setMouseButtonMove(mbLeft);
    p->setColorHI(clBtnHighlight);
    p->setColorLO(clBtnShadow);
    p->setButtonAlign(alTop);
    p->setCornerDimension(30);
    p->setCornerColor(clAppWorkSpace);
    p->setMaxWidth(0);
    p->setMaxHeight(0);
    p->setMinWidth(0);
    p->setMinHeight(0);
    p->setAllow(TVeltoPanel::TAllow(TVeltoPanel::Down) | TVeltoPanel::MoveX | TVeltoPanel::MoveY
                | TVeltoPanel::ResizeX | TVeltoPanel::ResizeY);
    p->setWhatShow(TVeltoPanel::TShow(TVeltoPanel::AtMovingTime) | TVeltoPanel::ResizeButton
                   | TVeltoPanel::JumpButton | TVeltoPanel::MenuButton);
    p->setJumpButtonPosition(jpBottomLeft);
    p->setJumpButtonParent(jtClientArea);
    p->setJumpButtonLeft(0);
    p->setJumpButtonTop(0);
    p->setJumpButtonColor(clAppWorkSpace);
    p->setPopupMenuAlign(maTop);
    p->setPopupMenuPosition(mpLeft);
    p->setPopupMenuSize(10);
    p->setPopupMenuColor(clAppWorkSpace);
    p->setBitmapParent(jtClientArea);
    p->setButtonStyle(bsStandard);
    p->setFlat97Color(clGrayText);
    p->setFloatingBitmap(QImage());
    p->setHomeBitmap(QImage());
    p->setPopupMenuBitmap(QImage());
    p->setJumpButtonSize(jumpButtonSize);
    p->setJumpGryps(glyphs);
    p->setGeometry(bounds);
}

void selectAll(TCustomMemo *memo)
{
    memo->setSelection(0, 2147483647);
}
} // namespace

TForm1::TForm1(QWidget *parent)
    : TForm(parent)
{
    Form1 = this;
    setMain(this);
    m_session = new LessonSession(this);
    // The listing's lines without their number prefix ("{   7} ").
    m_drift = std::make_shared<StepDrift>(0, [this](int i) {
        QString line = UNIT_->Item(i);
        const qsizetype end = line.indexOf(QLatin1String("} "));
        line.remove(0, end < 0 ? line.size() : end + 2);
        if (i == 0 && line.startsWith(QChar(0xFEFF)))
            line.remove(0, 1);
        return line;
    });
    setObjectName(QStringLiteral("Form1"));
    setCaption(QStringLiteral("Main"));
    setShowInTaskBar(true);
    setBorderStyle(bsNone);
    setFont(Fonts::msSansSerif(-11));
    move(112, 108);
    resize(599, 436);

    buildComponents();
    buildStrip();
    buildMenus();
    buildPanels();
    bindEvents();
    TApplication::dispatch([this] {
        FormCreate(this);
        FormResize(this);
    });
}

TForm1::~TForm1()
{
    // The focus notice outlives the window: it must not call into it while
    // the window's controls are being destroyed.
    Screen().OnActiveControlChange = nullptr;
    if (Form1 == this)
        Form1 = nullptr;
    unsetMain(this);
}

// The lesson table, the dialogs and the animator, with their design values.
void TForm1::buildComponents()
{
    Table1 = new TTable(this);
    Table1->setObjectName(QStringLiteral("Table1"));
    Table1->setTableType(ttDBase);
    Table1->setDatabaseName(QStringLiteral("C:\\DOCUMENTI"));
    Table1->setTableName(QStringLiteral("LEZIONE1a"));
    DataSource1 = new TDataSource(this);
    DataSource1->setDataSet(Table1);

    SaveDialog1 = new TSaveDialog(this);
    SaveDialog1->setDefaultExt(QStringLiteral("PAS"));
    SaveDialog1->setFilter(kSaveFilter);
    fod = new TFontDialog(this);
    fod->setFont(Fonts::msSansSerif(-11));
    codg = new TColorDialog(this);

    // The animator's stored values are all zero or first; FormCreate gives it
    // its working values.
    br = new TVeltoRect(this);
}

void TForm1::buildStrip()
{
    Image2 = new TImage(this);
    Image2->setObjectName(QStringLiteral("Image2"));
    Image2->setPicture(Artwork::backgroundGradient());
    setAlign(Image2, alClient);

    BTN_FILE = new TToolbarButton97(this);
    BTN_FILE->setObjectName(QStringLiteral("BTN_FILE"));
    BTN_FILE->setBounds(3, 2, 56, 19);
    BTN_FILE->setCaption(QStringLiteral("File"));
    BTN_FILE->setFont(Fonts::msSansSerif(-9));
    BTN_FILE->setFontColor(QColor(255, 255, 0));

    BTNOPEN = new TToolbarButton97(this);
    BTNOPEN->setObjectName(QStringLiteral("BTNOPEN"));
    BTNOPEN->setBounds(60, 2, 20, 19);
    BTNOPEN->setHint(QStringLiteral("Apri lezione"));
    BTNOPEN->setGlyph(QPixmap::fromImage(Artwork::openFolder(20, 17)));
    BTNOPEN->setAccessibleName(QStringLiteral("Apri lezione"));

    BTNVELTO = new TToolbarButton97(this);
    BTNVELTO->setObjectName(QStringLiteral("BTNVELTO"));
    BTNVELTO->setBounds(181, 2, 20, 19);
    BTNVELTO->setHint(QStringLiteral("About Velto"));
    BTNVELTO->setGlyph(QPixmap::fromImage(Artwork::smilingFace(12)));
    BTNVELTO->setAccessibleName(QStringLiteral("About Velto"));

    BTNEXIT = new TToolbarButton97(this);
    BTNEXIT->setObjectName(QStringLiteral("BTNEXIT"));
    BTNEXIT->setBounds(202, 2, 20, 19);
    BTNEXIT->setHint(QStringLiteral("Esci"));
    BTNEXIT->setGlyph(QPixmap::fromImage(Artwork::door(16, 15, true)));
    BTNEXIT->setAccessibleName(QStringLiteral("Esci"));

    PB = new TLabel3DBorder(this);
    PB->setObjectName(QStringLiteral("PB"));
    PB->setGeometry(3, 24, 78, 18);
    PN = new TLabel3DBorder(this);
    PN->setObjectName(QStringLiteral("PN"));
    PN->setGeometry(83, 24, 142, 18);

    Image4 = Artwork::openFolder(12, 12);
    Image5 = Artwork::questionMark();
    Image1 = Artwork::smilingFace(12);
    Image3 = Artwork::door(12, 12, true);
    t0 = Artwork::arrangement(0);
    t1 = Artwork::arrangement(1);
    t2 = Artwork::arrangement(2);
    T3 = Artwork::arrangement(3);
    T4 = Artwork::arrangement(4);
    Image7 = Artwork::scissors();
    Image6 = Artwork::copyPages(12, 12);
    Image8 = Artwork::paste();
    Image9 = Artwork::diskette();
    Image10 = Artwork::letterA();
    Image11 = new TImage(this);
    Image11->setObjectName(QStringLiteral("Image11"));
    Image11->setGeometry(368, 8, 12, 12);
    Image11->setPicture(Artwork::colourGrid());

    DBNavigator1 = new TDBNavigator(this);
    DBNavigator1->setObjectName(QStringLiteral("DBNavigator1"));
    DBNavigator1->setGeometry(81, 2, 100, 19);
    DBNavigator1->setDataSource(DataSource1);
}

void TForm1::buildPanels()
{
    PNL_CODICE = new TVeltoPanel(this);
    PNL_CODICE->setObjectName(QStringLiteral("PNL_CODICE"));
    applySharedPanelSettings(PNL_CODICE, PopupMenu3, QRect(2, 52, 433, 115),
                             QStringLiteral("Codice da inserire"), 30, jgKey);
    PNL_UNIT = new TVeltoPanel(this);
    PNL_UNIT->setObjectName(QStringLiteral("PNL_UNIT"));
    applySharedPanelSettings(PNL_UNIT, PopupMenu3, QRect(2, 166, 216, 270), QStringLiteral("Unit"), 12, jgNone);
    PNL_DETTAGLI = new TVeltoPanel(this);
    PNL_DETTAGLI->setObjectName(QStringLiteral("PNL_DETTAGLI"));
    applySharedPanelSettings(PNL_DETTAGLI, PopupMenu3, QRect(437, 52, 174, 114), QStringLiteral("Dettagli"), 12,
                             jgNone);
    PNL_MANUALE = new TVeltoPanel(this);
    PNL_MANUALE->setObjectName(QStringLiteral("PNL_MANUALE"));
    applySharedPanelSettings(PNL_MANUALE, PopupMenu3, QRect(223, 167, 393, 269), QStringLiteral("Manuale"), 12,
                             jgNone);

    // Code to insert, with its copy bar below.
    Panel1 = new TPanel(PNL_CODICE);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    setAlign(Panel1, alBottom);
    Panel1->resize(Panel1->width(), 32);
    Panel1->setBevelInner(bvLowered);
    Panel1->setBorderWidth(1);
    Panel1->setColor(clBlack);
    Panel1->hide();
    CopyBtn = new TToolbarButton97(Panel1);
    CopyBtn->setObjectName(QStringLiteral("CopyBtn"));
    CopyBtn->setBounds(379, 5, 20, 19);
    CopyBtn->setHint(QStringLiteral("Copia Codice"));
    CopyBtn->setAccessibleName(QStringLiteral("Copia Codice"));
    {
        // Two pages: the normal glyph, then the disabled one.
        const QImage normal = Artwork::copyPages(16, 15);
        QImage glyph(32, 15, QImage::Format_ARGB32_Premultiplied);
        glyph.fill(Qt::transparent);
        QPainter p(&glyph);
        p.drawImage(0, 0, normal);
        p.setOpacity(0.35);
        p.drawImage(16, 0, normal);
        p.end();
        CopyBtn->setGlyph(QPixmap::fromImage(glyph), 2);
    }

    DBMemo2 = new TDBMemo(PNL_CODICE);
    DBMemo2->setObjectName(QStringLiteral("DBMemo2"));
    setAlign(DBMemo2, alClient);
    DBMemo2->setBorderless();
    DBMemo2->setColor(clBlack);
    DBMemo2->setFont(Fonts::msSansSerif(-9));
    DBMemo2->setFontColor(clAqua);
    DBMemo2->setReadOnly(true);
    DBMemo2->setScrollBars(ssBoth);
    DBMemo2->setDataSource(DataSource1);
    DBMemo2->setDataField(QStringLiteral("CODICE"));

    UNIT_ = new TListBox(PNL_UNIT);
    UNIT_->setObjectName(QStringLiteral("UNIT_"));
    setAlign(UNIT_, alClient);
    UNIT_->setFrameShape(QFrame::NoFrame);
    UNIT_->viewport()->setCursor(Qt::ForbiddenCursor);
    UNIT_->setColor(QColor(0, 0, 255));
    UNIT_->setFont(Fonts::msSansSerif(-9));
    UNIT_->setFontColor(QColor(255, 255, 255));
    UNIT_->setItemHeight(13);

    DBText1 = new TDBText(PNL_DETTAGLI);
    DBText1->setObjectName(QStringLiteral("DBText1"));
    setAlign(DBText1, alTop);
    {
        QPalette pal = DBText1->palette();
        pal.setColor(QPalette::Window, ColorToQColor(clAppWorkSpace));
        DBText1->setPalette(pal);
    }
    DBText1->setFont(Fonts::msSansSerif(-11));
    DBText1->setDataSource(DataSource1);
    DBText1->setDataField(QStringLiteral("DIDASCALIA"));

    DBMemo1 = new TDBMemo(PNL_DETTAGLI);
    DBMemo1->setObjectName(QStringLiteral("DBMemo1"));
    setAlign(DBMemo1, alClient);
    DBMemo1->setBorderless();
    DBMemo1->setColor(clBtnFace);
    DBMemo1->setFont(Fonts::msSansSerif(-9));
    DBMemo1->setFontColor(clRed);
    DBMemo1->setReadOnly(true);
    DBMemo1->setScrollBars(ssVertical);
    DBMemo1->setDataSource(DataSource1);
    DBMemo1->setDataField(QStringLiteral("DESCRIZION"));

    SJ = new TStatusBar(PNL_MANUALE);
    SJ->setObjectName(QStringLiteral("SJ"));
    setAlign(SJ, alBottom);
    SJ->resize(SJ->width(), 17);
    for (int i = 0; i < 4; ++i)
        SJ->addPanel(TStatusPanel{50, i == 3 ? QStringLiteral("Salva") : QString(), pbRaised, QString()});
    Memo1 = new TMemo(PNL_MANUALE);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    setAlign(Memo1, alClient);
    Memo1->setBorderless();
    Memo1->setFont(Fonts::msSansSerif(-11));
    Memo1->setScrollBars(ssBoth);

    for (QWidget *w : {static_cast<QWidget *>(DBMemo2), static_cast<QWidget *>(UNIT_),
                       static_cast<QWidget *>(DBText1), static_cast<QWidget *>(DBMemo1),
                       static_cast<QWidget *>(Memo1)}) {
        w->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(w, &QWidget::customContextMenuRequested, this,
                [this, w](const QPoint &pos) { PopupMenu1->popup(w->mapToGlobal(pos)); });
    }
    for (TVeltoPanel *p : {PNL_CODICE, PNL_UNIT, PNL_DETTAGLI, PNL_MANUALE})
        p->realign();
}

void TForm1::buildMenus()
{
    // An entry with keys has them from the table of the application's keys.
    auto item = [this](TPopupMenu *menu, const char *name, const QString &caption,
                       void (TForm1::*handler)(QObject *)) {
        auto *mi = new TMenuItem(this);
        mi->setObjectName(QString::fromLatin1(name));
        mi->setText(caption);
        if (ApplicationKeys::contains(mi->objectName()))
            ApplicationKeys::bind(mi, mi->objectName());
        if (handler)
            mi->OnClick = [this, handler](QObject *sender) { (this->*handler)(sender); };
        menu->addItem(mi);
        return mi;
    };

    PopupMenu2 = new TPopupMenu(this);
    PopupMenu2->setObjectName(QStringLiteral("PopupMenu2"));
    Open1 = item(PopupMenu2, "Open1", QStringLiteral("Apri Lezione"), &TForm1::BTNOPENClick);
    Help1 = item(PopupMenu2, "Help1", QStringLiteral("Help"), &TForm1::Help1Click);
    About1 = item(PopupMenu2, "About1", QStringLiteral("About"), &TForm1::About1Click);
    PopupMenu2->addSeparatorItem();
    DisponiIconeMenu = new TPopupMenu(this);
    DisponiIconeMenu->setObjectName(QStringLiteral("DisponiIconeMenu"));
    DisponiIcone1 = PopupMenu2->addSubmenu(QStringLiteral("Disponi Icone"), DisponiIconeMenu);
    DisponiIcone1->setObjectName(QStringLiteral("DisponiIcone1"));
    Esci1 = item(PopupMenu2, "Esci1", QStringLiteral("Esci"), &TForm1::Esci1Click);
    // After the designed entries, whose places the menu pictures go by.
    PopupMenu2->addSeparatorItem();
    ChiudiLezione1 = item(PopupMenu2, "ChiudiLezione1", QStringLiteral("Chiudi lezione"),
                          &TForm1::ChiudiLezione1Click);
    ChiudiLezione1->setEnabled(false);
    TMenuItem **arrangements[] = {&N11, &N21, &N31, &N41, &N51};
    const char *const names[] = {"N11", "N21", "N31", "N41", "N51"};
    for (int i = 0; i < 5; ++i) {
        *arrangements[i] = item(DisponiIconeMenu, names[i], QString(), &TForm1::N11Click);
        (*arrangements[i])->setTag(i);
        (*arrangements[i])->setBarBreak(i > 0);
        (*arrangements[i])->setToolTip(QStringLiteral("Disposizione %1").arg(i + 1));
    }
    DisponiIconeMenu->arrangeColumns();
    BTN_FILE->setDropdownMenu(PopupMenu2);

    PopupMenu1 = new TPopupMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    Cut1 = item(PopupMenu1, "Cut1", QStringLiteral("Taglia"), &TForm1::Cut1Click);
    Copy1 = item(PopupMenu1, "Copy1", QStringLiteral("Copia"), &TForm1::Copy1Click);
    Incolla1 = item(PopupMenu1, "Incolla1", QStringLiteral("Incolla"), &TForm1::Incolla1Click);
    PopupMenu1->addSeparatorItem();
    Seleziona1 = item(PopupMenu1, "Seleziona1", QStringLiteral("Seleziona Tutto "), &TForm1::Seleziona1Click);
    PopupMenu1->addSeparatorItem();
    Salva1 = item(PopupMenu1, "Salva1", QStringLiteral("Salva"), &TForm1::Salva1Click);

    PopupMenu3 = new TPopupMenu(this);
    PopupMenu3->setObjectName(QStringLiteral("PopupMenu3"));
    // The panel menu repeats "Seleziona Tutto " and its Ctrl+A; only one action
    // may own a shortcut, so the panel menu's entry shows it as text.
    Stut = item(PopupMenu3, "Stut", QStringLiteral("Seleziona Tutto \tCtrl+A"), &TForm1::Seleziona1Click);
    PopupMenu3->addSeparatorItem();
    save2 = item(PopupMenu3, "save2", QStringLiteral("Salva"), &TForm1::Salva1Click);
    PopupMenu3->addSeparatorItem();
    tica1 = item(PopupMenu3, "tica1", QStringLiteral("Tipo di Carattere"), &TForm1::tica1Click);
    Sfondo1 = item(PopupMenu3, "Sfondo1", QStringLiteral("Sfondo"), &TForm1::Sfondo1Click);

    // Shortcuts work wherever the focus is, in any of the program's windows,
    // while their entry is enabled.
    addActions({Cut1, Copy1, Incolla1, Seleziona1});
}

void TForm1::bindEvents()
{
    OnResize = [this](QObject *s) { FormResize(s); };
    OnShow = [this](QObject *s) { FormShow(s); };
    BTNOPEN->OnClick = [this](QObject *s) { BTNOPENClick(s); };
    BTNVELTO->OnClick = [this](QObject *s) { About1Click(s); };
    BTNEXIT->OnClick = [this](QObject *s) { Esci1Click(s); };
    DBNavigator1->OnClick = [this](QObject *s, TNavigateBtn b) { DBNavigator1Click(s, b); };
    DBMemo1->OnChange = [this](QObject *s) { DBMemo1Change(s); };
    Panel1->OnResize = [this](QObject *s) { Panel1Resize(s); };
    CopyBtn->OnClick = [this](QObject *s) { CopyBtnClick(s); };
    PNL_MANUALE->OnResize = [this](QObject *s) { PNL_MANUALEResize(s); };
    Memo1->OnChange = [this](QObject *s) { Memo1Change(s); };
    SJ->OnMouseDown = [this](QObject *s, Qt::MouseButton b, Qt::KeyboardModifiers m, int x, int y) {
        SJMouseDown(s, b, m, x, y);
    };
    // A settings file the panels cannot use is reported once, after the
    // arrangement under way.
    auto *storeProblems = new StoreProblemReport(this);
    for (TVeltoPanel *p : {PNL_CODICE, PNL_UNIT, PNL_DETTAGLI, PNL_MANUALE})
        p->OnStoreProblem = [storeProblems](QObject *, const QString &m) { storeProblems->add(m); };
    // The go-to-step list (a click on the counter, Ctrl+G) and the
    // navigator's keys.
    auto *goTo = new GoToStep(this, DBNavigator1, Table1, PB);
    new StepKeys(this, DBNavigator1);
    // Screen readers hear each move and read every control by its Italian name.
    m_announcer = new StepAnnouncer(this, Table1);
    connect(m_session, &LessonSession::stepShown, m_announcer, [this] { m_session->hear([this] { m_announcer->announce(); }); });
    AccessibleNames::nameMainWindow({this, BTN_FILE, BTNOPEN, BTNVELTO, BTNEXIT, DBNavigator1, PB, PN, Image2, Image11,
                                     DBMemo2, Panel1, CopyBtn, UNIT_, DBText1, DBMemo1, Memo1, SJ});
    // Every command within reach of the keyboard, the focus shown once it moves by keys.
    new KeyboardCommands(this, BTN_FILE, {PNL_CODICE, PNL_UNIT, PNL_DETTAGLI, PNL_MANUALE},
                         {DBMemo2, UNIT_, DBMemo1, Memo1});
    new KeyboardFocusFrame(this);
    // The code to insert and the unit listing in Pascal's colours.
    // The step's code starts in the State the listing has at its first line.
    new StepCodeStart(Table1, UNIT_, new ListingColouring(UNIT_, this), new PascalHighlighter(DBMemo2), this);
    // Finding text in a panel or in the whole lesson, and each panel's zoom.
    new PanelSearchAndZoom(this, m_session, goTo, storeProblems);
    // The notes typed are kept with their lesson.
    m_notes = new LessonNotes(Memo1, Table1, SJ, NotesStore(), this);
    m_notes->show(QString());
    connect(m_session, &LessonSession::opened, m_notes,
            [this](const QString &lesson) { m_session->hear([&] { m_notes->show(lesson); }); });
    connect(Table1, &TTable::activeChanged, ChiudiLezione1, &QAction::setEnabled);
    // The lesson shown is read again when its files change on the disk; what
    // cannot be read is said in the status bar.
    new LessonWatcher(Table1, [this] { LessonReload::reload(*this); }, [this](const QString &m) { showStatus(m); },
                      this);
    // Each lesson opens at the step it was left at, once its lines are listed.
    m_resume = new LessonResume(*this, ResumeStore(), this);
    m_session->setResume(m_resume);
    connect(m_session, &LessonSession::listed, m_resume,
            [this](const QString &lesson) { m_session->hear([&] { m_resume->shown(lesson); }); });
    // "Chiudi lezione": the notes typed with no lesson are shown, and no
    // lesson opens at the next start.
    connect(m_session, &LessonSession::closed, this, [this] {
        m_session->hear([this] {
            m_notes->show(QString());
            m_resume->closed();
        });
    });
}

void TForm1::FormCreate(QObject *)
{
    PopupZoom::useProgramSettings(br);

    Screen().OnActiveControlChange = [this](QObject *s) { UpdateEditCommands(s); };
    FShownOnce = false;

    SetMenuItemBitmaps(PopupMenu1, 0, Image7, Image7);
    SetMenuItemBitmaps(PopupMenu1, 1, Image6, Image6);
    SetMenuItemBitmaps(PopupMenu1, 2, Image8, Image8);
    SetMenuItemBitmaps(PopupMenu1, 6, Image9, Image9);
    SetMenuItemBitmaps(PopupMenu3, 0, Image9, Image9);
    SetMenuItemBitmaps(PopupMenu3, 4, Image10, Image10);
    SetMenuItemBitmaps(PopupMenu3, 5, Image11->Picture(), Image11->Picture());
    SetMenuItemBitmaps(PopupMenu2, 0, Image4, Image4);
    SetMenuItemBitmaps(PopupMenu2, 1, Image5, Image5);
    SetMenuItemBitmaps(PopupMenu2, 2, Image1, Image1);
    SetMenuItemBitmaps(PopupMenu2, 5, Image3, Image3);
    SetMenuItemBitmaps(PopupMenu2, 4, t0, t0);
    SetMenuItemBitmaps(DisponiIconeMenu, 0, t0, t0);
    SetMenuItemBitmaps(DisponiIconeMenu, 1, t1, t1);
    SetMenuItemBitmaps(DisponiIconeMenu, 2, t2, t2);
    SetMenuItemBitmaps(DisponiIconeMenu, 3, T3, T3);
    SetMenuItemBitmaps(DisponiIconeMenu, 4, T4, T4);

    for (TVeltoPanel *p : {PNL_CODICE, PNL_DETTAGLI, PNL_UNIT, PNL_MANUALE})
        p->setBitmap(Image2->Picture());
    // No command is offered before a lesson is open, even before the focus
    // first moves.
    UpdateEditCommands(this);
}

void TForm1::FormResize(QObject *)
{
    alignChildren(this, rect());
    const int x = (Width() - 254) / 2;
    BTN_FILE->move(x, BTN_FILE->y());
    BTNOPEN->move(x + 66, BTNOPEN->y());
    DBNavigator1->move(x + 90, DBNavigator1->y());
    BTNVELTO->move(x + 206, BTNVELTO->y());
    BTNEXIT->move(x + 230, BTNEXIT->y());
    // The lesson name stands beside the counter. Presenting makes both
    // larger (the name's largest width is then its scaled one); when the two
    // are too wide for the strip they are centred, and the name is cut to
    // the room left.
    const int wanted = PN->maximumWidth() < QWIDGETSIZE_MAX ? PN->maximumWidth() : PN->width();
    const int row = PB->width() + 12 + wanted;
    const int left = x + row > Width() - 3 ? qMax(3, (Width() - row) / 2) : x;
    const int nameLeft = left + PB->width() + 12;
    PB->move(left, PB->y());
    PN->setGeometry(nameLeft, PN->y(), qMax(1, qMin(wanted, Width() - 3 - nameLeft)), PN->height());
}

int TForm1::stripHeight() const
{
    return PN->y() + PN->height() + 10;
}

void TForm1::FormShow(QObject *)
{
    if (FShownOnce)
        return;
    // The splash may stand already: the program shows it first and builds
    // this window behind it.
    const int wait = PopupWindows::splashTimeLeft();
    PopupWindows::showSplash();
    br->Delay(quint16(wait));
    PopupWindows::closeSplash();
    FShownOnce = true;
    setClientHeight(stripHeight());
    ArrangePanels(0);
}

void TForm1::N11Click(QObject *Sender)
{
    setClientHeight(stripHeight());
    TApplication::ProcessMessages();
    for (TVeltoPanel *p : {PNL_DETTAGLI, PNL_CODICE, PNL_UNIT, PNL_MANUALE}) {
        p->Return();
        TApplication::ProcessMessages();
    }
    auto *item = qobject_cast<TMenuItem *>(Sender);
    const int tag = item ? item->Tag() : -1;
    const QImage *pictures[] = {&t0, &t1, &t2, &T3, &T4};
    if (tag < 0 || tag > 4)
        return;
    SetMenuItemBitmaps(PopupMenu2, 4, *pictures[tag], *pictures[tag]);
    ArrangePanels(unsigned(tag));
}

void TForm1::ArrangePanels(unsigned Arrangement)
{
    if (!PanelArrangement::isValid(Arrangement))
        return;
    const int H = Height();
    const PanelArrangement::Plan plan =
        PanelArrangement::plan(Arrangement, Screen().Width(), Screen().Height(), H);
    // The main window is moved with the animator and sized directly, in the
    // order the arrangement asks for.
    if (plan.order == PanelArrangement::SizeFirst) {
        setWidth(plan.mainWindow.width());
        br->MoveForm(this, plan.mainWindow.x(), plan.mainWindow.y());
    } else {
        br->MoveForm(this, plan.mainWindow.x(), plan.mainWindow.y());
        setWidth(plan.mainWindow.width());
        if (plan.setHeight)
            setHeight(plan.mainWindow.height());
    }
    TVeltoPanel *const panels[] = {PNL_CODICE, PNL_UNIT, PNL_DETTAGLI, PNL_MANUALE};
    for (const PanelArrangement::Placement &place : plan.panels)
        PlacePanel(panels[place.panel], place.bounds.x(), place.bounds.y(), place.bounds.width(),
                   place.bounds.height());
}

void TForm1::PlacePanel(TVeltoPanel *Panel, int ALeft, int ATop, int AWidth, int AHeight)
{
    const QPoint P = GetCursorPos();
    Panel->setTop(ATop);
    Panel->setLeft(ALeft);
    Panel->setWidth(AWidth);
    Panel->setHeight(AHeight);
    Panel->Jump();
    TForm *floating = Panel->FFloatForm;
    if (!floating)
        return;
    floating->Hide();
    floating->setTop(ATop);
    floating->setLeft(ALeft);
    floating->setWidth(AWidth);
    floating->setHeight(AHeight);
    PopupZoom::fromPointer(br, P, QRect(ALeft, ATop, AWidth, AHeight));
    floating->Show();
}

void TForm1::Esci1Click(QObject *)
{
    // Notes that cannot be written are not left behind without asking.
    if (TApplication::Terminated() || !m_notes->readyToLeave(this))
        return;
    Leave();
}

void TForm1::EndRequested()
{
    if (TApplication::Terminated())
        return;
    m_notes->keepForEnd();
    Leave();
}

void TForm1::Leave()
{
    Table1->Close();
    for (TVeltoPanel *p : {PNL_DETTAGLI, PNL_CODICE, PNL_UNIT, PNL_MANUALE})
        p->Return();
    terminateApplication();
}

void TForm1::ChiudiLezione1Click(QObject *)
{
    LessonCloser::close(*this);
}

void TForm1::terminateApplication()
{
    TApplication::Terminate();
}

void TForm1::closeEvent(QCloseEvent *e)
{
    // The strip is the program: hiding it would leave the panels on screen
    // with no way out. Closing it ends the program by the exit command; the
    // window stays until then.
    e->ignore();
    TApplication::dispatch([this] { Esci1Click(this); });
}

void TForm1::BTNOPENClick(QObject *)
{
    PopupWindows::openLesson();
    const int T = Top() + BTNOPEN->y() + BTNOPEN->height();
    int L = Left() + BTNOPEN->x();
    const QPoint P = GetCursorPos();
    if (Screen().Width() < L + FRMOPEN->Width())
        L = Screen().Width() - FRMOPEN->Width();
    PopupZoom::fromPointer(br, P, QRect(L, T, FRMOPEN->Width(), FRMOPEN->Height()));
    FRMOPEN->setTop(T);
    FRMOPEN->setLeft(L);
    FRMOPEN->Show();
}

void TForm1::Help1Click(QObject *)
{
    PopupWindows::help();
    const int T = Top() + BTN_FILE->y() + BTN_FILE->height();
    int L = Left() + BTN_FILE->x();
    const QPoint P = GetCursorPos();
    if (Screen().Width() < L + frmHelp->Width())
        L = Screen().Width() - frmHelp->Width();
    PopupZoom::fromPointer(br, P, QRect(L, T, frmHelp->Width(), frmHelp->Height()));
    frmHelp->setTop(T);
    frmHelp->setLeft(L);
    frmHelp->Show();
}

void TForm1::About1Click(QObject *)
{
    PopupWindows::about();
    const int T = FRMABOUT->Top();
    const int L = FRMABOUT->Left();
    PopupZoom::fromPointer(br, GetCursorPos(), QRect(L, T, FRMABOUT->Width(), FRMABOUT->Height()));
    FRMABOUT->ShowModal();
    // The closing zoom starts where the box stood when the command began.
    PopupZoom::toPointer(br, QRect(L, T, FRMABOUT->Width(), FRMABOUT->Height()), GetCursorPos());
}

void TForm1::LoadUnitFile(const QString &FileName)
{
    // A Unit file that cannot be read is reported here, once for the lesson:
    // until the next load the steps select only the lines the listing has.
    FUnitListingIncomplete = true;
    FUnitLineFeedsOnly = false;
    m_drift->reset(0);
    // A Unit file that is not UTF-8 is in the lesson table's code page.
    UnitListing::load(UNIT_, FileName, Table1->codePage());
    FUnitListingIncomplete = false;
    m_drift->reset(UNIT_->Count());
    // Lines ended by LF alone are one listed line, as every reader of lessons
    // counts them; the author is told why the steps select nothing, until
    // the file is read again with CR LF line ends.
    static const QString lineFeedsOnly = QStringLiteral(
        "File Unit mostrato come una riga sola: le sue righe finiscono con il solo LF, non con CR LF "
        "(convertirlo con \"parvolino-lesson crlf\")");
    FUnitLineFeedsOnly = UnitFileLines::hasLineFeedEndsOnly(FileName);
    if (FUnitLineFeedsOnly)
        SJ->showMessage(lineFeedsOnly);
    else if (SJ->message() == lineFeedsOnly)
        SJ->clearMessage();
}

QList<LessonWindow::ContentPanel> TForm1::contentPanels()
{
    return {{PNL_CODICE, {DBMemo2}}, {PNL_UNIT, {UNIT_}}, {PNL_DETTAGLI, {DBText1, DBMemo1}}, {PNL_MANUALE, {Memo1}}};
}

void TForm1::showCurrentStep()
{
    // The description may be the same while the step gained or lost its
    // code: the colours are set again all the same.
    DBMemo1Change(DBMemo1);
    // Through the navigator's event, so that whoever listens to its moves
    // (the step memory) hears whether the step could be shown.
    if (DBNavigator1->OnClick)
        DBNavigator1->OnClick(DBNavigator1, nbNext);
}

void TForm1::showNoStep()
{
    Panel1->hide();
    DBMemo1->setColor(clBtnFace);
    DBMemo1->setFontColor(clRed);
    DBMemo2->setColor(clBlack);
    DBMemo2->setFontColor(clAqua);
    PNL_CODICE->realign();
}

void TForm1::showStatus(const QString &message)
{
    SJ->showMessage(message);
}

void TForm1::DBNavigator1Click(QObject *, TNavigateBtn)
{
    const int recNo = Table1->RecNo();
    const int count = Table1->RecordCount();
    PB->setCaption(QStringLiteral("%1 di %2").arg(recNo).arg(count));
    m_session->announceStepShown();
    HighlightUnitLines();
}

void TForm1::HighlightUnitLines()
{
    for (int i = 0, n = UNIT_->Count(); i < n && UNIT_->SelCount() > 0; ++i)
        if (UNIT_->Selected(i))
            UNIT_->setSelected(i, false);
    int first = Table1->FieldByName(QStringLiteral("NUMERORIGA")).AsInteger();
    int count = Table1->FieldByName(QStringLiteral("LUNGHEZZA")).AsInteger();
    if (first <= -1) {
        clearDriftMessage();
        return;
    }
    // A Unit file changed since the lesson was written: the step's code is
    // selected where it stands now, and the status bar says so. Not for a
    // listing known to be incomplete or listed as one line, whose fault has
    // been reported already.
    if (!FUnitListingIncomplete && !FUnitLineFeedsOnly) {
        if (m_drift->lineCount() != UNIT_->Count())
            m_drift->reset(UNIT_->Count());
        const StepDrift::Lines lines =
            m_drift->place(Table1->FieldByName(QStringLiteral("CODICE")).AsString(), first, count);
        if (lines.state == StepDrift::Moved) {
            first = int(lines.first);
            count = int(lines.count);
        }
        const QString message = StepDrift::message(Table1->RecNo(), lines);
        if (message.isEmpty()) {
            clearDriftMessage();
        } else if (message != m_driftMessage || SJ->message() != message) {
            m_driftMessage = message;
            SJ->showMessage(message);
        }
    } else {
        clearDriftMessage();
    }
    // The end is counted in 64 bits: first + count can pass the int range, and
    // selecting past the listing's end stops with its index error anyway;
    // unless the Unit file's fault has been reported already.
    qint64 end = qint64(first) + count;
    if (FUnitListingIncomplete)
        end = qMin<qint64>(end, UNIT_->Count());
    for (qint64 i = first; i < end; ++i) {
        UNIT_->setSelected(int(i), true);
        // Bring the step into view as soon as its first line is selected:
        // first its last line that the listing holds, then its first, which
        // shows the whole step when it fits and else puts its first line at
        // the top.
        if (i == first) {
            UNIT_->ensureVisible(int(qMin(qint64(first) + count - 1, qint64(UNIT_->Count() - 1))));
            UNIT_->ensureVisible(first);
        }
    }
}

void TForm1::clearDriftMessage()
{
    if (!m_driftMessage.isEmpty() && SJ->message() == m_driftMessage)
        SJ->clearMessage();
    m_driftMessage.clear();
}

void TForm1::DBMemo1Change(QObject *)
{
    if (!Table1->Active())
        return;
    const QVariant value = Table1->FieldByName(QStringLiteral("NUMERORIGA")).Value();
    bool numeric = false;
    const double number = value.toDouble(&numeric);
    const bool noCode = value.isValid() && !value.isNull() && numeric && number == -1.0;
    if (noCode) {
        DBMemo1->setFontColor(clYellow);
        DBMemo1->setColor(clBlack);
        DBMemo2->setColor(clBtnFace);
        DBMemo2->setFontColor(clWindowText);
        Panel1->hide();
    } else {
        Panel1->show();
        DBMemo1->setColor(clBtnFace);
        DBMemo1->setFontColor(clWindowText);
        DBMemo2->setColor(clBlack);
        DBMemo2->setFontColor(clAqua);
    }
    PNL_CODICE->realign();
}

void TForm1::CopyBtnClick(QObject *)
{
    if (DBMemo2->SelLength() == 0)
        selectAll(DBMemo2);
    DBMemo2->CopyToClipboard();
}

void TForm1::Panel1Resize(QObject *)
{
    CopyBtn->move(Panel1->width() - 30, CopyBtn->y());
}

void TForm1::UpdateEditCommands(QObject *)
{
    QWidget *focused = Screen().ActiveControl();
    const bool open = Table1->Active();
    const bool memo = open && qobject_cast<TMemo *>(focused);
    const bool dbMemo = open && qobject_cast<TDBMemo *>(focused);
    const bool list = open && qobject_cast<TListBox *>(focused);
    Cut1->setEnabled(memo);
    Incolla1->setEnabled(memo);
    Copy1->setEnabled(dbMemo || memo);
    Seleziona1->setEnabled(dbMemo || memo);
    Salva1->setEnabled(memo || list);
    tica1->setEnabled(open);
    Sfondo1->setEnabled(memo || list);
    Stut->setEnabled(dbMemo || memo);
    save2->setEnabled(memo || list);
}

void TForm1::Cut1Click(QObject *)
{
    if (auto *memo = qobject_cast<TMemo *>(Screen().ActiveControl()))
        memo->CutToClipboard();
}

void TForm1::Copy1Click(QObject *)
{
    QWidget *focused = Screen().ActiveControl();
    if (auto *memo = qobject_cast<TMemo *>(focused))
        memo->CopyToClipboard();
    else if (auto *dbMemo = qobject_cast<TDBMemo *>(focused))
        dbMemo->CopyToClipboard();
}

void TForm1::Incolla1Click(QObject *)
{
    if (auto *memo = qobject_cast<TMemo *>(Screen().ActiveControl()))
        memo->PasteFromClipboard();
}

void TForm1::Seleziona1Click(QObject *)
{
    QWidget *focused = Screen().ActiveControl();
    if (auto *memo = qobject_cast<TMemo *>(focused))
        selectAll(memo);
    else if (auto *dbMemo = qobject_cast<TDBMemo *>(focused))
        selectAll(dbMemo);
}

void TForm1::SaveNotes(const QString &fileName)
{
    // Written whole or not at all: a failed write leaves an earlier file of
    // that name intact, and the notes stay marked as modified in the editor.
    // The text is stored in UTF-8, the desktop's encoding, so that every
    // character typed comes back when the file is opened again.
    SafeFileWriter::write(fileName, Memo1->Text().toUtf8());
    Memo1->setModified(false);
    m_notes->savedToFile();
    SJ->setPanelText(0, QString());
}

void TForm1::Salva1Click(QObject *)
{
    if (!SaveDialog1->Execute(this))
        return;
    if (qobject_cast<TMemo *>(Screen().ActiveControl()))
        SaveNotes(SaveDialog1->FileName());
    else
        UnitListing::save(UNIT_, SaveDialog1->FileName());
}

void TForm1::tica1Click(QObject *)
{
    auto fontHolder = [](QWidget *w) -> QWidget * {
        if (qobject_cast<TMemo *>(w) || qobject_cast<TDBMemo *>(w) || qobject_cast<TListBox *>(w))
            return w;
        return nullptr;
    };
    if (QWidget *w = fontHolder(Screen().ActiveControl()))
        fod->setFont(w->font());
    if (!fod->Execute(this))
        return;
    if (QWidget *w = fontHolder(Screen().ActiveControl()))
        w->setFont(fod->Font());
}

void TForm1::Sfondo1Click(QObject *)
{
    QWidget *focused = Screen().ActiveControl();
    if (auto *memo = qobject_cast<TMemo *>(focused))
        codg->setColor(memo->Color());
    else if (auto *list = qobject_cast<TListBox *>(focused))
        codg->setColor(QColorToColor(list->Color()));
    if (!codg->Execute(this))
        return;
    focused = Screen().ActiveControl();
    if (auto *memo = qobject_cast<TMemo *>(focused))
        memo->setColor(codg->Color());
    else if (auto *list = qobject_cast<TListBox *>(focused))
        list->setColor(ColorToQColor(codg->Color()));
}

void TForm1::Memo1Change(QObject *)
{
    SJ->setPanelText(0, Memo1->Modified() ? QStringLiteral("Modificato") : QString());
    SJ->setPanelText(1, QStringLiteral("Linee = %1").arg(Memo1->LineCount()));
    SJ->setPanelText(2, QStringLiteral("Caratteri %1").arg(Memo1->Text().size()));
}

void TForm1::PNL_MANUALEResize(QObject *)
{
    const int w = Memo1->width() / 4;
    for (int i = 0; i < 3; ++i)
        SJ->setPanelWidth(i, w);
}

void TForm1::SJMouseDown(QObject *, Qt::MouseButton, Qt::KeyboardModifiers, int X, int)
{
    if (X < (Memo1->width() / 4) * 3)
        return;
    SJ->setPanelBevel(3, pbLowered);
    SJ->repaint();
    // The bevel comes back up however the save ends, a failed write included.
    const auto raise = qScopeGuard([this] { SJ->setPanelBevel(3, pbRaised); });
    if (SaveDialog1->Execute(this))
        SaveNotes(SaveDialog1->FileName());
}
