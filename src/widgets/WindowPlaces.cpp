/*
 * Stores window positions in the GUI settings under a key made from the title, and puts windows
 * back there. follow binds the move handler before it looks for a stored place, so tracking works
 * even when it returns false.
 */
#include "widgets/WindowPlaces.h"

#include "base/ConfigHelper.h"

#include <wx/confbase.h>
#include <wx/display.h>
#include <wx/toplevel.h>

wxString WindowPlaces::key(const wxString& title)
{
    // "A/F" becomes "/places/A_F", and so shares its place with a window titled "A_F".
    wxString name = title;
    // A "/" would open a group of its own.
    name.Replace("/", "_");
    return "/places/" + name;
}

bool WindowPlaces::follow(wxTopLevelWindow* window)
{
    if (window == nullptr) {
        return false;
    }
    const wxString path = key(window->GetTitle());
    // The path is captured by value: a title changed later still writes to the first key.
    window->Bind(wxEVT_MOVE, [window, path](wxMoveEvent& event) {
        event.Skip();
        wxConfigBase* gui = ConfigHelper::getConfig(ConfigHelper::GUI);
        // Moves of a hidden window, such as the one follow makes before showing, are not stored.
        if (gui == nullptr || !window->IsShown()) {
            return;
        }
        const wxPoint at = window->GetPosition();
        gui->Write(path + "/x", at.x);
        gui->Write(path + "/y", at.y);
    });
    wxConfigBase* gui = ConfigHelper::getConfig(ConfigHelper::GUI);
    long x = 0;
    long y = 0;
    if (gui == nullptr || !gui->Read(path + "/x", &x) || !gui->Read(path + "/y", &y)) {
        return false;
    }
    const wxPoint at(static_cast<int>(x), static_cast<int>(y));
    // Its top left corner on a screen that is still there.
    if (wxDisplay::GetFromPoint(at + wxPoint(20, 20)) == wxNOT_FOUND) {
        return false;
    }
    window->Move(at);
    return true;
}
