#pragma once

#include <QObject>

class FindBar;
class GoToStep;
class LessonSearchList;
class PanelZoom;
class LessonSession;
class LessonWindow;
class StoreProblemReport;

// Finding text and sizing it, for the main window's four content panels: the
// find bar (Ctrl+F, F3, Shift+F3) on the unit listing, the code to insert,
// the description and the notes; the search in the whole lesson
// (Ctrl+Shift+F, or "Tutta la lezione" in the bar), whose chosen hit goes to
// its step through the go-to-step list and opens the find bar on the code or
// description it was found in; and each panel's zoom (Ctrl+plus, Ctrl+minus,
// Ctrl+0, Ctrl+wheel) and the presenting zoom over all of them and the strip's
// labels (Ctrl+Alt+plus, Ctrl+Alt+minus, Ctrl+Alt+0), whose settings-store
// problems join the panels' report.
class PanelSearchAndZoom : public QObject
{
    Q_OBJECT
public:
    PanelSearchAndZoom(LessonWindow *window, LessonSession *session, GoToStep *goTo, StoreProblemReport *problems);

    FindBar *findBar() const { return m_findBar; }
    LessonSearchList *lessonSearch() const { return m_lessonSearch; }
    PanelZoom *zoom() const { return m_zoom; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    LessonWindow *m_window;
    bool m_presentingRead = false;
    FindBar *m_findBar;
    LessonSearchList *m_lessonSearch;
    PanelZoom *m_zoom;
};
