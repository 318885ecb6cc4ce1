/*
 * Collects the reasons for refused edits by top-level window and shows them together. The first
 * reason for a window creates its entry and schedules the box with CallAfter; later ones only join
 * the entry, which therefore also marks a box as pending.
 */
#include "editors/RefusalNotice.h"

#include <wx/arrstr.h>
#include <wx/msgdlg.h>
#include <wx/window.h>

#include <map>
#include <set>

namespace {

// The reasons waiting for each window's box; a window that goes takes
// its entry with it.
std::map<wxWindow*, wxArrayString>& waiting()
{
    static std::map<wxWindow*, wxArrayString> reasons;
    return reasons;
}

} // namespace

void RefusalNotice::tell(wxWindow* window, const wxString& why)
{
    wxWindow* top = window != nullptr ? wxGetTopLevelParent(window) : nullptr;
    if (top == nullptr) {
        top = window;
    }
    if (top == nullptr) {
        return;
    }
    auto& reasons = waiting();
    const auto it = reasons.find(top);
    if (it != reasons.end()) {
        if (it->second.Index(why) == wxNOT_FOUND) {
            it->second.Add(why);
        }
        return;
    }
    reasons[top].Add(why);
    // Once per window: its entry goes with it.
    static std::set<wxWindow*> watched;
    if (watched.insert(top).second) {
        top->Bind(wxEVT_DESTROY, [top](wxWindowDestroyEvent& e) {
            // Destroy events of child windows travel up to this handler too; only the window's own
            // may drop its entries. Leaving the address in watched would deny the handler to a new
            // window created there.
            if (e.GetEventObject() == top) {
                waiting().erase(top);
                watched.erase(top);
            }
            e.Skip();
        });
    }
    top->CallAfter([top] {
        auto& all = waiting();
        const auto found = all.find(top);
        if (found == all.end()) {
            return;
        }
        const wxString text = wxJoin(found->second, '\n', '\0');
        // Removed before the modal box opens, so a refusal raised while it is up schedules a box
        // of its own.
        all.erase(found);
        const wxString title = top->GetLabel();
        wxMessageBox(text, title.empty() ? wxString("Error") : title, wxOK | wxICON_ERROR, nullptr);
    });
}

bool RefusalNotice::isWaiting(wxWindow* window)
{
    wxWindow* top = window != nullptr ? wxGetTopLevelParent(window) : nullptr;
    return waiting().count(top != nullptr ? top : window) > 0;
}
