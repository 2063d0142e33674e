/*
 * Turns end-exclusive lines, edge-based rectangles and top-left text into QPainter calls. The pen
 * position is kept here, not in the painter, so lineTo calls chain from one end point to the next.
 * The painter is held by reference and must outlive this object; its pen is put back after use,
 * while the two render hints stay off.
 */
#include "VeltoCanvas.h"

#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QPolygon>

VeltoCanvas::VeltoCanvas(QPainter &painter)
    : m_painter(painter)
{
    m_painter.setRenderHint(QPainter::Antialiasing, false);
    m_painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
}

void VeltoCanvas::lineTo(int x, int y)
{
    const int x0 = m_pos.x();
    const int y0 = m_pos.y();
    m_pos = QPoint(x, y);
    if (x0 == x && y0 == y)
        return;
    // Straight lines are the common case and are filled as one run.
    if (y0 == y) {
        // Going right from 2 to 5 fills columns 2, 3 and 4; going left from 5 to 2 starts at 3 and
        // fills 3, 4 and 5. The end point stays out either way.
        const int from = x > x0 ? x0 : x + 1;
        m_painter.fillRect(from, y, qAbs(x - x0), 1, m_pen);
        return;
    }
    if (x0 == x) {
        const int from = y > y0 ? y0 : y + 1;
        m_painter.fillRect(x, from, 1, qAbs(y - y0), m_pen);
        return;
    }
    // Bresenham's walk, stopping before the end point.
    const int dx = qAbs(x - x0);
    const int dy = -qAbs(y - y0);
    const int sx = x0 < x ? 1 : -1;
    const int sy = y0 < y ? 1 : -1;
    int err = dx + dy;
    int cx = x0;
    int cy = y0;
    QPolygon points;
    // The longer axis advances on each turn, so the number of points equals the larger distance.
    points.reserve(qMax(dx, -dy));
    while (cx != x || cy != y) {
        points << QPoint(cx, cy);
        const int e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            cx += sx;
        }
        if (e2 <= dx) {
            err += dx;
            cy += sy;
        }
    }
    m_painter.save();
    QPen pen(m_pen, 1);
    pen.setCosmetic(true);
    m_painter.setPen(pen);
    m_painter.drawPoints(points);
    m_painter.restore();
}

void VeltoCanvas::line(int x1, int y1, int x2, int y2)
{
    moveTo(x1, y1);
    lineTo(x2, y2);
}

void VeltoCanvas::fillRect(int left, int top, int right, int bottom, const QColor &color)
{
    const int l = qMin(left, right);
    const int r = qMax(left, right);
    const int t = qMin(top, bottom);
    const int b = qMax(top, bottom);
    if (r > l && b > t)
        m_painter.fillRect(l, t, r - l, b - t, color);
}

void VeltoCanvas::stretchDraw(int left, int top, int right, int bottom, const QImage &image)
{
    if (image.isNull() || right <= left || bottom <= top)
        return;
    m_painter.drawImage(QRect(left, top, right - left, bottom - top), image);
}

void VeltoCanvas::textOut(int x, int y, const QString &text, const QColor &color)
{
    const QFontMetrics metrics(m_painter.font());
    m_painter.save();
    m_painter.setPen(color);
    // drawText takes the baseline, so the ascent is added to bring the top of the text to y.
    m_painter.drawText(x, y + metrics.ascent(), text);
    m_painter.restore();
}
