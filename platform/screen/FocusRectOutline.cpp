/*
 * Puts the rectangle's edges in order and shifts them, then splits the border into at most four
 * strips. Each strip goes through appendClipped, which drops it when nothing is left inside the
 * clip. Values narrow to int only after that cut, once the clip bounds them.
 */
#include "FocusRectOutline.h"

#include <algorithm>
#include <cstdint>

namespace {

struct Strip
{
    std::int64_t left;
    std::int64_t top;
    std::int64_t width;
    std::int64_t height;
};

void appendClipped(QList<QRect> &out, const Strip &s, const QRect &clip)
{
    const std::int64_t left = std::max<std::int64_t>(s.left, clip.left());
    const std::int64_t top = std::max<std::int64_t>(s.top, clip.top());
    // Right and bottom are exclusive, so they come from left plus width; QRect::right() would be
    // one less.
    const std::int64_t right = std::min<std::int64_t>(s.left + s.width, std::int64_t(clip.left()) + clip.width());
    const std::int64_t bottom = std::min<std::int64_t>(s.top + s.height, std::int64_t(clip.top()) + clip.height());
    if (left < right && top < bottom)
        out.append(QRect(int(left), int(top), int(right - left), int(bottom - top)));
}

} // namespace

QList<QRect> focusRectOutline(const TRect &rect, const QPoint &offset, const QRect &clip)
{
    const std::int64_t left = std::int64_t(std::min(rect.Left, rect.Right)) + offset.x();
    const std::int64_t right = std::int64_t(std::max(rect.Left, rect.Right)) + offset.x();
    const std::int64_t top = std::int64_t(std::min(rect.Top, rect.Bottom)) + offset.y();
    const std::int64_t bottom = std::int64_t(std::max(rect.Top, rect.Bottom)) + offset.y();
    const std::int64_t width = right - left;
    const std::int64_t height = bottom - top;

    QList<QRect> out;
    if (width == 0 || height == 0 || clip.isEmpty())
        return out;
    if (width == 1 || height == 1) {
        appendClipped(out, {left, top, width, height}, clip);
        return out;
    }
    appendClipped(out, {left, top, width, 1}, clip);
    appendClipped(out, {left, bottom - 1, width, 1}, clip);
    // The sides leave out the corner rows already covered: 0,0,4,3 gives rows 0 and 2, four wide,
    // and single pixels at columns 0 and 3 of row 1. At height 2 no row lies between.
    if (height > 2) {
        appendClipped(out, {left, top + 1, 1, height - 2}, clip);
        appendClipped(out, {right - 1, top + 1, 1, height - 2}, clip);
    }
    return out;
}
