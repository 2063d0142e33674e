/*
 * Lays streamed cells into a QTextTable whose final row count is not known beforehand. begin()
 * makes the table; endCell() and endRow() only set flags, and moveToPending() acts on them when
 * more content arrives, so the last \row of a table adds no empty row. Rows and columns are paid
 * for from m_budget, which carries over from one table to the next.
 */
#include "RtfTableBuilder.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextTable>

namespace {

// Column widths in pixels at 96 dots an inch; a width outside these bounds is
// a broken file, not a layout.
constexpr int MinColumnPixels = 8;
constexpr int MaxColumnPixels = 2000;

} // namespace

bool RtfTableBuilder::begin(QTextCursor &cursor, const QList<int> &cellRights, qreal pixelsPerInch)
{
    // No edges still gives one column; 70 edges give 64.
    const int columns = int(qBound<qsizetype>(1, cellRights.size(), qsizetype(MaxColumns)));
    if (m_budget < columns)
        return false;

    QTextTableFormat format;
    format.setBorder(1);
    format.setBorderStyle(QTextFrameFormat::BorderStyle_Solid);
    format.setBorderBrush(QColor(128, 128, 128));
    format.setBorderCollapse(true);
    format.setCellSpacing(0);
    format.setCellPadding(3);
    if (!cellRights.isEmpty()) {
        QList<QTextLength> widths;
        int left = 0;
        for (int i = 0; i < columns; ++i) {
            const int right = cellRights.at(i);
            const qreal scale = pixelsPerInch / 96;
            // Edges are in twips, 1440 to the inch: edges 1440 and 4320 at 96 pixels an inch give
            // widths of 96 and 192. An edge left of the one before gives a negative width, which
            // is raised to the minimum.
            const int pixels = qBound(int(MinColumnPixels * scale), int((qint64(right) - left) * pixelsPerInch / 1440),
                                      int(MaxColumnPixels * scale));
            widths.append(QTextLength(QTextLength::FixedLength, pixels));
            left = right;
        }
        format.setColumnWidthConstraints(widths);
    }

    // A table that follows a paragraph would otherwise keep the empty
    // paragraph that the paragraph's end opened above it.
    if (cursor.block().length() == 1 && cursor.block().previous().isValid()
        && cursor.currentFrame() == QTextCursor(cursor.block().previous()).currentFrame())
        cursor.deletePreviousChar();
    m_table = cursor.insertTable(1, columns, format);
    m_budget -= columns;
    m_row = 0;
    m_column = 0;
    m_rowPending = false;
    moveToCell(cursor);
    return true;
}

bool RtfTableBuilder::moveToPending(QTextCursor &cursor)
{
    // A pending row outranks a pending cell, and startRow() clears both flags.
    if (m_rowPending)
        return startRow(cursor);
    if (m_cellPending) {
        // Cleared before the move, so that after a refusal further content stays in the last cell
        // without trying again.
        m_cellPending = false;
        return nextCell(cursor);
    }
    return true;
}

bool RtfTableBuilder::startRow(QTextCursor &cursor)
{
    const int rows = m_table->rows();
    const int columns = m_table->columns();
    if (m_row + 1 >= rows) {
        // Rows double, 1, 2, 4, 8, as far as the budget goes: with 4 rows of 3 columns and 7 cells
        // left, 7 / 3 allows only 2 more rows.
        const int batch = qMin(rows, m_budget / columns);
        if (batch < 1) {
            end(cursor);
            return false;
        }
        m_table->appendRows(batch);
        m_budget -= batch * columns;
    }
    ++m_row;
    m_column = 0;
    m_rowPending = false;
    m_cellPending = false;
    moveToCell(cursor);
    return true;
}

bool RtfTableBuilder::nextCell(QTextCursor &cursor)
{
    if (m_column + 1 >= m_table->columns()) {
        const int rows = m_table->rows();
        // A new column costs one cell in every row, spare rows included.
        if (m_table->columns() >= MaxColumns || m_budget < rows)
            return false;
        m_table->appendColumns(1);
        m_budget -= rows;
    }
    ++m_column;
    moveToCell(cursor);
    return true;
}

void RtfTableBuilder::end(QTextCursor &cursor)
{
    const int used = m_row + 1;
    const int spare = m_table->rows() - used;
    if (spare > 0) {
        m_table->removeRows(used, spare);
        // Spare rows are refunded: 8 rows of 3 columns with m_row at 4 use 5 rows and give back 9
        // cells.
        m_budget += spare * m_table->columns();
    }
    m_table = nullptr;
    m_rowPending = false;
    m_cellPending = false;
    cursor.movePosition(QTextCursor::End);
}

void RtfTableBuilder::moveToCell(QTextCursor &cursor) const
{
    cursor = m_table->cellAt(m_row, m_column).firstCursorPosition();
}
