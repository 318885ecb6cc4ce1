#include "editors/STViewerTable.h"

#include "base/Logger.h"
#include "core/STDataModelBase.h"
#include "editors/RefusalNotice.h"
#include "editors/TableGridView.h"
#include "editors/TableRepaintQueue.h"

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
    grid.acceptAllChanges();
    m_grid->Refresh();
}

void STViewerTable::takeCell(int row, int col)
{
    TableCells& grid = m_grid->model().cells();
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
    STDataCellMap stored;
    if (getModel() != nullptr) {
        getModel()->getArray(getName(), stored);
    }
    for (const auto& cell : refused) {
        const auto it = stored.find(cell.first);
        if (cols > 0 && it != stored.end()) {
            grid.loadCell(rows - 1 - cell.first / cols, cell.first % cols, static_cast<float>(it->second));
        }
    }
    m_grid->Refresh();
}

void STViewerTable::onRefused(const wxString& why)
{
    RefusalNotice::tell(m_grid, why);
}
