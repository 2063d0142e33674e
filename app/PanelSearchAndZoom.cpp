#include "PanelSearchAndZoom.h"

#include "FindBar.h"
#include "LessonSearchList.h"
#include "PanelZoom.h"
#include "StoreProblemReport.h"
#include "TApplication.h"
#include "StripRoom.h"
#include "TDBMemo.h"
#include "TDBText.h"
#include "TLabel3DBorder.h"
#include "TListBox.h"
#include "TMemo.h"
#include "Velto_Panel.h"
#include "frm_main.h"

#include <QEvent>

bool PanelSearchAndZoom::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Resize && watched == m_form && m_form->FShownOnce && !m_presentingRead) {
        m_presentingRead = true;
        TApplication::dispatch([this] { m_zoom->loadPresenting(); });
    }
    return QObject::eventFilter(watched, event);
}

PanelSearchAndZoom::PanelSearchAndZoom(TForm1 *form, GoToStep *goTo, StoreProblemReport *problems)
    : QObject(form)
    , m_form(form)
    , m_findBar(new FindBar(form))
    , m_lessonSearch(new LessonSearchList(form, form->Table1, goTo, form->PB))
    , m_zoom(new PanelZoom(form))
{
    setObjectName(QStringLiteral("PanelSearchAndZoom"));
    m_findBar->addListing(form->UNIT_, form->PNL_UNIT);
    m_findBar->addMemo(form->DBMemo2, form->PNL_CODICE);
    m_findBar->addMemo(form->DBMemo1, form->PNL_DETTAGLI);
    m_findBar->addMemo(form->Memo1, form->PNL_MANUALE);
    m_findBar->OnWholeLesson = [this](const QString &text) { m_lessonSearch->popup(text, m_findBar); };
    // A hit in the code or the description is shown there, among the others.
    m_lessonSearch->OnChosen = [this, form](const LessonSearch::Hit &hit, const QString &text) {
        if (hit.field == LessonSearch::Code)
            m_findBar->openFor(form->DBMemo2, text);
        else if (hit.field == LessonSearch::Description)
            m_findBar->openFor(form->DBMemo1, text);
    };

    m_zoom->addPanel(form->PNL_CODICE, {form->DBMemo2});
    m_zoom->addPanel(form->PNL_UNIT, {form->UNIT_});
    m_zoom->addPanel(form->PNL_DETTAGLI, {form->DBText1, form->DBMemo1});
    m_zoom->addPanel(form->PNL_MANUALE, {form->Memo1});
    m_zoom->OnStoreProblem = [problems](const QString &message) { problems->add(message); };
    // Presenting scales the strip's counter and lesson name too; the strip,
    // once cut down to its own height, grows and shrinks with them.
    m_zoom->addStripLabel(form->PB);
    m_zoom->addStripLabel(form->PN);
    // The kept presenting zoom is read as the splash ends and the main window
    // is first cut down to its strip, so that the strip has its height
    // before the panels are arranged below it, and a damaged settings file is
    // reported after that arrangement, as ever.
    form->installEventFilter(this);
    m_zoom->OnStripChanged = [form] {
        const int before = form->Height();
        form->FormResize(form);
        if (form->FShownOnce) {
            form->setClientHeight(form->stripHeight());
            StripRoom::keepClear(form, {form->PNL_CODICE, form->PNL_UNIT, form->PNL_DETTAGLI, form->PNL_MANUALE},
                                 before);
        }
    };
}
