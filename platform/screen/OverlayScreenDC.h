#pragma once

#include "ScreenDC.h"

#include <memory>

// Shows focus rectangles in a window of their own laid over the whole screen,
// for a screen run by a compositing manager, where drawing on the root window
// does not reliably reach the screen.
//
// The window bypasses the window manager (override-redirect), is mapped last
// and so stands above every other window, takes no input (its input shape is
// empty, so clicks go to what lies under it) and has a black and white 2 x 2
// checker as its background, aligned to the screen. It covers only the bounds
// of the outlines of the rectangles standing (unmapped while none stands),
// and its bounding shape is the union of those outlines, so only the dotted
// outlines show; a compositor that ignores shapes shows at most the zoom's
// path, never the whole screen darkened or covered. It is marked as a drag image with no shadow, so a compositing
// manager neither shadows (darkening the screen) nor fades it. Drawing a rectangle toggles it: drawn once it joins the
// standing set, drawn again (the same four numbers, or the same ones inverted)
// it leaves it, and with it gone the screen is as it was. Where two different
// standing rectangles cross, their outlines simply overlap. Releasing the
// surface destroys the window.
class OverlayScreenDC : public ScreenDC
{
public:
    // Null without an X connection or without the X shape extension.
    static std::unique_ptr<OverlayScreenDC> create(QWidget *window);
    ~OverlayScreenDC() override;

    void drawFocusRect(const TRect &rect) override;

private:
    OverlayScreenDC();
    void reshape();

    struct Private;
    std::unique_ptr<Private> d;
};
