#pragma once

#include "editors/STViewerTextCtrl.h"

#include <functional>
#include <utility>

// A text field showing and editing one element of an array constant; the
// curve dialog's x and y columns are made of them. Its cell is the
// element's (row, column), rows of a two-dimensional array counted from
// the bottom. It holds the value as shown, rounded to its digits.
class STArrayViewerTextCtrl : public STViewerTextCtrl
{
public:
    STArrayViewerTextCtrl(wxWindow* parent, wxWindowID id, const wxString& value = wxEmptyString,
                          const wxPoint& position = wxDefaultPosition,
                          const wxSize& size = wxDefaultSize, long style = 0,
                          const wxValidator& validator = wxDefaultValidator,
                          const wxString& name = wxTextCtrlNameStr);

    void setIndex(int row, int col);
    int getCellKey() const;
    // Called whenever the shown value changes (the curve redraws).
    void onShownChanged(std::function<void()> handler) { m_shownChanged = std::move(handler); }

    void updateGUI() override;
    // The number for the graph: the shown text when it counts, else the
    // stored value.
    double plotValue();

protected:
    int cellKey() const override { return getCellKey(); }
    void shownChanged() override;

private:
    int m_row = 0;
    int m_col = 0;
    std::function<void()> m_shownChanged;
};
