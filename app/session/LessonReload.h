#pragma once

#include <QString>

class LessonWindow;

// Reads the lesson shown again from its files, as the lesson tool or an
// editor has just left them: the table with its memo file, then the Unit
// file. The step stays the one shown (the last one when fewer remain now),
// and what a navigator move does follows: the step counter, the colours and
// the copy bar of a step with or without code, the step's lines selected in
// the listing. It is not the opening of a lesson: the notes, the lesson's
// name and the notes' "Modificato" mark are left as they are.
class LessonReload
{
public:
    // Does nothing while no lesson is open. Throws the error met (the table's
    // EDatabaseError, the Unit file's EInOutError, the listing's index error,
    // a conversion error); a table that cannot be read leaves everything
    // shown as it was.
    static void reload(LessonWindow &window);
    // The same in the program's main window.
    static void reload();
};
