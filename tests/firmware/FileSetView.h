#pragma once

#include "firmware/Unidlg2Test.h"

#include <wx/sizer.h>
#include <wx/statbox.h>

#include <string>
#include <vector>

// What the file-set dialog shows, read from its windows and sizers.
namespace fileset {

using Names = std::vector<std::string>;

// The cells of a box's grid, six per row: a window's name, or "-" for an
// empty cell.
inline Names cells(Unidlg2Test& dialog, const wxString& title)
{
    Names out;
    for (wxWindow* w : dialog.GetChildren()) {
        auto* box = dynamic_cast<wxStaticBox*>(w);
        if (!box || box->GetLabel() != title) {
            continue;
        }
        auto* grid = dynamic_cast<wxFlexGridSizer*>(box->GetContainingSizer()->GetItem(size_t(0))->GetSizer());
        for (wxSizerItem* cell : grid->GetChildren()) {
            out.push_back(cell->GetWindow() ? cell->GetWindow()->GetName().ToStdString() : "-");
        }
    }
    return out;
}

// The titles of the boxes inside the dialog's outer box, top down.
inline Names boxTitles(Unidlg2Test& dialog)
{
    Names out;
    for (wxSizerItem* item : dialog.GetSizer()->GetChildren()) {
        if (auto* box = dynamic_cast<wxStaticBoxSizer*>(item->GetSizer())) {
            out.push_back(box->GetStaticBox()->GetLabel().ToStdString());
        }
    }
    return out;
}

inline bool okEnabled(Unidlg2Test& dialog)
{
    return dialog.FindWindow(wxID_OK)->IsEnabled();
}

} // namespace fileset
