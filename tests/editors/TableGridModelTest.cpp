// The table grid's model without a window: a fresh table, geometry,
// scrolling, the repaint queues, the value colours and the placement of
// the operating-point mark.
#include "editors/TableGridModel.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// A model laid out with cells of 50 x 20 pixels and labels as wide.
struct Grid : TableGridModel
{
    Grid(int rows, int cols)
    {
        updateLayout(wxSize(34, 22), 20, 10, 16);
        setDimensions(rows, cols);
    }
};

// Plain pairs can be compared with == and printed by a failed check. They keep the list's order,
// so a comparison also checks the order of queuing.
std::vector<std::pair<int, int>> cellsOf(const TableCells::CellList& list)
{
    std::vector<std::pair<int, int>> out;
    for (const auto& c : list) {
        out.emplace_back(c.row, c.col);
    }
    return out;
}

} // namespace

TEST(TableGridModel, SelectionLocksAndTheEmptyGrid)
{
    // With no cells, "everything selected" holds vacuously, even for row -1, while hasSelection
    // still reports nothing to act on.
    Grid empty(0, 0);
    EXPECT_TRUE(empty.cells().isAllSelected());
    EXPECT_TRUE(empty.cells().isRowSelected(-1));
    EXPECT_FALSE(empty.cells().hasSelection());

    Grid g(4, 6);
    // A range reaching past the grid is refused whole, not clipped to the rows that exist, so
    // nothing is selected afterwards.
    EXPECT_FALSE(g.cells().selectRange(0, 0, 4, 1)) << "row 4 is outside a 4-row grid";
    EXPECT_FALSE(g.cells().hasSelection());
    g.cells().lockCell(1, 1);
    // The corners may come in either order: (2, 2) to (0, 0) covers the same nine cells as the
    // reverse. The locked cell (1, 1) inside the range is left out.
    EXPECT_TRUE(g.cells().selectRange(2, 2, 0, 0));
    EXPECT_FALSE(g.cells().isCellSelected(1, 1));
    EXPECT_TRUE(g.cells().isCellSelected(0, 2));
    g.cells().clearSelection();
    g.cells().selectRow(1);
    EXPECT_TRUE(g.cells().isRowSelected(1));
    EXPECT_FALSE(g.cells().isCellSelected(1, 1));
    // Locking uses the selection up: the cells of row 1 become locked and nothing stays selected.
    // The toggles below therefore fall on the cursor cell (3, 3).
    g.cells().lockSelection();
    EXPECT_TRUE(g.cells().isCellLocked(1, 5));
    EXPECT_FALSE(g.cells().hasSelection());
    g.cells().setCursor(3, 3);
    EXPECT_TRUE(g.cells().toggleLock());
    EXPECT_TRUE(g.cells().isCellLocked(3, 3));
    EXPECT_TRUE(g.cells().toggleLock());
    EXPECT_FALSE(g.cells().isCellLocked(3, 3));

    // Leave an edit, an anchor, a selection and a scroll position behind, on top of the locks and
    // cursor from above. Setting the same 4 x 6 size again must still reset the cell state; only
    // the labels survive. The row label is written between the two calls so that the second one
    // has something to keep.
    g.cells().setCell(2, 2, 9.0f);
    g.cells().setAnchor(1, 1);
    g.cells().selectAll();
    g.scrollToCell(3, 5);
    EXPECT_TRUE(g.setDimensions(4, 6));
    g.cells().setRowHeader(0, 5);
    EXPECT_TRUE(g.setDimensions(4, 6));
    EXPECT_EQ(g.cells().getRowHeader(0), 5) << "labels stay";
    EXPECT_FALSE(g.cells().isCellLocked(1, 5));
    EXPECT_FALSE(g.cells().hasSelection());
    EXPECT_FALSE(g.cells().isCellModified(2, 2));
    EXPECT_EQ(g.cells().getCursorRow(), 0);
    EXPECT_EQ(g.cells().getAnchorRow(), -1);

    // The limits are 64 rows and 128 columns. Exceeding either one is enough for a refusal, and a
    // refused call leaves the old 4 rows in place.
    EXPECT_FALSE(g.setDimensions(65, 129));
    EXPECT_FALSE(g.setDimensions(65, 1));
    EXPECT_FALSE(g.setDimensions(1, 129));
    EXPECT_EQ(g.cells().getRows(), 4);
    EXPECT_TRUE(g.setDimensions(64, 128));
    // Indexes count from 0, so 64 is the first row outside even the largest grid.
    EXPECT_FALSE(g.cells().setRowHeader(64, 1));
    EXPECT_FALSE(g.cells().setColHeader(-1, 1));
    EXPECT_FALSE(g.queue().markCellDirty(64, 0));
}

