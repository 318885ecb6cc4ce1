/*
 * Turns a pair of axis values into a cell, a pixel position and a colour, and tells the repaint
 * queue what the mark overlaps. locate does this for both setLiveValues and follow: it finds the
 * cell, scales the value within the cell's rectangle and calls cover to list the neighbours
 * touched. keepForErasing runs the same cover on the position already stored, filling the queue's
 * list for the old mark. The column axis is taken to rise from left to right and the row axis to
 * fall from top to bottom.
 */
#include "editors/OperatingPointMark.h"

#include "editors/TableGridGeometry.h"
#include "editors/TableValueColours.h"

#include <algorithm>
#include <cmath>

namespace {

// The index of value among n labels (label(i) gives each), with the
// interval around that label it lies in.
template <class Label>
int findInterval(Label label, int n, double value, double* lo, double* hi)
{
    int nearest = 0;
    double nearestDistance = -1.0;
    for (int i = 0; i < n; ++i) {
        const double here = label(i);
        // An end label gets its missing neighbour mirrored from the other side, so n must be at
        // least 2. With labels 1000, 1500 and 2000 the first interval runs from 750 to 1250.
        const double prev = i == 0 ? 2.0 * here - label(1) : label(i - 1);
        const double next = i == n - 1 ? 2.0 * here - label(i - 1) : label(i + 1);
        const double a = (prev + here) * 0.5;
        const double b = (next + here) * 0.5;
        // On a falling axis a is the larger edge, so the two are sorted before the test.
        const double l = std::min(a, b);
        const double h = std::max(a, b);
        // Both edges belong to the interval, so a value on a shared edge goes to the lower index.
        if (l <= value && value <= h) {
            *lo = l;
            *hi = h;
            return i;
        }
        const double d = std::fabs(value - here);
        if (nearestDistance < 0.0 || d < nearestDistance) {
            nearestDistance = d;
            nearest = i;
            *lo = l;
            *hi = h;
        }
    }
    // Labels out of order leave gaps: the nearest label's cell.
    return nearest;
}

// Half the interval to its neighbour beyond an end label.
double beyond(int end, int neighbour)
{
    // End 1000 with neighbour 1500 gives 750, and end 2000 with neighbour 1500 gives 2250, the
    // same outer edges as in findInterval.
    return end - (static_cast<double>(neighbour) - end) * 0.5;
}

} // namespace

OperatingPointMark::OperatingPointMark(const TableCells& cells, const TableGridGeometry& geometry,
                                       const TableValueColours& colours, TableRepaintQueue& queue)
    : m_cells(cells), m_geometry(geometry), m_colours(colours), m_queue(queue)
{
}

void OperatingPointMark::setLiveValues(float rowAxisValue, float colAxisValue)
{
    m_shown = true;
    m_rowValue = rowAxisValue;
    m_colValue = colAxisValue;
    locate();
}

void OperatingPointMark::hideLiveCursor()
{
    m_rowValue = m_colValue = 0.0;
    m_shown = false;
    m_queue.setRedrawAll();
}

wxRect OperatingPointMark::getLiveCursorArea() const
{
    const int t = static_cast<int>(m_radius);
    // A side shorter than 2t collapses to nothing at its middle.
    const auto shrink = [t](int& start, int& length) {
        // With t at 4, a side of 20 becomes 12 and starts 4 further in; a side of 6 becomes 0 and
        // starts 3 further in.
        if (length >= 2 * t) {
            start += t;
            length -= 2 * t;
        } else {
            start += length / 2;
            length = 0;
        }
    };
    wxRect a = m_geometry.getCellArea();
    shrink(a.x, a.width);
    shrink(a.y, a.height);
    return a;
}

double OperatingPointMark::colAxisStart() const
{
    return beyond(m_cells.getColHeader(0), m_cells.getColHeader(1));
}

double OperatingPointMark::colAxisEnd() const
{
    const int n = m_cells.getCols();
    return beyond(m_cells.getColHeader(n - 1), m_cells.getColHeader(n - 2));
}

double OperatingPointMark::rowAxisStart() const
{
    return beyond(m_cells.getRowHeader(0), m_cells.getRowHeader(1));
}

double OperatingPointMark::rowAxisEnd() const
{
    const int m = m_cells.getRows();
    return beyond(m_cells.getRowHeader(m - 1), m_cells.getRowHeader(m - 2));
}

void OperatingPointMark::keepForErasing()
{
    if (m_shown && canShowLiveCursor()) {
        cover(m_queue.oldLiveCover());
    }
}

void OperatingPointMark::follow()
{
    if (m_shown) {
        locate();
    }
}

