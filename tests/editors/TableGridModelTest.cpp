// The table grid's data without a window: values through the format,
// steps, selection, locks, interpolation, geometry, scrolling, the repaint
// queues, the value colours and the placement of the operating-point mark.
#include "editors/TableGridModel.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using Outcome = TableGridModel::Outcome;

// A model laid out with cells of 50 x 20 pixels and labels as wide.
struct Grid : TableGridModel
{
    Grid(int rows, int cols)
    {
        updateLayout(wxSize(34, 22), 20, 10, 16);
        setDimensions(rows, cols);
    }
};

std::vector<std::pair<int, int>> cellsOf(const TableGridModel::CellList& list)
{
    std::vector<std::pair<int, int>> out;
    for (const auto& c : list) {
        out.emplace_back(c.row, c.col);
    }
    return out;
}

} // namespace

TEST(TableGridModel, CellValuesPassThroughTheFormatAndTheRange)
{
    Grid g(4, 4);
    EXPECT_EQ(g.getCellFormat(), "%3.1f");
    EXPECT_TRUE(g.setCell(1, 1, 199.96f));
    EXPECT_FLOAT_EQ(g.getCell(1, 1), 200.0f);
    EXPECT_FALSE(g.setCell(1, 1, 200.01f));
    EXPECT_FLOAT_EQ(g.getCell(1, 1), 200.0f);
    EXPECT_TRUE(g.setCell(1, 2, 12.345f));
    EXPECT_FLOAT_EQ(g.getCell(1, 2), 12.3f);
    EXPECT_FALSE(g.setCell(1, 2, std::nanf("")));
    EXPECT_FALSE(g.setCell(4, 0, 1.0f)) << "outside the grid";
    EXPECT_FALSE(g.setCell(-1, 0, 1.0f));
    EXPECT_FLOAT_EQ(g.getCell(64, 200), 0.0f);

    EXPECT_FALSE(g.setNumberFormat(0, 1));
    EXPECT_FALSE(g.setNumberFormat(3, -1));
    EXPECT_TRUE(g.setNumberFormat(4, 0));
    EXPECT_EQ(g.getCellFormat(), "%4.0f");
    EXPECT_TRUE(g.setCell(2, 2, 7.6f));
    EXPECT_FLOAT_EQ(g.getCell(2, 2), 8.0f);
    int w = 0, p = 0;
    g.getNumberFormat(&w, &p);
    EXPECT_EQ(w, 4);
    EXPECT_EQ(p, 0);
    g.getNumberFormat(nullptr, &p);
}

TEST(TableGridModel, ModifiedAcceptedAndUndo)
{
    Grid g(3, 3);
    g.setCell(0, 0, 10.0f);
    EXPECT_TRUE(g.isCellModified(0, 0));
    g.acceptCell(0, 0);
    EXPECT_FALSE(g.isCellModified(0, 0));
    g.setCell(0, 0, 10.04f);
    EXPECT_FALSE(g.isCellModified(0, 0)) << "the same text";
    g.setCell(0, 0, 11.0f);
    g.setCell(1, 1, 5.0f);
    g.lockCell(1, 1);
    g.undoAll();
    EXPECT_FLOAT_EQ(g.getCell(0, 0), 10.0f);
    EXPECT_FLOAT_EQ(g.getCell(1, 1), 5.0f) << "locked cells keep their change";
    g.acceptAllChanges();
    EXPECT_FALSE(g.isCellModified(1, 1));
}

TEST(TableGridModel, StoredValuesOutsideTheRangeAreShownAndStepBackIntoIt)
{
    Grid g(2, 2);
    g.setMax(100.0f);
    EXPECT_FALSE(g.loadCell(0, 0, 150.0f));
    EXPECT_FLOAT_EQ(g.getCell(0, 0), 150.0f);
    EXPECT_FALSE(g.isCellModified(0, 0)) << "a write leaves it alone";
    EXPECT_EQ(g.increaseBySmallStep(), Outcome::NOTHING);
    EXPECT_EQ(g.decreaseByLargeStep(), Outcome::CHANGED);
    EXPECT_FLOAT_EQ(g.getCell(0, 0), 100.0f);
    EXPECT_FALSE(g.loadCell(0, 1, std::nanf("")));
    EXPECT_FLOAT_EQ(g.getCell(0, 1), 0.0f);
}

