#pragma once

// "Chiudi lezione": closes the lesson shown and leaves the viewer as it is
// when it starts with no lesson. The table closes (the data-aware displays
// empty, the lesson's notes and step are kept), the step counter, the lesson
// name and the unit listing are emptied, the displays take their first
// colours again (no copy bar), the notes typed with no lesson are
// shown, and no lesson opens at the next start. With no lesson open it does
// nothing.
class LessonWindow;

class LessonCloser
{
public:
    static void close(LessonWindow &window);
};
