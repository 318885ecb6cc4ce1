#pragma once

#include "editors/TableCells.h"

#include <vector>

// What of the table grid must be painted again: the whole table, the
// queued cells (changed cells and former cursor cells), or the cells and
// labels the operating-point mark covers now and covered before. A paint
// rotates the queues, so that every queued cell is painted in two
// consecutive paints: the second erases a cursor frame or a mark that
// moved on.
class TableRepaintQueue : public TableCells::Watcher
{
public:
    using Cell = TableCells::Cell;
    using CellList = TableCells::CellList;

    // The cells and labels under the operating-point mark, each once.
    struct MarkCover
    {
        CellList cells;
        std::vector<int> rowLabels;
        std::vector<int> colLabels;
        void addCell(int row, int col);
        void addRowLabel(int row);
        void addColLabel(int col);
        void clear();
    };

    explicit TableRepaintQueue(const TableCells& cells);

    // False for a cell outside the grid.
    bool markCellDirty(int row, int col);
    bool markOldCursorCell(int row, int col);
    // Where the mark is now: what is added here is painted at the next
    // paint and once more at the paint after.
    MarkCover& liveCover() { return m_live; }
    void liveMoved() { m_redrawLiveCursor = true; }
    // Where the mark was: painted once more.
    MarkCover& oldLiveCover() { return m_oldLive; }

    // Whole-table repaint wanted.
    void setRedrawAll() { m_redrawAll = true; }
    bool redrawAll() const { return m_redrawAll; }
    bool redrawCells() const { return m_redrawCells; }
    bool redrawLiveCursor() const { return m_redrawLiveCursor; }
    bool anyRedraw() const { return m_redrawAll || m_redrawCells || m_redrawLiveCursor; }
    // The four queues in the order a queued repaint visits them, each
    // distinct cell once.
    CellList queuedCells() const;
    const std::vector<int>& liveRowHeaders() const { return m_live.rowLabels; }
    const std::vector<int>& oldLiveRowHeaders() const { return m_oldLive.rowLabels; }
    const std::vector<int>& liveColHeaders() const { return m_live.colLabels; }
    const std::vector<int>& oldLiveColHeaders() const { return m_oldLive.colLabels; }
    const CellList& dirtyCells() const { return m_dirtyCells; }
    const CellList& oldCursorCells() const { return m_oldCursorCells; }
    const CellList& liveCells() const { return m_live.cells; }
    const CellList& oldLiveCells() const { return m_oldLive.cells; }
    void clearPaintLists();
    // After a paint: clears the flags it served and keeps what it painted
    // as the cells to paint once more.
    void paintDone();

    void cellChanged(int row, int col) override { markCellDirty(row, col); }
    void tableChanged() override { m_redrawAll = true; }

private:
    // Queues hold each cell once; the flags say which cells they hold.
    static void append(CellList& list, std::vector<char>& in, int row, int col);
    static void empty(CellList& list, std::vector<char>& in);
    // False for a cell outside the grid.
    bool queueCell(CellList& list, std::vector<char>& in, int row, int col);

    const TableCells& m_cells;
    // Changed cells, and those to paint once more (former cursor cells,
    // and the changed cells of the last paint).
    CellList m_dirtyCells;
    CellList m_oldCursorCells;
    std::vector<char> m_inDirty;
    std::vector<char> m_inOldCursor;
    MarkCover m_live;
    MarkCover m_oldLive;
    bool m_redrawAll = true;
    bool m_redrawCells = true;
    bool m_redrawLiveCursor = true;
};