TEST(TableGridModel, StepsStopAtTheLimitsAndRingOnLockedCells)
{
    Grid g(2, 2);
    g.setCell(0, 0, 200.0f);
    EXPECT_EQ(g.increaseBySmallStep(), Outcome::NOTHING);
    EXPECT_FLOAT_EQ(g.getCell(0, 0), 200.0f);
    g.setCell(0, 0, 199.95f);
    EXPECT_TRUE(g.setLargeStep(10.0f));
    EXPECT_EQ(g.increaseByLargeStep(), Outcome::CHANGED);
    EXPECT_FLOAT_EQ(g.getCell(0, 0), 200.0f);
    g.setCell(0, 0, 0.05f);
    EXPECT_EQ(g.decreaseByLargeStep(), Outcome::CHANGED);
    EXPECT_FLOAT_EQ(g.getCell(0, 0), 0.0f);
    EXPECT_EQ(g.decreaseBySmallStep(), Outcome::NOTHING);

    g.setCell(0, 0, 5.0f);
    EXPECT_TRUE(g.setSmallStep(0.01f));
    EXPECT_EQ(g.increaseBySmallStep(), Outcome::CHANGED);
    EXPECT_FLOAT_EQ(g.getCell(0, 0), 5.0f) << "the format undoes a step below its precision";
    EXPECT_FALSE(g.setSmallStep(0.0f));
    EXPECT_FALSE(g.setLargeStep(-1.0f));
    EXPECT_FLOAT_EQ(g.getSmallStep(), 0.01f);

    g.lockCell(0, 0);
    EXPECT_EQ(g.increaseBySmallStep(), Outcome::BELL);
    EXPECT_FLOAT_EQ(g.getCell(0, 0), 5.0f);
    g.setCursor(-1, -1);
    EXPECT_EQ(g.increaseBySmallStep(), Outcome::NOTHING);
}

TEST(TableGridModel, InterpolationOfACellAndOfSelections)
{
    Grid g(3, 3);
    g.setCell(0, 0, 0.0f);
    g.setCell(0, 2, 10.0f);
    g.setCell(2, 0, 20.0f);
    g.setCell(2, 2, 30.0f);
    g.interpolateCell(1, 1);
    EXPECT_FLOAT_EQ(g.getCell(1, 1), 15.0f);
    g.interpolateCell(0, 1);
    EXPECT_FLOAT_EQ(g.getCell(0, 1), 0.0f) << "an edge cell is left";

    Grid row(1, 5);
    row.setCell(0, 0, 10.0f);
    row.setCell(0, 4, 50.0f);
    row.selectRange(0, 0, 0, 4);
    row.interpolateSelection();
    EXPECT_FLOAT_EQ(row.getCell(0, 1), 20.0f);
    EXPECT_FLOAT_EQ(row.getCell(0, 2), 30.0f);
    EXPECT_FLOAT_EQ(row.getCell(0, 3), 40.0f);
    EXPECT_FLOAT_EQ(row.getCell(0, 4), 50.0f);
    row.clearSelection();
    row.setCell(0, 2, 0.0f);
    row.lockCell(0, 2);
    row.selectRange(0, 0, 0, 4);
    row.setCell(0, 3, 0.0f);
    row.interpolateSelection();
    EXPECT_FLOAT_EQ(row.getCell(0, 2), 0.0f) << "a locked cell keeps its value";
    EXPECT_FLOAT_EQ(row.getCell(0, 3), 40.0f);

    Grid block(2, 2);
    block.setCell(0, 0, 1.0f);
    block.setCell(0, 1, 2.0f);
    block.setCell(1, 0, 3.0f);
    block.setCell(1, 1, 4.0f);
    block.selectAll();
    block.interpolateSelection();
    EXPECT_FLOAT_EQ(block.getCell(0, 1), 2.0f);
    EXPECT_FLOAT_EQ(block.getCell(1, 0), 3.0f);
    block.clearSelection();
    block.selectCell(1, 1);
    block.interpolateSelection();
    EXPECT_FLOAT_EQ(block.getCell(1, 1), 4.0f);

    // A value from the corners beyond the range is clamped.
    Grid wide(3, 3);
    wide.loadCell(0, 0, 400.0f);
    wide.loadCell(2, 2, 400.0f);
    wide.loadCell(0, 2, 400.0f);
    wide.loadCell(2, 0, 400.0f);
    wide.interpolateCell(1, 1);
    EXPECT_FLOAT_EQ(wide.getCell(1, 1), 200.0f);
}

