#include "editors/TableGridModel.h"

#include "editors/EditableRange.h"
#include "editors/NumberText.h"

#include <algorithm>
#include <cmath>

TableGridModel::TableGridModel()
    : m_inDirty(MAX_ROWS * MAX_COLS, 0), m_inOldCursor(MAX_ROWS * MAX_COLS, 0)
{
    setDefaults();
}

void TableGridModel::setDefaults()
{
    setNumberFormat(3, 1);
    m_min = 0.0f;
    m_max = 200.0f;
    m_smallStep = 0.1f;
    m_largeStep = 0.1f;
    m_colourScale = {wxColour(0, 128, 255), wxColour(224, 209, 31), wxColour(73, 191, 64),
                     wxColour(224, 209, 31), wxColour(213, 43, 191)};
    m_keys.setDefaults();
}

bool TableGridModel::setDimensions(int rows, int cols)
{
    if (rows < 0 || cols < 0 || rows > MAX_ROWS || cols > MAX_COLS) {
        return false;
    }
    m_liveCursorShown = false;
    m_liveRowValue = m_liveColValue = 0.0;
    m_rows = rows;
    m_cols = cols;
    std::fill(std::begin(m_values), std::end(m_values), 0.0f);
    std::fill(std::begin(m_acceptedValues), std::end(m_acceptedValues), 0.0f);
    std::fill(std::begin(m_locked), std::end(m_locked), false);
    std::fill(std::begin(m_selected), std::end(m_selected), false);
    std::fill(std::begin(m_unsent), std::end(m_unsent), false);
    m_firstRow = m_firstCol = 0;
    clearAnchor();
    m_cursorRow = m_cursorCol = 0;
    m_cellArea.SetSize(wxSize(m_cellWidth * m_cols, m_cellHeight * m_rows));
    m_widgetSize = wxSize(m_headerWidth + m_cellWidth * m_cols + 2, m_headerHeight + m_cellHeight * m_rows + 2);
    setLiveCursorRadius(m_liveCursorRadius);
    clearPaintLists();
    updateLiveAxisEdges();
    m_redrawAll = true;
    return true;
}

void TableGridModel::clearValues()
{
    m_rows = m_cols = 0;
    std::fill(std::begin(m_values), std::end(m_values), 0.0f);
    std::fill(std::begin(m_acceptedValues), std::end(m_acceptedValues), 0.0f);
    m_redrawAll = true;
}

bool TableGridModel::setNumberFormat(int width, int precision)
{
    if (width <= 0 || precision < 0) {
        return false;
    }
    m_numberWidth = width;
    m_numberPrecision = precision;
    m_cellFormat = wxString::Format("%%%d.%df", width, precision);
    m_scaleFactor = precision <= 15 ? std::pow(10.0, precision) : 0.0;
    return true;
}

void TableGridModel::getNumberFormat(int* width, int* precision) const
{
    if (width != nullptr) {
        *width = m_numberWidth;
    }
    if (precision != nullptr) {
        *precision = m_numberPrecision;
    }
}

wxString TableGridModel::formatValue(double value) const
{
    return NumberText::format(m_cellFormat, value);
}

float TableGridModel::throughFormat(float value) const
{
    double back = 0.0;
    if (!NumberText::parse(formatValue(value), &back)) {
        back = 0.0;
    }
    return static_cast<float>(back);
}

double TableGridModel::quantum(float value) const
{
    return std::nearbyint(static_cast<double>(value) * m_scaleFactor);
}

float TableGridModel::getCell(int row, int col) const
{
    return isCell(row, col) ? m_values[index(row, col)] : 0.0f;
}

bool TableGridModel::setCell(int row, int col, float value)
{
    if (!isCell(row, col) || !(value >= m_min && value <= m_max)) {
        return false;
    }
    double held = value;
    if (m_steps && !m_steps->held(value, EditableRange(m_min, m_max), &held)) {
        return false;
    }
    m_values[index(row, col)] = throughFormat(static_cast<float>(held));
    markCellDirty(row, col);
    return true;
}

bool TableGridModel::loadCell(int row, int col, float value)
{
    if (!isCell(row, col) || !std::isfinite(value)) {
        return false;
    }
    const float shown = throughFormat(value);
    m_values[index(row, col)] = shown;
    m_acceptedValues[index(row, col)] = shown;
    markCellDirty(row, col);
    return value >= m_min && value <= m_max;
}

