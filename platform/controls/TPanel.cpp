#include "TPanel.h"

#include "AccessiblePanel.h"

#include <QChildEvent>
#include <QCoreApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QPainter>
#include <QResizeEvent>

namespace {
// Draws a one-pixel bevel on the edge of rect: raised is lit on the top and
// left, dark on the bottom and right; lowered the other way round.
void drawBevel(QPainter &p, const QRect &rect, TBevelCut cut)
{
    if (cut == bvNone || rect.width() <= 0 || rect.height() <= 0)
        return;
    const QColor light = ColorToQColor(clBtnHighlight);
    const QColor dark = ColorToQColor(clBtnShadow);
    const QColor topLeft = cut == bvRaised ? light : dark;
    const QColor bottomRight = cut == bvRaised ? dark : light;
    p.fillRect(QRect(rect.left(), rect.top(), rect.width(), 1), topLeft);
    p.fillRect(QRect(rect.left(), rect.top(), 1, rect.height()), topLeft);
    p.fillRect(QRect(rect.left(), rect.bottom(), rect.width(), 1), bottomRight);
    p.fillRect(QRect(rect.right(), rect.top(), 1, rect.height()), bottomRight);
}

int bevelSize(TBevelCut cut)
{
    return cut == bvNone ? 0 : 1;
}
} // namespace

TPanel::TPanel(QWidget *parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    AccessiblePanel::install();
}

TPanel::~TPanel()
{
    // Children are destroyed after this point; they must not call back into
    // a panel that no longer exists.
    for (QObject *child : children())
        child->removeEventFilter(this);
}

void TPanel::setBorderWidth(int width)
{
    m_borderWidth = qMax(0, width);
    realign();
    Invalidate();
}

void TPanel::setCaption(const QString &caption)
{
    m_caption = caption;
    Invalidate();
}

void TPanel::setColor(TColor color)
{
    m_color = color;
    Invalidate();
}

void TPanel::setBevelInner(TBevelCut cut)
{
    m_bevelInner = cut;
    realign();
    Invalidate();
}

void TPanel::setBevelOuter(TBevelCut cut)
{
    m_bevelOuter = cut;
    realign();
    Invalidate();
}

void TPanel::setPopupMenu(QMenu *menu)
{
    m_popupMenu = menu;
}

void TPanel::setSize(const QSize &size)
{
    const QSize old = this->size();
    resize(size);
    // Qt holds back the resize event of a hidden widget until it is shown;
    // the panel's layout and OnResize must not wait for that.
    if (testAttribute(Qt::WA_PendingResizeEvent) && size != old) {
        setAttribute(Qt::WA_PendingResizeEvent, false);
        QResizeEvent event(size, old);
        QCoreApplication::sendEvent(this, &event);
    }
}

QRect TPanel::ClientRect() const
{
    const int inset = bevelSize(m_bevelOuter) + bevelSize(m_bevelInner) + m_borderWidth;
    QRect r = rect().adjusted(inset, inset, -inset, -inset);
    if (r.width() < 0)
        r.setWidth(0);
    if (r.height() < 0)
        r.setHeight(0);
    return r;
}

void TPanel::realign()
{
    if (m_aligning)
        return;
    m_aligning = true;
    alignChildren(this, ClientRect());
    m_aligning = false;
}

void TPanel::Invalidate()
{
    update();
}

void TPanel::Repaint()
{
    Invalidate();
    repaint();
}

void TPanel::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    QRect r = rect();
    p.fillRect(r, ColorToQColor(m_color));
    drawBevel(p, r, m_bevelOuter);
    r.adjust(bevelSize(m_bevelOuter) + m_borderWidth, bevelSize(m_bevelOuter) + m_borderWidth,
             -bevelSize(m_bevelOuter) - m_borderWidth, -bevelSize(m_bevelOuter) - m_borderWidth);
    drawBevel(p, r, m_bevelInner);
    if (!m_caption.isEmpty()) {
        p.setPen(palette().color(QPalette::WindowText));
        p.setFont(font());
        p.drawText(rect(), Qt::AlignCenter | Qt::TextSingleLine, m_caption);
    }
}

void TPanel::resizeEvent(QResizeEvent *e)
{
    QWidget::resizeEvent(e);
    realign();
    Invalidate();
    fire(OnResize, this);
}

void TPanel::contextMenuEvent(QContextMenuEvent *e)
{
    if (!m_popupMenu) {
        e->ignore();
        return;
    }
    m_popupMenu->popup(e->globalPos());
    e->accept();
}

bool TPanel::event(QEvent *e)
{
    switch (e->type()) {
    case QEvent::ChildAdded:
        if (auto *child = static_cast<QChildEvent *>(e)->child(); child->isWidgetType()) {
            child->installEventFilter(this);
            // The child is still being built: lay it out once control returns
            // to the event loop, unless something asks for a layout earlier.
            if (!m_realignPosted) {
                m_realignPosted = true;
                QMetaObject::invokeMethod(
                    this,
                    [this] {
                        m_realignPosted = false;
                        realign();
                    },
                    Qt::QueuedConnection);
            }
        }
        break;
    case QEvent::ChildRemoved:
        static_cast<QChildEvent *>(e)->child()->removeEventFilter(this);
        realign();
        break;
    case QEvent::LayoutRequest:
        realign();
        break;
    default:
        break;
    }
    return QWidget::event(e);
}

bool TPanel::eventFilter(QObject *watched, QEvent *e)
{
    if (watched->parent() == this && watched->isWidgetType()) {
        switch (e->type()) {
        case QEvent::ShowToParent:
        case QEvent::HideToParent:
            if (alignOf(static_cast<QWidget *>(watched)) != alNone)
                realign();
            break;
        case QEvent::Resize:
            if (!m_aligning && alignOf(static_cast<QWidget *>(watched)) != alNone)
                realign();
            break;
        case QEvent::DynamicPropertyChange:
            // The alignment is kept as a dynamic property of the child.
            realign();
            break;
        default:
            break;
        }
    }
    return QWidget::eventFilter(watched, e);
}