TEST(TableGridModel, SelectionLocksAndTheEmptyGrid)
{
    Grid empty(0, 0);
    EXPECT_TRUE(empty.isAllSelected());
    EXPECT_TRUE(empty.isRowSelected(-1));
    EXPECT_FALSE(empty.hasSelection());

    Grid g(4, 6);
    EXPECT_FALSE(g.selectRange(0, 0, 4, 1)) << "row 4 is outside a 4-row grid";
    EXPECT_FALSE(g.hasSelection());
    g.lockCell(1, 1);
    EXPECT_TRUE(g.selectRange(2, 2, 0, 0));
    EXPECT_FALSE(g.isCellSelected(1, 1));
    EXPECT_TRUE(g.isCellSelected(0, 2));
    g.clearSelection();
    g.selectRow(1);
    EXPECT_TRUE(g.isRowSelected(1));
    EXPECT_FALSE(g.isCellSelected(1, 1));
    g.lockSelection();
    EXPECT_TRUE(g.isCellLocked(1, 5));
    EXPECT_FALSE(g.hasSelection());
    g.setCursor(3, 3);
    EXPECT_TRUE(g.toggleLock());
    EXPECT_TRUE(g.isCellLocked(3, 3));
    EXPECT_TRUE(g.toggleLock());
    EXPECT_FALSE(g.isCellLocked(3, 3));

    g.setCell(2, 2, 9.0f);
    g.setAnchor(1, 1);
    g.selectAll();
    g.scrollToCell(3, 5);
    EXPECT_TRUE(g.setDimensions(4, 6));
    g.setRowHeader(0, 5);
    EXPECT_TRUE(g.setDimensions(4, 6));
    EXPECT_EQ(g.getRowHeader(0), 5) << "labels stay";
    EXPECT_FALSE(g.isCellLocked(1, 5));
    EXPECT_FALSE(g.hasSelection());
    EXPECT_FALSE(g.isCellModified(2, 2));
    EXPECT_EQ(g.getCursorRow(), 0);
    EXPECT_EQ(g.getAnchorRow(), -1);

    EXPECT_FALSE(g.setDimensions(65, 129));
    EXPECT_FALSE(g.setDimensions(65, 1));
    EXPECT_FALSE(g.setDimensions(1, 129));
    EXPECT_EQ(g.getRows(), 4);
    EXPECT_TRUE(g.setDimensions(64, 128));
    EXPECT_FALSE(g.setRowHeader(64, 1));
    EXPECT_FALSE(g.setColHeader(-1, 1));
    EXPECT_FALSE(g.markCellDirty(64, 0));
}

