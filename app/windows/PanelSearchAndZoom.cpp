#include "PanelSearchAndZoom.h"

#include "FindBar.h"
#include "LessonSearchList.h"
#include "LessonSession.h"
#include "LessonWindow.h"
#include "PanelZoom.h"
#include "StoreProblemReport.h"
#include "TApplication.h"
#include "TForm.h"
#include "StripRoom.h"
#include "TDBMemo.h"
#include "TDBText.h"
#include "TLabel3DBorder.h"
#include "TListBox.h"
#include "TMemo.h"
#include "Velto_Panel.h"

#include <QEvent>
#include <QPlainTextEdit>

bool PanelSearchAndZoom::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Resize && watched == m_window->form() && m_window->shownOnce() && !m_presentingRead) {
        m_presentingRead = true;
        TApplication::dispatch([this] { m_zoom->loadPresenting(); });
    }
    return QObject::eventFilter(watched, event);
}

PanelSearchAndZoom::PanelSearchAndZoom(LessonWindow *window, LessonSession *session, GoToStep *goTo,
                                       StoreProblemReport *problems)
    : QObject(window->form())
    , m_window(window)
    , m_findBar(new FindBar(window->form()))
    , m_lessonSearch(new LessonSearchList(window->form(), window->lessonTable(), goTo, window->stepCounter()))
    , m_zoom(new PanelZoom(window->form()))
{
    setObjectName(QStringLiteral("PanelSearchAndZoom"));
    const QList<LessonWindow::ContentPanel> content = window->contentPanels();
    QList<TVeltoPanel *> panels;
    for (const LessonWindow::ContentPanel &c : content)
        panels << c.panel;
    // The code to insert, the listing, the details (title, then description)
    // and the notes, in their F6 order.
    QWidget *code = content[0].displays[0];
    QWidget *description = content[2].displays[1];
    m_findBar->addListing(window->unitListing(), content[1].panel);
    m_findBar->addMemo(qobject_cast<QPlainTextEdit *>(code), content[0].panel);
    m_findBar->addMemo(qobject_cast<QPlainTextEdit *>(description), content[2].panel);
    m_findBar->addMemo(window->notes(), content[3].panel);
    m_findBar->OnWholeLesson = [this](const QString &text) { m_lessonSearch->popup(text, m_findBar); };
    // A hit in the code or the description is shown there, among the others.
    m_lessonSearch->OnChosen = [this, code, description](const LessonSearch::Hit &hit, const QString &text) {
        if (hit.field == LessonSearch::Code)
            m_findBar->openFor(code, text);
        else if (hit.field == LessonSearch::Description)
            m_findBar->openFor(description, text);
    };
    // A lesson read again from its files is searched as it is now.
    connect(session, &LessonSession::readAgain, m_lessonSearch,
            [this, session] { session->hear([this] { m_lessonSearch->lessonRead(); }); });

    for (const LessonWindow::ContentPanel &c : content)
        m_zoom->addPanel(c.panel, c.displays);
    m_zoom->OnStoreProblem = [problems](const QString &message) { problems->add(message); };
    // Presenting scales the strip's counter and lesson name too; the strip,
    // once cut down to its own height, grows and shrinks with them.
    m_zoom->addStripLabel(window->stepCounter());
    m_zoom->addStripLabel(window->lessonName());
    // The kept presenting zoom is read as the splash ends and the main window
    // is first cut down to its strip, so that the strip has its height
    // before the panels are arranged below it, and a damaged settings file is
    // reported after that arrangement, as ever.
    window->form()->installEventFilter(this);
    m_zoom->OnStripChanged = [window, panels] {
        TForm *form = window->form();
        const int before = form->Height();
        window->arrangeForSize();
        if (window->shownOnce()) {
            form->setClientHeight(window->stripHeight());
            StripRoom::keepClear(form, panels, before);
        }
    };
}
