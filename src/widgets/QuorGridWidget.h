#pragma once

#include "core/GuiHandOff.h"
#include "core/RTDataViewerBase.h"

#include <wx/frame.h>

#include <array>

class wxGrid;

// A frame "gridwidget" with a grid of 40 rows and 2 columns that shows the
// values named "0" to "39" of the real-time values, one per row, with one
// decimal. A debugging view: nothing in the program opens it.
class QuorGridWidget : public wxFrame, public RTDataViewerBase
{
public:
    static constexpr int ROWS = 40;

    QuorGridWidget(wxWindow* parent, wxWindowID id);
    ~QuorGridWidget() override;

    void SetValue(double) override {}
    // Keeps the rows the values hold; the GUI thread writes them.
    void refresh(RTDataValueMap& values) override;
    // Asks for "0" to "39", each set to 0.3.
    void addRequests(RTDataValueMap& values) override;
    void SetValueIdx(int) override {}

    // "test" in row 1, column 1.
    void setCellText();
    // Cells outside the grid are left alone.
    void setCellInt(int row, int col, int value);

    wxGrid* grid() const { return m_grid; }

private:
    // Rows with no value in the map stay as they are.
    struct Rows
    {
        std::array<double, ROWS> value{};
        std::array<bool, ROWS> present{};
    };
    void showRows(const Rows& rows);

    wxGrid* m_grid = nullptr;
    GuiHandOff<Rows> m_handOff{[this](const Rows& rows) { showRows(rows); }};
};