TEST(TableGridModel, GeometryAndScrolling)
{
    Grid g(10, 20);
    EXPECT_EQ(g.geometry().getCellWidth(), 50);
    EXPECT_EQ(g.geometry().getCellHeight(), 19);
    // The labels take one cell's width and height: x = 50 + 2 * 50 = 150 and y = 19 + 1 * 19 = 38.
    EXPECT_EQ(g.geometry().getCellRect(1, 2), wxRect(150, 38, 50, 19));
    EXPECT_EQ(g.geometry().getWidgetSize(), wxSize(50 + 50 * 20 + 2, 19 + 19 * 10 + 2));
    int r = -1, c = -1;
    // The inverse of getCellRect: (155 - 50) / 50 gives column 2 and (40 - 19) / 19 gives row 1,
    // both rounded down.
    EXPECT_TRUE(g.geometry().findCellAt(wxPoint(155, 40), &r, &c));
    EXPECT_EQ(r, 1);
    EXPECT_EQ(c, 2);
    EXPECT_FALSE(g.geometry().findCellAt(wxPoint(10, 40), &r, &c));
    EXPECT_TRUE(g.geometry().findRowHeaderAt(wxPoint(10, 40), &r));
    EXPECT_EQ(r, 1);
    EXPECT_TRUE(g.geometry().findColHeaderAt(wxPoint(155, 5), &c));
    EXPECT_EQ(c, 2);
    EXPECT_TRUE(g.geometry().isInCorner(wxPoint(3, 3)));

    // Room for 5 columns and 4 rows of cells.
    g.geometry().setClientSize(wxSize(50 + 250, 19 + 76));
    int fr = -1, fc = -1;
    EXPECT_FALSE(g.geometry().computeScrollToCell(2, 3, &fr, &fc)) << "already visible";
    // The grid scrolls just far enough to make the target the last visible cell: first column 7 -
    // 5 + 1 = 3, first row 5 - 4 + 1 = 2.
    EXPECT_TRUE(g.scrollToCell(5, 7));
    EXPECT_EQ(g.geometry().getFirstCol(), 3);
    EXPECT_EQ(g.geometry().getFirstRow(), 2);
    // Hit tests count from the scrolled origin, so the first pixels past the labels belong to cell
    // (2, 3), not (0, 0).
    EXPECT_TRUE(g.geometry().findCellAt(wxPoint(55, 21), &r, &c));
    EXPECT_EQ(r, 2);
    EXPECT_EQ(c, 3);
    EXPECT_TRUE(g.scrollToCell(9, 19));
    EXPECT_EQ(g.geometry().getFirstCol(), 15);
    EXPECT_EQ(g.geometry().getFirstRow(), 6);
    EXPECT_TRUE(g.scrollToCell(0, 0));
    EXPECT_EQ(g.geometry().getFirstCol(), 0);
    // 10 x 10 pixels is less than the labels alone need, so no cell could be brought into view.
    g.geometry().setClientSize(wxSize(10, 10));
    EXPECT_FALSE(g.geometry().computeScrollToCell(5, 5, nullptr, nullptr)) << "no visible area";
}

