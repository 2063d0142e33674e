/*
 * Paints small pictures with QPainter into QImages and returns them by value. The methods are
 * independent and share only a constant colour table, so they can be called in any order. Glyphs
 * with see-through surroundings start from a transparent canvas; the others use opaque formats and
 * cover the whole image themselves. Shapes are painted back to front, so swapping drawing calls
 * changes which one is on top. An outline drawn with a one-pixel pen covers one pixel more than
 * its stated width and height, hence the many "- 1" terms, while fillRect covers exactly its size.
 */
#include "Artwork.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace {
// A new QImage holds uninitialised pixels, so the fill is what makes the background transparent. A
// width or height of zero or less gives a null image, on which nothing can be painted.
QImage blank(int w, int h)
{
    QImage img(w, h, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    return img;
}

// The sixteen colours of the classic palette, in their usual order.
const QColor kSixteen[16] = {
    QColor(0, 0, 0),     QColor(128, 0, 0),   QColor(0, 128, 0),   QColor(128, 128, 0),
    QColor(0, 0, 128),   QColor(128, 0, 128), QColor(0, 128, 128), QColor(192, 192, 192),
    QColor(128, 128, 128), QColor(255, 0, 0), QColor(0, 255, 0),   QColor(255, 255, 0),
    QColor(0, 0, 255),   QColor(255, 0, 255), QColor(0, 255, 255), QColor(255, 255, 255),
};
} // namespace

QImage Artwork::backgroundGradient()
{
    QImage img(1, 60, QImage::Format_RGB888);
    // Adding 29, about half of 59, rounds the division to the nearest step: row 3 gives (738 + 29)
    // / 59 = 13, so green is 15, where plain truncation would give 14.
    for (int y = 0; y < 60; ++y) {
        // Green rises evenly from 2 in the top row to 248 in the bottom row.
        const int green = 2 + (246 * y + 29) / 59;
        img.setPixelColor(0, y, QColor(253, green, 1));
    }
    return img;
}

// Proportions come from integer division. At 20 × 17 the back starts at row 3 and its outline ends
// on row 16, the tab rises to row 1, and the flap runs from (4, 6) and (19, 6) down to (15, 16)
// and (0, 16). Below a height of 10 the tab's top would fall outside the image.
QImage Artwork::openFolder(int w, int h)
{
    QImage img = blank(w, h);
    QPainter p(&img);
    const QColor dark(128, 96, 0);
    // Back of the folder with its tab.
    p.setPen(dark);
    p.setBrush(QColor(255, 220, 120));
    p.drawRect(0, h / 5, w - 3, h - h / 5 - 1);
    p.drawRect(0, h / 5 - 2, w / 3, 2);
    // The open front flap, slanted.
    QPolygon flap;
    flap << QPoint(w / 5, h * 2 / 5) << QPoint(w - 1, h * 2 / 5) << QPoint(w - 1 - w / 5, h - 1)
         << QPoint(0, h - 1);
    p.setBrush(QColor(255, 200, 60));
    p.drawPolygon(flap);
    return img;
}

QImage Artwork::smilingFace(int size)
{
    QImage img = blank(size, size);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(90, 60, 0), 1));
    p.setBrush(QColor(255, 230, 0));
    // The half-pixel inset keeps the one-pixel outline, which is centred on the ellipse's edge,
    // wholly inside the image.
    p.drawEllipse(QRectF(0.5, 0.5, size - 1, size - 1));
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::black);
    const qreal eye = size / 10.0 + 0.4;
    p.drawEllipse(QPointF(size * 0.35, size * 0.38), eye, eye);
    p.drawEllipse(QPointF(size * 0.65, size * 0.38), eye, eye);
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(Qt::NoBrush);
    // QPainter counts angles in sixteenths of a degree, anticlockwise from three o'clock. Starting
    // at 200° and sweeping 140° passes through the bottom at 270° and ends at 340°, which curves
    // the mouth upwards at its ends.
    p.drawArc(QRectF(size * 0.25, size * 0.3, size * 0.5, size * 0.45), 200 * 16, 140 * 16);
    return img;
}

QImage Artwork::door(int w, int h, bool arrow)
{
    QImage img = blank(w, h);
    QPainter p(&img);
    // Door frame, then the door swung open toward the viewer.
    p.setPen(QColor(64, 32, 0));
    p.setBrush(QColor(40, 40, 40));
    // At 16 × 15 the frame starts at column 5 and its outline reaches column 15 and row 14, the
    // last ones. The leaf painted next covers its left part.
    p.drawRect(w / 3, 0, w - w / 3 - 1, h - 1);
    QPolygon leaf;
    leaf << QPoint(w / 3, 0) << QPoint(w * 2 / 3, h / 6) << QPoint(w * 2 / 3, h - 1 - h / 6 + h / 6)
         << QPoint(w / 3, h - 1);
    p.setBrush(QColor(170, 100, 40));
    p.drawPolygon(leaf);
    p.setPen(QColor(255, 220, 0));
    p.drawPoint(w * 2 / 3 - 2, h / 2);
    if (arrow) {
        p.setPen(QPen(QColor(200, 0, 0), 1));
        const int y = h / 2;
        // The shaft stops at the frame's left edge and the two short strokes meet at column 0, so
        // the arrow points left, out of the door.
        p.drawLine(0, y, w / 3, y);
        p.drawLine(0, y, 2, y - 2);
        p.drawLine(0, y, 2, y + 2);
    }
    return img;
}

