#pragma once

// What a tuner does to the fields of an ini window, as wx delivers it.

#include "core/STDataViewerBase.h"
#include "editors/STViewerComboBox.h"
#include "editors/UserDialogTemplate.h"
#include "support/GuiTest.h"

#include <wx/event.h>

namespace dialogactions {

// The window's viewer bound to that constant, as T; null when none.
template <class T>
T* viewerNamed(UserDialogTemplate* d, const wxString& symbol)
{
    for (STDataViewerBase* v : d->getViewers()) {
        if (v->getName() == symbol) {
            return dynamic_cast<T*>(v);
        }
    }
    return nullptr;
}

// The focus arriving, as wx delivers it, without pumping.
inline void focusIn(wxWindow* w)
{
    wxFocusEvent e(wxEVT_SET_FOCUS, w->GetId());
    e.SetEventObject(w);
    w->GetEventHandler()->ProcessEvent(e);
}

inline void loseFocus(wxWindow* w)
{
    wxFocusEvent e(wxEVT_KILL_FOCUS, w->GetId());
    e.SetEventObject(w);
    w->GetEventHandler()->ProcessEvent(e);
    gui::pumpEvents();
}

// The item picked as the tuner picks it: the selection, then its event.
inline void pick(STViewerComboBox* combo, int item)
{
    combo->SetSelection(item);
    wxCommandEvent e(wxEVT_COMBOBOX, combo->GetId());
    e.SetEventObject(combo);
    e.SetInt(item);
    combo->GetEventHandler()->ProcessEvent(e);
    gui::pumpEvents();
}

} // namespace dialogactions
