/*
 * A list view over its own model, with a selection flag per row and a running count of the set
 * flags. Items enter the model at once, but the view gets them only on publish: after an Add
 * outside an update, at the outermost EndUpdate, or when setSelected needs a row still pending.
 * The flags grow right after each publish, because followSelection records changes only for rows
 * that already have one.
 */
#include "TListBox.h"

#include "EListError.h"
#include "ListBoxDelegate.h"
#include "ListBoxModel.h"

#include <QItemSelectionModel>

TListBox::TListBox(QWidget *parent)
    : QListView(parent), m_model(new ListBoxModel(this))
{
    setModel(m_model);
    setItemDelegate(new ListBoxDelegate(this));
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setUniformItemSizes(true);
    setWordWrap(false);
    setTextElideMode(Qt::ElideNone);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Connected after setModel, which gives the view a new selection model; a connection made
    // earlier would listen to the wrong one.
    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this, &TListBox::followSelection);
    m_color = palette().color(QPalette::Base);
    m_fontColor = palette().color(QPalette::Text);
}

TListBox::~TListBox() = default;

int TListBox::Count() const
{
    return m_model->count();
}

void TListBox::Clear()
{
    // A model reset clears the selection model without telling anyone.
    m_model->clear();
    m_selected.clear();
    m_selCount = 0;
}

void TListBox::BeginUpdate()
{
    ++m_updateDepth;
}

void TListBox::EndUpdate()
{
    // An EndUpdate without its BeginUpdate is ignored, so the depth never goes negative.
    if (m_updateDepth == 0)
        return;
    // Updates nest: after two BeginUpdate calls the first EndUpdate lowers the depth from 2 to 1
    // and publishes nothing.
    if (--m_updateDepth == 0) {
        m_model->publish();
        m_selected.resize(size_t(m_model->count()), false);
    }
}

void TListBox::reserve(int items, qsizetype bytes)
{
    m_model->reserve(items, bytes);
    // A negative count is taken as 0; converted to size_t it would become a huge request.
    m_selected.reserve(m_selected.size() + size_t(qMax(items, 0)));
}

void TListBox::Add(const QByteArray &bytes)
{
    Add(QByteArrayView(bytes), QByteArrayView());
}

void TListBox::Add(QByteArrayView head, QByteArrayView tail)
{
    m_model->append(head, tail);
    if (m_updateDepth == 0) {
        m_model->publish();
        m_selected.push_back(false);
    }
}

QByteArray TListBox::ItemBytes(int i) const
{
    checkIndex(i);
    return m_model->bytes(i).toByteArray();
}

QString TListBox::Item(int i) const
{
    checkIndex(i);
    return m_model->text(i);
}

bool TListBox::Selected(int i) const
{
    checkIndex(i);
    // An item still pending in an update may have no flag yet and reads as not selected.
    return size_t(i) < m_selected.size() && m_selected[size_t(i)];
}

void TListBox::setSelected(int i, bool on)
{
    checkIndex(i);
    if (i >= m_model->published()) {
        // An item added inside a pending update: show the items so far, so
        // that it can carry a selection.
        m_model->publish();
        m_selected.resize(size_t(m_model->count()), false);
    }
    if (m_selected[size_t(i)] == on)
        return;
    // The flag is not written here: the selection model's signal reaches followSelection, which
    // updates flag and count together.
    selectionModel()->select(m_model->index(i), on ? QItemSelectionModel::Select : QItemSelectionModel::Deselect);
}

void TListBox::ensureVisible(int i)
{
    checkIndex(i);
    if (i >= m_model->published())
        return;
    scrollTo(m_model->index(i), QAbstractItemView::EnsureVisible);
}

bool TListBox::isUtf8() const
{
    return m_model->isUtf8();
}

void TListBox::setUtf8(bool utf8)
{
    m_model->setUtf8(utf8);
}

int TListBox::ItemHeight() const
{
    return m_model->itemHeight();
}

void TListBox::setItemHeight(int height)
{
    m_model->setItemHeight(height);
    // The view keeps the size of its first row for all of them; lay out anew.
    doItemsLayout();
}

void TListBox::setColor(const QColor &color)
{
    m_color = color;
    applyColors();
}

void TListBox::setFontColor(const QColor &color)
{
    m_fontColor = color;
    applyColors();
}

void TListBox::applyColors()
{
    QPalette p = palette();
    p.setColor(QPalette::Base, m_color);
    p.setColor(QPalette::Text, m_fontColor);
    setPalette(p);
}

void TListBox::checkIndex(int i) const
{
    // Pending items count too: with three items, 0 to 2 pass and 3 throws, published or not.
    if (i < 0 || i >= m_model->count())
        throw EListError(QStringLiteral("List index out of bounds (%1)").arg(i));
}

void TListBox::followSelection(const QItemSelection &selected, const QItemSelection &deselected)
{
    markRows(deselected, false);
    markRows(selected, true);
}

void TListBox::markRows(const QItemSelection &ranges, bool on)
{
    for (const QItemSelectionRange &range : ranges) {
        // Clamped to the rows that have a flag, so a range reaching further writes nothing out of
        // bounds.
        const int last = qMin(range.bottom(), int(m_selected.size()) - 1);
        for (int row = qMax(range.top(), 0); row <= last; ++row) {
            // Only a real change moves the count, so a row reported twice is not counted twice.
            if (m_selected[size_t(row)] != on) {
                m_selected[size_t(row)] = on;
                m_selCount += on ? 1 : -1;
            }
        }
    }
}
