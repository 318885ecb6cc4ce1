#pragma once

#include "base/Observable.h"

#include <wx/panel.h>

class wxComboBox;
class wxCommandEvent;

// Lists the stored projects in a combo box that first shows the current
// project. A pick from the list tells the observers the project's
// settings path ("/sessions/" + name); typing sends nothing, and the
// program's current project never changes here.
class SessionSelectPanel : public wxPanel, public Observable
{
public:
    SessionSelectPanel(wxWindow* parent, wxWindowID id, const wxString& title);

    wxComboBox* getCombo() const { return m_combo; }

    // The combo box's id, shared by every selector.
    static wxWindowID comboId();

private:
    void OnSelect(wxCommandEvent& event);

    wxComboBox* m_combo = nullptr;
};
