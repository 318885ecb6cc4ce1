/*
 * Wraps one file combo box in a dialog and keeps its text when the dialog is accepted. The box is
 * found again by its window name, not through a member.
 */
#include "app/QuorFileSelector.h"

#include "app/wxComboBoxFile.h"

#include <wx/sizer.h>

QuorFileSelector::QuorFileSelector(wxWindow* parent, wxWindowID id, const wxString& title, const wxPoint& pos,
                                   const wxSize& size, long style)
    : wxDialog(parent, id, title, pos, size, style)
{
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    // The name "comboBox" is the key comboBox() searches for; change both together.
    sizer->Add(new wxComboBoxFile(this, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize, 0,
                                  wxDefaultValidator, "comboBox"),
               wxSizerFlags().Expand().Border(wxALL, 5));
    sizer->Add(CreateStdDialogButtonSizer(wxOK | wxCANCEL), wxSizerFlags().CentreHorizontal().Border(wxALL, 5));
    SetSizer(sizer);
    sizer->Fit(this);
    sizer->SetSizeHints(this);
}

QuorFileSelector::~QuorFileSelector() = default;

wxComboBoxFile* QuorFileSelector::comboBox() const
{
    return dynamic_cast<wxComboBoxFile*>(FindWindow("comboBox"));
}

bool QuorFileSelector::TransferDataFromWindow()
{
    // Copied at OK, so getPath does not depend on the control; Cancel leaves m_path as it was.
    if (const wxComboBoxFile* box = comboBox()) {
        m_path = box->GetValue();
    }
    return wxDialog::TransferDataFromWindow();
}
