#pragma once

#include <QColor>
#include <cstdint>

// A colour as the program stores it: either an RGB value (0x00BBGGRR) or one of
// the desktop's system colours (high bit set, low byte the system index), which
// is resolved at drawing time so it follows the user's palette.
using TColor = std::int32_t;

constexpr TColor clSystemColor = TColor(0x80000000u);

constexpr TColor clBlack = 0x000000;
constexpr TColor clRed = 0x0000FF;
constexpr TColor clYellow = 0x00FFFF;
constexpr TColor clAqua = 0xFFFF00;
constexpr TColor clBlue = 0xFF0000;
constexpr TColor clWhite = 0xFFFFFF;
constexpr TColor clGray = 0x808080;

constexpr TColor clWindowText = clSystemColor | 8;
constexpr TColor clWindow = clSystemColor | 5;
constexpr TColor clAppWorkSpace = clSystemColor | 12;
constexpr TColor clBtnFace = clSystemColor | 15;
constexpr TColor clBtnShadow = clSystemColor | 16;
constexpr TColor clGrayText = clSystemColor | 17;
constexpr TColor clBtnText = clSystemColor | 18;
constexpr TColor clBtnHighlight = clSystemColor | 20;

// The colour to paint with now: system colours come from the application's
// palette, RGB values are taken as they are.
QColor ColorToQColor(TColor color);

// The RGB TColor of a QColor (alpha dropped).
TColor QColorToColor(const QColor &color);