QImage Artwork::questionMark()
{
    QImage img = blank(12, 12);
    QPainter p(&img);
    p.setPen(QColor(255, 200, 0));
    // Rays around the mark.
    p.drawLine(0, 0, 2, 2);
    p.drawLine(11, 0, 9, 2);
    p.drawLine(0, 11, 2, 9);
    p.drawLine(11, 11, 9, 9);
    p.setPen(QPen(QColor(0, 0, 160), 2));
    // The first arc is the upper half; the second, with its negative sweep, goes clockwise from
    // the right to the bottom. The lower left quarter stays open, which makes the hook.
    p.drawArc(QRect(3, 1, 6, 5), 0, 180 * 16);
    p.drawArc(QRect(3, 1, 6, 5), 0, -90 * 16);
    p.drawLine(6, 6, 6, 7);
    p.drawPoint(6, 10);
    return img;
}

QImage Artwork::arrangement(int which)
{
    QImage img(12, 12, QImage::Format_RGB32);
    img.fill(QColor(255, 255, 255));
    QPainter p(&img);
    // Each thumbnail shows its arrangement: the strip in dark grey and the four
    // panels as coloured blocks (code blue, unit green, details yellow, notes red).
    const QColor strip(64, 64, 64), code(0, 0, 200), unit(0, 160, 0), details(230, 200, 0), notes(200, 0, 0);
    auto block = [&](int x, int y, int w, int h, const QColor &c) { p.fillRect(x, y, w, h, c); };
    // Outside case 3 the blocks tile the 12 × 12 square without gap or overlap; in case 0 the
    // areas are 10 + 35 + 20 + 30 + 49 = 144. A value other than 0 to 3 gets the last layout.
    switch (which) {
    case 0:
        block(0, 0, 5, 2, strip); block(5, 0, 7, 5, code); block(0, 2, 5, 4, details);
        block(0, 6, 5, 6, unit); block(5, 5, 7, 7, notes);
        break;
    case 1:
        block(0, 0, 12, 2, strip); block(0, 2, 6, 3, details); block(6, 2, 6, 3, code);
        block(0, 5, 12, 3, unit); block(0, 8, 12, 4, notes);
        break;
    case 2:
        block(5, 0, 7, 2, strip); block(5, 2, 7, 10, notes); block(0, 0, 5, 3, details);
        block(0, 3, 5, 4, unit); block(0, 7, 5, 5, code);
        break;
    case 3:
        // The overlapping windows depend on this order: light grey behind, then the panels
        // stepping down to the right, each covering part of the one before, until notes ends at
        // the bottom right corner.
        block(0, 0, 12, 12, strip.lighter(250)); block(0, 0, 12, 2, strip);
        block(0, 2, 6, 5, details); block(2, 3, 6, 5, unit); block(4, 5, 6, 5, code); block(6, 7, 6, 5, notes);
        break;
    default:
        block(0, 0, 6, 5, details); block(6, 0, 6, 5, unit); block(0, 5, 12, 2, strip);
        block(0, 7, 6, 5, code); block(6, 7, 6, 5, notes);
        break;
    }
    p.setPen(QColor(0, 0, 0));
    p.setBrush(Qt::NoBrush);
    p.drawRect(0, 0, 11, 11);
    return img;
}

QImage Artwork::scissors()
{
    QImage img = blank(12, 12);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0, 0, 128), 1.2));
    // The blades cross at (6, 5.5), so the one starting at the left ends at the right-hand ring,
    // and the other way round.
    p.drawLine(QPointF(3, 0.5), QPointF(7.5, 8));
    p.drawLine(QPointF(9, 0.5), QPointF(4.5, 8));
    p.drawEllipse(QPointF(3.5, 9.5), 2, 2);
    p.drawEllipse(QPointF(8.5, 9.5), 2, 2);
    return img;
}

QImage Artwork::copyPages(int w, int h)
{
    QImage img = blank(w, h);
    QPainter p(&img);
    p.setPen(QColor(0, 0, 128));
    p.setBrush(Qt::white);
    // At 12 × 12 a page is 7 × 8 pixels. The second one starts at (5, 4), ends in the last column
    // and row, and its white fill hides the overlapped part of the first; its text lines fall on
    // rows 6 and 8.
    const int pw = w * 3 / 5, ph = h * 2 / 3;
    p.drawRect(0, 0, pw - 1, ph - 1);
    p.drawRect(w - pw, h - ph, pw - 1, ph - 1);
    p.setPen(QColor(128, 128, 128));
    for (int y = h - ph + 2; y < h - 2; y += 2)
        p.drawLine(w - pw + 2, y, w - 3, y);
    return img;
}

