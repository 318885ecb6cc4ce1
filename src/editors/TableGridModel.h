#pragma once

#include "editors/TableKeyBindings.h"
#include "editors/ValueSteps.h"

#include <wx/colour.h>
#include <wx/gdicmn.h>
#include <wx/string.h>

#include <cstring>
#include <optional>
#include <vector>

// The data of the table grid, without a window: up to 64 rows by 128
// columns of float cells with integer row and column labels, their
// accepted values (undo target and reference of "modified"), locks and
// selection, the cursor and anchor, the number format and steps, the cell
// geometry with scrolling, the operating-point mark's placement, the
// value colours, the queues of cells to repaint and the key table.
//
// Row 0 is the top row on screen. Every operation that takes a position
// checks it and does nothing (or answers false, 0) outside the grid.
class TableGridModel
{
public:
    static constexpr int MAX_ROWS = 64;
    static constexpr int MAX_COLS = 128;

    struct Cell
    {
        int row = 0;
        int col = 0;
        bool operator==(const Cell& o) const { return row == o.row && col == o.col; }
    };
    using CellList = std::vector<Cell>;

    // What a step or interpolation on the cursor cell did.
    enum class Outcome { NOTHING, CHANGED, BELL };

    TableGridModel();

    // Number format 3.1, range 0 to 200, steps 0.1, the colour scale and
    // the key table.
    void setDefaults();

    // False (nothing changed) beyond 64 x 128 or below 0. Otherwise a
    // fresh table: values, accepted values, locks, selection, scroll,
    // anchor and mark reset, cursor at (0, 0), a full repaint queued.
    bool setDimensions(int rows, int cols);
    int getRows() const { return m_rows; }
    int getCols() const { return m_cols; }
    bool isCell(int row, int col) const { return row >= 0 && row < m_rows && col >= 0 && col < m_cols; }
    void clearValues();

    // Values and format.
    bool setNumberFormat(int width, int precision);
    void getNumberFormat(int* width, int* precision) const;
    wxString getCellFormat() const { return m_cellFormat; }
    // A value as a cell shows it.
    wxString formatValue(double value) const;
    float getCell(int row, int col) const;
    // False when outside [min, max] (or not a cell); else the value the
    // store will hold (with value steps set) as the format shows it,
    // queued for repainting.
    bool setCell(int row, int col, float value);
    // The values the cells' store can hold: an edit between two of them
    // takes the nearer, a step goes at least to the next.
    void setValueSteps(const ValueSteps& steps) { m_steps = steps; }
    // A stored value, shown as stored even outside [min, max] and taken
    // as accepted; false for a value outside the range (or not finite,
    // which is refused).
    bool loadCell(int row, int col, float value);
    bool isCellModified(int row, int col) const;
    // Accepted but not yet in the store: shown as modified until it is.
    bool isCellUnsent(int row, int col) const;
    void setCellUnsent(int row, int col, bool unsent);
    bool anyModified() const;
    // Calls f(row, col, value) for every modified cell in use, row by row.
    template <class F>
    void forEachModified(F f) const
    {
        for (int r = 0; r < m_rows; ++r) {
            const float* v = m_values + index(r, 0);
            const float* a = m_acceptedValues + index(r, 0);
            if (std::memcmp(v, a, sizeof(float) * static_cast<size_t>(m_cols)) == 0) {
                continue;
            }
            for (int c = 0; c < m_cols; ++c) {
                // Equal floats print alike: only differing ones are looked at closer.
                if (v[c] != a[c] && differs(v[c], a[c])) {
                    f(r, c, v[c]);
                }
            }
        }
    }
    void acceptCell(int row, int col);
    void acceptAllChanges();
    void undoCell(int row, int col);
    void undoSelection();
    void undoAll();
    void setMin(float v) { m_min = v; }
    void setMax(float v) { m_max = v; }
    float getMin() const { return m_min; }
    float getMax() const { return m_max; }
    bool setSmallStep(float step);
    bool setLargeStep(float step);
    float getSmallStep() const { return m_smallStep; }
    float getLargeStep() const { return m_largeStep; }
    bool setRowHeader(int index, int value);
    bool setColHeader(int index, int value);
    int getRowHeader(int index) const;
    int getColHeader(int index) const;

    // Steps on the cursor cell.
    Outcome increaseBySmallStep() { return step(m_smallStep); }
    Outcome increaseByLargeStep() { return step(m_largeStep); }
    Outcome decreaseBySmallStep() { return step(-m_smallStep); }
    Outcome decreaseByLargeStep() { return step(-m_largeStep); }

