#pragma once

#include "screens/ToolBarToolHost.h"

#include <wx/aui/framemanager.h>
#include <wx/frame.h>
#include <wx/menu.h>
#include <wx/toolbar.h>

#include <memory>
#include <vector>

class QuorToolBarToolBase;

// The main window's part for the toolbar tools, as the tests need it: a
// frame with one toolbar docked by a real wxAuiManager and a "&Select
// Input" submenu in its menu bar. It makes tools by name and drives each
// through the same steps as the frame layout handler, and routes objects
// to the tools by the codes they registered.
class ToolTestHost : public ToolBarToolHost
{
public:
    explicit ToolTestHost(const wxSize& bitmapSize = wxSize(17, 17));
    ~ToolTestHost() override;

    // Makes the tool of name and adds its button; null (and no button)
    // when the name makes no tool.
    QuorToolBarToolBase* addTool(const wxString& name);
    // The same steps for a tool made by the test (with newToolId()).
    QuorToolBarToolBase* install(std::unique_ptr<QuorToolBarToolBase> tool, const wxString& label);
    static int newToolId();
    // Realises the toolbar, sends code 9 and docks it.
    void realize();

    bool SendObject(int code, wxEvtHandler* object, const wxString* text) override;
    void updateLayout() override;

    wxFrame* frame() const { return m_frame; }
    wxToolBar* toolBar() const { return m_toolBar; }
    wxAuiManager& aui() { return m_aui; }
    int layoutUpdates() const { return m_layoutUpdates; }

    // The "&Select Input" submenu with "&None", "&ECU" and "&RawFile", and
    // the ids of the commands that reached the frame from it.
    wxMenu* inputMenu() const { return m_inputMenu; }
    int noneId() const { return m_noneId; }
    int ecuId() const { return m_ecuId; }
    int rawFileId() const { return m_rawFileId; }
    const std::vector<int>& inputCommands() const { return m_inputCommands; }

    // A click on the tool's button as the toolbar sends it.
    void click(QuorToolBarToolBase* tool);
    // The button's short help, long help and enabled state.
    wxString shortHelp(QuorToolBarToolBase* tool) const;
    wxString longHelp(QuorToolBarToolBase* tool) const;
    bool enabled(QuorToolBarToolBase* tool) const;
    // The pixels the button shows now.
    wxImage buttonImage(QuorToolBarToolBase* tool) const;

private:
    struct Need
    {
        QuorToolBarToolBase* tool;
        int code;
    };

    wxFrame* m_frame;
    wxToolBar* m_toolBar;
    wxAuiManager m_aui;
    wxMenu* m_inputMenu;
    int m_noneId, m_ecuId, m_rawFileId;
    std::vector<int> m_inputCommands;
    std::vector<std::unique_ptr<QuorToolBarToolBase>> m_tools;
    std::vector<Need> m_needs;
    int m_layoutUpdates = 0;
};
