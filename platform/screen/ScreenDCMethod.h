#pragma once

#include "ScreenDC.h"

#include <QString>
#include <memory>

class QWidget;

// How focus rectangles reach the screen. GetDC() picks one each time a surface
// is acquired, so a compositing manager started or stopped while the program
// runs is taken into account at the next animation.
enum class ScreenDCMethod {
    None,    // no X server to draw on (offscreen platform, tests): NullScreenDC
    RootXor, // a plain X server: XorScreenDC
    Overlay, // a compositing manager runs: OverlayScreenDC
};

// The method GetDC() picks now.
ScreenDCMethod screenDCMethod();

// A surface of the given method for window (null: the whole screen), or null
// when this X server cannot give one (no connection, no shape extension).
std::unique_ptr<ScreenDC> createScreenDC(ScreenDCMethod method, QWidget *window);

// "none", "root-xor" or "overlay", for reports.
QString screenDCMethodName(ScreenDCMethod method);