    // Selection and locks.
    bool isCellSelected(int row, int col) const;
    bool isCellLocked(int row, int col) const;
    void selectCell(int row, int col);
    void deselectCell(int row, int col);
    void selectRow(int row);
    void selectCol(int col);
    void deselectRow(int row);
    void deselectCol(int col);
    bool isRowSelected(int row) const;
    bool isColSelected(int col) const;
    bool selectRange(int row1, int col1, int row2, int col2);
    void selectAll();
    void clearSelection();
    bool hasSelection() const;
    bool isAllSelected() const;
    void clearAnchor() { m_anchorRow = m_anchorCol = -1; }
    void setAnchor(int row, int col);
    int getAnchorRow() const { return m_anchorRow; }
    int getAnchorCol() const { return m_anchorCol; }
    void lockCell(int row, int col);
    void unlockCell(int row, int col);
    void lockAll();
    void unlockAll();
    void lockSelection();
    // The selection locked, or the cursor cell's lock toggled; false when
    // nothing changed.
    bool toggleLock();

    // Interpolation.
    void interpolateCell(int row, int col);
    void interpolateSelection();

    // Cursor.
    int getCursorRow() const { return m_cursorRow; }
    int getCursorCol() const { return m_cursorCol; }
    void setCursor(int row, int col);

    // Layout from the measured sample texts: the cell text
    // (sampleCellText in the cell font), "99999" (width) and "999 %"
    // (height) in the label font; margin added to both widths.
    wxString sampleCellText() const;
    void updateLayout(const wxSize& cellText, int labelWidth, int labelHeight, int margin);
    wxSize getWidgetSize() const { return m_widgetSize; }
    int getCellWidth() const { return m_cellWidth; }
    int getCellHeight() const { return m_cellHeight; }
    int getHeaderWidth() const { return m_headerWidth; }
    int getHeaderHeight() const { return m_headerHeight; }
    wxRect getCellArea() const { return m_cellArea; }
    wxRect getLiveCursorArea() const { return m_liveCursorArea; }
    double getLiveCursorRadius() const { return m_liveCursorRadius; }
    void setLiveCursorRadius(double radius);

    // Geometry in client pixels.
    wxRect getCellRect(int row, int col) const;
    wxRect getRowHeaderRect(int row) const;
    wxRect getColHeaderRect(int col) const;
    bool findCellAt(const wxPoint& p, int* row, int* col) const;
    bool findRowHeaderAt(const wxPoint& p, int* row) const;
    bool findColHeaderAt(const wxPoint& p, int* col) const;
    bool isInCorner(const wxPoint& p) const;
    // The client size the visible area is computed from.
    void setClientSize(const wxSize& size) { m_clientSize = size; }
    bool computeScrollToCell(int row, int col, int* firstRow, int* firstCol) const;
    bool scrollToCell(int row, int col);
    int getFirstRow() const { return m_firstRow; }
    int getFirstCol() const { return m_firstCol; }

    // Repaint queues.
    bool markCellDirty(int row, int col);
    bool markOldCursorCell(int row, int col);
    bool markLiveCellAt(int row, int col);
    bool markLiveRowHeader(int row);
    bool markLiveColHeader(int col);
    // Whole-table repaint wanted.
    void setRedrawAll() { m_redrawAll = true; }
    bool redrawAll() const { return m_redrawAll; }
    bool redrawCells() const { return m_redrawCells; }
    bool redrawLiveCursor() const { return m_redrawLiveCursor; }
    bool anyRedraw() const { return m_redrawAll || m_redrawCells || m_redrawLiveCursor; }
    // The four queues in the order a queued repaint visits them, each
    // distinct cell once.
    CellList queuedCells() const;
    const std::vector<int>& liveRowHeaders() const { return m_liveRowHeaders; }
    const std::vector<int>& oldLiveRowHeaders() const { return m_oldLiveRowHeaders; }
    const std::vector<int>& liveColHeaders() const { return m_liveColHeaders; }
    const std::vector<int>& oldLiveColHeaders() const { return m_oldLiveColHeaders; }
    const CellList& dirtyCells() const { return m_dirtyCells; }
    const CellList& oldCursorCells() const { return m_oldCursorCells; }
    const CellList& liveCells() const { return m_liveCells; }
    const CellList& oldLiveCells() const { return m_oldLiveCells; }
    void clearPaintLists();
    // After a paint: clears the flags it served and keeps what it painted
    // as the cells to paint once more.
    void paintDone();

