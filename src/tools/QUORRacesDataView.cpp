/*
 * Shows the table built by a RaceLogAnalyser and turns clicks into gear changes. Both click
 * handlers lead to stepGear, which derives the new gear from the cell's text, passes it to the
 * analyser and calls fillGrid. Each fill asks for a newly computed table, so the torque figures
 * follow the gear.
 */
#include "tools/QUORRacesDataView.h"

#include "base/Logger.h"
#include "tools/RaceLogAnalyser.h"

#include <cstdlib>

wxBEGIN_EVENT_TABLE(QUORRacesDataView, wxGrid)
    EVT_GRID_CELL_LEFT_CLICK(QUORRacesDataView::OnLeftClick)
    EVT_GRID_CELL_RIGHT_CLICK(QUORRacesDataView::OnRightClick)
wxEND_EVENT_TABLE()

QUORRacesDataView::QUORRacesDataView(wxWindow* parent, RaceLogAnalyser* analyser)
    : wxGrid(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxWANTS_CHARS), m_analyser(analyser)
{
    BeginBatch();
    fillGrid();
    AutoSize();
    EndBatch();
}

QUORRacesDataView::~QUORRacesDataView()
{
    // The analyser writes the gear cache as it goes.
    m_analyser.reset();
}

void QUORRacesDataView::fillGrid()
{
    const std::unique_ptr<RacesTable> table = m_analyser->getRacesTable();
    const RacesTableRow& titles = table->front();
    // The grid is created on the first fill only. Later fills keep its size, so the loops below
    // stop at the smaller of grid and table.
    if (!m_created) {
        CreateGrid(static_cast<int>(table->size()) - 1, static_cast<int>(titles.size()), wxGridSelectCells);
        m_created = true;
    }
    const int columns = GetNumberCols();
    for (int k = 0; k < columns && k < static_cast<int>(titles.size()); ++k) {
        SetColLabelValue(k, titles[static_cast<size_t>(k)]);
    }
    const int rows = GetNumberRows();
    // Table row 0 became the column labels, so table row 1 is grid row 0.
    for (int j = 1; j < static_cast<int>(table->size()) && j - 1 < rows; ++j) {
        const RacesTableRow& row = (*table)[static_cast<size_t>(j)];
        for (int k = 0; k < columns && k < static_cast<int>(row.size()); ++k) {
            SetCellValue(j - 1, k, row[static_cast<size_t>(k)]);
        }
    }
}

void QUORRacesDataView::OnLeftClick(wxGridEvent& event)
{
    stepGear(event, true);
}

void QUORRacesDataView::OnRightClick(wxGridEvent& event)
{
    stepGear(event, false);
}

void QUORRacesDataView::stepGear(wxGridEvent& event, bool up)
{
    const int row = event.GetRow();
    const int col = event.GetCol();
    // Race headers lie at grid rows 0, 10, 20 and so on.
    if (col != 3 || row < 0 || row % RaceLogAnalyser::kRowsPerRace != 0) {
        event.Skip();
        return;
    }
    const wxString text = GetCellValue(row, col);
    if (up) {
        Logger::logText(Logger::MESSAGE, "QUORRacesDataView::OnLeftClick: (gear select) " + text);
    }
    // Leading digits count, as strtol reads them; no number reads as 0.
    const long value = std::strtol(text.utf8_str(), nullptr, 10);
    int gear = static_cast<int>(value);
    if (up) {
        // Gears go round from 1 to 6: up from 6 gives 1, down from 1 gives 6.
        gear = gear == 6 ? 1 : gear + 1;
    } else {
        gear = gear == 1 ? 6 : gear - 1;
    }
    // Grid row 20, for example, belongs to race 2.
    m_analyser->setGearNo(row, static_cast<unsigned>(row / RaceLogAnalyser::kRowsPerRace), gear);
    fillGrid();
}
