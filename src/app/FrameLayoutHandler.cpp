/*
 * Turns the layout description into docked toolbars and routes objects to the tools on them. Init
 * reads the description, then for each bar creates the toolbar, fills it, realizes it and hands
 * its pane to the docking manager; the main panel goes in last. createTool records the type codes
 * a tool asks for in m_neededObjects, and SendObject walks that list to find its receivers.
 * tearDown undoes the ties to the frame and the data manager, and the destructor calls it too.
 */
#include "app/FrameLayoutHandler.h"

#include "app/AuiPaneToolBar.h"
#include "app/GuiLayoutDesc.h"
#include "app/QtbtNeedObj.h"
#include "app/QuorAuiManager.h"
#include "base/ConfigHelper.h"
#include "base/DirHelper.h"
#include "base/Logger.h"
#include "core/RTDataMgrBase.h"
#include "screens/QuorToolBarToolBase.h"
#include "screens/QuorToolBarToolFactory.h"
#include "widgets/QuorFlagWidget.h"

#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/frame.h>
#include <wx/menu.h>
#include <wx/toolbar.h>

#include <algorithm>

namespace {

constexpr unsigned int AUI_OPTIONS =
    wxAUI_MGR_ALLOW_FLOATING | wxAUI_MGR_TRANSPARENT_HINT | wxAUI_MGR_HINT_FADE | wxAUI_MGR_NO_VENETIAN_BLINDS_FADE;

// The placeholder tool's picture: the toolkit refuses an empty one.
wxBitmap blankBitmap(const wxSize& size)
{
    wxBitmap bitmap(std::max(1, size.GetWidth()), std::max(1, size.GetHeight()));
    wxMemoryDC dc(bitmap);
    dc.SetBackground(*wxLIGHT_GREY_BRUSH);
    dc.Clear();
    return bitmap;
}

} // namespace

FrameLayoutHandler::FrameLayoutHandler(wxFrame* frame, RTDataMgrBase* rtDataMgr)
    : m_frame(frame), m_rtDataMgr(rtDataMgr), m_auiManager(std::make_unique<QuorAuiManager>(frame, AUI_OPTIONS))
{
    m_auiManager->SetFlags(AUI_OPTIONS);
    // From here the frame's events pass through this handler first, which is how the menu commands
    // bound in Init arrive. It has to leave the chain before the frame is destroyed.
    frame->PushEventHandler(this);
    m_pushed = true;
}

FrameLayoutHandler::~FrameLayoutHandler()
{
    tearDown();
}

// Each step clears its own list or flag, so a second call does nothing. m_frame is a weak
// reference that turns null when the frame dies; the flag widgets below it are then gone too, and
// their pointers must not be handed to the data manager.
void FrameLayoutHandler::tearDown()
{
    for (QuorFlagWidget* flag : m_flagWidgets) {
        if (m_rtDataMgr != nullptr && m_frame) {
            m_rtDataMgr->removeViewer(flag);
        }
    }
    m_flagWidgets.clear();
    // The entries hold plain pointers to the tools, so they go first.
    m_neededObjects.clear();
    m_tools.clear();
    if (m_pushed) {
        m_pushed = false;
        if (m_frame) {
            m_frame->RemoveEventHandler(this);
        }
    }
    if (m_managing) {
        m_managing = false;
        if (m_frame) {
            m_auiManager->UnInit();
        }
    }
}

bool FrameLayoutHandler::Init()
{
    const wxString file = ConfigHelper::readDeviceString("layoutFile", "GUILayoutDesc.xml");
    m_neededObjects.clear();
    GuiLayoutDesc layout;
    if (!layout.read(DirHelper::getDir(DIR_CONFIG, true) + file)) {
        return false;
    }
    Logger::logText(Logger::MESSAGE, "FrameLayoutHandler::Init() root cycle START");
    const wxString none;
    for (const GuiLayoutDesc::Bar& desc : layout.bars()) {
        auto bar = std::make_unique<AuiPaneToolBar>(m_frame.get(), desc.orientation, desc.name, 0);
        wxToolBar* toolBar = bar->getToolBar();
        // Before any item, so that the tools load their pictures at it.
        if (desc.bitmapSize() != wxDefaultSize) {
            toolBar->SetToolBitmapSize(desc.bitmapSize());
        }
        if (m_toolBarsMenu != nullptr) {
            const int menuId = wxWindow::NewControlId();
            m_toolBarsMenu->AppendCheckItem(menuId, desc.name, wxString());
            Bind(wxEVT_MENU, &FrameLayoutHandler::OnToolBarMenu, this, menuId);
            m_toolBarsMenu->Check(menuId, true);
            m_menuItems[menuId] = desc.name;
        }
        for (const GuiLayoutDesc::Item& item : desc.items) {
            switch (item.kind) {
            case GuiLayoutDesc::FLAG: {
                auto* flag = new QuorFlagWidget(toolBar, wxID_ANY, item.name, wxDefaultPosition.x,
                                                wxDefaultPosition.y, desc.flagWidth(), 0, false);
                if (m_rtDataMgr != nullptr) {
                    m_rtDataMgr->addViewer(flag);
                }
                flag->setRTDataMgr(m_rtDataMgr);
                if (m_rtDataMgr != nullptr) {
                    m_rtDataMgr->setDirty();
                }
                m_flagWidgets.push_back(flag);
                flag->Show();
                bar->addSize(flag->GetSize().GetWidth(), flag->GetSize().GetHeight());
                toolBar->AddControl(flag);
                break;
            }
            case GuiLayoutDesc::ICON:
                createTool(bar.get(), item.name);
                // An unknown name still takes a tool's room.
                bar->addSize(toolBar->GetToolSize().GetWidth(), toolBar->GetToolSize().GetHeight());
                break;
            case GuiLayoutDesc::SEPARATOR:
                toolBar->AddSeparator();
                // A separator counts as a gap along the bar and a full tool across it. With a 24 x
                // 22 tool and a separation of 5, a vertical bar grows by (24, 5) and a horizontal
                // one by (6, 22); a bar of neither orientation adds nothing.
                if (bar->isVertical()) {
                    bar->addSize(toolBar->GetToolSize().GetWidth(), toolBar->GetToolSeparation());
                } else if (bar->isHorizontal()) {
                    bar->addSize(toolBar->GetToolSeparation() + 1, toolBar->GetToolSize().GetHeight());
                }
                break;
            }
        }
        Logger::log(Logger::MESSAGE, "toolbar->GetToolsCount()=%i", static_cast<int>(toolBar->GetToolsCount()));
        if (!desc.hasIcon()) {
            toolBar->AddTool(wxID_ANY, "debug", blankBitmap(toolBar->GetToolBitmapSize()), wxNullBitmap,
                             wxITEM_NORMAL, wxString(), wxString());
        }
        toolBar->Realize();
        // Runs once per bar over the tools made so far, so a tool on the first of two bars that
        // registered 9 receives it twice.
        SendObject(9, nullptr, &none);
        bar->updateBestSize();
        m_auiManager->addToolBarPane(bar.get());
        m_toolBars[desc.name] = std::move(bar);
    }
    // Lets docks take up to the full width and height of the frame instead of the manager's
    // smaller default share.
    m_auiManager->SetDockSizeConstraint(1.0, 1.0);
    addMainPanel();
    m_auiManager->Update();
    return true;
}