bool TableGridModel::isCellModified(int row, int col) const
{
    if (!isCell(row, col)) {
        return false;
    }
    return differs(m_values[index(row, col)], m_acceptedValues[index(row, col)]);
}

bool TableGridModel::differs(float v, float a) const
{
    if (v == a) {
        return false;
    }
    if (m_scaleFactor > 0.0) {
        return quantum(v) != quantum(a);
    }
    return formatValue(v) != formatValue(a);
}

bool TableGridModel::isCellUnsent(int row, int col) const
{
    return isCell(row, col) && m_unsent[index(row, col)];
}

void TableGridModel::setCellUnsent(int row, int col, bool unsent)
{
    if (isCell(row, col) && m_unsent[index(row, col)] != unsent) {
        m_unsent[index(row, col)] = unsent;
        markCellDirty(row, col);
    }
}

bool TableGridModel::anyModified() const
{
    bool any = false;
    forEachModified([&any](int, int, float) { any = true; });
    return any;
}

void TableGridModel::acceptCell(int row, int col)
{
    if (isCell(row, col)) {
        m_acceptedValues[index(row, col)] = m_values[index(row, col)];
    }
}

void TableGridModel::acceptAllChanges()
{
    std::copy(std::begin(m_values), std::end(m_values), std::begin(m_acceptedValues));
    m_redrawAll = true;
}

void TableGridModel::undoCell(int row, int col)
{
    if (isCell(row, col)) {
        m_values[index(row, col)] = m_acceptedValues[index(row, col)];
    }
}

void TableGridModel::undoSelection()
{
    for (int r = 0; r < m_rows; ++r) {
        for (int c = 0; c < m_cols; ++c) {
            if (m_selected[index(r, c)]) {
                undoCell(r, c);
            }
        }
    }
}

void TableGridModel::undoAll()
{
    for (int r = 0; r < m_rows; ++r) {
        for (int c = 0; c < m_cols; ++c) {
            if (!m_locked[index(r, c)]) {
                undoCell(r, c);
            }
        }
    }
}

bool TableGridModel::setSmallStep(float step)
{
    if (!(step > 0.0f)) {
        return false;
    }
    m_smallStep = step;
    return true;
}

bool TableGridModel::setLargeStep(float step)
{
    if (!(step > 0.0f)) {
        return false;
    }
    m_largeStep = step;
    return true;
}

bool TableGridModel::setRowHeader(int i, int value)
{
    if (i < 0 || i >= m_rows) {
        return false;
    }
    m_rowHeaders[i] = value;
    updateLiveAxisEdges();
    return true;
}

bool TableGridModel::setColHeader(int i, int value)
{
    if (i < 0 || i >= m_cols) {
        return false;
    }
    m_colHeaders[i] = value;
    updateLiveAxisEdges();
    return true;
}

int TableGridModel::getRowHeader(int i) const
{
    return i >= 0 && i < MAX_ROWS ? m_rowHeaders[i] : 0;
}

int TableGridModel::getColHeader(int i) const
{
    return i >= 0 && i < MAX_COLS ? m_colHeaders[i] : 0;
}

TableGridModel::Outcome TableGridModel::step(float delta)
{
    if (!isCell(m_cursorRow, m_cursorCol)) {
        return Outcome::NOTHING;
    }
    if (isCellLocked(m_cursorRow, m_cursorCol)) {
        return Outcome::BELL;
    }
    const float v = getCell(m_cursorRow, m_cursorCol);
    float next = 0.0f;
    if (delta > 0.0f) {
        if (!(v < m_max)) {
            return Outcome::NOTHING;
        }
        next = std::min(v + delta, m_max);
    } else {
        if (!(v > m_min)) {
            return Outcome::NOTHING;
        }
        next = std::max(v + delta, m_min);
    }
    // A stored value outside the range steps back into it.
    next = std::min(std::max(next, m_min), m_max);
    if (m_steps) {
        // A step smaller than the store's goes to its next value.
        const EditableRange range(m_min, m_max);
        double held = next;
        if (m_steps->held(next, range, &held) && static_cast<float>(held) == v
            && !m_steps->next(v, delta > 0.0f, range, &held)) {
            return Outcome::NOTHING;
        }
        next = static_cast<float>(held);
    }
    setCell(m_cursorRow, m_cursorCol, next);
    return Outcome::CHANGED;
}