TEST(TableGridModel, QueuesHoldEachCellOnceAndRotateAfterAPaint)
{
    Grid g(3, 3);
    // Settle what building the grid queued, so that the counts below come from this test's calls
    // alone.
    g.paintDone();
    EXPECT_FALSE(g.queue().anyRedraw());
    g.cells().setCell(1, 1, 3.0f);
    g.cells().setCell(1, 1, 4.0f);
    g.queue().markCellDirty(0, 0);
    g.queue().markOldCursorCell(0, 0);
    // Four marks name only two cells. The queued list joins the dirty and old cursor cells without
    // repeats, in the order they were first marked.
    EXPECT_EQ(g.queue().dirtyCells().size(), 2u);
    EXPECT_EQ(cellsOf(g.queue().queuedCells()), (std::vector<std::pair<int, int>>{{1, 1}, {0, 0}}));
    // After a paint the queued cells move on to the old cursor list. They wait there without
    // asking for a redraw by themselves.
    g.paintDone();
    EXPECT_FALSE(g.queue().anyRedraw());
    EXPECT_TRUE(g.queue().dirtyCells().empty());
    EXPECT_EQ(cellsOf(g.queue().oldCursorCells()), (std::vector<std::pair<int, int>>{{1, 1}, {0, 0}}));
}

TEST(TableGridModel, ValueColoursOnTheDefaultScale)
{
    Grid g(1, 8);
    const float values[] = {0, 25, 75, 100, 150, 200};
    const wxColour expected[] = {{0, 128, 255}, {112, 168, 143}, {149, 200, 47},
                                 {73, 191, 64}, {224, 209, 31},  {213, 43, 191}};
    // Colours between two stops are blended per channel: 25 gives (112, 168, 143), half-way
    // between (0, 128, 255) and (224, 209, 31).
    for (int i = 0; i < 6; ++i) {
        g.cells().setCell(0, i, values[i]);
        EXPECT_EQ(g.colours().getValueColour(0, i), expected[i]) << values[i];
    }
    g.cells().loadCell(0, 6, 500.0f);
    EXPECT_EQ(g.colours().getValueColour(0, 6), wxColour(213, 43, 191)) << "clamped to the last colour";
    // The value range now has no width to scale by, so even the 500 in this cell gets the first
    // colour.
    g.cells().setMax(0.0f);
    EXPECT_EQ(g.colours().getValueColour(0, 6), wxColour(0, 128, 255)) << "max = min gives the first colour";
    g.colours().colourScale().clear();
    EXPECT_EQ(g.colours().getValueColour(0, 0), *wxWHITE);
}

