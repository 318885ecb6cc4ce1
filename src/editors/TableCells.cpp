/*
 * Keeps the values of a grid in fixed arrays and applies edits, steps, undo, locks, selection and
 * interpolation to them. Edits, steps and interpolation end in setCell, which tests the range and
 * rounds to what the format shows, while stored values enter through loadCell or reloadCell, which
 * also set the accepted value. A cell counts as modified when its value and accepted value differ
 * in the shown digits; the unsent and stale marks are kept beside that. The grid must get its size
 * from setDimensions first, since positions are tested against it. Some methods change cells
 * without calling the watcher, which leaves the repaint to their caller.
 */
#include "editors/TableCells.h"

#include "editors/EditableRange.h"
#include "editors/NumberText.h"

#include <algorithm>
#include <cmath>

TableCells::TableCells()
{
    setDefaults();
}

void TableCells::setDefaults()
{
    setNumberFormat(3, 1);
    m_min = 0.0f;
    m_max = 200.0f;
    m_smallStep = 0.1f;
    m_largeStep = 0.1f;
}

bool TableCells::setDimensions(int rows, int cols)
{
    // Tested before anything is touched, so a refused size leaves the old table whole. A size of 0
    // is accepted and gives a grid without cells.
    if (rows < 0 || cols < 0 || rows > MAX_ROWS || cols > MAX_COLS) {
        return false;
    }
    m_rows = rows;
    m_cols = cols;
    // The whole arrays are reset, not just the new size, so a later, larger grid cannot bring back
    // old cells.
    std::fill(std::begin(m_values), std::end(m_values), 0.0f);
    std::fill(std::begin(m_acceptedValues), std::end(m_acceptedValues), 0.0f);
    std::fill(std::begin(m_locked), std::end(m_locked), false);
    std::fill(std::begin(m_selected), std::end(m_selected), false);
    std::fill(std::begin(m_unsent), std::end(m_unsent), false);
    std::fill(std::begin(m_stale), std::end(m_stale), false);
    clearAnchor();
    m_cursorRow = m_cursorCol = 0;
    tableChanged();
    return true;
}

void TableCells::clearValues()
{
    // With no rows and columns isCell refuses every position, so the locks, selection and marks
    // left in their arrays are out of reach until setDimensions resets them.
    m_rows = m_cols = 0;
    std::fill(std::begin(m_values), std::end(m_values), 0.0f);
    std::fill(std::begin(m_acceptedValues), std::end(m_acceptedValues), 0.0f);
    tableChanged();
}

void TableCells::changed(int row, int col)
{
    if (m_watcher != nullptr) {
        m_watcher->cellChanged(row, col);
    }
}

void TableCells::tableChanged()
{
    if (m_watcher != nullptr) {
        m_watcher->tableChanged();
    }
}

bool TableCells::setNumberFormat(int width, int precision)
{
    if (width <= 0 || precision < 0) {
        return false;
    }
    m_numberWidth = width;
    m_numberPrecision = precision;
    // The doubled percent sign prints one: width 5 and precision 2 give "%5.2f".
    m_cellFormat = wxString::Format("%%%d.%df", width, precision);
    // Up to 15 digits, differs can compare scaled numbers; the 0 beyond that sends it to the
    // slower comparison of texts.
    m_scaleFactor = precision <= 15 ? std::pow(10.0, precision) : 0.0;
    return true;
}

void TableCells::getNumberFormat(int* width, int* precision) const
{
    if (width != nullptr) {
        *width = m_numberWidth;
    }
    if (precision != nullptr) {
        *precision = m_numberPrecision;
    }
}

wxString TableCells::formatValue(double value) const
{
    return NumberText::format(m_cellFormat, value);
}

// Rounds by printing and reading back, so the held number is the one on screen: with one digit
// 1.26 prints as "1.3" and becomes 1.3. A text that cannot be read back counts as 0.
float TableCells::throughFormat(float value) const
{
    double back = 0.0;
    if (!NumberText::parse(formatValue(value), &back)) {
        back = 0.0;
    }
    return static_cast<float>(back);
}

// The value counted in units of the last shown digit: 1.26 at a scale of 10 is 12.6, so 13. Two
// values with the same count are treated as showing alike.
double TableCells::quantum(float value) const
{
    return std::nearbyint(static_cast<double>(value) * m_scaleFactor);
}

float TableCells::getCell(int row, int col) const
{
    return isCell(row, col) ? m_values[index(row, col)] : 0.0f;
}

