/*
 * Shows a list window that reports the chosen row's index to a listener and then hides. Choosing a
 * row reports it at once, and the OK button takes the same path through pick, while Cancel only
 * hides. The list is created without entries, so its rows have to be added separately, in the
 * order the listener's indexes expect.
 */
#include "widgets/GaugeValueSelector.h"

#include "core/RTDataViewerBase.h"

#include <wx/button.h>
#include <wx/display.h>
#include <wx/intl.h>
#include <wx/listbox.h>
#include <wx/sizer.h>

namespace {

wxRect centredBelowDisplay()
{
    // Leaves 25 pixels free on each side: a 1920 by 1080 display gives 1870 by 1030 at (25, 25).
    const wxSize display = wxGetDisplaySize();
    const int w = display.GetWidth() - 50;
    const int h = display.GetHeight() - 50;
    return wxRect(display.GetWidth() / 2 - w / 2, display.GetHeight() / 2 - h / 2, w, h);
}

} // namespace

GaugeValueSelector::GaugeValueSelector(wxWindow* parent, wxWindowID id)
{
    const wxRect r = centredBelowDisplay();
    Create(parent, id, "Gauge Value Selector", r.GetPosition(), r.GetSize(),
           wxCAPTION | wxSYSTEM_MENU | wxMINIMIZE_BOX | wxMAXIMIZE_BOX | wxCLOSE_BOX |
               wxSTAY_ON_TOP | wxCLIP_CHILDREN,
           wxFrameNameStr);

    auto* column = new wxBoxSizer(wxVERTICAL);
    m_list = new wxListBox(this, wxID_ANY, wxDefaultPosition,
                           wxSize(r.GetWidth() - 10, r.GetHeight() - 40), 0, nullptr, 0,
                           wxDefaultValidator, "ID_LISTBOX1");
    // Expanding fills the width, which is what centring it would show.
    column->Add(m_list, 1, wxEXPAND | wxALL, 5);

    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    m_ok = new wxButton(this, wxID_ANY, _("OK"), wxDefaultPosition, wxSize(60, 20), 0,
                        wxDefaultValidator, "ID_BUTTON1");
    m_cancel = new wxButton(this, wxID_ANY, _("Cancel"), wxDefaultPosition, wxSize(60, 20), 0,
                            wxDefaultValidator, "ID_BUTTON2");
    buttons->Add(m_ok, 0, wxALIGN_CENTRE_VERTICAL | wxALL, 5);
    buttons->Add(m_cancel, 1, wxALIGN_CENTRE_VERTICAL | wxALL, 5);
    column->Add(buttons, 0, wxALIGN_CENTRE_HORIZONTAL, 0);

    SetSizer(column);
    // Fit sizes the window from its contents, so the list's requested size above decides how large
    // it ends up.
    column->Fit(this);
    column->SetSizeHints(this);

    m_ok->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { pick(); });
    m_cancel->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Hide(); });
    m_list->Bind(wxEVT_LISTBOX, [this](wxCommandEvent&) { pick(); });
}

// Without a listener or a selected row the window just closes from view. It is hidden, not
// destroyed, so it can be shown again.
void GaugeValueSelector::pick()
{
    const int row = m_list->GetSelection();
    // No row selected is no position in any list of descriptions.
    if (m_listener != nullptr && row != wxNOT_FOUND) {
        m_listener->SetValueIdx(row);
    }
    Hide();
}
