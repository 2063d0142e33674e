#pragma once

class QWidget;
class TDBNavigator;
class TDBText;
class TImage;
class TLabel3DBorder;
class TStatusBar;

// The Italian names that screen readers give the main window and its
// controls. A control whose text is its value (the step counter, the lesson
// name, the step's caption, the status bar's texts) keeps that text as its
// name and says what it is in its description, so that the reader speaks the
// value as it changes; the memos and the list, whose text a reader reads
// through their text, are named after what they hold.
class AccessibleNames
{
public:
    // The main window's controls that are named.
    struct MainWindow
    {
        QWidget *window;
        QWidget *fileButton, *openButton, *aboutButton, *exitButton;
        TDBNavigator *navigator;
        TLabel3DBorder *stepCounter, *lessonName;
        TImage *background, *colours;
        QWidget *code, *copyBar, *copyButton, *listing;
        TDBText *caption;
        QWidget *description, *notes;
        TStatusBar *notesStatus;
    };

    static void nameMainWindow(const MainWindow &form);
};
