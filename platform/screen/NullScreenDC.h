#pragma once

#include "ScreenDC.h"

// A surface that draws nothing. The real factory hands it out when the program
// has no X server to draw on: under Qt's offscreen platform (the tests) or
// under a platform other than xcb. Animations then run their full course,
// waits included, with nothing on screen.
class NullScreenDC : public ScreenDC
{
public:
    void drawFocusRect(const TRect &rect) override;
};
