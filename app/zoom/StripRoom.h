#pragma once

#include <QList>

class TForm;
class TVeltoPanel;

// Keeps the floating panels that stand right below the main window's strip
// clear of it when the strip changes height (presenting makes its counter
// and lesson name larger or smaller): each panel whose top edge lay on the
// strip's bottom edge, beside it, keeps its bottom edge and moves its top
// edge with the strip's, so that the labels are not hidden under a panel that
// stays on top, and the arrangement keeps its shape. Panels the learner has
// moved elsewhere are left where they are.
class StripRoom
{
public:
    // strip has just changed from heightBefore to its height now.
    static void keepClear(const TForm *strip, const QList<TVeltoPanel *> &panels, int heightBefore);

    // A panel is kept at least this high.
    static constexpr int MinPanelHeight = 40;
};