int FrameLayoutHandler::createTool(AuiPaneToolBar* bar, const wxString& name)
{
    const int id = wxWindow::NewControlId();
    std::unique_ptr<QuorToolBarToolBase> made = QuorToolBarToolFactory::create(name, id);
    if (!made) {
        return -1;
    }
    QuorToolBarToolBase* tool = made.get();
    m_tools.push_back(std::move(made));
    wxToolBar* toolBar = bar->getToolBar();
    toolBar->Bind(wxEVT_MENU, &QuorToolBarToolBase::OnTool, tool, id);
    toolBar->Bind(wxEVT_TOOL_RCLICKED, &QuorToolBarToolBase::OnToolR, tool, id);
    toolBar->Bind(wxEVT_TOOL_ENTER, &QuorToolBarToolBase::OnToolEnter, tool, id);
    // The tool gets its toolbar and id before init, and its type codes are read only after init.
    // The host pointer comes last, so init, addButton and updateLabels run before the tool has
    // been given this handler.
    tool->setToolBar(toolBar);
    tool->setToolId(id);
    tool->init();
    // One entry per code: a tool that asks for two types is listed twice and found under either.
    for (int code : tool->getNeededObjects()) {
        m_neededObjects.push_back(std::make_unique<QtbtNeedObj>(tool, code));
    }
    tool->addButton(name);
    tool->updateLabels();
    tool->setFrameLayoutHandler(this);
    return id;
}

void FrameLayoutHandler::addMainPanel()
{
    if (m_mainPanel == nullptr) {
        return;
    }
    // CenterPane resets the pane's option flags, so the options after it would be lost if they
    // were set before it.
    m_auiManager->AddPane(m_mainPanel, wxAuiPaneInfo()
                                           .Name("MainPanel")
                                           .CenterPane()
                                           .Dockable(true)
                                           .Floatable(true)
                                           .Resizable(true)
                                           .CloseButton(true)
                                           .CaptionVisible(false)
                                           .PaneBorder(false)
                                           .Movable(false));
}

bool FrameLayoutHandler::SendObject(int type, wxEvtHandler* object, const wxString* text)
{
    Logger::logText(Logger::MESSAGE, "FrameLayoutHandler::SendObject START");
    // A receiver must not make further tools from its SendObject: createTool appends to this
    // vector, which may invalidate the running loop.
    for (const std::unique_ptr<QtbtNeedObj>& need : m_neededObjects) {
        if (need->m_type == type) {
            need->m_tool->SendObject(type, object, text);
        }
    }
    return true;
}

void FrameLayoutHandler::updateLayout()
{
    m_auiManager->Update();
}

wxString FrameLayoutHandler::savePerspective()
{
    m_perspective = m_auiManager->SavePerspective();
    return m_perspective;
}

void FrameLayoutHandler::OnToolBarMenu(wxCommandEvent& event)
{
    const auto item = m_menuItems.find(event.GetId());
    if (item == m_menuItems.end() || m_toolBarsMenu == nullptr) {
        return;
    }
    // GetPane finds a bar's pane by the bar's name; for an unknown name it returns one that is not
    // ok.
    wxAuiPaneInfo& pane = m_auiManager->GetPane(item->second);
    if (pane.IsOk()) {
        // The menu has toggled its check mark by the time this event arrives, so IsChecked is the
        // wanted state.
        pane.Show(m_toolBarsMenu->IsChecked(event.GetId()));
    }
    m_auiManager->Update();
}

AuiPaneToolBar* FrameLayoutHandler::getToolBar(const wxString& name) const
{
    const auto found = m_toolBars.find(name);
    return found == m_toolBars.end() ? nullptr : found->second.get();
}
