#pragma once

#include <QRect>

// A rectangle given by its four edges, as the zoom animator and the focus
// rectangle primitive use them. Right and Bottom are exclusive, and nothing
// keeps Left <= Right or Top <= Bottom: callers may pass inverted rectangles.
struct TRect
{
    int Left = 0;
    int Top = 0;
    int Right = 0;
    int Bottom = 0;

    friend bool operator==(const TRect &, const TRect &) = default;
};