bool TableCells::setCell(int row, int col, float value)
{
    if (!isCell(row, col)) {
        return false;
    }
    double held = value;
    if (m_steps) {
        // A step a hair beyond a limit (the range held as floats) is in it.
        const EditableRange range(m_min, m_max);
        // The first test refuses a value too far out of range; the second replaces it by the one
        // the store can hold, which is then rounded to the format below.
        if (!m_steps->within(value, range) || !m_steps->held(value, range, &held)) {
            return false;
        }
    } else if (!(value >= m_min && value <= m_max)) {
        return false;
    }
    m_values[index(row, col)] = throughFormat(static_cast<float>(held));
    changed(row, col);
    return true;
}

bool TableCells::loadCell(int row, int col, float value)
{
    if (!isCell(row, col) || !std::isfinite(value)) {
        return false;
    }
    const float shown = throughFormat(value);
    // Value and accepted value get the same rounded number, so the cell is unmodified afterwards.
    // The unsent mark is left alone.
    m_values[index(row, col)] = shown;
    m_acceptedValues[index(row, col)] = shown;
    m_stale[index(row, col)] = false;
    changed(row, col);
    // The result only reports the range: a value outside it has already been stored by now.
    return value >= m_min && value <= m_max;
}

bool TableCells::reloadCell(int row, int col, float value)
{
    // A position outside the grid is never modified, so it goes to loadCell and is refused there;
    // past this point the index is valid.
    if (!isCellModified(row, col)) {
        return loadCell(row, col, value);
    }
    if (!std::isfinite(value)) {
        return false;
    }
    // Only the reference moves. With 10 accepted and 12 edited, a stored 11 leaves 12 modified
    // against 11, while a stored 12 ends the modified state without touching the value.
    m_acceptedValues[index(row, col)] = throughFormat(value);
    changed(row, col);
    return value >= m_min && value <= m_max;
}

bool TableCells::isCellModified(int row, int col) const
{
    if (!isCell(row, col)) {
        return false;
    }
    return differs(m_values[index(row, col)], m_acceptedValues[index(row, col)]);
}

bool TableCells::differs(float v, float a) const
{
    if (v == a) {
        return false;
    }
    // Differences below the last shown digit do not count: at a scale of 10, 1.24 and 1.2 both
    // give 12 and are the same.
    if (m_scaleFactor > 0.0) {
        return quantum(v) != quantum(a);
    }
    return formatValue(v) != formatValue(a);
}

bool TableCells::isCellUnsent(int row, int col) const
{
    return isCell(row, col) && m_unsent[index(row, col)];
}

void TableCells::setCellUnsent(int row, int col, bool unsent)
{
    if (isCell(row, col) && m_unsent[index(row, col)] != unsent) {
        m_unsent[index(row, col)] = unsent;
        // A stale mark may stay while the cell is unsent, but goes when the unsent mark is
        // cleared.
        m_stale[index(row, col)] = m_stale[index(row, col)] && unsent;
        changed(row, col);
    }
}

bool TableCells::isCellStale(int row, int col) const
{
    // The raw mark alone is not enough: a cell edited back to its accepted value, with nothing
    // unsent, no longer has a change that could be stale.
    return isCell(row, col) && m_stale[index(row, col)] && (m_unsent[index(row, col)] || isCellModified(row, col));
}

void TableCells::setCellStale(int row, int col, bool stale)
{
    if (isCell(row, col) && m_stale[index(row, col)] != stale) {
        m_stale[index(row, col)] = stale;
        changed(row, col);
    }
}

bool TableCells::anyModified() const
{
    bool any = false;
    forEachModified([&any](int, int, float) { any = true; });
    return any;
}

// Makes the present value the new undo target. The unsent and stale marks stay as they are, and
// the watcher is not called.
void TableCells::acceptCell(int row, int col)
{
    if (isCell(row, col)) {
        m_acceptedValues[index(row, col)] = m_values[index(row, col)];
    }
}

void TableCells::acceptAllChanges()
{
    std::copy(std::begin(m_values), std::end(m_values), std::begin(m_acceptedValues));
    tableChanged();
}

// The stale mark outlives the undo only for an unsent cell, whose accepted value is still on its
// way to the store. Locks are not looked at here; undoAll tests them itself.
void TableCells::undoCell(int row, int col)
{
    if (isCell(row, col)) {
        m_values[index(row, col)] = m_acceptedValues[index(row, col)];
        m_stale[index(row, col)] = m_stale[index(row, col)] && m_unsent[index(row, col)];
    }
}

void TableCells::undoSelection()
{
    for (int r = 0; r < m_rows; ++r) {
        for (int c = 0; c < m_cols; ++c) {
            if (m_selected[index(r, c)]) {
                undoCell(r, c);
            }
        }
    }
}