QImage Artwork::paste()
{
    QImage img = blank(12, 12);
    QPainter p(&img);
    p.setPen(QColor(96, 64, 0));
    p.setBrush(QColor(200, 150, 70));
    p.drawRect(0, 1, 8, 10);
    p.setBrush(QColor(160, 160, 160));
    p.drawRect(2, 0, 4, 2);
    p.setPen(QColor(0, 0, 128));
    p.setBrush(Qt::white);
    p.drawRect(5, 4, 6, 7);
    return img;
}

QImage Artwork::diskette()
{
    QImage img = blank(12, 12);
    QPainter p(&img);
    p.setPen(Qt::NoPen);
    p.fillRect(0, 0, 12, 12, QColor(0, 0, 128));
    p.fillRect(3, 0, 6, 4, QColor(192, 192, 192));
    p.fillRect(6, 1, 2, 2, QColor(0, 0, 128));
    p.fillRect(2, 6, 8, 6, Qt::white);
    p.fillRect(3, 8, 6, 1, QColor(128, 128, 128));
    p.fillRect(3, 10, 6, 1, QColor(128, 128, 128));
    return img;
}

QImage Artwork::letterA()
{
    QImage img = blank(12, 12);
    QPainter p(&img);
    p.setPen(QPen(QColor(220, 0, 0), 2));
    p.drawLine(1, 11, 6, 1);
    p.drawLine(6, 1, 11, 11);
    // Each leg moves 5 columns over 10 rows, so at row 7 they stand at columns 3 and 9, just where
    // the crossbar ends.
    p.drawLine(3, 7, 9, 7);
    return img;
}

// The column is the index modulo 4 and the row the index divided by 4: colour 6 goes to column 2,
// row 1, at pixel (6, 3).
QImage Artwork::colourGrid()
{
    QImage img(12, 12, QImage::Format_RGB32);
    img.fill(Qt::black);
    QPainter p(&img);
    // Sixteen 3 × 3 cells in a 4 × 4 grid.
    for (int i = 0; i < 16; ++i)
        p.fillRect((i % 4) * 3, (i / 4) * 3, 3, 3, kSixteen[i]);
    return img;
}

QImage Artwork::badge()
{
    QImage img(114, 41, QImage::Format_RGB32);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(0, 0, 114, 41);
    g.setColorAt(0, QColor(20, 40, 120));
    g.setColorAt(1, QColor(60, 110, 200));
    // This fill must cover the whole image, as nothing else initialises its pixels.
    p.fillRect(img.rect(), g);
    p.setPen(QColor(255, 255, 255, 90));
    // Each line moves 41 pixels right as it climbs, so starting at -41 lets the pattern reach the
    // top left corner.
    for (int x = -41; x < 114; x += 8)
        p.drawLine(x, 41, x + 41, 0);
    // A stylised open book with a cursor: a lesson with code.
    p.setPen(QPen(Qt::white, 1.5));
    p.setBrush(QColor(255, 250, 230));
    QPainterPath book;
    book.moveTo(8, 10); book.quadTo(20, 6, 30, 11); book.lineTo(30, 33); book.quadTo(20, 28, 8, 32);
    book.closeSubpath();
    book.moveTo(52, 10); book.quadTo(40, 6, 30, 11); book.lineTo(30, 33); book.quadTo(40, 28, 52, 32);
    book.closeSubpath();
    p.drawPath(book);
    p.setPen(QPen(QColor(0, 90, 200), 1));
    for (int y = 15; y <= 27; y += 4) {
        p.drawLine(12, y, 26, y - 1);
        p.drawLine(34, y - 1, 48, y);
    }
    // "{ P }" in yellow, drawn as strokes rather than text: the badge needs
    // no font (it is drawn before the splash first shows, when no font has
    // been looked for yet) and looks the same whatever fonts are installed.
    p.setPen(QPen(QColor(255, 210, 0), 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    // Without this the cream brush of the book would also fill the braces and the letter, since
    // QPainter fills open paths as if closed.
    p.setBrush(Qt::NoBrush);
    // The sign of dir mirrors the shape about x: brace(66, 1) has its ends at 69 and its point at
    // 63, brace(102, -1) its ends at 99 and its point at 105.
    const auto brace = [&p](qreal x, qreal dir) {
        // A curly brace from top to bottom, its point towards -dir.
        QPainterPath b;
        b.moveTo(x + 3 * dir, 11);
        b.cubicTo(x, 11, x, 12, x, 15);
        b.lineTo(x, 18);
        b.cubicTo(x, 20, x - 1 * dir, 20.5, x - 3 * dir, 20.5);
        b.cubicTo(x - 1 * dir, 20.5, x, 21, x, 23);
        b.lineTo(x, 26);
        b.cubicTo(x, 29, x, 30, x + 3 * dir, 30);
        p.drawPath(b);
    };
    brace(66, 1);
    brace(102, -1);
    QPainterPath letter;
    letter.moveTo(80, 30);
    letter.lineTo(80, 11.5);
    letter.lineTo(85, 11.5);
    letter.cubicTo(90.5, 11.5, 90.5, 21, 85, 21);
    letter.lineTo(80, 21);
    p.drawPath(letter);
    return img;
}
