#pragma once

#include "TRect.h"

#include <functional>
#include <memory>

class QWidget;

// A drawing surface held for the length of an animation or a drag, on which
// focus rectangles are drawn. drawFocusRect combines a dotted outline with what
// is on screen so that drawing the same rectangle a second time restores it
// exactly. Each drawing is flushed at once, so it shows even while the caller
// busy-waits without processing events.
class ScreenDC
{
public:
    virtual ~ScreenDC() = default;
    virtual void drawFocusRect(const TRect &rect) = 0;
};

// Acquires a surface: the whole screen when window is null (coordinates are
// screen pixels), else the client area of that window (its client coordinates).
// Releasing is destroying the returned object.
std::unique_ptr<ScreenDC> GetDC(QWidget *window);

// Replaces the surface factory, for tests that record what is drawn; an empty
// function restores the real one.
using ScreenDCFactory = std::function<std::unique_ptr<ScreenDC>(QWidget *window)>;
void setScreenDCFactory(ScreenDCFactory factory);
