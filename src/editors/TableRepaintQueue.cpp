/*
 * Gathers the cells and labels to paint again and passes them on from one paint to the next. Each
 * cell queue pairs a list, which keeps the order, with one flag per grid slot, which tells at once
 * whether a cell is already queued; the two must change together. After painting, paintDone moves
 * what was new into the queues for one more paint.
 */
#include "editors/TableRepaintQueue.h"

#include <algorithm>
#include <utility>

namespace {

void addOnce(std::vector<int>& list, int value)
{
    if (std::find(list.begin(), list.end(), value) == list.end()) {
        list.push_back(value);
    }
}

// The stride is the fixed MAX_COLS, not the current column count, so a queued cell keeps its slot
// when the table is resized.
size_t slot(int row, int col)
{
    return static_cast<size_t>(row * TableCells::MAX_COLS + col);
}

} // namespace

void TableRepaintQueue::MarkCover::addCell(int row, int col)
{
    if (std::find(cells.begin(), cells.end(), Cell{row, col}) == cells.end()) {
        cells.push_back({row, col});
    }
}

void TableRepaintQueue::MarkCover::addRowLabel(int row)
{
    addOnce(rowLabels, row);
}

void TableRepaintQueue::MarkCover::addColLabel(int col)
{
    addOnce(colLabels, col);
}

void TableRepaintQueue::MarkCover::clear()
{
    cells.clear();
    rowLabels.clear();
    colLabels.clear();
}

TableRepaintQueue::TableRepaintQueue(const TableCells& cells)
    : m_cells(cells),
      m_inDirty(TableCells::MAX_ROWS * TableCells::MAX_COLS, 0),
      m_inOldCursor(TableCells::MAX_ROWS * TableCells::MAX_COLS, 0)
{
}

void TableRepaintQueue::append(CellList& list, std::vector<char>& in, int row, int col)
{
    char& flag = in[slot(row, col)];
    if (!flag) {
        flag = 1;
        list.push_back({row, col});
    }
}

// Resets just the flags of the listed cells, so it relies on the list naming every flag that is
// set.
void TableRepaintQueue::empty(CellList& list, std::vector<char>& in)
{
    for (const Cell& c : list) {
        in[slot(c.row, c.col)] = 0;
    }
    list.clear();
}

bool TableRepaintQueue::queueCell(CellList& list, std::vector<char>& in, int row, int col)
{
    if (!m_cells.isCell(row, col)) {
        return false;
    }
    append(list, in, row, col);
    m_redrawCells = true;
    return true;
}

bool TableRepaintQueue::markCellDirty(int row, int col)
{
    return queueCell(m_dirtyCells, m_inDirty, row, col);
}

bool TableRepaintQueue::markOldCursorCell(int row, int col)
{
    return queueCell(m_oldCursorCells, m_inOldCursor, row, col);
}

TableRepaintQueue::CellList TableRepaintQueue::queuedCells() const
{
    CellList out;
    std::vector<char> seen(TableCells::MAX_ROWS * TableCells::MAX_COLS, 0);
    for (const CellList* list : {&m_dirtyCells, &m_oldCursorCells, &m_live.cells, &m_oldLive.cells}) {
        for (const Cell& c : *list) {
            // The mark's covers take cells unchecked and the table may have shrunk since queueing,
            // so cells are checked here.
            if (m_cells.isCell(c.row, c.col) && !seen[slot(c.row, c.col)]) {
                seen[slot(c.row, c.col)] = 1;
                out.push_back(c);
            }
        }
    }
    return out;
}

void TableRepaintQueue::clearPaintLists()
{
    empty(m_dirtyCells, m_inDirty);
    empty(m_oldCursorCells, m_inOldCursor);
    m_live.clear();
    m_oldLive.clear();
}

void TableRepaintQueue::paintDone()
{
    m_redrawAll = false;
    if (m_redrawCells) {
        // Cells painted for the second time leave first; then the dirty ones take their place.
        // Emptying afterwards would drop the cells just handed on.
        empty(m_oldCursorCells, m_inOldCursor);
        for (const Cell& c : m_dirtyCells) {
            append(m_oldCursorCells, m_inOldCursor, c.row, c.col);
        }
        empty(m_dirtyCells, m_inDirty);
        m_redrawCells = false;
    }
    if (m_redrawLiveCursor) {
        // After the swap m_live holds the older cover, which has had its second paint and is
        // cleared.
        std::swap(m_oldLive, m_live);
        m_live.clear();
        m_redrawLiveCursor = false;
    }
}
