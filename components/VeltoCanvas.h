#pragma once

#include <QColor>
#include <QPoint>

class QImage;
class QPainter;
class QString;

// Draws on a QPainter with the rules of the platform canvas that the panel's
// frame geometry is written for: a line from a point to a point leaves out
// its end point, a polyline goes on from the last end point, a filled
// rectangle (L, T, R, B) covers columns L to R - 1 and rows T to B - 1, and a
// stretched image is scaled by repeating pixels. Everything lands on whole
// pixels; nothing is antialiased.
class VeltoCanvas
{
public:
    explicit VeltoCanvas(QPainter &painter);

    void setPenColor(const QColor &color) { m_pen = color; }
    void moveTo(int x, int y) { m_pos = QPoint(x, y); }
    // A line in the pen colour from the pen position to (x, y), without
    // (x, y) itself; the pen then stands at (x, y).
    void lineTo(int x, int y);
    void line(int x1, int y1, int x2, int y2);
    // Covers the rectangle's columns L..R-1 and rows T..B-1; the edges may be
    // given in either order.
    void fillRect(int left, int top, int right, int bottom, const QColor &color);
    // Scales image into the rectangle; an empty image or an empty or
    // inverted rectangle draws nothing.
    void stretchDraw(int left, int top, int right, int bottom, const QImage &image);
    // Text with its top-left corner at (x, y), on a transparent background.
    void textOut(int x, int y, const QString &text, const QColor &color);

private:
    QPainter &m_painter;
    QColor m_pen;
    QPoint m_pos;
};
