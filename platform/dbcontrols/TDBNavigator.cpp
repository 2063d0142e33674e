/*
 * Drives a table through four buttons and keeps their enabled state in step with its position. A
 * click goes through BtnClick, which moves the table; the table's signals come back through the
 * data source to updateButtons. The button order, the glyphs and the click handlers share the
 * TNavigateBtn values 0 to 3 as an index.
 */
#include "TDBNavigator.h"

#include "TApplication.h"
#include "TDataSource.h"
#include "TField.h"
#include "TTable.h"

#include <QPainter>
#include <QToolButton>

namespace {
// The navigator's glyphs: a bar and a triangle, drawn at the button's size.
QIcon navigatorGlyph(TNavigateBtn which)
{
    QPixmap pm(11, 9);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0));
    const bool left = which == nbFirst || which == nbPrior;
    const bool bar = which == nbFirst || which == nbLast;
    const int tipX = left ? 2 : 8;
    const int baseX = left ? 7 : 3;
    // In a pixmap 11 wide, the left triangle runs from base x 7 to tip x 2 and the right one from
    // base 3 to tip 9. The bar takes the two outermost columns on the tip's side.
    const QPoint tri[3] = {QPoint(baseX, 0), QPoint(baseX, 8), QPoint(tipX + (left ? 0 : 1), 4)};
    p.drawPolygon(tri, 3);
    if (bar)
        p.drawRect(left ? 0 : 9, 0, 2, 9);
    return QIcon(pm);
}
} // namespace

TDBNavigator::TDBNavigator(QWidget *parent)
    : QWidget(parent)
{
    static const char *const hints[] = {"Primo passo", "Passo precedente", "Passo seguente", "Ultimo passo"};
    static const char *const names[] = {"Primo passo", "Passo precedente", "Passo successivo", "Ultimo passo"};
    for (int i = 0; i < 4; ++i) {
        auto *b = new QToolButton(this);
        b->setIcon(navigatorGlyph(TNavigateBtn(i)));
        b->setIconSize(QSize(11, 9));
        b->setToolTip(QString::fromUtf8(hints[i]));
        b->setAccessibleName(QString::fromUtf8(names[i]));
        // A click leaves the keyboard focus where it was.
        b->setFocusPolicy(Qt::NoFocus);
        connect(b, &QToolButton::clicked, this, [this, i] { BtnClick(TNavigateBtn(i)); });
        m_buttons[i] = b;
    }
    // No source is set yet, so the four buttons start disabled.
    updateButtons();
}

void TDBNavigator::setDataSource(TDataSource *source)
{
    if (m_source)
        disconnect(m_source, nullptr, this, nullptr);
    m_source = source;
    if (m_source) {
        connect(m_source, &TDataSource::dataChanged, this, &TDBNavigator::updateButtons);
        connect(m_source, &TDataSource::stateChanged, this, &TDBNavigator::updateButtons);
    }
    updateButtons();
}

void TDBNavigator::BtnClick(TNavigateBtn which)
{
    TTable *table = m_source ? m_source->DataSet() : nullptr;
    if (!table || !table->Active())
        return;
    TApplication::dispatch([&] {
        switch (which) {
        case nbFirst: table->First(); break;
        case nbPrior: table->Prior(); break;
        case nbNext: table->Next(); break;
        case nbLast: table->Last(); break;
        }
        // Raised after the move, so the handler sees the new record, and also when the table was
        // already at that end and did not move.
        if (OnClick)
            OnClick(this, which);
    });
}

void TDBNavigator::updateButtons()
{
    TTable *table = m_source ? m_source->DataSet() : nullptr;
    const bool open = table && table->Active();
    const int rec = open ? table->RecNo() : 0;
    const int count = open ? table->RecordCount() : 0;
    // A closed or empty table gives record 0 of 0, which counts as both first and last, so the
    // four buttons go grey without a separate case.
    const bool atFirst = rec <= 1;
    const bool atLast = rec >= count;
    m_buttons[nbFirst]->setEnabled(open && !atFirst);
    m_buttons[nbPrior]->setEnabled(open && !atFirst);
    m_buttons[nbNext]->setEnabled(open && !atLast);
    m_buttons[nbLast]->setEnabled(open && !atLast);
}

void TDBNavigator::resizeEvent(QResizeEvent *)
{
    // The last button takes the remainder of the division: a width of 103 gives 25, 25, 25 and 28.
    const int w = width() / 4;
    for (int i = 0; i < 4; ++i)
        m_buttons[i]->setGeometry(i * w, 0, i == 3 ? width() - 3 * w : w, height());
}