TEST(TableGridModel, GeometryAndScrolling)
{
    Grid g(10, 20);
    EXPECT_EQ(g.getCellWidth(), 50);
    EXPECT_EQ(g.getCellHeight(), 19);
    EXPECT_EQ(g.getCellRect(1, 2), wxRect(150, 38, 50, 19));
    EXPECT_EQ(g.getWidgetSize(), wxSize(50 + 50 * 20 + 2, 19 + 19 * 10 + 2));
    int r = -1, c = -1;
    EXPECT_TRUE(g.findCellAt(wxPoint(155, 40), &r, &c));
    EXPECT_EQ(r, 1);
    EXPECT_EQ(c, 2);
    EXPECT_FALSE(g.findCellAt(wxPoint(10, 40), &r, &c));
    EXPECT_TRUE(g.findRowHeaderAt(wxPoint(10, 40), &r));
    EXPECT_EQ(r, 1);
    EXPECT_TRUE(g.findColHeaderAt(wxPoint(155, 5), &c));
    EXPECT_EQ(c, 2);
    EXPECT_TRUE(g.isInCorner(wxPoint(3, 3)));

    // Room for 5 columns and 4 rows of cells.
    g.setClientSize(wxSize(50 + 250, 19 + 76));
    int fr = -1, fc = -1;
    EXPECT_FALSE(g.computeScrollToCell(2, 3, &fr, &fc)) << "already visible";
    EXPECT_TRUE(g.scrollToCell(5, 7));
    EXPECT_EQ(g.getFirstCol(), 3);
    EXPECT_EQ(g.getFirstRow(), 2);
    EXPECT_TRUE(g.findCellAt(wxPoint(55, 21), &r, &c));
    EXPECT_EQ(r, 2);
    EXPECT_EQ(c, 3);
    EXPECT_TRUE(g.scrollToCell(9, 19));
    EXPECT_EQ(g.getFirstCol(), 15);
    EXPECT_EQ(g.getFirstRow(), 6);
    EXPECT_TRUE(g.scrollToCell(0, 0));
    EXPECT_EQ(g.getFirstCol(), 0);
    g.setClientSize(wxSize(10, 10));
    EXPECT_FALSE(g.computeScrollToCell(5, 5, nullptr, nullptr)) << "no visible area";
}

TEST(TableGridModel, QueuesHoldEachCellOnceAndRotateAfterAPaint)
{
    Grid g(3, 3);
    g.paintDone();
    EXPECT_FALSE(g.anyRedraw());
    g.setCell(1, 1, 3.0f);
    g.setCell(1, 1, 4.0f);
    g.markCellDirty(0, 0);
    g.markOldCursorCell(0, 0);
    EXPECT_EQ(g.dirtyCells().size(), 2u);
    EXPECT_EQ(cellsOf(g.queuedCells()), (std::vector<std::pair<int, int>>{{1, 1}, {0, 0}}));
    g.paintDone();
    EXPECT_FALSE(g.anyRedraw());
    EXPECT_TRUE(g.dirtyCells().empty());
    EXPECT_EQ(cellsOf(g.oldCursorCells()), (std::vector<std::pair<int, int>>{{1, 1}, {0, 0}}));
}

TEST(TableGridModel, ValueColoursOnTheDefaultScale)
{
    Grid g(1, 8);
    const float values[] = {0, 25, 75, 100, 150, 200};
    const wxColour expected[] = {{0, 128, 255}, {112, 168, 143}, {149, 200, 47},
                                 {73, 191, 64}, {224, 209, 31},  {213, 43, 191}};
    for (int i = 0; i < 6; ++i) {
        g.setCell(0, i, values[i]);
        EXPECT_EQ(g.getValueColour(0, i), expected[i]) << values[i];
    }
    g.loadCell(0, 6, 500.0f);
    EXPECT_EQ(g.getValueColour(0, 6), wxColour(213, 43, 191)) << "clamped to the last colour";
    g.setMax(0.0f);
    EXPECT_EQ(g.getValueColour(0, 6), wxColour(0, 128, 255)) << "max = min gives the first colour";
    g.colourScale().clear();
    EXPECT_EQ(g.getValueColour(0, 0), *wxWHITE);
}

