#pragma once

#include <wx/gdicmn.h>
#include <wx/string.h>

#include <functional>

class QuorDeskController;
class RTDataMgrFacade;
class WindowRegBase;
class wxMenu;
class wxWindow;

// What a gauge screen hands an icon it places: where, and the objects the
// icon may be wired to. None is owned by the icon.
struct ToolIconContext
{
    wxWindow* parent = nullptr;
    int id = 0;
    wxPoint position;
    // The screen manager's menu of screens.
    wxMenu* screenMenu = nullptr;
    QuorDeskController* controller = nullptr;
    RTDataMgrFacade* rtDataMgr = nullptr;
    // Null unless the screen was given the main window's registry.
    WindowRegBase* windowReg = nullptr;
};

// The icon windows a gauge screen can place, by name ("Exit", "Screen",
// "State.ECU", ...). A maker builds its icon as a child of the context's
// parent with the context's id and position, wires it to what the icon
// needs, puts its starting picture in place (initLayer) and returns it.
// Icons carry the window name "QuorToolIconBase", by which the screen
// routes presses to them.
class ToolIconFactory
{
public:
    using Maker = std::function<wxWindow*(const ToolIconContext&)>;

    ToolIconFactory() = delete;

    // Replaces an earlier maker of that name; an empty maker removes it.
    static void registerMaker(const wxString& name, Maker maker);
    static bool hasMaker(const wxString& name);
    // The icon of that exact name, or null when no maker has the name.
    static wxWindow* create(const wxString& name, const ToolIconContext& context);
};
