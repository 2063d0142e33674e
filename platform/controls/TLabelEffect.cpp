/*
 * Replaces QLabel's painting with three passes of the same single-line text, two of them shifted
 * by a pixel.
 */
#include "TLabelEffect.h"

#include <QPainter>

TLabelEffect::TLabelEffect(QWidget *parent)
    : QLabel(parent)
{
    setAutoFillBackground(false);
    setTextFormat(Qt::PlainText);
    setAlignment(Qt::AlignHCenter | Qt::AlignTop);
}

void TLabelEffect::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setFont(font());
    const int flags = int(alignment()) | Qt::TextSingleLine;
    // The order matters: the unshifted text comes last and covers the overlap of the other two.
    p.setPen(Qt::white);
    p.drawText(rect().translated(-1, -1), flags, text());
    p.setPen(Qt::black);
    p.drawText(rect().translated(1, 1), flags, text());
    p.setPen(palette().color(QPalette::WindowText));
    p.drawText(rect(), flags, text());
}
