#pragma once

class TForm1;

// The Italian names that screen readers give the main window and its
// controls. A control whose text is its value (the step counter, the lesson
// name, the step's caption, the status bar's texts) keeps that text as its
// name and says what it is in its description, so that the reader speaks the
// value as it changes; the memos and the list, whose text a reader reads
// through their text, are named after what they hold.
class AccessibleNames
{
public:
    static void nameMainWindow(TForm1 *form);
};