void OperatingPointMark::locate()
{
    // The axis ends read the second and the last but one header, so a smaller grid must stop here.
    if (!canShowLiveCursor()) {
        return;
    }
    const int rows = m_cells.getRows();
    const int cols = m_cells.getCols();
    const double colStart = colAxisStart();
    const double colEnd = colAxisEnd();
    const double rowStart = rowAxisStart();
    const double rowEnd = rowAxisEnd();
    const double x = m_colValue;
    const double y = m_rowValue;
    double loC = 0.0, hiC = 0.0, loR = 0.0, hiR = 0.0;
    int col = 0;
    // The negated test also catches a NaN, which goes to the first column here and to the last row
    // below.
    if (!(x >= colStart)) {
        col = 0;
    } else if (x > colEnd) {
        col = cols - 1;
    } else {
        col = findInterval([this](int i) { return m_cells.getColHeader(i); }, cols, x, &loC, &hiC);
    }
    int row = 0;
    // rowEnd is the low end of the row axis, so a value under it belongs to the bottom row.
    if (!(y >= rowEnd)) {
        row = rows - 1;
    } else if (y > rowStart) {
        row = 0;
    } else {
        row = findInterval([this](int i) { return m_cells.getRowHeader(i); }, rows, y, &loR, &hiR);
    }
    m_cell = {row, col};
    const wxColour v = m_colours.getValueColour(row, col);
    m_colour = wxColour(255 - v.Red(), 255 - v.Green(), 255 - v.Blue(), 255 - v.Alpha());
    // Beyond the axes on the outer edge of the first or last cell, where
    // the scroll has put it.
    const wxRect r = m_geometry.getCellRect(row, col);
    int px = 0;
    if (!(x >= colStart)) {
        px = r.x;
    } else if (x > colEnd) {
        px = r.x + r.width - 1;
    } else {
        // The share of the interval below the value: 1625 between 1250 and 1750 gives 0.75, which
        // is 30 pixels into a cell 40 wide. The limits keep a value from a gap between labels on
        // the cell's edge, and a zero-width interval, as equal labels can give, takes the middle
        // instead of dividing by zero.
        const double f = hiC > loC ? std::min(std::max((x - loC) / (hiC - loC), 0.0), 1.0) : 0.5;
        px = r.x + static_cast<int>(f * r.width);
    }
    int py = 0;
    if (!(y >= rowEnd)) {
        py = r.y + r.height - 1;
    } else if (y > rowStart) {
        py = r.y;
    } else {
        const double f = hiR > loR ? std::min(std::max((y - loR) / (hiR - loR), 0.0), 1.0) : 0.5;
        // Counted up from the bottom edge, since larger row values lie higher.
        py = r.y + r.height - static_cast<int>(f * r.height);
    }
    m_pos = wxPoint(px, py);
    // cover reads m_cell and m_pos, so both must be set first.
    cover(m_queue.liveCover());
    m_queue.liveMoved();
}

void OperatingPointMark::cover(TableRepaintQueue::MarkCover& into) const
{
    const int row = m_cell.row;
    const int col = m_cell.col;
    const wxRect r = m_geometry.getCellRect(row, col);
    const int x = static_cast<short>(m_pos.x);
    const int y = static_cast<short>(m_pos.y);
    // The outer quarters decide which side neighbours are queued: in a cell 40 wide, up to 10
    // pixels in takes the left ones, more than 30 the right ones, and between them only the cell
    // above or below.
    const int q1 = r.x + r.width / 4;
    const int q3 = r.x + static_cast<int>(r.width * 0.75);
    const int mid = r.y + r.height / 2;
    const wxRect a = getLiveCursorArea();
    const auto cell = [&](int rr, int cc) {
        // Neighbours off the table drop out here, so the branches below can name row - 1 or col +
        // 1 at an edge.
        if (m_cells.isCell(rr, cc)) {
            into.addCell(rr, cc);
        }
    };
    const auto rowLabel = [&](int rr) {
        if (rr >= m_geometry.getFirstRow() && rr < m_cells.getRows()) {
            into.addRowLabel(rr);
        }
    };
    const auto colLabel = [&](int cc) {
        if (cc >= m_geometry.getFirstCol() && cc < m_cells.getCols()) {
            into.addColLabel(cc);
        }
    };
    const bool upper = y <= mid;
    if (x <= q1) {
        if (upper) {
            cell(row - 1, col);
            cell(row - 1, col - 1);
            cell(row, col - 1);
            // Closer to the left edge of the cell area than the radius, the dot reaches into the
            // row labels.
            if (x < a.x) {
                rowLabel(row);
                rowLabel(row - 1);
            }
            if (y < a.y) {
                colLabel(col);
                colLabel(col - 1);
            }
        } else {
            cell(row + 1, col);
            cell(row + 1, col - 1);
            cell(row, col - 1);
            if (x < a.x) {
                rowLabel(row);
                rowLabel(row + 1);
            }
        }
    } else if (x > q3) {
        if (upper) {
            cell(row - 1, col);
            cell(row - 1, col + 1);
            cell(row, col + 1);
            if (y < a.y) {
                colLabel(col + 1);
                colLabel(col);
            }
        } else {
            cell(row + 1, col);
            cell(row + 1, col + 1);
            cell(row, col + 1);
        }
    } else {
        if (upper) {
            cell(row - 1, col);
            if (y < a.y) {
                colLabel(col);
            }
        } else {
            cell(row + 1, col);
        }
    }
    cell(row, col);
}
