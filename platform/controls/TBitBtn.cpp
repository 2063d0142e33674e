/*
 * Gives a push button a click event and, for the kind OK, the power to end a modal form. A click
 * runs OnClick first and then sets the form's modal result, so the handler's work is done before
 * the result is given.
 */
#include "TBitBtn.h"

#include "TForm.h"

#include <QPainter>
#include <QPixmap>

namespace {
QIcon checkGlyph()
{
    QPixmap pm(12, 12);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    // With round caps the 2.2 wide stroke reaches 1.1 beyond its points, at most to 11.6, so it
    // stays inside the 12 pixel square.
    p.setPen(QPen(QColor(0, 128, 0), 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPolyline(QPolygonF({QPointF(1.5, 6.5), QPointF(4.5, 9.5), QPointF(10.5, 2.5)}));
    return QIcon(pm);
}
} // namespace

TBitBtn::TBitBtn(QWidget *parent)
    : QPushButton(parent)
{
    connect(this, &QPushButton::clicked, this, [this] {
        fire(OnClick, this);
        // The kind is read at each click, so setKind() may come after construction. In a window
        // that is not a TForm only the handler runs.
        if (m_kind == bkOK)
            if (auto *form = qobject_cast<TForm *>(window()))
                form->setModalResult(mrOk);
    });
}

void TBitBtn::setKind(TBitBtnKind kind)
{
    m_kind = kind;
    if (kind == bkOK) {
        setText(QStringLiteral("OK"));
        setIcon(checkGlyph());
        setDefault(true);
        setAutoDefault(true);
    }
}
