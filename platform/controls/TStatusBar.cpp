/*
 * Keeps a row of panels and an optional message, and paints whichever applies. Setters change the
 * stored state and ask for a repaint; painting and hit testing both take their geometry from
 * panelRect, so the two agree. Setting a panel's text also drops the message. Text changes and
 * messages are passed on to screen readers, the latter through a hidden child widget.
 */
#include "TStatusBar.h"

#include "AccessibleStatusBar.h"
#include "TApplication.h"

#include <QMouseEvent>
#include <QPainter>

TStatusBar::TStatusBar(QWidget *parent)
    : QWidget(parent)
    , m_notice(new QWidget(this))
{
    m_notice->setObjectName(QStringLiteral("StatusBarMessage"));
    m_notice->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_notice->setFocusPolicy(Qt::NoFocus);
    m_notice->setGeometry(0, 0, 0, 0);
    m_notice->hide();
    // Qt fills the bar with the button colour before paintEvent, which therefore draws only bevels
    // and text.
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Button);
    AccessibleStatusBar::install();
}

void TStatusBar::addPanel(const TStatusPanel &panel)
{
    m_panels.append(panel);
    update();
}

void TStatusBar::setPanelText(int i, const QString &text)
{
    // Compared before the store, so that setting the same text again clears the message but
    // announces nothing. The index must be valid.
    const bool changed = m_panels[i].Text != text;
    m_panels[i].Text = text;
    clearMessage();
    update();
    if (changed)
        AccessibleStatusBar::panelTextChanged(this, i);
}

void TStatusBar::showMessage(const QString &text)
{
    // A repeated message returns here and is not spoken again; clearing an already empty one costs
    // nothing.
    if (text == m_message)
        return;
    m_message = text;
    setToolTip(text);
    update();
    // A notification is spoken as it appears: hidden and shown again for
    // each message.
    m_notice->hide();
    if (!text.isEmpty()) {
        m_notice->setAccessibleName(text);
        m_notice->show();
    }
}

void TStatusBar::setPanelWidth(int i, int width)
{
    m_panels[i].Width = width;
    update();
}

void TStatusBar::setPanelBevel(int i, TStatusPanelBevel bevel)
{
    m_panels[i].Bevel = bevel;
    update();
}

QRect TStatusBar::panelRect(int i) const
{
    int x = 0;
    for (int k = 0; k < i; ++k)
        x += m_panels[k].Width;
    // The last panel's own Width is ignored: with widths 50 and 80 in a bar of 200, it starts at
    // 50 and is 150 wide. It shrinks to 0, never below, when the bar is too narrow.
    const int w = i == panelCount() - 1 ? qMax(0, width() - x) : m_panels[i].Width;
    return QRect(x, 0, w, height());
}

int TStatusBar::panelAt(int x) const
{
    for (int i = 0; i < panelCount(); ++i)
        if (panelRect(i).contains(x, 0))
            return i;
    return -1;
}

void TStatusBar::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const QColor light = palette().color(QPalette::Light);
    const QColor dark = palette().color(QPalette::Dark);
    // A message covers the panels before the last, under one bevel.
    const int covered = m_message.isEmpty() ? 0 : panelCount() - 1;
    if (covered > 0) {
        // With widths 50 and 80 before the last panel, the message spans x 0 to 127, leaving two
        // pixels free before the last panel.
        const QRect r = QRect(0, 0, panelRect(covered).left(), height()).adjusted(0, 1, -2, -1);
        p.setPen(dark);
        p.drawLine(r.left(), r.bottom(), r.left(), r.top());
        p.drawLine(r.left(), r.top(), r.right(), r.top());
        p.setPen(light);
        p.drawLine(r.right(), r.top(), r.right(), r.bottom());
        p.drawLine(r.right(), r.bottom(), r.left(), r.bottom());
        p.setPen(palette().color(QPalette::ButtonText));
        const QRect textRect = r.adjusted(3, 0, -2, 0);
        p.drawText(textRect, Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine,
                   p.fontMetrics().elidedText(m_message, Qt::ElideRight, textRect.width()));
    }
    for (int i = covered; i < panelCount(); ++i) {
        const QRect r = panelRect(i).adjusted(0, 1, -2, -1);
        const TStatusPanel &panel = m_panels[i];
        if (panel.Bevel != pbNone) {
            const bool raised = panel.Bevel == pbRaised;
            p.setPen(raised ? light : dark);
            p.drawLine(r.left(), r.bottom(), r.left(), r.top());
            p.drawLine(r.left(), r.top(), r.right(), r.top());
            p.setPen(raised ? dark : light);
            p.drawLine(r.right(), r.top(), r.right(), r.bottom());
            p.drawLine(r.right(), r.bottom(), r.left(), r.bottom());
        }
        p.setPen(palette().color(QPalette::ButtonText));
        p.drawText(r.adjusted(3, 0, -2, 0), Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine, panel.Text);
    }
}

void TStatusBar::mousePressEvent(QMouseEvent *e)
{
    QWidget::mousePressEvent(e);
    if (OnMouseDown) {
        const QPoint pos = e->position().toPoint();
        // The lambda holds references to locals and the event, so it must run before this method
        // returns.
        TApplication::dispatch([&] { OnMouseDown(this, e->button(), e->modifiers(), pos.x(), pos.y()); });
    }
}