bool TableGridModel::isCellSelected(int row, int col) const
{
    return isCell(row, col) && m_selected[index(row, col)];
}

bool TableGridModel::isCellLocked(int row, int col) const
{
    return isCell(row, col) && m_locked[index(row, col)];
}

void TableGridModel::selectCell(int row, int col)
{
    if (!isCell(row, col)) {
        return;
    }
    if (!m_locked[index(row, col)]) {
        m_selected[index(row, col)] = true;
    }
    markCellDirty(row, col);
}

void TableGridModel::deselectCell(int row, int col)
{
    if (isCell(row, col)) {
        m_selected[index(row, col)] = false;
    }
}

void TableGridModel::selectRow(int row)
{
    for (int c = 0; row >= 0 && row < m_rows && c < m_cols; ++c) {
        if (!m_locked[index(row, c)]) {
            m_selected[index(row, c)] = true;
        }
    }
}

void TableGridModel::selectCol(int col)
{
    for (int r = 0; col >= 0 && col < m_cols && r < m_rows; ++r) {
        if (!m_locked[index(r, col)]) {
            m_selected[index(r, col)] = true;
        }
    }
}

void TableGridModel::deselectRow(int row)
{
    for (int c = 0; row >= 0 && row < m_rows && c < m_cols; ++c) {
        m_selected[index(row, c)] = false;
    }
}

void TableGridModel::deselectCol(int col)
{
    for (int r = 0; col >= 0 && col < m_cols && r < m_rows; ++r) {
        m_selected[index(r, col)] = false;
    }
}

bool TableGridModel::isRowSelected(int row) const
{
    for (int c = 0; row >= 0 && row < m_rows && c < m_cols; ++c) {
        if (!m_selected[index(row, c)] && !m_locked[index(row, c)]) {
            return false;
        }
    }
    return true;
}

bool TableGridModel::isColSelected(int col) const
{
    for (int r = 0; col >= 0 && col < m_cols && r < m_rows; ++r) {
        if (!m_selected[index(r, col)] && !m_locked[index(r, col)]) {
            return false;
        }
    }
    return true;
}

bool TableGridModel::selectRange(int row1, int col1, int row2, int col2)
{
    if (!isCell(row1, col1) || !isCell(row2, col2)) {
        return false;
    }
    for (int r = std::min(row1, row2); r <= std::max(row1, row2); ++r) {
        for (int c = std::min(col1, col2); c <= std::max(col1, col2); ++c) {
            selectCell(r, c);
        }
    }
    return true;
}

void TableGridModel::selectAll()
{
    for (int r = 0; r < m_rows; ++r) {
        for (int c = 0; c < m_cols; ++c) {
            if (!m_locked[index(r, c)]) {
                selectCell(r, c);
            }
        }
    }
}

void TableGridModel::clearSelection()
{
    for (int r = 0; r < m_rows; ++r) {
        std::fill(m_selected + index(r, 0), m_selected + index(r, m_cols), false);
    }
}

bool TableGridModel::hasSelection() const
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

bool TableGridModel::isAllSelected() const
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

void TableGridModel::setAnchor(int row, int col)
{
    if (isCell(row, col)) {
        m_anchorRow = row;
        m_anchorCol = col;
    }
}

void TableGridModel::lockCell(int row, int col)
{
    if (isCell(row, col)) {
        m_locked[index(row, col)] = true;
    }
}

void TableGridModel::unlockCell(int row, int col)
{
    if (isCell(row, col)) {
        m_locked[index(row, col)] = false;
    }
}

void TableGridModel::lockAll()
{
    for (int r = 0; r < m_rows; ++r) {
        std::fill(m_locked + index(r, 0), m_locked + index(r, m_cols), true);
    }
}

void TableGridModel::unlockAll()
{
    for (int r = 0; r < m_rows; ++r) {
        std::fill(m_locked + index(r, 0), m_locked + index(r, m_cols), false);
    }
}

void TableGridModel::lockSelection()
{
    for (int r = 0; r < m_rows; ++r) {
        for (int c = 0; c < m_cols; ++c) {
            if (m_selected[index(r, c)]) {
                m_locked[index(r, c)] = true;
                markCellDirty(r, c);
            }
        }
    }
    clearSelection();
}

bool TableGridModel::toggleLock()
{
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
    markCellDirty(m_cursorRow, m_cursorCol);
    return true;
}

