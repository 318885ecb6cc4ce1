/*
 * Labels the grid's columns from the axis values in the cell map. updateGUI also takes a snapshot
 * of the model's bytes, and followStore refreshes the whole axis as soon as one byte differs from
 * it.
 */
#include "editors/STViewerTableColHeader.h"

#include "base/Logger.h"
#include "editors/TableGridView.h"

void STViewerTableColHeader::updateGUI()
{
    Logger::log(Logger::MESSAGE, "STViewerTableColHeader::updateGUI() - START");
    const int cols = m_grid->getCols();
    const STDataCellMap& cells = getCells();
    for (int i = 0; i < cols; ++i) {
        const auto it = cells.find(i);
        if (it == cells.end()) {
            Logger::log(Logger::WARNING, "col header value %i not found", i);
            continue;
        }
        // The cast drops the fraction: 12.9 is shown as 12.
        m_grid->setColHeader(i, static_cast<int>(it->second));
    }
    m_shown.take(*this);
    m_grid->Update();
    Logger::log(Logger::MESSAGE, "STViewerTableColHeader::updateGUI() - FINISH");
}

void STViewerTableColHeader::updateData()
{
    auto lock = lockCells();
    // An empty map leaves no axis value to be written.
    clearCells();
}

bool STViewerTableColHeader::followStore()
{
    // The model guards its bytes itself: no wait for the manager on idle.
    if (m_shown.changes(*this).empty()) {
        return false;
    }
    refresh();
    return true;
}