    // Colours of values.
    wxColour getValueColour(int row, int col) const;
    std::vector<wxColour>& colourScale() { return m_colourScale; }

    // The operating-point mark.
    void setLiveValues(float rowAxisValue, float colAxisValue);
    void hideLiveCursor();
    bool isLiveCursorShown() const { return m_liveCursorShown; }
    // The mark is drawn only on a grid of at least 2 x 2.
    bool canShowLiveCursor() const { return m_rows >= 2 && m_cols >= 2; }
    double getLiveRowValue() const { return m_liveRowValue; }
    double getLiveColValue() const { return m_liveColValue; }
    Cell getLiveCell() const { return m_liveCell; }
    wxPoint getLiveCursorPos() const { return m_liveCursorPos; }
    wxColour getLiveCursorColour() const { return m_liveCursorColour; }
    void setLiveCursorColour(const wxColour& c) { m_liveCursorColour = c; }
    void updateLiveAxisEdges();
    void locateLiveCursor();
    double colAxisStart() const { return m_colAxisStart; }
    double colAxisEnd() const { return m_colAxisEnd; }
    double rowAxisStart() const { return m_rowAxisStart; }
    double rowAxisEnd() const { return m_rowAxisEnd; }

    TableKeyBindings& keys() { return m_keys; }
    const TableKeyBindings& keys() const { return m_keys; }

private:
    static int index(int row, int col) { return row * MAX_COLS + col; }
    Outcome step(float delta);
    float throughFormat(float value) const;
    double quantum(float value) const;
    bool differs(float value, float accepted) const;
    // Column (or row) of value among labels, with the interval it lies in.
    static int findInterval(const int* labels, int n, double value, double* lo, double* hi);
    // Queues the cells and labels the mark covers into the given lists.
    void queueMark(CellList& cells, std::vector<int>& rowHeaders, std::vector<int>& colHeaders);

    int m_rows = 0;
    int m_cols = 0;
    int m_cursorRow = 0;
    int m_cursorCol = 0;
    bool m_liveCursorShown = false;
    double m_liveRowValue = 0.0;
    double m_liveColValue = 0.0;
    int m_firstRow = 0;
    int m_firstCol = 0;
    int m_anchorRow = -1;
    int m_anchorCol = -1;
    float m_min = 0.0f;
    float m_max = 200.0f;
    float m_smallStep = 0.1f;
    float m_largeStep = 0.1f;
    int m_rowHeaders[MAX_ROWS] = {};
    int m_colHeaders[MAX_COLS] = {};
    float m_values[MAX_ROWS * MAX_COLS] = {};
    float m_acceptedValues[MAX_ROWS * MAX_COLS] = {};
    bool m_locked[MAX_ROWS * MAX_COLS] = {};
    bool m_selected[MAX_ROWS * MAX_COLS] = {};
    bool m_unsent[MAX_ROWS * MAX_COLS] = {};
    std::optional<ValueSteps> m_steps;
    int m_numberWidth = 3;
    int m_numberPrecision = 1;
    wxString m_cellFormat = "%3.1f";
    double m_scaleFactor = 10.0; // 10^precision, for the modified test
    TableKeyBindings m_keys;
    std::vector<wxColour> m_colourScale;
    wxColour m_liveCursorColour{255, 128, 128};

    int m_cellWidth = 0;
    int m_cellHeight = 0;
    wxRect m_cellArea;
    wxRect m_liveCursorArea;
    int m_headerWidth = 0;
    int m_headerHeight = 0;
    wxSize m_widgetSize;
    double m_liveCursorRadius = 0.0;
    wxSize m_clientSize;

    // Queues hold each cell once; the flags say which cells they hold.
    static bool append(CellList& list, std::vector<char>& in, int row, int col);
    static void empty(CellList& list, std::vector<char>& in);
    CellList m_dirtyCells;
    CellList m_oldCursorCells;
    std::vector<char> m_inDirty;
    std::vector<char> m_inOldCursor;
    CellList m_liveCells;
    CellList m_oldLiveCells;
    std::vector<int> m_liveRowHeaders;
    std::vector<int> m_oldLiveRowHeaders;
    std::vector<int> m_liveColHeaders;
    std::vector<int> m_oldLiveColHeaders;
    bool m_redrawAll = true;
    bool m_redrawCells = true;
    bool m_redrawLiveCursor = true;

    wxPoint m_liveCursorPos;
    Cell m_liveCell;
    double m_colAxisStart = 0.0;
    double m_colAxisEnd = 0.0;
    double m_rowAxisEnd = 0.0;
    double m_rowAxisStart = 0.0;
};
