#include "T_VeltoRect.h"

#include "Exception.h"
#include "TForm.h"
#include "TickCount.h"

#include <QScopeGuard>
#include <QWidget>

#include <cmath>
#include <cstdint>
#include <limits>

namespace {

// An edge position as a pixel coordinate: truncated toward zero (-1.5 gives
// -1, 2.9 gives 2), never rounded. A two-phase path can carry an edge past
// the range of int when From and To lie far apart; it stops at the range's end.
int toPixel(double position)
{
    const double t = std::trunc(position);
    if (!(t > std::numeric_limits<int>::min()))
        return std::numeric_limits<int>::min();
    if (t >= std::numeric_limits<int>::max())
        return std::numeric_limits<int>::max();
    return int(t);
}

// A form's far edge; a form placed near the end of int stops at the end.
int farEdge(int near, int size)
{
    const std::int64_t edge = std::int64_t(near) + size;
    if (edge > std::numeric_limits<int>::max())
        return std::numeric_limits<int>::max();
    if (edge < std::numeric_limits<int>::min())
        return std::numeric_limits<int>::min();
    return int(edge);
}

} // namespace

TVeltoRect::TVeltoRect(QObject *owner)
    : QObject(owner)
{
}

TVeltoRect::~TVeltoRect() = default;

void TVeltoRect::setManualRectWidth(int value)
{
    FManualRectWidth = value;
    FLastError = 0;
}

void TVeltoRect::setManualRectHeight(int value)
{
    FManualRectHeight = value;
    FLastError = 0;
}

void TVeltoRect::setScreenRiferiment(TScreenRiferiment value)
{
    FScreenRiferiment = value;
    FLastError = 0;
}

void TVeltoRect::setLastError(int)
{
}

bool TVeltoRect::Execute()
{
    // srScreen draws on the whole screen in screen pixels; srParent on the
    // owner's client area in its client pixels (any other stored value is
    // taken as srScreen).
    QWidget *surfaceWindow = nullptr;
    if (FScreenRiferiment == srParent) {
        surfaceWindow = qobject_cast<QWidget *>(parent());
        if (!surfaceWindow) {
            throw Exception(QStringLiteral("TVeltoRect: ScreenRiferiment is srParent, but the owner is not a "
                                           "window whose client area could be drawn on."));
        }
    }

    FDC = GetDC(surfaceWindow);
    const auto release = qScopeGuard([this] { FDC.reset(); });

    const bool twoPhase = FAutomationStyle == atDirectXY || FAutomationStyle == atDirectYX;
    if (FNumberOfRect == 0 || (twoPhase && FNumberOfRect / 2 == 0)) {
        FDC.reset();
        FLastError = NoStepsError;
        return false;
    }

    // The difference is taken in doubles: To - From as ints could overflow.
    for (int i = 0; i < 4; ++i)
        FStep[i] = (double(FTo[i]) - double(FFrom[i])) / FNumberOfRect;

    const int passes = FShowTrail ? 2 : 1;
    const quint16 wait = quint16(FInterval / passes);
    switch (FAutomationStyle) {
    case atDirect:
        runDirect(passes, wait);
        break;
    case atDirectXY:
        runDirectXY(passes, wait);
        break;
    case atDirectYX:
        runDirectYX(passes, wait);
        break;
    default:
        // A style read from broken stored data names no path: nothing is drawn.
        break;
    }

    FDC.reset();
    FLastError = 0;
    return true;
}

void TVeltoRect::drawRect()
{
    if (FDC)
        FDC->drawFocusRect(FRect);
}

void TVeltoRect::runDirect(int passes, quint16 wait)
{
    for (int pass = 0; pass < passes; ++pass) {
        for (int i = 0; i < 4; ++i)
            FPos[i] = FFrom[i];
        for (int n = 0; n < FNumberOfRect; ++n) {
            FRect.Left = toPixel(FPos[Left]);
            FRect.Top = toPixel(FPos[Top]);
            FRect.Right = toPixel(FPos[Right]);
            FRect.Bottom = toPixel(FPos[Bottom]);
            drawRect();
            // A running sum, not From + n * step: the sum's rounding decides
            // where a position that should be whole is truncated.
            for (int i = 0; i < 4; ++i)
                FPos[i] += FStep[i];
            Delay(wait);
            if (!FShowTrail)
                drawRect();
        }
    }
}

