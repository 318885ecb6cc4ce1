#pragma once

#include <wx/stattext.h>

// A label that hands every mouse event to the window it was created in,
// shifted into that window's client coordinates, so a widget's own mouse
// handling works on its labels too.
class wxStaticTextEx : public wxStaticText
{
public:
    wxStaticTextEx(wxWindow* parent, wxWindowID id, const wxString& label,
                   const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize,
                   long style = 0, const wxString& name = wxStaticTextNameStr);

    void OnMouseEvent(wxMouseEvent& event);

private:
    wxWindow* m_parentWindow;

    wxDECLARE_EVENT_TABLE();
};