TEST(TableGridModel, PlacesTheOperatingPointMark)
{
    // Columns 10 .. 40, rows (top-down) 300 .. 100, as a table shows a
    // rising row axis bottom-up.
    Grid g(3, 4);
    for (int c = 0; c < 4; ++c) {
        g.setColHeader(c, 10 * (c + 1));
    }
    for (int r = 0; r < 3; ++r) {
        g.setRowHeader(r, 300 - 100 * r);
    }
    EXPECT_DOUBLE_EQ(g.colAxisStart(), 5.0);
    EXPECT_DOUBLE_EQ(g.colAxisEnd(), 45.0);
    EXPECT_DOUBLE_EQ(g.rowAxisStart(), 350.0);
    EXPECT_DOUBLE_EQ(g.rowAxisEnd(), 50.0);

    g.setLiveValues(200.0f, 25.0f);
    EXPECT_EQ(g.getLiveCell().row, 1);
    EXPECT_EQ(g.getLiveCell().col, 1) << "half-way between two labels: the left one";
    EXPECT_TRUE(g.redrawLiveCursor());
    const wxColour v = g.getValueColour(1, 1);
    EXPECT_EQ(g.getLiveCursorColour(), wxColour(255 - v.Red(), 255 - v.Green(), 255 - v.Blue(), 0));

    const wxRect area = g.getCellArea();
    struct Case
    {
        float row, col;
        int cellRow, cellCol, x, y;
    };
    const Case edges[] = {
        {200, 1, 1, 0, area.x, -1},
        {200, 1000, 1, 3, area.x + area.width - 1, -1},
        {1000, 20, 0, 1, -1, area.y},
        {0, 20, 2, 1, -1, area.y + area.height - 1},
        {std::nanf(""), std::nanf(""), 2, 0, area.x, area.y + area.height - 1},
        {-1e30f, 1e30f, 2, 3, area.x + area.width - 1, area.y + area.height - 1},
    };
    for (const Case& e : edges) {
        g.setLiveValues(e.row, e.col);
        EXPECT_EQ(g.getLiveCell().row, e.cellRow) << e.row << "," << e.col;
        EXPECT_EQ(g.getLiveCell().col, e.cellCol) << e.row << "," << e.col;
        if (e.x >= 0) {
            EXPECT_EQ(g.getLiveCursorPos().x, e.x);
        }
        if (e.y >= 0) {
            EXPECT_EQ(g.getLiveCursorPos().y, e.y);
        }
    }

    // In the lower right band of the last cell no neighbour outside the
    // grid is queued.
    g.paintDone();
    g.setLiveValues(60.0f, 44.0f);
    for (const auto& c : g.liveCells()) {
        EXPECT_TRUE(g.isCell(c.row, c.col));
    }

    // Labels out of order: the mark still lands inside one cell.
    const int disorder[] = {10, 40, 20, 30};
    for (int c = 0; c < 4; ++c) {
        g.setColHeader(c, disorder[c]);
    }
    for (float x : {12.0f, 27.0f, 33.0f}) {
        g.setLiveValues(200.0f, x);
        const wxRect r = g.getCellRect(1, g.getLiveCell().col);
        EXPECT_GE(g.getLiveCursorPos().x, r.x) << x;
        EXPECT_LT(g.getLiveCursorPos().x, r.x + r.width) << x;
    }
}

TEST(TableGridModel, NoMarkOnAGridOfOneRowOrColumn)
{
    Grid g(1, 5);
    g.paintDone();
    g.setLiveValues(10.0f, 10.0f);
    EXPECT_TRUE(g.isLiveCursorShown());
    EXPECT_FALSE(g.canShowLiveCursor());
    EXPECT_TRUE(g.liveCells().empty());
    EXPECT_FALSE(g.anyRedraw());
}

TEST(TableGridModel, AFullRepaintKeepsTheMarksCellsForTheNextMove)
{
    Grid g(4, 4);
    for (int i = 0; i < 4; ++i) {
        g.setColHeader(i, i * 10);
        g.setRowHeader(i, 30 - i * 10);
    }
    g.setLiveValues(10.0f, 10.0f);
    g.setRedrawAll();
    g.clearPaintLists(); // what a full repaint does before it draws
    g.paintDone();
    bool kept = false;
    for (const auto& c : g.oldLiveCells()) {
        kept = kept || (c.row == 2 && c.col == 1);
    }
    EXPECT_TRUE(kept) << "the mark drawn by the full repaint is erased when it moves";
}
