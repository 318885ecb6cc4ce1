/*
 * Turns cell indices into client pixels and back, and keeps the scroll position as the first row
 * and column in view. updateLayout sets the one size that cells and labels share, and the
 * rectangles and hit tests derive from it. setClientSize has to run before the scroll calls,
 * because they judge what fits by that size.
 */
#include "editors/TableGridGeometry.h"

#include "editors/TableCells.h"

#include <algorithm>

// The larger text wins on each axis, and heights are cut to nine tenths: texts 40 and 45 wide with
// margin 16 give 61, heights 20 and 15 give 18. The minimum of 1 keeps later divisions valid.
void TableGridGeometry::updateLayout(const wxSize& cellText, int labelWidth, int labelHeight, int margin)
{
    const int w1 = cellText.x + margin;
    const int w2 = labelWidth + margin;
    m_cellWidth = m_headerWidth = std::max(1, std::max(w1, w2));
    m_cellHeight = m_headerHeight = std::max(1, static_cast<int>(std::max(cellText.y, labelHeight) * 0.9));
}

wxSize TableGridGeometry::getWidgetSize() const
{
    return wxSize(m_headerWidth + m_cellWidth * m_cells.getCols() + 2,
                  m_headerHeight + m_cellHeight * m_cells.getRows() + 2);
}

wxRect TableGridGeometry::getCellArea() const
{
    return wxRect(m_headerWidth, m_headerHeight, m_cellWidth * m_cells.getCols(), m_cellHeight * m_cells.getRows());
}

// Indices are not checked, and a cell before the first one shown gets a position outside the cell
// area, so painters have to clip.
wxRect TableGridGeometry::getCellRect(int row, int col) const
{
    return wxRect(m_headerWidth + (col - m_firstCol) * m_cellWidth, m_headerHeight + (row - m_firstRow) * m_cellHeight,
                  m_cellWidth, m_cellHeight);
}

wxRect TableGridGeometry::getRowHeaderRect(int row) const
{
    return wxRect(0, m_headerHeight + (row - m_firstRow) * m_cellHeight, m_headerWidth, m_cellHeight);
}

wxRect TableGridGeometry::getColHeaderRect(int col) const
{
    return wxRect(m_headerWidth + (col - m_firstCol) * m_cellWidth, 0, m_cellWidth, m_headerHeight);
}

namespace {

// The row (or column) at pos along one axis: cells of size pixels from
// start on, the first of them index first, count in all. Those scrolled
// out of view lie before start and are never hit.
bool findAlong(int pos, int start, int size, int first, int count, int* index)
{
    // A position just before start has to be refused here, since integer division rounds toward
    // zero and would report the first cell.
    if (size <= 0 || pos < start) {
        return false;
    }
    // With start 18, size 18 and first 3, position 75 gives 3 + 57 / 18 = 6.
    const int i = first + (pos - start) / size;
    if (i >= count) {
        return false;
    }
    if (index != nullptr) {
        *index = i;
    }
    return true;
}

} // namespace

bool TableGridGeometry::findCellAt(const wxPoint& p, int* row, int* col) const
{
    // Locals take both results, so the caller's variables stay untouched when only one axis hits.
    int r = 0, c = 0;
    if (!findAlong(p.y, m_headerHeight, m_cellHeight, m_firstRow, m_cells.getRows(), &r)
        || !findAlong(p.x, m_headerWidth, m_cellWidth, m_firstCol, m_cells.getCols(), &c)) {
        return false;
    }
    if (row != nullptr) {
        *row = r;
    }
    if (col != nullptr) {
        *col = c;
    }
    return true;
}

bool TableGridGeometry::findRowHeaderAt(const wxPoint& p, int* row) const
{
    return p.x >= 0 && p.x < m_headerWidth
           && findAlong(p.y, m_headerHeight, m_cellHeight, m_firstRow, m_cells.getRows(), row);
}

bool TableGridGeometry::findColHeaderAt(const wxPoint& p, int* col) const
{
    return p.y >= 0 && p.y < m_headerHeight
           && findAlong(p.x, m_headerWidth, m_cellWidth, m_firstCol, m_cells.getCols(), col);
}

bool TableGridGeometry::isInCorner(const wxPoint& p) const
{
    return p.x >= 0 && p.x < m_headerWidth && p.y >= 0 && p.y < m_headerHeight;
}

bool TableGridGeometry::computeScrollToCell(int row, int col, int* firstRow, int* firstCol) const
{
    const wxRect r = getCellRect(row, col);
    const int left = m_headerWidth;
    const int top = m_headerHeight;
    const int areaW = m_clientSize.x - m_headerWidth;
    const int areaH = m_clientSize.y - m_headerHeight;
    if (r.width <= 0 || r.height <= 0 || areaW <= 0 || areaH <= 0 || !m_cells.isCell(row, col)) {
        return false;
    }
    // Gives the new first index for one axis. The first and last cells scroll to their end of the
    // table even when already in view.
    const auto axis = [](int index, int count, int pos, int size, int start, int area, int cell, int first) {
        if (index == 0) {
            return 0;
        }
        if (index == count - 1) {
            return std::max(0, count - area / cell);
        }
        // The division rounds up to whole cells: with cells of 18, start 18 and first 5, index 3
        // lies at -18, and 5 - 53 / 18 = 3.
        if (pos < start) {
            return std::max(0, first - (cell + start - pos - 1) / cell);
        }
        // d is how far the cell reaches past the view. With cells of 18, area 90 and first 0,
        // index 6 overhangs by 36, and 53 / 18 = 2 brings cells 2 to 6 into view.
        const int d = (pos + size - 1) - (start + area - 1);
        if (d > 0) {
            return std::min(count - area / cell, first + (cell + d - 1) / cell);
        }
        return first;
    };
    const int newCol = axis(col, m_cells.getCols(), r.x, r.width, left, areaW, m_cellWidth, m_firstCol);
    const int newRow = axis(row, m_cells.getRows(), r.y, r.height, top, areaH, m_cellHeight, m_firstRow);
    if (firstRow != nullptr) {
        *firstRow = newRow;
    }
    if (firstCol != nullptr) {
        *firstCol = newCol;
    }
    return newRow != m_firstRow || newCol != m_firstCol;
}

int TableGridGeometry::shownRows() const
{
    return std::max(1, (m_clientSize.y - m_headerHeight) / std::max(1, m_cellHeight));
}

int TableGridGeometry::shownCols() const
{
    return std::max(1, (m_clientSize.x - m_headerWidth) / std::max(1, m_cellWidth));
}

bool TableGridGeometry::scrollTo(int firstRow, int firstCol)
{
    // With 20 rows and 5 shown the limit is 15. With 3 rows it would be -2, and the outer max
    // makes that 0.
    const int row = std::max(0, std::min(firstRow, m_cells.getRows() - shownRows()));
    const int col = std::max(0, std::min(firstCol, m_cells.getCols() - shownCols()));
    if (row == m_firstRow && col == m_firstCol) {
        return false;
    }
    m_firstRow = row;
    m_firstCol = col;
    return true;
}

bool TableGridGeometry::scrollToCell(int row, int col)
{
    int r = 0, c = 0;
    // After a refused cell r and c are still 0, so assigning them would jump to the table's start.
    if (!computeScrollToCell(row, col, &r, &c)) {
        return false;
    }
    m_firstRow = std::max(0, r);
    m_firstCol = std::max(0, c);
    return true;
}