TEST(TableGridModel, PlacesTheOperatingPointMark)
{
    // Columns 10 .. 40, rows (top-down) 300 .. 100, as a table shows a
    // rising row axis bottom-up.
    Grid g(3, 4);
    for (int c = 0; c < 4; ++c) {
        g.cells().setColHeader(c, 10 * (c + 1));
    }
    for (int r = 0; r < 3; ++r) {
        g.cells().setRowHeader(r, 300 - 100 * r);
    }
    // Each axis reaches half a label step past its outer labels: 10 - 5 and 40 + 5, 300 + 50 and
    // 100 - 50. The row axis starts at its larger end because its labels fall from top to bottom.
    EXPECT_DOUBLE_EQ(g.mark().colAxisStart(), 5.0);
    EXPECT_DOUBLE_EQ(g.mark().colAxisEnd(), 45.0);
    EXPECT_DOUBLE_EQ(g.mark().rowAxisStart(), 350.0);
    EXPECT_DOUBLE_EQ(g.mark().rowAxisEnd(), 50.0);

    g.mark().setLiveValues(200.0f, 25.0f);
    EXPECT_EQ(g.mark().getLiveCell().row, 1);
    EXPECT_EQ(g.mark().getLiveCell().col, 1) << "half-way between two labels: the left one";
    EXPECT_TRUE(g.queue().redrawLiveCursor());
    const wxColour v = g.colours().getValueColour(1, 1);
    EXPECT_EQ(g.mark().getLiveCursorColour(), wxColour(255 - v.Red(), 255 - v.Green(), 255 - v.Blue(), 0));

    const wxRect area = g.geometry().getCellArea();
    struct Case
    {
        float row, col;
        int cellRow, cellCol, x, y;
    };
    // A coordinate of -1 is not checked. Values beyond an axis stop on the first or last pixel of
    // the cell area, and NaN lands where very low values do: the left column and, with falling row
    // labels, the bottom row.
    const Case edges[] = {
        {200, 1, 1, 0, area.x, -1},
        {200, 1000, 1, 3, area.x + area.width - 1, -1},
        {1000, 20, 0, 1, -1, area.y},
        {0, 20, 2, 1, -1, area.y + area.height - 1},
        {std::nanf(""), std::nanf(""), 2, 0, area.x, area.y + area.height - 1},
        {-1e30f, 1e30f, 2, 3, area.x + area.width - 1, area.y + area.height - 1},
    };
    for (const Case& e : edges) {
        g.mark().setLiveValues(e.row, e.col);
        EXPECT_EQ(g.mark().getLiveCell().row, e.cellRow) << e.row << "," << e.col;
        EXPECT_EQ(g.mark().getLiveCell().col, e.cellCol) << e.row << "," << e.col;
        if (e.x >= 0) {
            EXPECT_EQ(g.mark().getLiveCursorPos().x, e.x);
        }
        if (e.y >= 0) {
            EXPECT_EQ(g.mark().getLiveCursorPos().y, e.y);
        }
    }

    // In the lower right band of the last cell no neighbour outside the
    // grid is queued.
    g.paintDone();
    // Row value 60 and column value 44 lie between the last labels (100 and 40) and the axis ends
    // (50 and 45), where the mark is close to two outer edges.
    g.mark().setLiveValues(60.0f, 44.0f);
    for (const auto& c : g.queue().liveCells()) {
        EXPECT_TRUE(g.cells().isCell(c.row, c.col));
    }

    // Labels out of order: the mark still lands inside one cell.
    const int disorder[] = {10, 40, 20, 30};
    for (int c = 0; c < 4; ++c) {
        g.cells().setColHeader(c, disorder[c]);
    }
    // Which column wins is left open; the position only has to agree with the cell reported for
    // it.
    for (float x : {12.0f, 27.0f, 33.0f}) {
        g.mark().setLiveValues(200.0f, x);
        const wxRect r = g.geometry().getCellRect(1, g.mark().getLiveCell().col);
        EXPECT_GE(g.mark().getLiveCursorPos().x, r.x) << x;
        EXPECT_LT(g.mark().getLiveCursorPos().x, r.x + r.width) << x;
    }
}

TEST(TableGridModel, NoMarkOnAGridOfOneRowOrColumn)
{
    Grid g(1, 5);
    g.paintDone();
    g.mark().setLiveValues(10.0f, 10.0f);
    // Being switched on and being drawable are separate states: the mark counts as shown, yet with
    // a single row it cannot be placed and must queue nothing.
    EXPECT_TRUE(g.mark().isLiveCursorShown());
    EXPECT_FALSE(g.mark().canShowLiveCursor());
    EXPECT_TRUE(g.queue().liveCells().empty());
    EXPECT_FALSE(g.queue().anyRedraw());
}

TEST(TableGridModel, AFullRepaintKeepsTheMarksCellsForTheNextMove)
{
    Grid g(4, 4);
    for (int i = 0; i < 4; ++i) {
        g.cells().setColHeader(i, i * 10);
        g.cells().setRowHeader(i, 30 - i * 10);
    }
    // Labels run 0 to 30 across and 30 to 0 down, so the value pair (10, 10) puts the mark on row
    // 2, column 1.
    g.mark().setLiveValues(10.0f, 10.0f);
    g.queue().setRedrawAll();
    g.queue().clearPaintLists(); // what a full repaint does before it draws
    g.paintDone();
    bool kept = false;
    // Only that cell is looked for, since neighbours touched by the mark may be listed as well.
    for (const auto& c : g.queue().oldLiveCells()) {
        kept = kept || (c.row == 2 && c.col == 1);
    }
    EXPECT_TRUE(kept) << "the mark drawn by the full repaint is erased when it moves";
}
