/*
 * Paints a private copy of an image, scaled to the widget's rectangle without keeping its
 * proportions.
 */
#include "TImage.h"

#include "AccessibleImage.h"

#include <QPainter>

TImage::TImage(QWidget *parent)
    : QWidget(parent)
{
    // Mouse events pass through to the widget beneath.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    AccessibleImage::install();
}

void TImage::setPicture(const QImage &picture)
{
    m_picture = picture.copy();
    update();
}

void TImage::paintEvent(QPaintEvent *)
{
    if (m_picture.isNull())
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::SmoothPixmapTransform, true);
    p.drawImage(rect(), m_picture);
}
