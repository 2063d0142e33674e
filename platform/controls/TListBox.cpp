/*
 * Shows a long list of byte strings by arithmetic on equal row heights, with the scroll bar's
 * value as the top row. An added item goes into the model, becomes a row when published, and then
 * gets a flag in m_selected; during an update the last two steps wait for the outermost
 * EndUpdate() or for setSelected() on a row not yet published. Selection changes from code or user
 * pass through the selection model, whose signal updates the flags and their count. Painting takes
 * the damaged rows, fetches their text from the cache and hands each to the delegate.
 */
#include "TListBox.h"

#include "EListError.h"
#include "ListBoxDelegate.h"
#include "ListBoxModel.h"

#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QPainter>
#include <QPaintEvent>
#include <QScrollBar>
#include <QStyleOptionViewItem>

// m_texts is built from m_model, so m_model has to stay declared before it. The selection signal
// is connected after setModel(), because that call installs a new selection model. Both colours
// are read from the palette here since applyColors() writes the two together, even when only one
// was set.
TListBox::TListBox(QWidget *parent)
    : QListView(parent), m_model(new ListBoxModel(this)),
      m_texts([model = m_model](QByteArrayView bytes) { return ListBoxModel::withControlPictures(model->decode(bytes)); })
{
    setModel(m_model);
    setItemDelegate(new ListBoxDelegate(this));
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setWordWrap(false);
    setTextElideMode(Qt::ElideNone);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this, &TListBox::followSelection);
    // Items are only ever appended; what is drawn of them changes when they
    // go or their decoding changes.
    connect(m_model, &QAbstractItemModel::modelReset, this, [this] { m_texts.clear(); });
    connect(m_model, &QAbstractItemModel::dataChanged, this, [this] { m_texts.clear(); });
    m_color = palette().color(QPalette::Base);
    m_fontColor = palette().color(QPalette::Text);
}

TListBox::~TListBox() = default;

int TListBox::Count() const
{
    return m_model->count();
}

// The text cache empties through the model's reset signal, but the flags and their count must be
// dropped by hand. The update depth is left alone, so a pending update stays pending.
void TListBox::Clear()
{
    // A model reset clears the selection model without telling anyone.
    m_model->clear();
    m_selected.clear();
    m_selCount = 0;
    updateGeometries();
}

void TListBox::BeginUpdate()
{
    ++m_updateDepth;
}

// An unmatched call is ignored. With nested updates only the outermost call publishes; flags
// already set keep their value and the newly shown rows start unselected.
void TListBox::EndUpdate()
{
    if (m_updateDepth == 0)
        return;
    if (--m_updateDepth == 0) {
        m_model->publish();
        m_selected.resize(size_t(m_model->count()), false);
        updateGeometries();
    }
}

void TListBox::reserve(int items, qsizetype bytes)
{
    m_model->reserve(items, bytes);
    m_selected.reserve(m_selected.size() + size_t(qMax(items, 0)));
}

void TListBox::Add(const QByteArray &bytes)
{
    Add(QByteArrayView(bytes), QByteArrayView());
}

void TListBox::Add(QByteArrayView head, QByteArrayView tail)
{
    m_model->append(head, tail);
    // Within an update neither the rows nor m_selected grow, so the flags may be fewer than the
    // stored items until publishing.
    if (m_updateDepth == 0) {
        m_model->publish();
        m_selected.push_back(false);
        updateGeometries();
    }
}

QByteArray TListBox::ItemBytes(int i) const
{
    checkIndex(i);
    return m_model->bytes(i).toByteArray();
}

QByteArrayView TListBox::itemView(int i) const
{
    checkIndex(i);
    return m_model->bytes(i);
}

QString TListBox::Item(int i) const
{
    checkIndex(i);
    return m_model->text(i);
}

bool TListBox::Selected(int i) const
{
    checkIndex(i);
    // An item still waiting in an update has no flag yet and counts as not selected.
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
        updateGeometries();
    }
    if (m_selected[size_t(i)] == on)
        return;
    // Neither the flag nor m_selCount is touched here: the selection model's signal reaches
    // followSelection(), which changes both. Setting them here as well would make markRows() see
    // no change and miss the count.
    selectionModel()->select(m_model->index(i), on ? QItemSelectionModel::Select : QItemSelectionModel::Deselect);
}

