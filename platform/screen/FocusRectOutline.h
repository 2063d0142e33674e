#pragma once

#include "TRect.h"

#include <QList>
#include <QPoint>
#include <QRect>

// The pixels a focus rectangle covers, as filled strips that do not overlap,
// so that a surface combining them with the screen by exclusive-or touches
// every pixel of the outline exactly once.
//
// The rectangle covers columns Left..Right-1 and rows Top..Bottom-1; an
// inverted rectangle (Left > Right or Top > Bottom) is first put in order, so
// the same four numbers always give the same pixels. An empty rectangle (no
// width or no height) covers nothing; one that is a single pixel wide or high
// is one strip. The outline is shifted by offset and then cut to clip; the
// arithmetic is done in 64 bits, so any four integers are safe.
QList<QRect> focusRectOutline(const TRect &rect, const QPoint &offset, const QRect &clip);
