#pragma once

#include <QRect>
#include <QVector>

// The five arrangements of the four panels over the screen, as numbers: where
// the main window goes and in which order it is moved and sized, and where
// each panel goes, in the order the panels are placed. SW and SH are the whole
// screen's size, H the main window's height when the arrangement starts; every
// division truncates toward zero.
class PanelArrangement
{
public:
    enum PanelId { Codice, Unit, Dettagli, Manuale };
    enum MainStep { MoveFirst, SizeFirst };

    struct Placement
    {
        PanelId panel;
        QRect bounds;
    };

    struct Plan
    {
        MainStep order = MoveFirst;  // move then set the width, or the other way round
        QRect mainWindow;            // its height is H, or SH in arrangement 3
        bool setHeight = false;      // arrangement 3 also sets the height
        QVector<Placement> panels;   // in placing order
    };

    // Valid for arrangement 0 to 4; any other number gives an empty plan.
    static bool isValid(unsigned arrangement) { return arrangement <= 4; }
    static Plan plan(unsigned arrangement, int SW, int SH, int H);
};
