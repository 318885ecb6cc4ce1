#pragma once

#include "screens/ItemGroupManager.h"

#include <wx/event.h>

#include <map>
#include <set>
#include <vector>

class GaugeFrameBase;
class QuorDeskController;
class RTDataMgrFacade;
class STDataMgrFacade;
class UserDialogManager;
class wxMenu;
class wxWindow;

// The gauge groups of the gauge-group file as the "Group" submenu: one
// check item per group ("name<TAB>hotKey", so the hot key is the item's
// accelerator) and "save". Checking a group opens one shaped gauge window
// per gauge at its file position; unchecking closes them. "save", also in
// every gauge window's popup menu, writes the open windows' places and
// sizes back into the file. A "table" entry opens the ini table of its
// name as a centred dialog instead, closed again with its group.
//
// It sits on the main frame's handler chain so that the menu events reach
// it; the frame is the parent of every window it opens.
class GaugeGroupManager : public wxEvtHandler
{
public:
    GaugeGroupManager(wxWindow* frame, wxMenu* parentMenu, RTDataMgrFacade* rtDataMgr,
                      STDataMgrFacade* stDataMgr);
    // Takes itself off the frame's chain if still there: the frame must be
    // alive then, or removeFromFrame was called before it went.
    ~GaugeGroupManager() override;

    void setController(QuorDeskController* controller) { m_controller = controller; }
    // Reads the file and adds the groups not in the submenu yet, then a
    // "save" item; false, adding nothing, when the file cannot be read.
    bool load(const wxString& path);
    void showGroup(const wxString& name);
    void hideGroup(const wxString& name);
    bool save();
    // For the main window's shut-down: the frame may not go with a handler
    // still pushed.
    void removeFromFrame();

    void OnGroup(wxCommandEvent& event);
    void OnSave(wxCommandEvent& event);
    void OnFrameClose(wxCloseEvent& event);

    wxMenu* getGroupMenu() const { return m_groupMenu; }
    ItemGroupManager& getItemGroupManager() { return m_itemGroupManager; }
    // The windows open for a group (empty when none or never shown).
    std::vector<GaugeFrameBase*> getFrames(const wxString& name) const;

private:
    void OnFrameDestroy(wxWindowDestroyEvent& event);
    // Drops every link to a window that goes: its group list entry, its
    // item's window and its handlers.
    void forget(GaugeFrameBase* window);
    void clearItemWindow(GaugeFrameBase* window);

    ItemGroupManager m_itemGroupManager;
    RTDataMgrFacade* m_rtDataMgr;
    STDataMgrFacade* m_stDataMgr;
    wxMenu* m_groupMenu;
    wxWindow* m_frame;
    bool m_pushed = false;
    std::map<wxString, std::vector<GaugeFrameBase*>> m_frameGroups;
    // Opens the groups' "table" entries; made at the first one shown.
    UserDialogManager* m_userDialogManager = nullptr;
    // The ids of the table dialogs each group opened.
    std::map<wxString, std::vector<int>> m_tableDialogIds;
    QuorDeskController* m_controller = nullptr;
    // Windows with handlers of this manager bound (until they are
    // destroyed), with the id of their "save" popup entry.
    std::map<GaugeFrameBase*, int> m_bound;
};
