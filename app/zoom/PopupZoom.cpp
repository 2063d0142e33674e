/*
 * Loads the animator with a start and an end rectangle and runs it; the count, trail and interval
 * must be set before, as closeToPointer does.
 */
#include "PopupZoom.h"

#include "T_VeltoRect.h"
#include "TForm.h"
#include "TickCount.h"

void PopupZoom::fromPointer(TVeltoRect *br, const QPoint &pointer, const QRect &target)
{
    br->setFromLeft(pointer.x());
    br->setFromRight(pointer.x());
    br->setFromTop(pointer.y());
    br->setFromBottom(pointer.y());
    br->setToLeft(target.x());
    br->setToTop(target.y());
    // Edges are x plus width, since QRect::right() is one less: x 10 and width 100 give 110, not
    // 109.
    br->setToRight(target.x() + target.width());
    br->setToBottom(target.y() + target.height());
    br->Execute();
}

void PopupZoom::toPointer(TVeltoRect *br, const QRect &from, const QPoint &pointer)
{
    br->setToLeft(pointer.x());
    br->setToRight(pointer.x());
    br->setToTop(pointer.y());
    br->setToBottom(pointer.y());
    br->setFromLeft(from.x());
    br->setFromTop(from.y());
    br->setFromRight(from.x() + from.width());
    br->setFromBottom(from.y() + from.height());
    br->Execute();
}

void PopupZoom::closeToPointer(TForm *popup, TVeltoRect *br)
{
    // Place and pointer are noted before Close(); the size is read after it, so popup must outlive
    // that call.
    const int left = popup->Left();
    const int top = popup->Top();
    const QPoint pointer = GetCursorPos();
    popup->Close();
    useProgramSettings(br);
    toPointer(br, QRect(left, top, popup->Width(), popup->Height()), pointer);
}

void PopupZoom::useProgramSettings(TVeltoRect *br)
{
    br->setNumberOfRect(50);
    br->setShowTrail(false);
    br->setInterval(2);
}
