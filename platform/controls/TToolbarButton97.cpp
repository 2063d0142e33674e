/*
 * Draws a flat button entirely by itself and routes its clicks. A click opens the drop-down menu
 * when one is set and otherwise fires OnClick. The enter and leave events keep m_hover, which
 * together with the pressed state decides whether paintEvent draws an edge. Glyph, caption and
 * arrow are measured first and then drawn from left to right as one centred group.
 */
#include "TToolbarButton97.h"

#include <QMenu>
#include <QPainter>
#include <QStyleOptionToolButton>

TToolbarButton97::TToolbarButton97(QWidget *parent)
    : QToolButton(parent)
{
    setAutoRaise(true);
    // Qt leaves the background unpainted, so the parent shows through wherever paintEvent draws
    // nothing.
    setAttribute(Qt::WA_NoSystemBackground);
    // A click leaves the keyboard focus where it was.
    setFocusPolicy(Qt::NoFocus);
    connect(this, &QToolButton::clicked, this, [this] {
        if (m_menu) {
            // The point is the button's lower left corner; popup returns at once, without waiting
            // for a choice.
            m_menu->popup(mapToGlobal(QPoint(0, height())));
            return;
        }
        fire(OnClick, this);
    });
}

void TToolbarButton97::setGlyph(const QPixmap &glyph, int pages)
{
    // A glyph 32 wide with 2 pages gives columns 0 to 15 as the normal picture and 16 to 31 as the
    // disabled one. Pages after the second are ignored. A glyph narrower than its page count would
    // give pages of width 0 and is taken whole.
    if (pages > 1 && glyph.width() >= pages) {
        const int w = glyph.width() / pages;
        m_glyph = glyph.copy(0, 0, w, glyph.height());
        m_disabledGlyph = glyph.copy(w, 0, w, glyph.height());
    } else {
        m_glyph = glyph;
        // Clears the disabled picture of an earlier glyph, which would otherwise still show.
        m_disabledGlyph = QPixmap();
    }
    update();
}

void TToolbarButton97::setDropdownMenu(QMenu *menu)
{
    m_menu = menu;
    update();
}

void TToolbarButton97::setFontColor(const QColor &color)
{
    QPalette p = palette();
    // Without a colour group the colour goes to all of them, so a disabled caption takes it as
    // well.
    p.setColor(QPalette::ButtonText, color);
    p.setColor(QPalette::WindowText, color);
    setPalette(p);
}

void TToolbarButton97::enterEvent(QEnterEvent *e)
{
    m_hover = true;
    update();
    QToolButton::enterEvent(e);
}

void TToolbarButton97::leaveEvent(QEvent *e)
{
    m_hover = false;
    update();
    QToolButton::leaveEvent(e);
}

void TToolbarButton97::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const QRect r = rect();
    const bool down = isDown();
    // Flat until hovered; then a thin raised (or, while pressed, sunken) edge.
    if ((m_hover || down) && isEnabled()) {
        const QColor light = palette().color(QPalette::Light);
        const QColor dark = palette().color(QPalette::Dark);
        p.setPen(down ? dark : light);
        p.drawLine(r.left(), r.bottom(), r.left(), r.top());
        p.drawLine(r.left(), r.top(), r.right(), r.top());
        p.setPen(down ? light : dark);
        p.drawLine(r.right(), r.top(), r.right(), r.bottom());
        p.drawLine(r.right(), r.bottom(), r.left(), r.bottom());
    }
    // A pressed button moves its content one pixel right and down.
    const int shift = down ? 1 : 0;
    int contentWidth = 0;
    const QPixmap &glyph = (!isEnabled() && !m_disabledGlyph.isNull()) ? m_disabledGlyph : m_glyph;
    const QFontMetrics fm(font());
    const int textWidth = text().isEmpty() ? 0 : fm.horizontalAdvance(text());
    const int arrowWidth = m_menu ? 8 : 0;
    // A glyph of 16, text of 40 and the arrow make 16 + 40 + 8 + 2 + 3 = 69. In a button 89 wide
    // the glyph starts at 10, the text at 28 and the arrow at 71. The gaps count only between
    // parts that are present, and must match the steps added to x below.
    contentWidth = (glyph.isNull() ? 0 : glyph.width()) + textWidth + arrowWidth
        + (!glyph.isNull() && textWidth ? 2 : 0) + (arrowWidth && (textWidth || !glyph.isNull()) ? 3 : 0);
    int x = (r.width() - contentWidth) / 2 + shift;
    if (!glyph.isNull()) {
        const int y = (r.height() - glyph.height()) / 2 + shift;
        // A disabled button without a picture of its own shows the normal glyph faded.
        if (isEnabled() || !m_disabledGlyph.isNull())
            p.drawPixmap(x, y, glyph);
        else
            p.setOpacity(0.4), p.drawPixmap(x, y, glyph), p.setOpacity(1.0);
        x += glyph.width() + (textWidth ? 2 : 0);
    }
    if (textWidth) {
        // The active group is named outright, so the caption keeps its colour when the window is
        // inactive.
        p.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::ButtonText));
        p.drawText(QRect(x, shift, textWidth, r.height()), Qt::AlignVCenter | Qt::AlignLeft, text());
        x += textWidth;
    }
    if (m_menu) {
        x += 3;
        const int cy = r.height() / 2 + shift;
        p.setPen(Qt::NoPen);
        p.setBrush(palette().color(QPalette::ButtonText));
        const QPoint tri[3] = {QPoint(x, cy - 1), QPoint(x + 5, cy - 1), QPoint(x + 2, cy + 2)};
        p.drawPolygon(tri, 3);
    }
}
