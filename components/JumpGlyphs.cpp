/*
 * Paints the small jump button pictures in code and hands them out by name. The lookup compares
 * names exactly, case included, and a picture is drawn on its first request and kept in a
 * function-local static, so later requests return the same image, whose pixels Qt shares between
 * copies until one is changed. The drawing functions start from a transparent square of kSide
 * pixels but use fixed coordinates, so a different kSide would need new numbers throughout.
 */
#include "JumpGlyphs.h"

#include <QPainter>
#include <QPainterPath>

#include <cstring>

namespace {
constexpr int kSide = 28;

const QColor kGold(0xD4, 0xA0, 0x17);
const QColor kGoldDark(0x7A, 0x55, 0x00);
const QColor kSteel(0x9A, 0xA4, 0xAE);
const QColor kSteelDark(0x4A, 0x52, 0x5A);

QImage blank()
{
    QImage image(kSide, kSide, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

// A key lying along the x axis from its bow at the origin to its tip at
// x = 19: a ring, a shaft and two teeth hanging below the shaft.
void drawKey(QPainter &p)
{
    p.setPen(QPen(kGoldDark, 1.2));
    p.setBrush(kGold);
    QPainterPath bow;
    bow.addEllipse(QPointF(0, 0), 5.0, 5.0);
    // This smaller circle lies inside the first one. Under the odd-even rule an area covered twice
    // stays unfilled, which makes the hole of the ring.
    bow.addEllipse(QPointF(-0.5, 0), 2.0, 2.0);
    bow.setFillRule(Qt::OddEvenFill);
    p.drawPath(bow);
    p.drawRect(QRectF(4.5, -1.5, 15, 3));
    p.drawRect(QRectF(13, 1.5, 2.5, 3.5));
    p.drawRect(QRectF(17, 1.5, 2.5, 2.5));
}

// A lock plate with its keyhole, centred on (cx, cy).
void drawLockPlate(QPainter &p, qreal cx, qreal cy)
{
    p.setPen(QPen(kSteelDark, 1.2));
    p.setBrush(kSteel);
    p.drawRoundedRect(QRectF(cx - 5, cy - 8, 10, 16), 2, 2);
    p.setPen(Qt::NoPen);
    p.setBrush(kSteelDark);
    p.drawEllipse(QPointF(cx, cy - 2), 1.8, 1.8);
    p.drawRect(QRectF(cx - 0.8, cy - 1, 1.6, 4.5));
}

QImage keyInLock()
{
    QImage image = blank();
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // The plate hides the key's bit: the key is in the lock.
    p.save();
    p.translate(4.5, 14);
    drawKey(p);
    p.restore();
    // The plate covers x 15.5 to 25.5 and y 6 to 22. The teeth, shifted by the translation to x
    // 17.5 to 24 and y 15.5 to 19, fall wholly behind it, provided the plate is drawn after the
    // key.
    drawLockPlate(p, 20.5, 14);
    return image;
}

QImage keyOutOfLock()
{
    QImage image = blank();
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.translate(7.5, 20.5);
    // A negative angle turns counterclockwise, so the key points up and to the right: the shaft's
    // end at x = 19.5 lands near (21.3, 6.7).
    p.rotate(-45);
    drawKey(p);
    return image;
}

QImage bulb(bool lit)
{
    QImage image = blank();
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const QPointF centre(14, 11);
    if (lit) {
        p.setPen(QPen(QColor(0xF0, 0xB0, 0x00), 1.6, Qt::SolidLine, Qt::RoundCap));
        for (int i = 0; i < 8; ++i) {
            if (i == 2)
                continue; // no ray downwards, where the socket is
            p.save();
            p.translate(centre);
            p.rotate(45.0 * i);
            p.drawLine(QPointF(0, 9.5), QPointF(0, 12.5));
            p.restore();
        }
    }
    const QColor glass = lit ? QColor(0xFF, 0xE8, 0x40) : QColor(0xD8, 0xDC, 0xE0);
    const QColor rim = lit ? QColor(0xB0, 0x80, 0x00) : QColor(0x70, 0x78, 0x80);
    p.setPen(QPen(rim, 1.2));
    p.setBrush(glass);
    QPainterPath globe;
    globe.addEllipse(centre, 7.0, 7.0);
    QPainterPath neck;
    neck.addRect(QRectF(10.5, 15, 7, 4.5));
    // Globe and neck overlap from y = 15 to 18; united into one outline they show no rim line
    // across the join.
    p.drawPath(globe.united(neck));
    p.setPen(QPen(kSteelDark, 1.0));
    p.setBrush(kSteel);
    p.drawRect(QRectF(10.5, 19.5, 7, 2.5));
    p.drawRect(QRectF(11.5, 22, 5, 2));
    if (lit) {
        p.setPen(QPen(QColor(0xC0, 0x60, 0x00), 1.0));
        p.setBrush(Qt::NoBrush);
        p.drawPolyline(QPolygonF({QPointF(12, 15), QPointF(12.5, 11), QPointF(14, 13), QPointF(15.5, 11),
                                  QPointF(16, 15)}));
    }
    return image;
}
} // namespace

QImage JumpGlyphs::resource(const char *name)
{
    if (!name)
        return QImage();
    if (std::strcmp(name, "U") == 0) {
        static const QImage image = keyOutOfLock();
        return image;
    }
    if (std::strcmp(name, "L") == 0) {
        static const QImage image = keyInLock();
        return image;
    }
    if (std::strcmp(name, "ON") == 0) {
        static const QImage image = bulb(true);
        return image;
    }
    if (std::strcmp(name, "OFF") == 0) {
        static const QImage image = bulb(false);
        return image;
    }
    return QImage();
}
