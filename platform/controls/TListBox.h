#pragma once

#include "ListBoxTextCache.h"

#include <QByteArray>
#include <QColor>
#include <QItemSelectionModel>
#include <QListView>
#include <vector>

class ListBoxMarks;
class ListBoxModel;
class ListBoxRowFormats;
class QItemSelection;

// A list box of 8-bit strings with extended multiple selection, made for long
// listings: the items live in one buffer, every row has the same height, and
// nothing is built per item, so a hundred thousand lines load and draw at once.
//
// Each item keeps its bytes exactly as added; the screen shows them decoded as
// UTF-8 or in an 8-bit code page, Windows-1252 unless another is set
// (setUtf8(), setCodePage()), chosen once for the whole list.
//
// Every row has the list's item height, so where a row lies follows from its
// number alone: the view places, paints and hit-tests rows by arithmetic and
// never lays out the items one by one (the list view's own layout walks every
// row, which costs milliseconds on a long listing). The scroll bar counts
// items, as in a Windows list box: its value is the top item. A row shows its
// item on one line from the left edge, cut at the right edge, so drawing an
// item decodes and lays out only the start of it that fits, kept for the next
// repaint (ListBoxTextCache): a line of many megabytes draws as fast as a
// short one.
//
// Items are indexed from 0. Selected() and setSelected() raise EListError
// "List index out of bounds (i)" for an index outside 0..Count()-1, as do
// Item(), ItemBytes() and ensureVisible(). Selecting from code neither moves
// the current item nor scrolls; ensureVisible() scrolls on request. The user selects with the
// mouse and keyboard as in any extended-selection list; the select-all key is
// left to the program's commands, as a Windows list box has none of its own.
class TListBox : public QListView
{
    Q_OBJECT
public:
    explicit TListBox(QWidget *parent = nullptr);
    ~TListBox() override;

    int Count() const;
    // Removes every item (and so the selection).
    void Clear();
    // Between BeginUpdate() and the matching EndUpdate() added items are
    // stored but not shown; EndUpdate() shows them all in one go. Calls nest.
    void BeginUpdate();
    void EndUpdate();
    // Makes room for that many more items holding that many bytes in all; a
    // hint that spares a long load from growing its storage step by step.
    void reserve(int items, qsizetype bytes);
    void Add(const QByteArray &bytes);
    // Appends one item made of head followed by tail, sparing the caller a
    // concatenation per line.
    void Add(QByteArrayView head, QByteArrayView tail);

    QByteArray ItemBytes(int i) const;
    // The same bytes without a copy, valid until the items change.
    QByteArrayView itemView(int i) const;
    // The item as shown, decoded with the list's decoding.
    QString Item(int i) const;

    bool Selected(int i) const;
    void setSelected(int i, bool on);
    int SelCount() const { return m_selCount; }
    // Scrolls the least needed to bring item i into view.
    void ensureVisible(int i);

    // The decoding of the items' bytes on screen: UTF-8 when true, else the
    // code page set (Windows-1252 unless another is set).
    bool isUtf8() const;
    void setUtf8(bool utf8);
    // The code page of items that are not UTF-8; 0 or 1252 is Windows-1252,
    // as is a code page the system cannot convert.
    int codePage() const;
    void setCodePage(int codePage);

    int ItemHeight() const;
    void setItemHeight(int height);

    // Background and text colour; the font is the widget's font().
    QColor Color() const { return m_color; }
    void setColor(const QColor &color);
    QColor FontColor() const { return m_fontColor; }
    void setFontColor(const QColor &color);

    // Where the looks of parts of unselected rows come from (colouring, for
    // one); none by default, and nullptr removes it. Not owned: it must
    // outlive the list or be removed first.
    void setRowFormats(ListBoxRowFormats *formats);
    // What to mark on the rows drawn (none by default); the list box does not
    // own it. Call viewport()->update() when the marks change.
    void setMarks(const ListBoxMarks *marks);

    QRect visualRect(const QModelIndex &index) const override;
    QModelIndex indexAt(const QPoint &point) const override;
    void scrollTo(const QModelIndex &index, ScrollHint hint = EnsureVisible) override;
    void doItemsLayout() override;

protected:
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;
    int horizontalOffset() const override;
    int verticalOffset() const override;
    bool isIndexHidden(const QModelIndex &index) const override;
    void setSelection(const QRect &rect, QItemSelectionModel::SelectionFlags command) override;
    QRegion visualRegionForSelection(const QItemSelection &selection) const override;
    void updateGeometries() override;
    void scrollContentsBy(int dx, int dy) override;
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    // Rows of the model the view shows, and how many fit whole in the viewport
    // (at least one).
    int rowCount() const;
    int visibleRows() const;
    int topRow() const;
    // The row under viewport height y, which may lie outside 0..rowCount()-1.
    int rowAtY(int y) const;
    void checkIndex(int i) const;
    void followSelection(const QItemSelection &selected, const QItemSelection &deselected);
    void markRows(const QItemSelection &ranges, bool on);
    void applyColors();

    ListBoxModel *m_model;
    int m_updateDepth = 0;
    // Selection state per item, kept in step with the selection model so
    // that asking about one item costs nothing however many ranges are set.
    std::vector<bool> m_selected;
    int m_selCount = 0;
    QColor m_color;
    QColor m_fontColor;
    ListBoxTextCache m_texts;
};
