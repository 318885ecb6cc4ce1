/*
 * Puts real toolbar tools on a live frame and lets a test drive them. Each tool goes through
 * install, which binds its handlers to the toolbar by id and notes the object codes it asks for;
 * SendObject later picks the receivers of an object from those notes. Tools are added before
 * realize, which lays out the buttons, sends a first object and docks the bar. After that, click
 * reaches a tool through the same bindings.
 */
#include "ToolTestHost.h"

#include "screens/QuorToolBarToolBase.h"
#include "screens/QuorToolBarToolFactory.h"
#include "support/GuiTest.h"

#include <wx/menu.h>
#include <wx/window.h>

ToolTestHost::ToolTestHost(const wxSize& bitmapSize)
    : m_frame(new wxFrame(nullptr, wxID_ANY, "tools", wxPoint(20, 20), wxSize(700, 200)))
{
    m_aui.SetManagedWindow(m_frame);

    // Neighbouring radio items form one group, in which the first starts out checked. The frame
    // ends up owning this submenu through the menu and the bar, so it is not deleted here.
    m_inputMenu = new wxMenu;
    m_noneId = m_inputMenu->AppendRadioItem(wxID_ANY, "&None")->GetId();
    m_ecuId = m_inputMenu->AppendRadioItem(wxID_ANY, "&ECU")->GetId();
    m_rawFileId = m_inputMenu->AppendRadioItem(wxID_ANY, "&RawFile")->GetId();
    auto* data = new wxMenu;
    data->AppendSubMenu(m_inputMenu, "&Select Input");
    auto* bar = new wxMenuBar;
    bar->Append(data, "&Data");
    m_frame->SetMenuBar(bar);
    for (int id : {m_noneId, m_ecuId, m_rawFileId}) {
        m_frame->Bind(
            wxEVT_MENU, [this](wxCommandEvent& event) { m_inputCommands.push_back(event.GetId()); }, id);
    }

    m_toolBar = new wxToolBar(m_frame, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                              wxTB_FLAT | wxTB_NODIVIDER | wxTB_HORIZONTAL, "state tools");
    m_toolBar->SetToolBitmapSize(bitmapSize);
    m_frame->Show();
}

ToolTestHost::~ToolTestHost()
{
    // The order matters: m_needs points into m_tools, and the manager has to let go of the frame
    // before the frame goes. Destroy only schedules the deletion of a top-level window, so events
    // are pumped afterwards to let it happen.
    m_needs.clear();
    m_tools.clear();
    m_aui.UnInit();
    m_frame->Destroy();
    gui::pumpEvents(2);
}

int ToolTestHost::newToolId()
{
    return wxWindow::NewControlId();
}

QuorToolBarToolBase* ToolTestHost::addTool(const wxString& name)
{
    std::unique_ptr<QuorToolBarToolBase> made = QuorToolBarToolFactory::create(name, newToolId());
    return made ? install(std::move(made), name) : nullptr;
}

QuorToolBarToolBase* ToolTestHost::install(std::unique_ptr<QuorToolBarToolBase> made, const wxString& label)
{
    QuorToolBarToolBase* tool = made.get();
    const int id = tool->getToolId();
    m_tools.push_back(std::move(made));
    m_toolBar->Bind(wxEVT_MENU, &QuorToolBarToolBase::OnTool, tool, id);
    m_toolBar->Bind(wxEVT_TOOL_RCLICKED, &QuorToolBarToolBase::OnToolR, tool, id);
    m_toolBar->Bind(wxEVT_TOOL_ENTER, &QuorToolBarToolBase::OnToolEnter, tool, id);
    tool->setToolBar(m_toolBar);
    tool->setToolId(id);
    tool->init();
    for (int code : tool->getNeededObjects()) {
        m_needs.push_back(Need{tool, code});
    }
    tool->addButton(label);
    tool->updateLabels();
    tool->setFrameLayoutHandler(this);
    return tool;
}

void ToolTestHost::realize()
{
    m_toolBar->Realize();
    const wxString none;
    SendObject(9, nullptr, &none);
    m_aui.AddPane(m_toolBar, wxAuiPaneInfo().Name("state tools").ToolbarPane().Top());
    m_aui.Update();
    gui::pumpEvents();
}

bool ToolTestHost::SendObject(int code, wxEvtHandler* object, const wxString* text)
{
    // A tool that registered several codes has an entry for each. The result is true even when no
    // entry matches.
    for (const Need& need : m_needs) {
        if (need.code == code) {
            need.tool->SendObject(code, object, text);
        }
    }
    return true;
}

void ToolTestHost::updateLayout()
{
    ++m_layoutUpdates;
    m_aui.Update();
}

void ToolTestHost::click(QuorToolBarToolBase* tool)
{
    // wxEVT_TOOL is the same event type as the wxEVT_MENU bound in install. The handler has run
    // when click returns; whether the button is enabled is not looked at.
    wxCommandEvent event(wxEVT_TOOL, tool->getToolId());
    event.SetEventObject(m_toolBar);
    m_toolBar->ProcessWindowEvent(event);
}

wxString ToolTestHost::shortHelp(QuorToolBarToolBase* tool) const
{
    return m_toolBar->GetToolShortHelp(tool->getToolId());
}

wxString ToolTestHost::longHelp(QuorToolBarToolBase* tool) const
{
    return m_toolBar->GetToolLongHelp(tool->getToolId());
}

bool ToolTestHost::enabled(QuorToolBarToolBase* tool) const
{
    return m_toolBar->GetToolEnabled(tool->getToolId());
}

wxImage ToolTestHost::buttonImage(QuorToolBarToolBase* tool) const
{
    // The tool must already have its button, as the result of FindById is used at once.
    const wxToolBarToolBase* button = m_toolBar->FindById(tool->getToolId());
    return button->GetNormalBitmap().ConvertToImage();
}
