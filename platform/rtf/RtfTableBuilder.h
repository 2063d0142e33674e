#pragma once

#include <QList>

class QTextCursor;
class QTextTable;

// Builds the QTextTable of a Rich Text table row by row while the reader
// streams the rows' cells (\trowd ... \cell ... \row). Rows are added in
// doubling batches and the spare ones removed when the table ends: adding
// rows one at a time makes Qt rebuild the table's cell grid every time, which
// turns a long table quadratic. A document-wide cell budget bounds the memory
// that a small hostile file can make tables take; past it, begin() and
// moveToPending() refuse and the reader falls back to plain paragraphs.
class RtfTableBuilder
{
public:
    static constexpr int MaxColumns = 64;
    static constexpr int MaxCells = 50000;

    bool isActive() const { return m_table != nullptr; }
    // A cell or row has ended; the next content moves to the next cell or row.
    bool hasPendingMove() const { return m_cellPending || m_rowPending; }

    // Starts a one-row table at the cursor and moves the cursor into its
    // first cell. cellRights are the cells' right edges in twips (\cellx),
    // which give the column widths at pixelsPerInch. Returns false when the
    // budget is spent.
    bool begin(QTextCursor &cursor, const QList<int> &cellRights, qreal pixelsPerInch);
    // \cell: the next content goes to the next cell of the row.
    void endCell() { m_cellPending = true; }
    // \row: the next content goes to the first cell of a new row.
    void endRow()
    {
        m_rowPending = true;
        m_cellPending = false;
    }
    // Moves the cursor to where the ended cell or row says the content goes.
    // A row with more cells than the table gets a new column. Returns false
    // when the table has no room: past the column limit the cursor stays in
    // the last cell; past the cell budget the table is ended and the cursor
    // stands after it.
    bool moveToPending(QTextCursor &cursor);
    // Removes the spare rows and moves the cursor past the table, which is
    // the last thing in the document.
    void end(QTextCursor &cursor);

private:
    bool startRow(QTextCursor &cursor);
    bool nextCell(QTextCursor &cursor);
    void moveToCell(QTextCursor &cursor) const;

    QTextTable *m_table = nullptr;
    int m_row = 0;
    int m_column = 0;
    bool m_rowPending = false;
    bool m_cellPending = false;
    int m_budget = MaxCells;
};
