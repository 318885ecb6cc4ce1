#pragma once

#include <wx/grid.h>

#include <memory>

class RaceLogAnalyser;

// The races table in a grid: ten rows per race (its header row, then the
// nine statistics), one column per engine-speed bin. A left click on a
// race's gear cell (column 3 of its header row) steps the gear up, a right
// click down; the gear is stored and the table drawn again.
class QUORRacesDataView : public wxGrid
{
public:
    // Takes ownership of the analyser.
    QUORRacesDataView(wxWindow* parent, RaceLogAnalyser* analyser);
    ~QUORRacesDataView() override;

    void fillGrid();

    void OnLeftClick(wxGridEvent& event);
    void OnRightClick(wxGridEvent& event);

private:
    // Consumes the event on a gear cell; anything else goes on to the
    // grid's own handling (selection).
    void stepGear(wxGridEvent& event, bool up);

    std::unique_ptr<RaceLogAnalyser> m_analyser;
    bool m_created = false;

    wxDECLARE_EVENT_TABLE();
};
