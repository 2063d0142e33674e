#pragma once

#include <QList>
#include <QString>

class LessonSession;
class QWidget;
class TForm;
class TDBNavigator;
class TLabel3DBorder;
class TListBox;
class TMemo;
class TStatusBar;
class TTable;
class TVeltoPanel;

// What the main window offers to the features that work on the lesson it
// shows: its lesson table and step counter, its content panels, the showing
// of a step and of a Unit file, its status line and its lesson session. The
// features take this and know nothing more of the window.
class LessonWindow
{
public:
    // A content panel with the displays it holds, in the order the keyboard
    // walks them.
    struct ContentPanel
    {
        TVeltoPanel *panel;
        QList<QWidget *> displays;
    };

    virtual ~LessonWindow();

    // The window itself.
    virtual TForm *form() = 0;
    virtual TTable *lessonTable() = 0;
    virtual TDBNavigator *navigator() = 0;
    // The strip's step counter ("3 di 12") and lesson name.
    virtual TLabel3DBorder *stepCounter() = 0;
    virtual TLabel3DBorder *lessonName() = 0;
    virtual TListBox *unitListing() = 0;
    virtual TMemo *notes() = 0;
    // The notes' status bar, whose first panel says "Modificato".
    virtual TStatusBar *notesStatus() = 0;
    // The code to insert, the Unit listing, the details and the notes, in
    // the order F6 walks them.
    virtual QList<ContentPanel> contentPanels() = 0;
    virtual LessonSession *session() = 0;

    // Shows the table's current step as a move of the navigator shows it:
    // the colours and copy bar of a step with or without code, the counter,
    // the step's lines selected in the listing. Throws what showing it meets.
    virtual void showCurrentStep() = 0;
    // The displays as the window is made, with no step: first colours, no
    // copy bar.
    virtual void showNoStep() = 0;
    // Lists the Unit file in the listing (throws EInOutError when it cannot
    // be read).
    virtual void loadUnitFile(const QString &fileName) = 0;
    // A message in the status line, until the next one.
    virtual void showStatus(const QString &message) = 0;

    // Whether the window has been shown once (the splash is over), the
    // arrangement of its panels for its present size, and the height of the
    // strip it is cut down to.
    virtual bool shownOnce() const = 0;
    virtual void arrangeForSize() = 0;
    virtual int stripHeight() const = 0;

    // The program's main window, while one exists: the entry points that
    // open, close, read again or reopen a lesson from anywhere (the command
    // line, a hand-over, a drop, the open-lesson pop-up) reach it here.
    static LessonWindow *main();

protected:
    // The window that makes itself the main window, and the one that goes.
    static void setMain(LessonWindow *window);
    static void unsetMain(LessonWindow *window);
};