void TableGridModel::interpolateCell(int row, int col)
{
    if (row < 1 || row > m_rows - 2 || col < 1 || col > m_cols - 2) {
        return;
    }
    const float* v = m_values;
    float x = ((v[index(row - 1, col - 1)] + v[index(row - 1, col + 1)]) * 0.5f
               + (v[index(row + 1, col - 1)] + v[index(row + 1, col + 1)]) * 0.5f)
              * 0.5f;
    x = std::min(std::max(x, m_min), m_max);
    setCell(row, col, x);
}

void TableGridModel::interpolateSelection()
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
    if (maxRow < 0) {
        return;
    }
    const float tl = getCell(minRow, minCol);
    const float tr = getCell(minRow, maxCol);
    const float bl = getCell(maxRow, minCol);
    const float br = getCell(maxRow, maxCol);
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
                put(r, c, ((top + (bottom - top) * t) + (left + (right - left) * s)) * 0.5f);
            }
        }
    } else if (maxCol > minCol) {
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

void TableGridModel::setCursor(int row, int col)
{
    m_cursorRow = row;
    m_cursorCol = col;
}

wxString TableGridModel::sampleCellText() const
{
    return wxString('9', static_cast<size_t>(std::min(m_numberWidth, 40))) + "."
           + wxString('9', static_cast<size_t>(std::min(m_numberPrecision, 40)));
}

void TableGridModel::updateLayout(const wxSize& cellText, int labelWidth, int labelHeight, int margin)
{
    const int w1 = cellText.x + margin;
    const int w2 = labelWidth + margin;
    m_cellWidth = m_headerWidth = std::max(1, std::max(w1, w2));
    m_cellHeight = m_headerHeight = std::max(1, static_cast<int>(std::max(cellText.y, labelHeight) * 0.9));
    m_cellArea = wxRect(m_headerWidth, m_headerHeight, m_cellWidth * m_cols, m_cellHeight * m_rows);
    m_widgetSize = wxSize(m_headerWidth + m_cellWidth * m_cols + 2, m_headerHeight + m_cellHeight * m_rows + 2);
    m_cursorRow = m_cursorCol = 0;
    setLiveCursorRadius((m_cellHeight - 2) * 0.5);
}

void TableGridModel::setLiveCursorRadius(double radius)
{
    m_liveCursorRadius = radius;
    const int t = static_cast<int>(radius);
    wxRect a = m_cellArea;
    if (a.width >= 2 * t) {
        a.x += t;
        a.width -= 2 * t;
    } else {
        a.x += a.width / 2;
        a.width = 0;
    }
    if (a.height >= 2 * t) {
        a.y += t;
        a.height -= 2 * t;
    } else {
        a.y += a.height / 2;
        a.height = 0;
    }
    m_liveCursorArea = a;
}

wxRect TableGridModel::getCellRect(int row, int col) const
{
    return wxRect(m_headerWidth + (col - m_firstCol) * m_cellWidth, m_headerHeight + (row - m_firstRow) * m_cellHeight,
                  m_cellWidth, m_cellHeight);
}

wxRect TableGridModel::getRowHeaderRect(int row) const
{
    return wxRect(0, m_headerHeight + (row - m_firstRow) * m_cellHeight, m_headerWidth, m_cellHeight);
}

wxRect TableGridModel::getColHeaderRect(int col) const
{
    return wxRect(m_headerWidth + (col - m_firstCol) * m_cellWidth, 0, m_cellWidth, m_headerHeight);
}

namespace {

bool contains(const wxRect& r, const wxPoint& p)
{
    return p.x >= r.x && p.x < r.x + r.width && p.y >= r.y && p.y < r.y + r.height;
}

} // namespace

bool TableGridModel::findCellAt(const wxPoint& p, int* row, int* col) const
{
    if (m_cellWidth <= 0 || m_cellHeight <= 0 || p.x < m_headerWidth || p.y < m_headerHeight) {
        return false;
    }
    // Cells are a regular grid from the scroll position on.
    const int r = m_firstRow + (p.y - m_headerHeight) / m_cellHeight;
    const int c = m_firstCol + (p.x - m_headerWidth) / m_cellWidth;
    if (!isCell(r, c)) {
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

bool TableGridModel::findRowHeaderAt(const wxPoint& p, int* row) const
{
    for (int r = 0; r < m_rows; ++r) {
        const wxRect rect = getRowHeaderRect(r);
        if (contains(rect, p) && rect.y >= m_headerHeight) {
            if (row != nullptr) {
                *row = r;
            }
            return true;
        }
    }
    return false;
}

bool TableGridModel::findColHeaderAt(const wxPoint& p, int* col) const
{
    for (int c = 0; c < m_cols; ++c) {
        const wxRect rect = getColHeaderRect(c);
        if (contains(rect, p) && rect.x >= m_headerWidth) {
            if (col != nullptr) {
                *col = c;
            }
            return true;
        }
    }
    return false;
}

bool TableGridModel::isInCorner(const wxPoint& p) const
{
    return contains(wxRect(0, 0, m_headerWidth, m_headerHeight), p);
}

bool TableGridModel::computeScrollToCell(int row, int col, int* firstRow, int* firstCol) const
{
    const wxRect r = getCellRect(row, col);
    const int left = m_headerWidth;
    const int top = m_headerHeight;
    const int areaW = m_clientSize.x - m_headerWidth;
    const int areaH = m_clientSize.y - m_headerHeight;
    if (r.width <= 0 || r.height <= 0 || areaW <= 0 || areaH <= 0 || !isCell(row, col)) {
        return false;
    }
    const auto axis = [](int index, int count, int pos, int size, int start, int area, int cell, int first) {
        if (index == 0) {
            return 0;
        }
        if (index == count - 1) {
            return std::max(0, count - area / cell);
        }
        if (pos < start) {
            return std::max(0, first - (cell + start - pos - 1) / cell);
        }
        const int d = (pos + size - 1) - (start + area - 1);
        if (d > 0) {
            return std::min(count - area / cell, first + (cell + d - 1) / cell);
        }
        return first;
    };
    const int newCol = axis(col, m_cols, r.x, r.width, left, areaW, m_cellWidth, m_firstCol);
    const int newRow = axis(row, m_rows, r.y, r.height, top, areaH, m_cellHeight, m_firstRow);
    if (firstRow != nullptr) {
        *firstRow = newRow;
    }
    if (firstCol != nullptr) {
        *firstCol = newCol;
    }
    return newRow != m_firstRow || newCol != m_firstCol;
}

bool TableGridModel::scrollToCell(int row, int col)
{
    int r = 0, c = 0;
    if (!computeScrollToCell(row, col, &r, &c)) {
        return false;
    }
    m_firstRow = std::max(0, r);
    m_firstCol = std::max(0, c);
    m_redrawAll = true;
    return true;
}

bool TableGridModel::append(CellList& list, std::vector<char>& in, int row, int col)
{
    char& flag = in[static_cast<size_t>(index(row, col))];
    if (!flag) {
        flag = 1;
        list.push_back({row, col});
    }
    return true;
}

void TableGridModel::empty(CellList& list, std::vector<char>& in)
{
    for (const Cell& c : list) {
        in[static_cast<size_t>(index(c.row, c.col))] = 0;
    }
    list.clear();
}

bool TableGridModel::markCellDirty(int row, int col)
{
    if (!isCell(row, col)) {
        return false;
    }
    append(m_dirtyCells, m_inDirty, row, col);
    m_redrawCells = true;
    return true;
}

bool TableGridModel::markOldCursorCell(int row, int col)
{
    if (!isCell(row, col)) {
        return false;
    }
    append(m_oldCursorCells, m_inOldCursor, row, col);
    m_redrawCells = true;
    return true;
}

bool TableGridModel::markLiveCellAt(int row, int col)
{
    if (!isCell(row, col)) {
        return false;
    }
    if (std::find(m_liveCells.begin(), m_liveCells.end(), Cell{row, col}) == m_liveCells.end()) {
        m_liveCells.push_back({row, col});
    }
    m_redrawLiveCursor = true;
    return true;
}

namespace {

void addOnce(std::vector<int>& list, int value)
{
    if (std::find(list.begin(), list.end(), value) == list.end()) {
        list.push_back(value);
    }
}

} // namespace

bool TableGridModel::markLiveRowHeader(int row)
{
    if (row < m_firstRow || row >= m_rows) {
        return false;
    }
    addOnce(m_liveRowHeaders, row);
    return true;
}

bool TableGridModel::markLiveColHeader(int col)
{
    if (col < m_firstCol || col >= m_cols) {
        return false;
    }
    addOnce(m_liveColHeaders, col);
    return true;
}

TableGridModel::CellList TableGridModel::queuedCells() const
{
    CellList out;
    std::vector<char> seen(MAX_ROWS * MAX_COLS, 0);
    for (const CellList* list : {&m_dirtyCells, &m_oldCursorCells, &m_liveCells, &m_oldLiveCells}) {
        for (const Cell& c : *list) {
            if (isCell(c.row, c.col) && !seen[static_cast<size_t>(index(c.row, c.col))]) {
                seen[static_cast<size_t>(index(c.row, c.col))] = 1;
                out.push_back(c);
            }
        }
    }
    return out;
}

void TableGridModel::clearPaintLists()
{
    empty(m_dirtyCells, m_inDirty);
    empty(m_oldCursorCells, m_inOldCursor);
    m_liveCells.clear();
    m_oldLiveCells.clear();
    m_liveRowHeaders.clear();
    m_oldLiveRowHeaders.clear();
    m_liveColHeaders.clear();
    m_oldLiveColHeaders.clear();
}

void TableGridModel::paintDone()
{
    const bool full = m_redrawAll;
    m_redrawAll = false;
    if (m_redrawCells) {
        empty(m_oldCursorCells, m_inOldCursor);
        for (const Cell& c : m_dirtyCells) {
            append(m_oldCursorCells, m_inOldCursor, c.row, c.col);
        }
        empty(m_dirtyCells, m_inDirty);
        m_redrawCells = false;
    }
    if (m_redrawLiveCursor) {
        m_oldLiveCells.swap(m_liveCells);
        m_liveCells.clear();
        m_oldLiveRowHeaders.swap(m_liveRowHeaders);
        m_liveRowHeaders.clear();
        m_oldLiveColHeaders.swap(m_liveColHeaders);
        m_liveColHeaders.clear();
        m_redrawLiveCursor = false;
    }
    if (full && m_liveCursorShown && canShowLiveCursor()) {
        // The mark a full repaint drew is erased when it next moves.
        queueMark(m_oldLiveCells, m_oldLiveRowHeaders, m_oldLiveColHeaders);
    }
}

wxColour TableGridModel::getValueColour(int row, int col) const
{
    if (m_colourScale.empty()) {
        return *wxWHITE;
    }
    const int n = static_cast<int>(m_colourScale.size());
    const long double range = static_cast<long double>(m_max) - m_min;
    long double a = 0.0L;
    if (range > 0.0L) {
        a = (n - 1) * (static_cast<long double>(getCell(row, col)) - m_min) / range;
    }
    if (!(a >= 0.0L)) {
        a = 0.0L;
    }
    a = std::min<long double>(a, n - 1);
    const int i = static_cast<int>(a);
    const int j = std::min(i + 1, n - 1);
    const long double f = a - i;
    const wxColour& ci = m_colourScale[static_cast<size_t>(i)];
    const wxColour& cj = m_colourScale[static_cast<size_t>(j)];
    const auto channel = [f](int vi, int vj) { return vi - static_cast<int>((vi - vj) * f); };
    return wxColour(static_cast<unsigned char>(channel(ci.Red(), cj.Red())),
                    static_cast<unsigned char>(channel(ci.Green(), cj.Green())),
                    static_cast<unsigned char>(channel(ci.Blue(), cj.Blue())), 255);
}

void TableGridModel::setLiveValues(float rowAxisValue, float colAxisValue)
{
    m_liveCursorShown = true;
    m_liveRowValue = rowAxisValue;
    m_liveColValue = colAxisValue;
    locateLiveCursor();
}

void TableGridModel::hideLiveCursor()
{
    m_liveRowValue = m_liveColValue = 0.0;
    m_liveCursorShown = false;
    m_redrawAll = true;
}

void TableGridModel::updateLiveAxisEdges()
{
    if (!canShowLiveCursor()) {
        return;
    }
    const int* c = m_colHeaders;
    const int* r = m_rowHeaders;
    const int n = m_cols;
    const int m = m_rows;
    m_colAxisStart = c[0] - (static_cast<double>(c[1]) - c[0]) * 0.5;
    m_colAxisEnd = c[n - 1] + (static_cast<double>(c[n - 1]) - c[n - 2]) * 0.5;
    m_rowAxisStart = r[0] - (static_cast<double>(r[1]) - r[0]) * 0.5;
    m_rowAxisEnd = r[m - 1] + (static_cast<double>(r[m - 1]) - r[m - 2]) * 0.5;
}

int TableGridModel::findInterval(const int* labels, int n, double value, double* lo, double* hi)
{
    int nearest = 0;
    double nearestDistance = -1.0;
    for (int i = 0; i < n; ++i) {
        const double prev = i == 0 ? 2.0 * labels[0] - labels[1] : labels[i - 1];
        const double next = i == n - 1 ? 2.0 * labels[i] - labels[i - 1] : labels[i + 1];
        const double a = (prev + labels[i]) * 0.5;
        const double b = (next + labels[i]) * 0.5;
        const double l = std::min(a, b);
        const double h = std::max(a, b);
        if (l <= value && value <= h) {
            *lo = l;
            *hi = h;
            return i;
        }
        const double d = std::fabs(value - labels[i]);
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

void TableGridModel::locateLiveCursor()
{
    if (!canShowLiveCursor()) {
        return;
    }
    const double x = m_liveColValue;
    const double y = m_liveRowValue;
    double loC = 0.0, hiC = 0.0, loR = 0.0, hiR = 0.0;
    int col = 0;
    if (!(x >= m_colAxisStart)) {
        col = 0;
    } else if (x > m_colAxisEnd) {
        col = m_cols - 1;
    } else {
        col = findInterval(m_colHeaders, m_cols, x, &loC, &hiC);
    }
    int row = 0;
    if (!(y >= m_rowAxisEnd)) {
        row = m_rows - 1;
    } else if (y > m_rowAxisStart) {
        row = 0;
    } else {
        row = findInterval(m_rowHeaders, m_rows, y, &loR, &hiR);
    }
    m_liveCell = {row, col};
    const wxColour v = getValueColour(row, col);
    m_liveCursorColour = wxColour(255 - v.Red(), 255 - v.Green(), 255 - v.Blue(), 255 - v.Alpha());
    const wxRect r = getCellRect(row, col);
    int px = 0;
    if (!(x >= m_colAxisStart)) {
        px = m_cellArea.x;
    } else if (x > m_colAxisEnd) {
        px = m_cellArea.x + m_cellArea.width - 1;
    } else {
        const double f = hiC > loC ? std::min(std::max((x - loC) / (hiC - loC), 0.0), 1.0) : 0.5;
        px = r.x + static_cast<int>(f * r.width);
    }
    int py = 0;
    if (!(y >= m_rowAxisEnd)) {
        py = m_cellArea.y + m_cellArea.height - 1;
    } else if (y > m_rowAxisStart) {
        py = m_cellArea.y;
    } else {
        const double f = hiR > loR ? std::min(std::max((y - loR) / (hiR - loR), 0.0), 1.0) : 0.5;
        py = r.y + r.height - static_cast<int>(f * r.height);
    }
    m_liveCursorPos = wxPoint(px, py);
    queueMark(m_liveCells, m_liveRowHeaders, m_liveColHeaders);
    m_redrawLiveCursor = true;
}

void TableGridModel::queueMark(CellList& cells, std::vector<int>& rowHeaders, std::vector<int>& colHeaders)
{
    const int row = m_liveCell.row;
    const int col = m_liveCell.col;
    const wxRect r = getCellRect(row, col);
    const int x = static_cast<short>(m_liveCursorPos.x);
    const int y = static_cast<short>(m_liveCursorPos.y);
    const int q1 = r.x + r.width / 4;
    const int q3 = r.x + static_cast<int>(r.width * 0.75);
    const int mid = r.y + r.height / 2;
    const wxRect& a = m_liveCursorArea;
    const auto cell = [&](int rr, int cc) {
        if (isCell(rr, cc) && std::find(cells.begin(), cells.end(), Cell{rr, cc}) == cells.end()) {
            cells.push_back({rr, cc});
        }
    };
    const auto rowLabel = [&](int rr) {
        if (rr >= m_firstRow && rr < m_rows) {
            addOnce(rowHeaders, rr);
        }
    };
    const auto colLabel = [&](int cc) {
        if (cc >= m_firstCol && cc < m_cols) {
            addOnce(colHeaders, cc);
        }
    };
    const bool upper = y <= mid;
    if (x <= q1) {
        if (upper) {
            cell(row - 1, col);
            cell(row - 1, col - 1);
            cell(row, col - 1);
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
