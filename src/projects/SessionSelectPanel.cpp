/*
 * Offers the stored project names in a combo box and turns a pick into a message to the observers.
 * This code reads the names once, at construction, so an open selector does not follow later
 * changes in the store.
 */
#include "projects/SessionSelectPanel.h"

#include "projects/ProjectStore.h"
#include "projects/TitledBox.h"

#include <wx/combobox.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/windowid.h>

wxWindowID SessionSelectPanel::comboId()
{
    // The id is reserved on the first call and returned unchanged afterwards.
    static const wxWindowID id = wxIdManager::ReserveId();
    return id;
}

SessionSelectPanel::SessionSelectPanel(wxWindow* parent, wxWindowID id, const wxString& title)
    : wxPanel(parent, id, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL)
{
    auto* sizer = TitledBox::create(this, title, wxHORIZONTAL);
    wxStaticBox* box = sizer->GetStaticBox();

    wxArrayString names;
    ProjectStore::getGroupArray("/sessions", names);
    m_combo = new wxComboBox(box, comboId(), ProjectStore::getCurrentSession(), wxDefaultPosition,
                             wxDefaultSize, names, wxCB_DROPDOWN, wxDefaultValidator, "SELECT_SES_COMBO");
    // Stretched only: wx asserts on a control both stretched and centred.
    sizer->Add(m_combo, 1, wxEXPAND | wxRIGHT, 5);

    SetSizer(sizer);
    SetInitialSize();
    Bind(wxEVT_COMBOBOX, &SessionSelectPanel::OnSelect, this, comboId());
}

void SessionSelectPanel::OnSelect(wxCommandEvent& event)
{
    // Selectors share one id and command events travel up through parent windows, so the sender
    // itself is compared.
    if (event.GetEventObject() != m_combo) {
        return;
    }
    // The picked entry itself: the text field may not show it yet.
    const int picked = event.GetSelection();
    // The index can be negative, so both bounds are checked before the unsigned cast. Index 2 of
    // "A", "B", "C" sends "/sessions/C"; -1 falls back to the text.
    const wxString name = picked >= 0 && picked < static_cast<int>(m_combo->GetCount())
                              ? m_combo->GetString(static_cast<unsigned>(picked))
                              : m_combo->GetValue();
    messageObservers("/sessions/" + name);
}