void TableCells::undoAll()
{
    for (int r = 0; r < m_rows; ++r) {
        for (int c = 0; c < m_cols; ++c) {
            if (!m_locked[index(r, c)]) {
                undoCell(r, c);
            }
        }
    }
}

namespace {

// Only a step above 0 is taken.
bool takeStep(float step, float* into)
{
    // The negated test refuses NaN along with 0 and negative steps, so the sign of a step comes
    // only from the increase and decrease methods.
    if (!(step > 0.0f)) {
        return false;
    }
    *into = step;
    return true;
}

} // namespace

bool TableCells::setSmallStep(float step)
{
    return takeStep(step, &m_smallStep);
}

bool TableCells::setLargeStep(float step)
{
    return takeStep(step, &m_largeStep);
}

bool TableCells::setLabel(int* labels, int count, int i, int value)
{
    // The count is the number of rows or columns in use, so labels can be set only after the grid
    // has its size. The getters test against the array size instead.
    if (i < 0 || i >= count) {
        return false;
    }
    labels[i] = value;
    tableChanged();
    return true;
}

bool TableCells::setRowHeader(int i, int value)
{
    return setLabel(m_rowHeaders, m_rows, i, value);
}

bool TableCells::setColHeader(int i, int value)
{
    return setLabel(m_colHeaders, m_cols, i, value);
}

int TableCells::getRowHeader(int i) const
{
    return i >= 0 && i < MAX_ROWS ? m_rowHeaders[i] : 0;
}

int TableCells::getColHeader(int i) const
{
    return i >= 0 && i < MAX_COLS ? m_colHeaders[i] : 0;
}

TableCells::Outcome TableCells::step(float delta)
{
    // setCursor stores positions unchecked, so the cursor may lie outside the grid, for example
    // after it was made smaller.
    if (!isCell(m_cursorRow, m_cursorCol)) {
        return Outcome::NOTHING;
    }
    if (isCellLocked(m_cursorRow, m_cursorCol)) {
        return Outcome::BELL;
    }
    const float v = getCell(m_cursorRow, m_cursorCol);
    // Every press moves the cell on in its direction, or rings at the limit.
    if (m_steps) {
        double next = 0.0;
        // setCell runs only if a next value was found, and both must succeed for the step to count
        // as a change.
        const bool moved = m_steps->step(v, delta, EditableRange(m_min, m_max), &next)
                           && setCell(m_cursorRow, m_cursorCol, static_cast<float>(next));
        return moved ? Outcome::CHANGED : Outcome::BELL;
    }
    // Without a store's steps, the format's last digit is the least move.
    const bool up = delta > 0.0f;
    // Only the limit in the direction of the step counts. A loaded 250 with a maximum of 200 rings
    // on the way up, but a step down is clamped to 200 and accepted.
    if (up ? !(v < m_max) : !(v > m_min)) {
        return Outcome::BELL;
    }
    const auto into = [this](double x) { return static_cast<float>(std::min(std::max(x, double(m_min)), double(m_max))); };
    float next = into(static_cast<double>(v) + delta);
    // A step too small to show would leave the cell where it is. With one digit, 5.0 plus 0.01
    // still shows 5.0, so the move becomes one unit of the last digit, to 5.1.
    if (!differs(throughFormat(next), v) && m_scaleFactor > 0.0) {
        next = into(static_cast<double>(v) + (up ? 1.0 : -1.0) / m_scaleFactor);
    }
    // The clamp can undo the larger move as well: with a maximum of 5.04, 5.0 goes to 5.04, which
    // shows as 5.0 again, and the bell rings.
    if (!differs(throughFormat(next), v) || !setCell(m_cursorRow, m_cursorCol, next)) {
        return Outcome::BELL;
    }
    return Outcome::CHANGED;
}

bool TableCells::isCellSelected(int row, int col) const
{
    return isCell(row, col) && m_selected[index(row, col)];
}

bool TableCells::isCellLocked(int row, int col) const
{
    return isCell(row, col) && m_locked[index(row, col)];
}

void TableCells::selectCell(int row, int col)
{
    if (!isCell(row, col)) {
        return;
    }
    if (!m_locked[index(row, col)]) {
        m_selected[index(row, col)] = true;
    }
    // Reported for a locked cell too, although its selection did not change.
    changed(row, col);
}

void TableCells::deselectCell(int row, int col)
{
    if (isCell(row, col)) {
        m_selected[index(row, col)] = false;
    }
}

