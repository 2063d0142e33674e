#pragma once

#include "ScreenDC.h"

#include <memory>

// Draws focus rectangles straight onto the X root window, over every window
// (subwindows included), by exclusive-or with a 2 x 2 checker tile aligned
// to the screen (white ^ black and 0): the pixels of the outline whose
// column plus row is even are inverted, the others are left alone. Drawing the
// same rectangle again inverts the same pixels back, so the screen is restored
// exactly. Each drawing is one fill request for the outline's strips (see
// focusRectOutline), flushed at once. A surface acquired for a window draws
// on the root as well, shifted to the window's client area and cut to it; a
// window of another program lying over that area is drawn over too.
//
// Shows on a plain X server with or without a window manager. Under a
// compositing manager the root window is not what is on screen, so the
// drawing is not reliably visible: use OverlayScreenDC there.
class XorScreenDC : public ScreenDC
{
public:
    // Null when the program has no X connection (not on the xcb platform).
    static std::unique_ptr<XorScreenDC> create(QWidget *window);
    ~XorScreenDC() override;

    void drawFocusRect(const TRect &rect) override;

private:
    XorScreenDC();
    struct Private;
    std::unique_ptr<Private> d;
};
