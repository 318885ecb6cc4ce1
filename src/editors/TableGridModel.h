#pragma once

#include "editors/OperatingPointMark.h"
#include "editors/TableCells.h"
#include "editors/TableGridGeometry.h"
#include "editors/TableRepaintQueue.h"
#include "editors/TableValueColours.h"

#include <wx/gdicmn.h>

// The table grid without a window: its cells, where they lie, what must
// be painted again, the colours of values and the operating-point mark,
// with the operations that touch more than one of them.
class TableGridModel
{
public:
    TableGridModel();
    TableGridModel(const TableGridModel&) = delete;
    TableGridModel& operator=(const TableGridModel&) = delete;

    // Number format 3.1, range 0 to 200, steps 0.1 and the colour scale.
    void setDefaults();
    // False beyond 64 x 128 or below 0. Otherwise a fresh table: values,
    // accepted values, locks, selection, scroll, anchor and mark reset,
    // cursor at (0, 0), a full repaint queued.
    bool setDimensions(int rows, int cols);
    // Cell and label sizes from the measured texts (see
    // TableGridGeometry), the mark's radius from them; the cursor back at
    // (0, 0).
    void updateLayout(const wxSize& cellText, int labelWidth, int labelHeight, int margin);
    // A scroll repaints the whole table, the operating-point mark moved
    // with its cell.
    bool scrollToCell(int row, int col);
    bool scrollTo(int firstRow, int firstCol);
    // After a paint: the queues rotate, and a mark a full repaint drew is
    // erased when it next moves.
    void paintDone();

    TableCells& cells() { return m_cells; }
    const TableCells& cells() const { return m_cells; }
    TableGridGeometry& geometry() { return m_geometry; }
    const TableGridGeometry& geometry() const { return m_geometry; }
    TableRepaintQueue& queue() { return m_queue; }
    const TableRepaintQueue& queue() const { return m_queue; }
    TableValueColours& colours() { return m_colours; }
    const TableValueColours& colours() const { return m_colours; }
    OperatingPointMark& mark() { return m_mark; }
    const OperatingPointMark& mark() const { return m_mark; }

private:
    void scrolled();

    TableCells m_cells;
    TableRepaintQueue m_queue;
    TableGridGeometry m_geometry;
    TableValueColours m_colours;
    OperatingPointMark m_mark;
};
