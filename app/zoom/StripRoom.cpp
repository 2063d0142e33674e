/*
 * Shifts floating panels from the strip's old bottom edge to its new one, resizing them to fit.
 */
#include "StripRoom.h"

#include "TForm.h"
#include "Velto_Panel.h"

void StripRoom::keepClear(const TForm *strip, const QList<TVeltoPanel *> &panels, int heightBefore)
{
    const int before = strip->Top() + heightBefore;
    const int now = strip->Top() + strip->Height();
    if (now == before)
        return;
    const int left = strip->Left();
    const int right = left + strip->Width();
    for (TVeltoPanel *panel : panels) {
        TForm *floating = panel->FFloatForm;
        if (!floating || !floating->isVisible())
            continue;
        // On the strip's bottom edge (a pixel either way) and beside it.
        const bool below = qAbs(floating->Top() - before) <= 1;
        const bool beside = floating->Left() < right && floating->Left() + floating->Width() > left;
        if (!below || !beside)
            continue;
        // Read before the top moves: with the strip's bottom going from 94 to 120, a panel 200
        // high keeps bottom 294 at height 174; below 40 the minimum wins and the bottom drops.
        const int bottom = floating->Top() + floating->Height();
        floating->setTop(now);
        floating->setHeight(qMax(MinPanelHeight, bottom - now));
    }
}
