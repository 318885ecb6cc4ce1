/*
 * Offers the attached menu's top-level entries as a throwaway copy and replays the choice on the
 * original menu. act() moves the original's mark first and then sends the command, so a handler
 * that reads the menu already finds the new state.
 */
#include "screens/ScreenIcon.h"

#include <wx/menu.h>

ScreenIcon::ScreenIcon(wxWindow* parent, wxWindowID id, const wxPoint& pos)
    : PushIcon(parent, id, pos, "screen.png", "screen-down.png")
{
}

void ScreenIcon::act()
{
    if (m_popupMenu == nullptr) {
        return;
    }
    wxMenu copy;
    for (const wxMenuItem* item : m_popupMenu->GetMenuItems()) {
        if (item->IsSeparator()) {
            copy.AppendSeparator();
            continue;
        }
        // Submenus are left out, so the copy can only return ids of top-level entries.
        if (item->IsSubMenu()) {
            continue;
        }
        wxMenuItem* added = copy.Append(item->GetId(), item->GetItemLabel(), item->GetHelp(), item->GetKind());
        if (item->IsCheckable() && item->IsChecked()) {
            added->Check(true);
        }
    }
    const int chosen = popUpMenu(copy);
    wxMenuItem* original = chosen == wxID_NONE ? nullptr : m_popupMenu->FindItem(chosen);
    if (original == nullptr) {
        return;
    }
    if (original->IsCheck()) {
        original->Check(!original->IsChecked());
    } else if (original->IsRadio()) {
        if (original->IsChecked()) {
            // A radio entry already chosen sends nothing, as in the menu bar.
            return;
        }
        original->Check(true);
    }
    // The command carries 1 for an entry now checked and 0 for one just unchecked or not
    // checkable.
    wxCommandEvent command(wxEVT_MENU, chosen);
    command.SetEventObject(m_popupMenu);
    command.SetInt(original->IsCheckable() && original->IsChecked() ? 1 : 0);
    ProcessWindowEvent(command);
}
