// The table grid's cells without a window: values through the format,
// steps, selection, locks and interpolation.
#include "editors/TableCells.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using Outcome = TableCells::Outcome;

// A sized grid with everything else at its defaults. The tests rely on these: one decimal, a range
// of 0 to 200, and the cursor on cell 0,0.
struct Cells : TableCells
{
    Cells(int rows, int cols) { setDimensions(rows, cols); }
};

} // namespace

TEST(TableCells, CellValuesPassThroughTheFormatAndTheRange)
{
    Cells g(4, 4);
    EXPECT_EQ(g.getCellFormat(), "%3.1f");
    // The cell keeps the number read back from its printed text: 199.96 prints as "200.0" and is
    // held as 200.
    EXPECT_TRUE(g.setCell(1, 1, 199.96f));
    EXPECT_FLOAT_EQ(g.getCell(1, 1), 200.0f);
    // 200.01 would print as "200.0" too, so its refusal shows that the range is checked before
    // rounding.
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
    // Either pointer may be null when the caller wants just the other number.
    g.getNumberFormat(nullptr, &p);
}

TEST(TableCells, ModifiedAcceptedAndUndo)
{
    Cells g(3, 3);
    g.setCell(0, 0, 10.0f);
    EXPECT_TRUE(g.isCellModified(0, 0));
    g.acceptCell(0, 0);
    EXPECT_FALSE(g.isCellModified(0, 0));
    // 10.04 prints as "10.0", the accepted text, so the cell does not count as modified.
    g.setCell(0, 0, 10.04f);
    EXPECT_FALSE(g.isCellModified(0, 0)) << "the same text";
    g.setCell(0, 0, 11.0f);
    g.setCell(1, 1, 5.0f);
    // The lock comes after the edit, so undoAll must pass over a changed cell. acceptAllChanges
    // takes that cell in spite of the lock.
    g.lockCell(1, 1);
    g.undoAll();
    EXPECT_FLOAT_EQ(g.getCell(0, 0), 10.0f);
    EXPECT_FLOAT_EQ(g.getCell(1, 1), 5.0f) << "locked cells keep their change";
    g.acceptAllChanges();
    EXPECT_FALSE(g.isCellModified(1, 1));
}

TEST(TableCells, StoredValuesOutsideTheRangeAreShownAndStepBackIntoIt)
{
    Cells g(2, 2);
    g.setMax(100.0f);
    // Unlike setCell, loadCell keeps a value outside the range; false only reports that it lies
    // outside.
    EXPECT_FALSE(g.loadCell(0, 0, 150.0f));
    EXPECT_FLOAT_EQ(g.getCell(0, 0), 150.0f);
    EXPECT_FALSE(g.isCellModified(0, 0)) << "a write leaves it alone";
    EXPECT_EQ(g.increaseBySmallStep(), Outcome::BELL) << "beyond the limit, away from the range";
    EXPECT_EQ(g.decreaseByLargeStep(), Outcome::CHANGED);
    EXPECT_FLOAT_EQ(g.getCell(0, 0), 100.0f);
    // NaN has no place in a cell, so loading it leaves 0.
    EXPECT_FALSE(g.loadCell(0, 1, std::nanf("")));
    EXPECT_FLOAT_EQ(g.getCell(0, 1), 0.0f);
}

