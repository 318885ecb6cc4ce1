/*
 * Carries table values between the page model, the viewer's cell map and the grid. updateGUI fills
 * the grid from the map and takes a snapshot of the model's bytes; followStore later compares the
 * model with that snapshot and brings over just the cells that changed. updateData and takeCell go
 * the other way and empty the map first, so that it holds nothing but the edits to write. The map
 * counts its rows from the opposite end to the grid, so the row is turned round at each crossing.
 */
#include "editors/STViewerTable.h"

#include "base/Logger.h"
#include "core/STDataModelBase.h"
#include "description/Symbol.h"
#include "description/ValueRules.h"
#include "editors/RefusalNotice.h"
#include "editors/TableCells.h"
#include "editors/TableGridView.h"
#include "editors/TableRepaintQueue.h"

#include <set>
#include <utility>
#include <vector>

void STViewerTable::updateGUI()
{
    Logger::log(Logger::MESSAGE, "STViewerTable::updateGUI() - START");
    TableCells& grid = m_grid->model().cells();
    const int rows = grid.getRows();
    const int cols = grid.getCols();
    const STDataCellMap& cells = getCells();
    int outside = 0;
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < cols; ++c) {
            // With 3 rows and 4 columns, r = 2 and c = 1 give key 9, which is shown in grid row 0,
            // column 1.
            const auto it = cells.find(r * cols + c);
            if (it == cells.end()) {
                Logger::log(Logger::WARNING, "STViewerTable::updateGUI() - table value [%i,%i] not found", r, c);
                continue;
            }
            // Shown as stored and kept until the tuner edits it: a write
            // never sends it back unasked. A cell the tuner changed and has
            // not written keeps his value, still marked: a read never
            // drops an edit.
            if (!grid.reloadCell(rows - 1 - r, c, static_cast<float>(it->second))) {
                ++outside;
            }
        }
    }
    if (outside > 0) {
        Logger::log(Logger::WARNING, "STViewerTable::updateGUI() - %s: %i stored values outside %g to %g",
                    getName(), outside, grid.getMin(), grid.getMax());
    }
    // Taken once the cells are shown, because followStore reports differences from this point on.
    m_shown.take(*this);
    m_grid->model().queue().setRedrawAll();
    m_grid->Refresh();
    Logger::log(Logger::MESSAGE, "STViewerTable::updateGUI() - FINISH");
}

void STViewerTable::updateData()
{
    Logger::log(Logger::MESSAGE, "STViewerTable::updateData() - START");
    TableCells& grid = m_grid->model().cells();
    const int rows = grid.getRows();
    const int cols = grid.getCols();
    {
        auto lock = lockCells();
        STDataCellMap& cells = getCells();
        cells.clear();
        grid.forEachModified([&cells, rows, cols](int i, int j, float value) {
            cells[(rows - 1 - i) * cols + j] = value;
        });
    }
    // Has to follow the collecting above: an accepted cell no longer counts as modified, so its
    // value would miss the map.
    grid.acceptAllChanges();
    m_grid->Refresh();
}

void STViewerTable::takeCell(int row, int col)
{
    TableCells& grid = m_grid->model().cells();
    // Tested before the map is cleared, so a position off the grid leaves the map as it was.
    if (!grid.isCell(row, col)) {
        return;
    }
    {
        auto lock = lockCells();
        STDataCellMap& cells = getCells();
        cells.clear();
        cells[(grid.getRows() - 1 - row) * grid.getCols() + col] = grid.getCell(row, col);
    }
    grid.acceptCell(row, col);
    m_grid->Refresh();
}

void STViewerTable::pendingChanged()
{
    TableCells& grid = m_grid->model().cells();
    const int rows = grid.getRows();
    const int cols = grid.getCols();
    {
        auto lock = lockCells();
        const std::set<int32_t>& pending = getPending();
        for (int r = 0; r < rows; ++r) {
            for (int c = 0; c < cols; ++c) {
                // Set for pending and other cells alike, so a mark goes away once its cell has
                // left the pending set.
                grid.setCellUnsent(rows - 1 - r, c, pending.count(r * cols + c) > 0);
            }
        }
    }
    m_grid->Refresh();
}

void STViewerTable::showStored(const STDataCellMap& refused)
{
    TableCells& grid = m_grid->model().cells();
    const int rows = grid.getRows();
    const int cols = grid.getCols();
    // A map of its own, so the viewer's cell map is left alone; without a model it stays empty and
    // no cell is put back.
    STDataCellMap stored;
    if (getModel() != nullptr) {
        getModel()->getArray(getName(), stored);
    }
    for (const auto& cell : refused) {
        const auto it = stored.find(cell.first);
        if (cols > 0 && it != stored.end()) {
            // Key 9 in a table of 3 rows and 4 columns gives grid row 3 - 1 - 2 = 0 and column 1.
            grid.loadCell(rows - 1 - cell.first / cols, cell.first % cols, static_cast<float>(it->second));
        }
    }
    m_grid->Refresh();
}

void STViewerTable::onRefused(const wxString& why)
{
    RefusalNotice::tell(m_grid, why);
}

bool STViewerTable::followStore()
{
    TableCells& grid = m_grid->model().cells();
    const int rows = grid.getRows();
    const int cols = grid.getCols();
    const Symbol& s = getSymbol();
    // The model guards its bytes itself: no wait for the manager on idle.
    const std::vector<std::pair<int, int>> changed = m_shown.changes(*this);
    // changes() has already moved the snapshot on, so a change is reported once and has to be
    // dealt with in this pass.
    if (changed.empty()) {
        return false;
    }
    bool any = false;
    {
        auto lock = lockCells();
        for (const auto& [cell, byte] : changed) {
            if (cols <= 0) {
                break;
            }
            const int row = rows - 1 - cell / cols;
            const int col = cell % cols;
            const auto value = static_cast<float>(ValueRules::valueFromRaw(
                ValueRules::rawFromByte(static_cast<unsigned char>(byte), ValueRules::isSignedByte(s)), s.getScale(),
                s.getTranslate()));
            any = true;
            // Compared as bytes, so a shown value that differs only by rounding within one step
            // counts as the same.
            if (ValueRules::byteFromValue(grid.getCell(row, col), s) == byte) {
                // The store holds what the cell shows (its own edit, or the same).
                grid.reloadCell(row, col, value);
                grid.setCellStale(row, col, false);
            } else if (getPending().count(cell) > 0) {
                grid.setCellStale(row, col, true);
            } else if (grid.isCellModified(row, col)) {
                grid.reloadCell(row, col, value);
                grid.setCellStale(row, col, true);
            } else {
                // Neither edited nor queued here, so no input is lost by showing the new value.
                grid.loadCell(row, col, value);
            }
        }
    }
    if (any) {
        m_grid->Refresh();
    }
    return any;
}
