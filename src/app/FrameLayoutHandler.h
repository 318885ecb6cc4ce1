#pragma once

#include "screens/ToolBarToolHost.h"

#include <wx/event.h>
#include <wx/string.h>
#include <wx/weakref.h>

#include <map>
#include <memory>
#include <vector>

class AuiPaneToolBar;
class QtbtNeedObj;
class QuorAuiManager;
class QuorFlagWidget;
class QuorToolBarToolBase;
class RTDataMgrBase;
class wxFrame;
class wxMenu;
class wxWindow;

// The main window's docking layout: builds the toolbars that
// GUILayoutDesc.xml describes (flags, state tools, separators), one check
// item per bar in the "ToolBars" submenu, and places the main panel in the
// centre. It is also the switchboard between the main window and the
// state tools: SendObject hands an object to every tool that asked for
// its type code.
//
// Order of use: construct (pushes itself onto the frame); setMainPanel;
// setPerspective; setToolBarsMenu; Init; SendObject. Before the frame is
// destroyed its owner calls tearDown.
class FrameLayoutHandler : public wxEvtHandler, public ToolBarToolHost
{
public:
    FrameLayoutHandler(wxFrame* frame, RTDataMgrBase* rtDataMgr);
    ~FrameLayoutHandler() override;

    void setMainPanel(wxWindow* mainPanel) { m_mainPanel = mainPanel; }
    // The submenu the bars' check items go to; set before Init.
    void setToolBarsMenu(wxMenu* menu) { m_toolBarsMenu = menu; }
    // The stored docking perspective; kept, not applied.
    void setPerspective(const wxString& perspective) { m_perspective = perspective; }
    const wxString& getPerspective() const { return m_perspective; }

    // Builds the bars from the layout file of the setting "layoutFile"
    // (default "GUILayoutDesc.xml") in the config folder; false, with
    // nothing built, when the file cannot be read or its root is not
    // "guiLayout".
    bool Init();

    // Hands object and text to every tool that registered type, in the
    // order the tools were made; always true.
    bool SendObject(int type, wxEvtHandler* object, const wxString* text) override;
    bool SendObject(int type, wxEvtHandler* object, const wxString& text) { return SendObject(type, object, &text); }
    // A tool changed its picture.
    void updateLayout() override;

    // The docking manager's perspective, also kept.
    wxString savePerspective();

    // A check item of the "ToolBars" submenu: shows or hides its bar.
    void OnToolBarMenu(wxCommandEvent& event);
    // Makes the tool name on bar; its id, or -1 when no tool has the name.
    int createTool(AuiPaneToolBar* bar, const wxString& name);
    // The main panel as the centre pane.
    void addMainPanel();

    // For the main window's close path, before its frame goes: the flag
    // widgets leave the data manager, the tools are dropped, the handler
    // leaves the frame's chain and the docking manager lets the frame go.
    // Once; the destructor does it if nobody did.
    void tearDown();

    QuorAuiManager* getAuiManager() const { return m_auiManager.get(); }
    // The bar of name, or null.
    AuiPaneToolBar* getToolBar(const wxString& name) const;
    const std::vector<std::unique_ptr<QtbtNeedObj>>& getNeededObjects() const { return m_neededObjects; }
    // The tools in the order they were made.
    const std::vector<std::unique_ptr<QuorToolBarToolBase>>& getTools() const { return m_tools; }
    const std::vector<QuorFlagWidget*>& getFlagWidgets() const { return m_flagWidgets; }

private:
    wxWindow* m_mainPanel = nullptr;
    wxWeakRef<wxFrame> m_frame;
    RTDataMgrBase* m_rtDataMgr;
    wxMenu* m_toolBarsMenu = nullptr;
    std::unique_ptr<QuorAuiManager> m_auiManager;
    wxString m_perspective;
    std::map<wxString, std::unique_ptr<AuiPaneToolBar>> m_toolBars;
    std::vector<std::unique_ptr<QtbtNeedObj>> m_neededObjects;
    std::vector<std::unique_ptr<QuorToolBarToolBase>> m_tools;
    std::vector<QuorFlagWidget*> m_flagWidgets;
    // Check item id to bar name.
    std::map<int, wxString> m_menuItems;
    bool m_pushed = false;
    bool m_managing = true;
};
