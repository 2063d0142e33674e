#pragma once

#include <QImage>

// The pictures a jump button can show, looked up by name like bitmap
// resources: "U" and "L", a key out of its lock (the panel floats) and turned
// in it (the panel is at home), and "ON" and "OFF", a light bulb lit and
// dark. Each is 28 x 28 pixels on a transparent background, the inside of a
// 30-pixel button. Any other name gives an empty image.
class JumpGlyphs
{
public:
    static QImage resource(const char *name);
};
