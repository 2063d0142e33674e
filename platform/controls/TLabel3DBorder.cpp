/*
 * Lets QLabel draw the text, then adds light left and top edges and dark right and bottom ones.
 */
#include "TLabel3DBorder.h"

#include <QPainter>

TLabel3DBorder::TLabel3DBorder(QWidget *parent)
    : QLabel(parent)
{
    setAutoFillBackground(false);
    // Captions are shown as written, never read as markup.
    setTextFormat(Qt::PlainText);
    setAlignment(Qt::AlignVCenter | Qt::AlignLeft);
    // The side margins keep the text clear of the frame lines.
    setContentsMargins(3, 0, 3, 0);
}

void TLabel3DBorder::paintEvent(QPaintEvent *e)
{
    // Runs first, so the frame lies over whatever the label draws.
    QLabel::paintEvent(e);
    QPainter p(this);
    const QRect r = rect();
    p.setPen(palette().color(QPalette::Light));
    p.drawLine(r.left(), r.bottom(), r.left(), r.top());
    p.drawLine(r.left(), r.top(), r.right(), r.top());
    p.setPen(palette().color(QPalette::Dark));
    p.drawLine(r.right(), r.top(), r.right(), r.bottom());
    p.drawLine(r.right(), r.bottom(), r.left(), r.bottom());
}