TEST(TableCells, StepsRingAtTheLimitsAndOnLockedCells)
{
    Cells g(2, 2);
    g.setCell(0, 0, 200.0f);
    EXPECT_EQ(g.increaseBySmallStep(), Outcome::BELL);
    EXPECT_FLOAT_EQ(g.getCell(0, 0), 200.0f);
    // As a float 199.95 lies just below the half and is held as 199.9. The step of 10 is cut to
    // the remaining 0.1, which still counts as a change; only a step starting at the limit rings.
    g.setCell(0, 0, 199.95f);
    EXPECT_TRUE(g.setLargeStep(10.0f));
    EXPECT_EQ(g.increaseByLargeStep(), Outcome::CHANGED);
    EXPECT_FLOAT_EQ(g.getCell(0, 0), 200.0f);
    g.setCell(0, 0, 0.05f);
    EXPECT_EQ(g.decreaseByLargeStep(), Outcome::CHANGED);
    EXPECT_FLOAT_EQ(g.getCell(0, 0), 0.0f);
    EXPECT_EQ(g.decreaseBySmallStep(), Outcome::BELL);

    // A step below the format's precision still moves by its last digit.
    g.setCell(0, 0, 5.0f);
    // 5.01 would print as "5.0" and the cell would never move, so the step goes to 5.1 instead.
    EXPECT_TRUE(g.setSmallStep(0.01f));
    EXPECT_EQ(g.increaseBySmallStep(), Outcome::CHANGED);
    EXPECT_FLOAT_EQ(g.getCell(0, 0), 5.1f);
    EXPECT_EQ(g.decreaseBySmallStep(), Outcome::CHANGED);
    EXPECT_FLOAT_EQ(g.getCell(0, 0), 5.0f);
    EXPECT_FALSE(g.setSmallStep(0.0f));
    EXPECT_FALSE(g.setLargeStep(-1.0f));
    // Refused sizes leave the old step, and the getter returns 0.01 as set, not the 0.1 the cell
    // moved by.
    EXPECT_FLOAT_EQ(g.getSmallStep(), 0.01f);

    g.lockCell(0, 0);
    EXPECT_EQ(g.increaseBySmallStep(), Outcome::BELL);
    EXPECT_FLOAT_EQ(g.getCell(0, 0), 5.0f);
    // Row and column -1 mean no cursor: there is nothing to step, which is told apart from a
    // refused step.
    g.setCursor(-1, -1);
    EXPECT_EQ(g.increaseBySmallStep(), Outcome::NOTHING);
}

TEST(TableCells, InterpolationOfACellAndOfSelections)
{
    Cells g(3, 3);
    g.setCell(0, 0, 0.0f);
    g.setCell(0, 2, 10.0f);
    g.setCell(2, 0, 20.0f);
    g.setCell(2, 2, 30.0f);
    // The centre becomes the mean of its four diagonal neighbours: (0 + 10 + 20 + 30) / 4 = 15.
    g.interpolateCell(1, 1);
    EXPECT_FLOAT_EQ(g.getCell(1, 1), 15.0f);
    g.interpolateCell(0, 1);
    EXPECT_FLOAT_EQ(g.getCell(0, 1), 0.0f) << "an edge cell is left";

    Cells row(1, 5);
    row.setCell(0, 0, 10.0f);
    row.setCell(0, 4, 50.0f);
    row.selectRange(0, 0, 0, 4);
    // The ends stay and the cells between are spaced evenly: (50 - 10) / 4 = 10 for each column.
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
    // The locked 0 is no support point either: column 3 is still worked out from the ends, 10 + 3
    // * 10 = 40.
    row.interpolateSelection();
    EXPECT_FLOAT_EQ(row.getCell(0, 2), 0.0f) << "a locked cell keeps its value";
    EXPECT_FLOAT_EQ(row.getCell(0, 3), 40.0f);

    Cells block(2, 2);
    block.setCell(0, 0, 1.0f);
    block.setCell(0, 1, 2.0f);
    block.setCell(1, 0, 3.0f);
    block.setCell(1, 1, 4.0f);
    block.selectAll();
    // In a 2 by 2 block each cell is a corner, so nothing lies between to fill; a single selected
    // cell is likewise left.
    block.interpolateSelection();
    EXPECT_FLOAT_EQ(block.getCell(0, 1), 2.0f);
    EXPECT_FLOAT_EQ(block.getCell(1, 0), 3.0f);
    block.clearSelection();
    block.selectCell(1, 1);
    block.interpolateSelection();
    EXPECT_FLOAT_EQ(block.getCell(1, 1), 4.0f);

    // A value from the corners beyond the range is clamped.
    Cells wide(3, 3);
    // setCell would refuse 400, so the corners are loaded. Their mean of 400 is then cut to the
    // upper limit.
    wide.loadCell(0, 0, 400.0f);
    wide.loadCell(2, 2, 400.0f);
    wide.loadCell(0, 2, 400.0f);
    wide.loadCell(2, 0, 400.0f);
    wide.interpolateCell(1, 1);
    EXPECT_FLOAT_EQ(wide.getCell(1, 1), 200.0f);
}