void TableCells::selectRow(int row)
{
    // The row test sits in the loop condition, so a row outside the grid ends the loop before any
    // index is computed.
    for (int c = 0; row >= 0 && row < m_rows && c < m_cols; ++c) {
        if (!m_locked[index(row, c)]) {
            m_selected[index(row, c)] = true;
        }
    }
}

void TableCells::selectCol(int col)
{
    for (int r = 0; col >= 0 && col < m_cols && r < m_rows; ++r) {
        if (!m_locked[index(r, col)]) {
            m_selected[index(r, col)] = true;
        }
    }
}

void TableCells::deselectRow(int row)
{
    for (int c = 0; row >= 0 && row < m_rows && c < m_cols; ++c) {
        m_selected[index(row, c)] = false;
    }
}

void TableCells::deselectCol(int col)
{
    for (int r = 0; col >= 0 && col < m_cols && r < m_rows; ++r) {
        m_selected[index(r, col)] = false;
    }
}

bool TableCells::isRowSelected(int row) const
{
    for (int c = 0; row >= 0 && row < m_rows && c < m_cols; ++c) {
        // Locked cells are passed over because the select methods skip them; without this a row
        // holding one could never count as fully selected.
        if (!m_selected[index(row, c)] && !m_locked[index(row, c)]) {
            return false;
        }
    }
    return true;
}

bool TableCells::isColSelected(int col) const
{
    for (int r = 0; col >= 0 && col < m_cols && r < m_rows; ++r) {
        if (!m_selected[index(r, col)] && !m_locked[index(r, col)]) {
            return false;
        }
    }
    return true;
}

bool TableCells::selectRange(int row1, int col1, int row2, int col2)
{
    if (!isCell(row1, col1) || !isCell(row2, col2)) {
        return false;
    }
    // The corners may come in any order: (3, 5) and (1, 2) cover rows 1 to 3 and columns 2 to 5.
    // Cells selected before stay selected.
    for (int r = std::min(row1, row2); r <= std::max(row1, row2); ++r) {
        for (int c = std::min(col1, col2); c <= std::max(col1, col2); ++c) {
            selectCell(r, c);
        }
    }
    return true;
}

void TableCells::selectAll()
{
    for (int r = 0; r < m_rows; ++r) {
        for (int c = 0; c < m_cols; ++c) {
            if (!m_locked[index(r, c)]) {
                selectCell(r, c);
            }
        }
    }
}

void TableCells::clearSelection()
{
    for (int r = 0; r < m_rows; ++r) {
        // The end is one past the last used column; with all 128 in use it is the start of the
        // next row, which fill does not write.
        std::fill(m_selected + index(r, 0), m_selected + index(r, m_cols), false);
    }
}

bool TableCells::hasSelection() const
{
    for (int r = 0; r < m_rows; ++r) {
        for (int c = 0; c < m_cols; ++c) {
            if (m_selected[index(r, c)]) {
                return true;
            }
        }
    }
    return false;
}

bool TableCells::isAllSelected() const
{
    for (int r = 0; r < m_rows; ++r) {
        for (int c = 0; c < m_cols; ++c) {
            if (!m_selected[index(r, c)] && !m_locked[index(r, c)]) {
                return false;
            }
        }
    }
    return true;
}

void TableCells::setAnchor(int row, int col)
{
    if (isCell(row, col)) {
        m_anchorRow = row;
        m_anchorCol = col;
    }
}

void TableCells::lockCell(int row, int col)
{
    if (isCell(row, col)) {
        m_locked[index(row, col)] = true;
    }
}

void TableCells::unlockCell(int row, int col)
{
    if (isCell(row, col)) {
        m_locked[index(row, col)] = false;
    }
}

void TableCells::lockAll()
{
    for (int r = 0; r < m_rows; ++r) {
        std::fill(m_locked + index(r, 0), m_locked + index(r, m_cols), true);
    }
}

void TableCells::unlockAll()
{
    for (int r = 0; r < m_rows; ++r) {
        std::fill(m_locked + index(r, 0), m_locked + index(r, m_cols), false);
    }
}

void TableCells::lockSelection()
{
    for (int r = 0; r < m_rows; ++r) {
        for (int c = 0; c < m_cols; ++c) {
            if (m_selected[index(r, c)]) {
                m_locked[index(r, c)] = true;
                changed(r, c);
            }
        }
    }
    // Cleared after the loop, which reads the selection to find its cells.
    clearSelection();
}

