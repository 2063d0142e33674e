/*
 * Turns an arrangement number and the screen's measures into rectangles; moving the windows is
 * left to the caller. Each case cuts the width, and the height that H leaves, into equal units and
 * builds the panels from multiples of them. Truncated units can fall a few pixels short, which
 * case 0 absorbs by giving its last panels the remainder. H must not exceed SH, or heights turn
 * negative.
 */
#include "PanelArrangement.h"

PanelArrangement::Plan PanelArrangement::plan(unsigned arrangement, int SW, int SH, int H)
{
    Plan p;
    switch (arrangement) {
    case 0: {
        // With SW 1920, q is 274: the right column starts at 822 and is 1098 wide, not 4 * q =
        // 1096.
        const int q = SW / 7, e = (SH - H) / 8;
        p.mainWindow = QRect(0, 0, 3 * q, H);
        p.panels = {{Codice, QRect(3 * q, 0, SW - 3 * q, H + 2 * e)},
                    {Dettagli, QRect(0, H, 3 * q, 3 * e)},
                    {Unit, QRect(0, H + 3 * e, 3 * q, SH - 3 * e - H)},
                    {Manuale, QRect(3 * q, H + 2 * e, SW - 3 * q, SH - 2 * e - H)}};
        break;
    }
    case 1: {
        const int s = (SH - H) / 6, w = SW / 2;
        p.mainWindow = QRect(0, 0, SW, H);
        p.panels = {{Dettagli, QRect(0, H, w, 2 * s)},
                    {Codice, QRect(w, H, w, 2 * s)},
                    {Unit, QRect(0, H + 2 * s, SW, 2 * s)},
                    {Manuale, QRect(0, H + 4 * s, SW, 2 * s)}};
        break;
    }
    case 2: {
        const int q = SW / 7, e = (SH - H) / 8;
        p.order = SizeFirst;
        p.mainWindow = QRect(3 * q, 0, 4 * q, H);
        p.panels = {{Manuale, QRect(3 * q, H, SW - 3 * q, 8 * e)},
                    {Dettagli, QRect(0, 0, 3 * q, 2 * e)},
                    {Unit, QRect(0, 2 * e, 3 * q, 3 * e)},
                    {Codice, QRect(0, 5 * e, 3 * q, H + 3 * e)}};
        break;
    }
    case 3: {
        // The panels overlap in a cascade, each n right and t below the one before, so their order
        // matters.
        const int n = SW / 9, t = (SH - H) / 10;
        p.mainWindow = QRect(0, 0, SW, SH);
        p.setHeight = true;
        p.panels = {{Dettagli, QRect(0, H, 6 * n, 6 * t)},
                    {Unit, QRect(n, H + t, 6 * n, 6 * t)},
                    {Codice, QRect(2 * n, H + 2 * t, 6 * n, 6 * t)},
                    {Manuale, QRect(3 * n, H + 3 * t, 6 * n, 6 * t)}};
        break;
    }
    case 4: {
        const int w = SW / 2, h = (SH - H) / 2;
        p.mainWindow = QRect(0, (SH - H) / 2, SW, H);
        p.panels = {{Dettagli, QRect(0, 0, w, h)},
                    {Unit, QRect(w, 0, w, h)},
                    {Codice, QRect(0, H + h, w, h)},
                    {Manuale, QRect(w, H + h, w, h)}};
        break;
    }
    default:
        break;
    }
    return p;
}
