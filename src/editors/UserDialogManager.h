#pragma once

#include <wx/event.h>
#include <wx/gdicmn.h>

#include <unordered_map>
#include <vector>

struct CurveDesc;
class MTConfigData;
class QuorTableDesc;
class RTDataMgrFacade;
class STDataMgrFacade;
class UserDialog;
class UserDialogTemplate;
class wxMenuBar;
class wxWindow;

// Turns the ini description's menus into menus of the main window and
// opens the window an entry names: an ini dialog, a table or a curve.
//
// It is an event handler pushed onto its parent at construction, so the
// menu commands it connects reach it before the parent's own handlers.
// The parent pops and deletes it before the parent itself is destroyed:
//     m_dialogs = new UserDialogManager(this, wxDefaultPosition, description, st, rt);
//     m_dialogs->buildMenus(GetMenuBar());
//     ...
//     delete m_dialogs;   // in the frame's destructor or close handler
// Everything runs on the GUI thread.
class UserDialogManager : public wxEvtHandler
{
public:
    UserDialogManager(wxWindow* parent, const wxPoint& position, MTConfigData* description,
                      STDataMgrFacade* stManager, RTDataMgrFacade* rtManager);
    // Pops itself off the parent and gives back the menu ids.
    ~UserDialogManager() override;
    UserDialogManager(const UserDialogManager&) = delete;
    UserDialogManager& operator=(const UserDialogManager&) = delete;

    // One menu per ini menu, inserted from position 2 on (after the main
    // window's first two menus).
    void buildMenus(wxMenuBar* menuBar);

    // Builds, but does not show, the frame of an ini dialog.
    UserDialogTemplate* createDialog(const UserDialog& dialog);
    // Builds, centres and shows a table or curve dialog, writing its window
    // id into *id; null, with nothing made, for a name the description
    // lacks.
    UserDialogTemplate* createTableDialog(const wxString& name, int* id);
    UserDialogTemplate* createCurveDialog(const wxString& name, int* id);

    const wxPoint& getPosition() const { return m_position; }

private:
    void OnMenu(wxCommandEvent& event);

    wxWindow* m_parent;
    wxPoint m_position;
    MTConfigData* m_description;
    STDataMgrFacade* m_stManager;
    RTDataMgrFacade* m_rtManager;
    std::unordered_map<int, const QuorTableDesc*> m_tables;
    std::unordered_map<int, const CurveDesc*> m_curves;
    std::unordered_map<int, const UserDialog*> m_dialogs;
    std::vector<int> m_menuIds;
    bool m_pushed = false;
};