bool TableCells::toggleLock()
{
    // A selection goes before the cursor and is only ever locked, never unlocked; unlocking here
    // works on the cursor cell alone.
    if (hasSelection()) {
        lockSelection();
        return true;
    }
    if (!isCell(m_cursorRow, m_cursorCol)) {
        return false;
    }
    if (isCellLocked(m_cursorRow, m_cursorCol)) {
        unlockCell(m_cursorRow, m_cursorCol);
    } else {
        lockCell(m_cursorRow, m_cursorCol);
    }
    changed(m_cursorRow, m_cursorCol);
    return true;
}

void TableCells::interpolateCell(int row, int col)
{
    // The four diagonal neighbours must exist, so cells on the border of the grid are left as they
    // are.
    if (row < 1 || row > m_rows - 2 || col < 1 || col > m_cols - 2) {
        return;
    }
    const float* v = m_values;
    // The plain mean of the diagonal neighbours: 10 and 20 above, 30 and 40 below give 15 and 35,
    // so 25.
    float x = ((v[index(row - 1, col - 1)] + v[index(row - 1, col + 1)]) * 0.5f
               + (v[index(row + 1, col - 1)] + v[index(row + 1, col + 1)]) * 0.5f)
              * 0.5f;
    x = std::min(std::max(x, m_min), m_max);
    setCell(row, col, x);
}

// Fills the selected cells from the four corners of the rectangle around the selection, whether or
// not those corners are selected themselves.
void TableCells::interpolateSelection()
{
    int minRow = MAX_ROWS, maxRow = -1, minCol = MAX_COLS, maxCol = -1;
    for (int r = 0; r < m_rows; ++r) {
        for (int c = 0; c < m_cols; ++c) {
            if (m_selected[index(r, c)]) {
                minRow = std::min(minRow, r);
                maxRow = std::max(maxRow, r);
                minCol = std::min(minCol, c);
                maxCol = std::max(maxCol, c);
            }
        }
    }
    // maxRow keeps its starting -1 only when no cell is selected.
    if (maxRow < 0) {
        return;
    }
    // Read before the first write, since the loops may overwrite the corners.
    const float tl = getCell(minRow, minCol);
    const float tr = getCell(minRow, maxCol);
    const float bl = getCell(maxRow, minCol);
    const float br = getCell(maxRow, maxCol);
    // setCell refuses values outside the range, and a loaded corner may lie there, so results are
    // limited first.
    const auto put = [this](int r, int c, float v) { setCell(r, c, std::min(std::max(v, m_min), m_max)); };
    if (maxRow > minRow && maxCol > minCol) {
        for (int r = minRow; r <= maxRow; ++r) {
            for (int c = minCol; c <= maxCol; ++c) {
                if (!m_selected[index(r, c)]) {
                    continue;
                }
                const float t = static_cast<float>(r - minRow) / static_cast<float>(maxRow - minRow);
                const float s = static_cast<float>(c - minCol) / static_cast<float>(maxCol - minCol);
                const float left = tl + (bl - tl) * t;
                const float right = tr + (br - tr) * t;
                const float top = tl + (tr - tl) * s;
                const float bottom = bl + (br - bl) * s;
                // Blends once down and once across and takes the mean. In a 3 x 3 block with
                // corners 0, 10 above and 20, 30 below, the middle has top 5, bottom 25, left 10,
                // right 20; both ways give 15.
                put(r, c, ((top + (bottom - top) * t) + (left + (right - left) * s)) * 0.5f);
            }
        }
    } else if (maxCol > minCol) {
        // In a single row both ends keep their values. From 10 in column 2 to 20 in column 6,
        // column 3 gets 10 + 10 * 1 / 4 = 12.5. A single cell matches no branch and stays.
        for (int c = minCol + 1; c < maxCol; ++c) {
            if (m_selected[index(minRow, c)]) {
                put(minRow, c, tl + (tr - tl) * static_cast<float>(c - minCol) / static_cast<float>(maxCol - minCol));
            }
        }
    } else if (maxRow > minRow) {
        for (int r = minRow + 1; r < maxRow; ++r) {
            if (m_selected[index(r, minCol)]) {
                put(r, minCol, tl + (bl - tl) * static_cast<float>(r - minRow) / static_cast<float>(maxRow - minRow));
            }
        }
    }
}

void TableCells::setCursor(int row, int col)
{
    m_cursorRow = row;
    m_cursorCol = col;
}

wxString TableCells::sampleCellText() const
{
    // Format 3.1 gives "999.9". The cap of 40 keeps a very large width or precision from building
    // a huge text.
    return wxString('9', static_cast<size_t>(std::min(m_numberWidth, 40))) + "."
           + wxString('9', static_cast<size_t>(std::min(m_numberPrecision, 40)));
}