// First sideways, keeping the width (both side edges follow the Left edge's
// step), then up or down while the Right edge closes in on ToRight at half of
// its recomputed step.
void TVeltoRect::runDirectXY(int passes, quint16 wait)
{
    const int half = FNumberOfRect / 2;
    const quint16 wait1 = quint16(wait / 2);
    const quint16 wait2 = quint16(wait - wait1);
    for (int pass = 0; pass < passes; ++pass) {
        FRect.Top = FFrom[Top];
        FRect.Bottom = FFrom[Bottom];
        for (int i = 0; i < 4; ++i)
            FPos[i] = FFrom[i];
        for (int n = 0; n < half; ++n) {
            FRect.Left = toPixel(FPos[Left]);
            FRect.Right = toPixel(FPos[Right]);
            drawRect();
            FPos[Left] += 2 * FStep[Left];
            FPos[Right] += 2 * FStep[Left];
            Delay(wait1);
            if (!FShowTrail)
                drawRect();
        }
        FStep[Right] = (double(FTo[Right]) - double(FRect.Right)) / half;
        for (int n = 0; n < half; ++n) {
            FRect.Top = toPixel(FPos[Top]);
            FRect.Right = toPixel(FPos[Right]);
            FRect.Bottom = toPixel(FPos[Bottom]);
            drawRect();
            Delay(wait2);
            if (!FShowTrail)
                drawRect();
            FPos[Right] += 0.5 * FStep[Right];
            FPos[Bottom] += 2 * FStep[Bottom];
            FPos[Top] += 2 * FStep[Top];
        }
    }
}

// The mirror of runDirectXY: first up or down, keeping the height (both edges
// follow the Top edge's step), then sideways while the Bottom edge closes in
// on ToBottom at half of its recomputed step.
void TVeltoRect::runDirectYX(int passes, quint16 wait)
{
    const int half = FNumberOfRect / 2;
    const quint16 wait1 = quint16(wait / 2);
    const quint16 wait2 = quint16(wait - wait1);
    for (int pass = 0; pass < passes; ++pass) {
        FRect.Left = FFrom[Left];
        FRect.Right = FFrom[Right];
        for (int i = 0; i < 4; ++i)
            FPos[i] = FFrom[i];
        for (int n = 0; n < half; ++n) {
            FRect.Top = toPixel(FPos[Top]);
            FRect.Bottom = toPixel(FPos[Bottom]);
            drawRect();
            FPos[Top] += 2 * FStep[Top];
            FPos[Bottom] += 2 * FStep[Top];
            Delay(wait1);
            if (!FShowTrail)
                drawRect();
        }
        FStep[Bottom] = (double(FTo[Bottom]) - double(FRect.Bottom)) / half;
        for (int n = 0; n < half; ++n) {
            FRect.Left = toPixel(FPos[Left]);
            FRect.Right = toPixel(FPos[Right]);
            FRect.Bottom = toPixel(FPos[Bottom]);
            drawRect();
            Delay(wait2);
            if (!FShowTrail)
                drawRect();
            FPos[Left] += 2 * FStep[Left];
            FPos[Right] += 2 * FStep[Right];
            FPos[Bottom] += 0.5 * FStep[Bottom];
        }
    }
}

bool TVeltoRect::MoveForm(TForm *form, int left, int top)
{
    if (!form)
        throw Exception(QStringLiteral("TVeltoRect: MoveForm was given no form to move."));
    const int width = form->Width();
    const int height = form->Height();
    FFrom[Top] = form->Top();
    FFrom[Left] = form->Left();
    FFrom[Right] = farEdge(form->Left(), width);
    FFrom[Bottom] = farEdge(form->Top(), height);
    FTo[Top] = top;
    FTo[Left] = left;
    FTo[Right] = farEdge(left, width);
    FTo[Bottom] = farEdge(top, height);
    Execute();
    FLastError = 0;
    form->setTop(top);
    form->setLeft(left);
    return true;
}

void TVeltoRect::Delay(quint16 MSec)
{
    const std::uint32_t start = GetTickCount();
    std::uint32_t now;
    do {
        now = GetTickCount();
    } while (std::int32_t(now - start) < std::int32_t(MSec));
}
