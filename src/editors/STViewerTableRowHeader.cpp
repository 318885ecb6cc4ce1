/*
 * Labels the grid's rows from the axis values in the cell map, last element on top. updateGUI also
 * takes a snapshot of the model's bytes, and followStore refreshes the whole axis when one of them
 * differs.
 */
#include "editors/STViewerTableRowHeader.h"

#include "base/Logger.h"
#include "editors/TableGridView.h"

void STViewerTableRowHeader::updateGUI()
{
    Logger::log(Logger::MESSAGE, "STViewerTableRowHeader::updateGUI() - START");
    const int rows = m_grid->getRows();
    const STDataCellMap& cells = getCells();
    for (int i = 0; i < rows; ++i) {
        const auto it = cells.find(i);
        if (it == cells.end()) {
            Logger::log(Logger::WARNING, "row header value %i not found", i);
            continue;
        }
        // With 3 rows, element 0 labels grid row 2; the cast drops a fraction.
        m_grid->setRowHeader(rows - 1 - i, static_cast<int>(it->second));
    }
    m_shown.take(*this);
    m_grid->Update();
    Logger::log(Logger::MESSAGE, "STViewerTableRowHeader::updateGUI() - FINISH");
}

void STViewerTableRowHeader::updateData()
{
    auto lock = lockCells();
    clearCells();
}

bool STViewerTableRowHeader::followStore()
{
    // The model guards its bytes itself: no wait for the manager on idle.
    if (m_shown.changes(*this).empty()) {
        return false;
    }
    refresh();
    return true;
}
