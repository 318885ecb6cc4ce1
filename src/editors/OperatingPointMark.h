#pragma once

#include "editors/TableCells.h"
#include "editors/TableRepaintQueue.h"

#include <wx/colour.h>
#include <wx/gdicmn.h>

class TableGridGeometry;
class TableValueColours;

// The operating-point mark of the table grid: a dot placed by a row-axis
// and a column-axis value among the labels, in the cell that holds them,
// drawn in the inverse of that cell's colour. Every placement queues the
// cells and labels the dot covers for repainting.
class OperatingPointMark
{
public:
    OperatingPointMark(const TableCells& cells, const TableGridGeometry& geometry, const TableValueColours& colours,
                       TableRepaintQueue& queue);

    // Shows the mark and places it.
    void setLiveValues(float rowAxisValue, float colAxisValue);
    // Hidden at (0, 0), the whole table to repaint.
    void hideLiveCursor();
    bool isLiveCursorShown() const { return m_shown; }
    // The mark is drawn only on a grid of at least 2 x 2.
    bool canShowLiveCursor() const { return m_cells.getRows() >= 2 && m_cells.getCols() >= 2; }
    double getLiveRowValue() const { return m_rowValue; }
    double getLiveColValue() const { return m_colValue; }
    TableCells::Cell getLiveCell() const { return m_cell; }
    wxPoint getLiveCursorPos() const { return m_pos; }
    wxColour getLiveCursorColour() const { return m_colour; }
    void setLiveCursorColour(const wxColour& c) { m_colour = c; }
    double getLiveCursorRadius() const { return m_radius; }
    void setLiveCursorRadius(double radius) { m_radius = radius; }
    // The cell area moved in by the radius on every side.
    wxRect getLiveCursorArea() const;

    // Half a label interval beyond the first and the last label.
    double colAxisStart() const;
    double colAxisEnd() const;
    double rowAxisStart() const;
    double rowAxisEnd() const;

    // After a full repaint drew it: the mark's cells are painted again
    // when it next moves.
    void keepForErasing();
    // Placed again at the values it shows (after a scroll moved its cell).
    void follow();

private:
    void locate();
    void cover(TableRepaintQueue::MarkCover& into) const;

    const TableCells& m_cells;
    const TableGridGeometry& m_geometry;
    const TableValueColours& m_colours;
    TableRepaintQueue& m_queue;
    bool m_shown = false;
    double m_rowValue = 0.0;
    double m_colValue = 0.0;
    TableCells::Cell m_cell;
    wxPoint m_pos;
    wxColour m_colour{255, 128, 128};
    double m_radius = 0.0;
};
