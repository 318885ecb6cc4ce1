/*
 * Builds the whole grid in the constructor. The labels come from static functions of MixtureTable;
 * a local MixtureTable then collects the samples from the log, and its texts and shades are
 * written into the cells. The grid keeps those results, so the table can go when the constructor
 * ends.
 */
#include "tools/QUORDataLogMixtureView.h"

#include "tools/MixtureTable.h"

QUORDataLogMixtureView::QUORDataLogMixtureView(wxWindow* parent, QUORDataLogDesc* logDesc)
    : wxGrid(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxWANTS_CHARS), m_logDesc(logDesc)
{
    // The grid must have its size before labels and cells can be set.
    CreateGrid(MixtureTable::kShownRows, MixtureTable::kShownColumns, wxGridSelectCells);
    BeginBatch();
    SetDefaultCellAlignment(wxALIGN_CENTRE, wxALIGN_CENTRE);
    EnableEditing(false);
    for (int i = 0; i < MixtureTable::kShownColumns; ++i) {
        SetColLabelValue(i, MixtureTable::getColumnLabel(i));
    }
    for (int j = 0; j < MixtureTable::kShownRows; ++j) {
        SetRowLabelValue(j, MixtureTable::getRowLabel(j));
    }
    const MixtureTable table(*m_logDesc);
    for (int m = 0; m < MixtureTable::kShownRows; ++m) {
        for (int r = 0; r < MixtureTable::kShownColumns; ++r) {
            const MixtureTable::Shade shade = table.getCellShade(m, r);
            // An unshaded cell stays blank in the default colours.
            if (shade == MixtureTable::SHADE_NONE) {
                continue;
            }
            SetCellValue(m, r, table.getCellText(m, r));
            SetCellBackgroundColour(m, r,
                                    shade == MixtureTable::SHADE_GREEN  ? wxColour(0, 255, 0)
                                    : shade == MixtureTable::SHADE_BLUE ? wxColour(0, 0, 255)
                                                                        : wxColour(255, 0, 0));
            // Black on pure blue cannot be read.
            SetCellTextColour(m, r, shade == MixtureTable::SHADE_BLUE ? *wxWHITE : *wxBLACK);
        }
    }
    // Comes after the filling because it measures the cell texts.
    AutoSize();
    EndBatch();
}
