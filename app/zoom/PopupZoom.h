#pragma once

#include <QPoint>
#include <QRect>

class TForm;
class TVeltoRect;

// The zooms that open and close the pop-ups: a rectangle grows from the mouse
// pointer to a window's place, or shrinks from a place back to the pointer.
// Both run with the animator's other settings as they stand.
class PopupZoom
{
public:
    static void fromPointer(TVeltoRect *br, const QPoint &pointer, const QRect &target);
    static void toPointer(TVeltoRect *br, const QRect &from, const QPoint &pointer);

    // Gives the animator the program's settings: 50 rectangles, 2 ms, no
    // trail. The main window sets them once it is made, and a pop-up's
    // closing zoom again.
    static void useProgramSettings(TVeltoRect *br);

    // What a pop-up does when it loses activation: note where it stands and
    // where the pointer is, hide, then zoom from its place to the pointer with
    // the program's settings.
    static void closeToPointer(TForm *popup, TVeltoRect *br);
};
