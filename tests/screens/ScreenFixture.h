#pragma once

#include "base/ConfigHelper.h"
#include "base/DirHelper.h"
#include "core/QuorDeskController.h"
#include "core/RTDataMgrFacade.h"
#include "description/QuorFlagConfigHelper.h"
#include "screens/ToolIconFactory.h"
#include "support/GuiTest.h"
#include "support/TempDir.h"

#include <wx/control.h>
#include <wx/filefn.h>
#include <wx/frame.h>
#include <wx/menu.h>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

// An icon as the screens see one: a small control named
// "QuorToolIconBase" that records the presses and releases it receives.
class StandInIcon : public wxControl
{
public:
    StandInIcon(const ToolIconContext& c, const wxString& iconName) : context(c), name(iconName)
    {
        Create(c.parent, c.id, c.position, wxSize(32, 32), wxNO_BORDER, wxDefaultValidator, "QuorToolIconBase");
        Hide();
        SetBackgroundColour(wxColour(0, 160, 255));
        Bind(wxEVT_LEFT_DOWN, [this](wxMouseEvent& e) { received.push_back(&e); types.push_back(e.GetEventType()); });
        Bind(wxEVT_LEFT_UP, [this](wxMouseEvent& e) { received.push_back(&e); types.push_back(e.GetEventType()); });
    }

    ToolIconContext context;
    wxString name;
    // The event objects as they arrived (valid during the dispatch only).
    std::vector<const wxMouseEvent*> received;
    std::vector<wxEventType> types;
};

// A program folder with the sample description, flags, gauge groups and
// screens; a controller with its real-time data manager (no threads, no
// unit); a main frame with a "&Realtime Gauges" menu; stand-in icons for
// every icon name.
class ScreenTest : public ::testing::Test
{
protected:
    static constexpr const char* ICON_NAMES[] = {"Exit", "Screen", "Input", "Gps", "Hide", "File",
                                                 "State.ECU", "State.GPS", "State.AIM", "Devices"};

    ScreenTest()
    {
        dir.makeProgramFolder();
        const wxString sample = wxString(ORVEX_TEST_SOURCE_DIR) + "/data/";
        const wxString config = DirHelper::getDir(DIR_CONFIG, true);
        for (const char* name : {"dedor3.ini", "QuorFlagDesc.xml", "gauges.xml", "pdascreen.xml"}) {
            wxCopyFile(sample + "config/" + name, config + name);
        }
        wxCopyFile(sample + "graphics/qgdBG.png", DirHelper::getDir(DIR_GRAPHICS, true) + "qgdBG.png");
        dir.write("config/orvex.cfg", "");
        ConfigHelper::closeAll();
        ConfigHelper::openConfig(ConfigHelper::MAIN);

        controller = std::make_unique<QuorDeskController>();
        controller->initMTConfig(nullptr);
        QuorFlagConfigHelper::load();
        controller->initRTModule();

        mainFrame = new wxFrame(nullptr, wxID_ANY, "orVEX", wxPoint(1100, 900), wxSize(160, 100));
        gaugesMenu = new wxMenu;
        auto* bar = new wxMenuBar;
        bar->Append(gaugesMenu, "&Realtime Gauges");
        mainFrame->SetMenuBar(bar);
        mainFrame->Show();

        for (const char* name : ICON_NAMES) {
            ToolIconFactory::registerMaker(name, [this, name](const ToolIconContext& c) {
                auto* icon = new StandInIcon(c, name);
                icons.push_back(icon);
                return icon;
            });
        }
    }

    ~ScreenTest() override
    {
        for (const char* name : ICON_NAMES) {
            ToolIconFactory::registerMaker(name, nullptr);
        }
        mainFrame->Destroy();
        gui::pumpEvents();
        controller.reset();
        ConfigHelper::closeAll();
    }

    wxString configFile(const wxString& name) const { return DirHelper::getDir(DIR_CONFIG, true) + name; }
    RTDataMgrFacade* mgr() const { return controller->getRTDataMgr(); }

    // The stand-in icons made so far that still live in window.
    std::vector<StandInIcon*> iconsIn(wxWindow* window) const
    {
        std::vector<StandInIcon*> in;
        for (StandInIcon* icon : icons) {
            for (wxWindow* child : window->GetChildren()) {
                if (child == icon) {
                    in.push_back(icon);
                }
            }
        }
        return in;
    }

    TempDir dir;
    std::unique_ptr<QuorDeskController> controller;
    wxFrame* mainFrame = nullptr;
    wxMenu* gaugesMenu = nullptr;
    std::vector<StandInIcon*> icons;
};

// A left press or release as a child passes it on: the child's id and
// object, the point in the child's coordinates.
inline wxMouseEvent mouseFrom(wxWindow* child, wxEventType type, const wxPoint& at)
{
    wxMouseEvent e(type);
    e.SetId(child->GetId());
    e.SetEventObject(child);
    e.SetPosition(at);
    return e;
}
