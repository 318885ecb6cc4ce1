#pragma once

#include <wx/dialog.h>

class wxComboBoxFile;

// A small dialog for typing a file path, with the files of the typed
// folder offered in a drop-down; OK or Cancel.
class QuorFileSelector : public wxDialog
{
public:
    QuorFileSelector(wxWindow* parent, wxWindowID id = wxID_ANY, const wxString& title = "Select file",
                     const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize,
                     long style = wxDEFAULT_DIALOG_STYLE);
    ~QuorFileSelector() override;

    // The path as it stood when OK was pressed; empty before.
    const wxString& getPath() const { return m_path; }

    // Runs when OK ends the dialog.
    bool TransferDataFromWindow() override;

    wxComboBoxFile* comboBox() const;

private:
    wxString m_path;
};
