/*
 * Fills the first column of a grid from a map of named values, where the name is the row number as
 * text. addRequests puts the names into the map, refresh copies the values it finds into a Rows,
 * and the hand-off passes that to showRows, which writes the cells. refresh itself touches no
 * window.
 */
#include "widgets/QuorGridWidget.h"

#include "core/RTDataMgrBase.h"

#include <wx/grid.h>
#include <wx/sizer.h>
#include <wx/windowid.h>

namespace {

wxWindowID gridId()
{
    static const wxWindowID id = wxIdManager::ReserveId();
    return id;
}

wxString key(int row)
{
    return wxString::Format("%i", row);
}

} // namespace

QuorGridWidget::QuorGridWidget(wxWindow* parent, wxWindowID id)
    : wxFrame(parent, id, "gridwidget")
{
    auto* sizer = new wxBoxSizer(wxHORIZONTAL);
    m_grid = new wxGrid(this, gridId(), wxDefaultPosition, wxDefaultSize, wxWANTS_CHARS);
    m_grid->CreateGrid(ROWS, 2, wxGrid::wxGridSelectCells);
    for (int i = 0; i < ROWS; ++i) {
        m_grid->SetRowLabelValue(i, key(i));
    }
    // Both columns keep the grid's default width.
    setCellInt(1, 1, 1);
    sizer->Add(m_grid);
    SetSizer(sizer);
    sizer->Fit(this);
    sizer->SetSizeHints(this);
}

QuorGridWidget::~QuorGridWidget()
{
    if (m_rtDataMgr != nullptr && isRegistered()) {
        m_rtDataMgr->removeViewer(this);
    }
}

void QuorGridWidget::refresh(RTDataValueMap& values)
{
    Rows rows;
    for (int i = 0; i < ROWS; ++i) {
        const auto it = values.find(key(i));
        if (it != values.end()) {
            rows.value[i] = it->second;
            rows.present[i] = true;
        }
    }
    // rows holds copies of the numbers, so the later write needs nothing from the map.
    m_handOff.hand(*this, rows);
}

void QuorGridWidget::showRows(const Rows& rows)
{
    for (int i = 0; i < ROWS; ++i) {
        // The flag tells a missing name from a real 0.0, which the zeroed array alone could not.
        if (rows.present[i]) {
            m_grid->SetCellValue(i, 0, wxString::Format("%.1f", rows.value[i]));
        }
    }
}

void QuorGridWidget::addRequests(RTDataValueMap& values)
{
    for (int i = 0; i < ROWS; ++i) {
        // Assigns without looking, so a value already stored under that name becomes 0.3.
        values[key(i)] = 0.3;
    }
}

void QuorGridWidget::setCellText()
{
    m_grid->SetCellValue(1, 1, "test");
}

void QuorGridWidget::setCellInt(int row, int col, int value)
{
    if (row < 0 || col < 0 || row >= m_grid->GetNumberRows() || col >= m_grid->GetNumberCols()) {
        return;
    }
    m_grid->SetCellValue(row, col, wxString::Format("%d", value));
}
