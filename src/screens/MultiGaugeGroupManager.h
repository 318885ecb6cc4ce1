#pragma once

#include "screens/GaugeFrameBase.h"
#include "screens/ItemGroupManager.h"

#include <wx/event.h>

#include <map>
#include <memory>

class ItemGroup;
class QuorDeskController;
class RTDataMgrFacade;
class wxMenu;
class wxWindow;

// The screens of the screen file as the "Screen" submenu. Each screen is
// one borderless, always-on-top shaped window at (0, 28) holding all its
// items: value widgets, icons, a logger, flags, a state line and table
// editors. Normally every screen has its own window and a check item:
// checking builds it, unchecking or closing the window destroys it. In
// shared-frame mode all screens are built into one given window and the
// items are radio items. Screens are never saved.
//
// A hidden screen's viewers leave the real-time data manager, so they take
// no updates until the screen is shown again.
class MultiGaugeGroupManager : public wxEvtHandler
{
public:
    using WidgetMap = GaugeFrameBase::WidgetMap;

    MultiGaugeGroupManager(wxWindow* frame, wxMenu* parentMenu, QuorDeskController* controller,
                           bool createNewFrame, bool reuseScreens);
    // Takes itself off the frame's chain if still there (see removeFromFrame).
    ~MultiGaugeGroupManager() override;

    // Reads the file and adds one item per screen not in the submenu yet;
    // false, adding nothing, when the file cannot be read.
    bool load(const wxString& path);
    void createGroup(const wxString& name, bool show);
    void showGroup(const wxString& name);
    void hideGroup(const wxString& name);
    void deleteGroup(const wxString& name);
    void setSharedFrame(GaugeFrameBase* frame);
    // Every screen, built hidden.
    void createAllGroups();
    // The file's default screen, built, shown and marked.
    void showDefaultGroup();
    // A screen "LOGGER" with screen and exit icons, a logger and a state
    // line, logging from the start when startLogging is set.
    void createLoggerScreen(bool startLogging);
    // For the main window's shut-down: the frame may not go with a handler
    // still pushed.
    void removeFromFrame();

    void OnGroup(wxCommandEvent& event);
    void OnFrameClose(wxCloseEvent& event);

    // Width and height: the largest x + size and y + size of the items,
    // each grown by a twentieth, at most 16384.
    static wxSize screenSize(const ItemGroup& group);

    wxMenu* getScreenMenu() const { return m_screenMenu; }
    ItemGroupManager& getItemGroupManager() { return m_itemGroupManager; }
    // The window of a built screen, or null.
    GaugeFrameBase* getFrame(const wxString& name) const;
    // The children of a built screen, or null.
    const WidgetMap* getWidgets(const wxString& name) const;
    const wxString& getCurrentGroup() const { return m_currentGroup; }

private:
    void OnFrameDestroy(wxWindowDestroyEvent& event);
    // Forgets a screen whose window goes.
    void forget(GaugeFrameBase* window);
    void addItem(GaugeFrameBase& window, const ItemGroup& group, int index);
    // A screen without gauges or flags has no outline of its own: its
    // items' rectangles make it, so that the black window does not cover
    // the desktop (the main window's menus among it) between them.
    static void outlineItems(GaugeFrameBase& window, const WidgetMap& items);

    std::map<int, GaugeFrameBase*> m_idFrames;
    ItemGroupManager m_itemGroupManager;
    RTDataMgrFacade* m_rtDataMgr = nullptr;
    wxMenu* m_screenMenu;
    wxWindow* m_frame;
    bool m_pushed = false;
    std::map<wxString, GaugeFrameBase*> m_groupFrames;
    GaugeFrameBase* m_sharedFrame = nullptr;
    std::map<wxString, std::unique_ptr<WidgetMap>> m_groupWidgets;
    wxString m_currentGroup;
    bool m_CreateNewFrame;
    bool m_ReuseScreens;
    bool m_StartLogging = false;
    QuorDeskController* m_controller;
};
