#pragma once

#include "editors/ValueSteps.h"

#include <wx/string.h>

#include <cstring>
#include <optional>
#include <vector>

// The cells of the table grid, without a window: up to 64 rows by 128
// columns of float values with integer row and column labels, their
// accepted values (undo target and reference of "modified"), the cells
// not yet in the store, locks and selection, the cursor and anchor, the
// number format, the value range and the steps.
//
// Row 0 is the top row on screen. Every operation that takes a position
// checks it and does nothing (or answers false, 0) outside the grid.
class TableCells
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

    // What a step on the cursor cell did.
    enum class Outcome { NOTHING, CHANGED, BELL };

    // Told what must be painted again after a change.
    class Watcher
    {
    public:
        virtual void cellChanged(int row, int col) = 0;
        // The labels or many cells.
        virtual void tableChanged() = 0;

    protected:
        ~Watcher() = default;
    };

    TableCells();
    void setWatcher(Watcher* watcher) { m_watcher = watcher; }

    // Number format 3.1, range 0 to 200, steps 0.1.
    void setDefaults();

    // False (nothing changed) beyond 64 x 128 or below 0. Otherwise a
    // fresh table: values, accepted values, locks, selection and anchor
    // reset, cursor at (0, 0); labels, format, range and steps stay.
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
    // The widest text of the format, to measure a cell by.
    wxString sampleCellText() const;
    float getCell(int row, int col) const;
    // False when outside [min, max] (with value steps set: more than a
    // hair beyond it) or not a cell; else the value the store will hold
    // (with value steps set) as the format shows it.
    bool setCell(int row, int col, float value);
    // The values the cells' store can hold: an edit between two of them
    // takes the nearer, a step goes at least to the next.
    void setValueSteps(const ValueSteps& steps) { m_steps = steps; }
    // A stored value, shown as stored even outside [min, max] and taken
    // as accepted; false for a value outside the range (or not finite,
    // which is refused).
    bool loadCell(int row, int col, float value);
    // A stored value read again: as loadCell, but a modified cell keeps
    // the tuner's value, modified now against the stored one.
    bool reloadCell(int row, int col, float value);
    bool isCellModified(int row, int col) const;
    // Accepted but not yet in the store: shown as modified until it is.
    bool isCellUnsent(int row, int col) const;
    void setCellUnsent(int row, int col, bool unsent);
    // The store changed under the tuner's own change of the cell (modified
    // or unsent): marked until the change is sent, undone or replaced.
    bool isCellStale(int row, int col) const;
    void setCellStale(int row, int col, bool stale);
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

    // Steps on the cursor cell: each moves it at least to its next value
    // (the store's next step, or the format's next digit); BELL at the
    // limit and on a locked cell.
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

private:
    static int index(int row, int col) { return row * MAX_COLS + col; }
    Outcome step(float delta);
    float throughFormat(float value) const;
    double quantum(float value) const;
    bool differs(float value, float accepted) const;
    // False for an index outside count.
    bool setLabel(int* labels, int count, int index, int value);
    void changed(int row, int col);
    void tableChanged();

    Watcher* m_watcher = nullptr;
    int m_rows = 0;
    int m_cols = 0;
    int m_cursorRow = 0;
    int m_cursorCol = 0;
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
    bool m_stale[MAX_ROWS * MAX_COLS] = {};
    std::optional<ValueSteps> m_steps;
    int m_numberWidth = 3;
    int m_numberPrecision = 1;
    wxString m_cellFormat = "%3.1f";
    double m_scaleFactor = 10.0; // 10^precision, for the modified test
};
