#pragma once

#include <wx/combobox.h>

// An editable combo box for a file path: every change of its text refills
// the drop-down with the files directly inside the folder the text names.
class wxComboBoxFile : public wxComboBox
{
public:
    wxComboBoxFile(wxWindow* parent, wxWindowID id, const wxString& value = wxString(),
                   const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize, long style = 0,
                   const wxValidator& validator = wxDefaultValidator,
                   const wxString& name = wxComboBoxNameStr);
    ~wxComboBoxFile() override;

    void OnText(wxCommandEvent& event);

private:
    // Set while the handler rebuilds the list: clearing it empties the
    // text, which is no change of the user's.
    bool m_refilling = false;
};
