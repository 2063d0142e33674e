/*
 * Stores each child's alignment as a dynamic property on the widget and lays the children out by
 * cutting strips off a shrinking rectangle.
 */
#include "TAlign.h"

#include <QRect>
#include <QVariant>
#include <QWidget>

namespace {
const char *const kAlignProperty = "pvAlign";
}

void setAlign(QWidget *child, TAlign align)
{
    child->setProperty(kAlignProperty, int(align));
}

TAlign alignOf(const QWidget *child)
{
    // A child without the property gives an invalid variant, which converts to 0, alNone.
    return TAlign(child->property(kAlignProperty).toInt());
}

void alignChildren(QWidget *parent, const QRect &area)
{
    // In a 100 x 80 area at the origin, a top child 20 high moves rest's top to 20. A bottom child
    // 10 high then goes to y = 79 + 1 - 10 = 70 and leaves rest ending at 69, so a client child
    // gets y 20 and height 50.
    QRect rest = area;
    const auto children = parent->findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
    // Top and bottom strips first, then the sides, then the client: the order
    // in which a form lays out its aligned controls.
    for (TAlign pass : {alTop, alBottom, alLeft, alRight, alClient}) {
        for (QWidget *c : children) {
            if (c->isWindow() || c->isHidden() || alignOf(c) != pass)
                continue;
            switch (pass) {
            case alTop:
                c->setGeometry(rest.left(), rest.top(), rest.width(), c->height());
                rest.setTop(rest.top() + c->height());
                break;
            case alBottom:
                // QRect's bottom is the last row inside, one less than top plus height, hence the
                // + 1.
                c->setGeometry(rest.left(), rest.bottom() + 1 - c->height(), rest.width(), c->height());
                rest.setBottom(rest.bottom() - c->height());
                break;
            case alLeft:
                c->setGeometry(rest.left(), rest.top(), c->width(), rest.height());
                rest.setLeft(rest.left() + c->width());
                break;
            case alRight:
                c->setGeometry(rest.right() + 1 - c->width(), rest.top(), c->width(), rest.height());
                rest.setRight(rest.right() - c->width());
                break;
            case alClient:
                // Strips larger than the area can leave rest negative, so the size stops at 0.
                // This pass doesn't shrink rest: several client children would overlap.
                c->setGeometry(rest.left(), rest.top(), qMax(0, rest.width()), qMax(0, rest.height()));
                break;
            case alNone:
                break;
            }
        }
    }
}