void TListBox::ensureVisible(int i)
{
    checkIndex(i);
    // A stored but unpublished item has no row to scroll to, so the request is dropped without an
    // error.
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

int TListBox::codePage() const
{
    return m_model->codePage();
}

void TListBox::setCodePage(int codePage)
{
    m_model->setCodePage(codePage);
}

int TListBox::ItemHeight() const
{
    return m_model->itemHeight();
}

void TListBox::setItemHeight(int height)
{
    m_model->setItemHeight(height);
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

void TListBox::setRowFormats(ListBoxRowFormats *formats)
{
    // The formats go to the delegate installed at this moment; one of another class gets nothing,
    // and one installed later does not inherit them.
    if (auto *delegate = qobject_cast<ListBoxDelegate *>(itemDelegate()))
        delegate->setRowFormats(formats);
    viewport()->update();
}

void TListBox::applyColors()
{
    QPalette p = palette();
    p.setColor(QPalette::Base, m_color);
    p.setColor(QPalette::Text, m_fontColor);
    setPalette(p);
}

// Tests against the stored count, not the published one, so items added during an update are valid
// here and callers that need a row must check for that themselves.
void TListBox::checkIndex(int i) const
{
    if (i < 0 || i >= m_model->count())
        throw EListError(QStringLiteral("List index out of bounds (%1)").arg(i));
}

void TListBox::followSelection(const QItemSelection &selected, const QItemSelection &deselected)
{
    markRows(deselected, false);
    markRows(selected, true);
}

// Counts only flags that really change, so overlapping or repeated ranges cannot skew m_selCount:
// selecting rows 2 to 5 with row 3 already selected adds 3. With no flags, last is -1 and the loop
// does not run.
void TListBox::markRows(const QItemSelection &ranges, bool on)
{
    for (const QItemSelectionRange &range : ranges) {
        const int last = qMin(range.bottom(), int(m_selected.size()) - 1);
        for (int row = qMax(range.top(), 0); row <= last; ++row) {
            if (m_selected[size_t(row)] != on) {
                m_selected[size_t(row)] = on;
                m_selCount += on ? 1 : -1;
            }
        }
    }
}

int TListBox::rowCount() const
{
    return m_model->published();
}

// Counts whole rows only: 100 pixels at height 13 give 7, and the strip of an eighth is left out.
// The height is a divisor here and in rowAtY(), so it must be above zero.
int TListBox::visibleRows() const
{
    return qMax(1, viewport()->height() / ItemHeight());
}

int TListBox::topRow() const
{
    return verticalScrollBar()->value();
}

int TListBox::rowAtY(int y) const
{
    // Rounds towards minus infinity, so a point just above the viewport lies
    // on the row above the top one.
    const int h = ItemHeight();
    // With height 13, y from -13 to -1 gives the row above the top one and -14 the row before
    // that; plain division would put -1 on the top row itself.
    return topRow() + (y >= 0 ? y / h : -((-y + h - 1) / h));
}

QRect TListBox::visualRect(const QModelIndex &index) const
{
    if (!index.isValid() || index.model() != m_model || index.row() >= rowCount())
        return {};
    const int h = ItemHeight();
    // A row scrolled out of view still gets a rectangle, outside the viewport: with top row 10 and
    // height 13, row 8 starts at -26.
    return QRect(0, (index.row() - topRow()) * h, viewport()->width(), h);
}

QModelIndex TListBox::indexAt(const QPoint &point) const
{
    if (point.y() < 0)
        return {};
    const int row = rowAtY(point.y());
    return row < rowCount() ? m_model->index(row) : QModelIndex();
}

void TListBox::scrollTo(const QModelIndex &index, ScrollHint hint)
{
    if (!index.isValid() || index.model() != m_model || index.row() >= rowCount())
        return;
    const int row = index.row();
    const int visible = visibleRows();
    int top = topRow();
    // With 7 rows visible from row 10, ensuring row 20 gives top 14, so that 20 is the last whole
    // row. The other hints may produce a top below 0 or past the end; the scroll bar cuts it to
    // its range.
    switch (hint) {
    case EnsureVisible:
        if (row < top)
            top = row;
        else if (row >= top + visible)
            top = row - visible + 1;
        break;
    case PositionAtTop:
        top = row;
        break;
    case PositionAtBottom:
        top = row - visible + 1;
        break;
    case PositionAtCenter:
        top = row - visible / 2;
        break;
    }
    verticalScrollBar()->setValue(top);
}

void TListBox::doItemsLayout()
{
    // Nothing to place row by row: only the scroll bars follow the count.
    QAbstractItemView::doItemsLayout();
}

QModelIndex TListBox::moveCursor(CursorAction action, Qt::KeyboardModifiers)
{
    const int count = rowCount();
    if (count == 0)
        return {};
    const QModelIndex current = currentIndex();
    if (!current.isValid())
        return m_model->index(0);
    // A page is one row less than fits, so one row of the old page stays in view.
    const int page = qMax(1, visibleRows() - 1);
    int row = current.row();
    switch (action) {
    case MoveUp:
    case MoveLeft:
    case MovePrevious:
        --row;
        break;
    case MoveDown:
    case MoveRight:
    case MoveNext:
        ++row;
        break;
    case MovePageUp:
        row -= page;
        break;
    case MovePageDown:
        row += page;
        break;
    case MoveHome:
        row = 0;
        break;
    case MoveEnd:
        row = count - 1;
        break;
    }
    return m_model->index(qBound(0, row, count - 1));
}

int TListBox::horizontalOffset() const
{
    return 0;
}

int TListBox::verticalOffset() const
{
    // The base view adds this offset to mouse positions in pixels, whereas the scroll bar counts
    // rows, hence the multiplication.
    return topRow() * ItemHeight();
}

bool TListBox::isIndexHidden(const QModelIndex &) const
{
    return false;
}

// The rectangle may reach above or below the viewport, as in a drag that scrolled, so its edges
// become rows first and are then cut to the list. If no row is hit, the empty selection is still
// passed on, since a command that clears must take effect.
void TListBox::setSelection(const QRect &rect, QItemSelectionModel::SelectionFlags command)
{
    const QRect r = rect.normalized();
    const int first = qMax(rowAtY(r.top()), 0);
    const int last = qMin(rowAtY(r.bottom()), rowCount() - 1);
    QItemSelection rows;
    if (first <= last)
        rows.select(m_model->index(first), m_model->index(last));
    selectionModel()->select(rows, command);
}

QRegion TListBox::visualRegionForSelection(const QItemSelection &selection) const
{
    // Only the part on screen matters; a range of a hundred thousand rows
    // costs no more than one of a few.
    const int top = topRow();
    // One row past the whole ones, to include a row partly visible at the bottom edge.
    const int bottom = top + visibleRows();
    const int h = ItemHeight();
    const int width = viewport()->width();
    QRegion region;
    for (const QItemSelectionRange &range : selection) {
        if (range.model() != m_model)
            continue;
        const int first = qMax(range.top(), top);
        const int last = qMin(range.bottom(), bottom);
        if (first <= last)
            region += QRect(0, (first - top) * h, width, (last - first + 1) * h);
    }
    return region;
}

void TListBox::updateGeometries()
{
    QScrollBar *bar = verticalScrollBar();
    const int visible = visibleRows();
    bar->setSingleStep(1);
    bar->setPageStep(visible);
    // With 100 rows and 7 visible the last top row is 93, which leaves row 99 whole at the bottom.
    // QListView's own version is bypassed below because it would set the range from its layout.
    bar->setRange(0, qMax(0, rowCount() - visible));
    horizontalScrollBar()->setRange(0, 0);
    QAbstractItemView::updateGeometries();
}

void TListBox::scrollContentsBy(int, int)
{
    // The scroll bar counts rows; the whole (small) viewport is drawn again.
    viewport()->update();
}

void TListBox::paintEvent(QPaintEvent *event)
{
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    QPainter painter(viewport());
    const int h = ItemHeight();
    const QRect area = event->rect();
    const int first = qMax(rowAtY(area.top()), 0);
    const int last = qMin(rowAtY(area.bottom()), rowCount() - 1);
    const QModelIndex current = currentIndex();
    const bool focused = (hasFocus() || viewport()->hasFocus()) && current.isValid();
    QStyle::State base = option.state & ~(QStyle::State_Selected | QStyle::State_HasFocus | QStyle::State_Active);
    if (window()->isActiveWindow())
        base |= QStyle::State_Active;
    const int width = viewport()->width();
    // Makes the delegate draw option.text, the cached start of the item, instead of asking the
    // model for the whole text.
    option.features |= QStyleOptionViewItem::HasDisplay;
    for (int row = first; row <= last; ++row) {
        const QModelIndex index = m_model->index(row);
        option.rect = QRect(0, (row - topRow()) * h, width, h);
        option.text = m_texts.shown(row, m_model->bytes(row), option.font, width - ListBoxDelegate::TextIndent);
        // Each row starts from the common state, so selection and focus do not carry over from the
        // row before.
        option.state = base;
        if (isEnabled() && (m_model->flags(index) & Qt::ItemIsEnabled))
            option.state |= QStyle::State_Enabled;
        else
            option.state &= ~QStyle::State_Enabled;
        // Reads the flag rather than searching the selection ranges; the size test covers rows
        // published before m_selected has grown.
        if (size_t(row) < m_selected.size() && m_selected[size_t(row)])
            option.state |= QStyle::State_Selected;
        if (focused && index == current)
            option.state |= QStyle::State_HasFocus;
        itemDelegate()->paint(&painter, option, index);
    }
}

void TListBox::setMarks(const ListBoxMarks *marks)
{
    if (auto *delegate = qobject_cast<ListBoxDelegate *>(itemDelegate()))
        delegate->setMarks(marks);
    viewport()->update();
}

void TListBox::keyPressEvent(QKeyEvent *event)
{
    // Ctrl+A belongs to the program's "select all" command, which decides
    // where it applies; the list does not select every line by itself.
    if (event == QKeySequence::SelectAll) {
        // An ignored key event travels on to the parent widget.
        event->ignore();
        return;
    }
    QListView::keyPressEvent(event);
}
