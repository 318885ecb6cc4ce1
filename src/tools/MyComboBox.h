#pragma once

#include <wx/combobox.h>

// The generator panel's fields: plain editable combo boxes (no key filter
// is connected, so every key is typed as usual).
class MyComboBox : public wxComboBox
{
public:
    MyComboBox(wxWindow* parent, wxWindowID id, const wxString& value, const wxPoint& pos,
               const wxSize& size, const wxArrayString& choices, long style);
    ~MyComboBox() override = default;

private:
    wxDECLARE_EVENT_TABLE();
};
