// The whole workstation against the simulated N3 on a pseudo-terminal, as
// a newcomer starts it: the main window at its first-start place with its
// toolbars connects, the Engine group opened from Tools > Realtime Gauges
// > Group stands at its places and follows the unit, and two grabs of the
// display a second apart show it moving (kept in build/artifacts). The
// sample groups and screens leave the main window's menus and toolbars
// free. scripts/test runs this program once more under a window manager.
#include "SampleFolder.h"
#include "SimUnit.h"
#include "app/AuiPaneToolBar.h"
#include "app/FrameLayoutHandler.h"
#include "app/MainFrame.h"
#include "app/MyApp.h"
#include "base/ConfigHelper.h"
#include "core/QuorDeskController.h"
#include "core/RTDataInputBase.h"
#include "core/RTDataInputRingBufferEcu.h"
#include "link/EcuIds.h"
#include "projects/ProjectStore.h"
#include "projects/WindowHooks.h"
#include "screens/GaugeFrameBase.h"
#include "screens/GaugeGroupManager.h"
#include "screens/Item.h"
#include "screens/ItemGroup.h"
#include "screens/MultiGaugeGroupManager.h"
#include "support/GuiTest.h"
#include "support/ScreenGrab.h"
#include "support/TempDir.h"
#include "support/XPlacement.h"

#include <gtest/gtest.h>

#include <wx/menu.h>
#include <wx/statusbr.h>
#include <wx/toolbar.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <set>
#include <thread>

namespace {

// Pixels of rect (in screen coordinates) that differ between two grabs.
int changedPixels(const wxImage& a, const wxImage& b, const wxRect& rect)
{
    int changed = 0;
    for (int y = rect.y; y < rect.GetBottom(); ++y) {
        for (int x = rect.x; x < rect.GetRight(); ++x) {
            if (!gui::near(gui::pixel(a, x, y), gui::pixel(b, x, y), 24)) {
                ++changed;
            }
        }
    }
    return changed;
}

// Distinct colours in rect: a painted bar shows more than its background.
int colours(const wxImage& image, const wxRect& rect)
{
    std::set<long> seen;
    for (int y = rect.y; y < rect.GetBottom(); y += 2) {
        for (int x = rect.x; x < rect.GetRight(); x += 2) {
            const gui::Rgb p = gui::pixel(image, x, y);
            seen.insert((p.r / 16) * 256 + (p.g / 16) * 16 + p.b / 16);
        }
    }
    return static_cast<int>(seen.size());
}

// Keeps the event loop going for ms, so the gauges repaint as values come.
void runFor(int ms)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < end) {
        gui::pumpEvents(1);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

wxString text(const wxRect& r)
{
    return wxString::Format("(%d,%d %dx%d)", r.x, r.y, r.width, r.height);
}

// The sample program folder, the simulated unit in its runtime state and
// the main window where a first start puts it.
class WorkstationTest : public ::testing::Test
{
protected:
    WorkstationTest() : m_cwd(wxGetCwd())
    {
        dir.makeProgramFolder();
        copySampleFolder(dir.path().ToStdString());
        SimUnit::Options options;
        options.device = DEVICE_N3;
        options.state = STATE_RUNTIME;
        unit = std::make_unique<SimUnit>(options);
        unit->start();
        dir.write("config/orvex.cfg", "port=" + unit->deviceName() + "\n[gps]\nport=" +
                                          dir.file("no-gps").ToStdString() +
                                          "\n[devices/n3]\nMAINcaption=orVEX workstation\n");
        ConfigHelper::closeAll();
        ConfigHelper::openConfig(ConfigHelper::MAIN);
        ConfigHelper::openConfig(ConfigHelper::GUI);
        ProjectStore::setSessionDir("default", "");

        const MyApp::Geometry g = MyApp::clampGeometry(MyApp::readGeometry(), wxGetDisplaySize());
        frame = new MainFrame(MyApp::caption(), g.x, g.y, g.width, g.height);
        frame->Show();
        alive = frame;
    }

    ~WorkstationTest() override
    {
        if (alive) {
            frame->Close(false);
            gui::pumpEvents();
        }
        EXPECT_FALSE(alive);
        WindowHooks::setStatusTextHook(nullptr);
        ConfigHelper::closeAll();
        wxSetWorkingDirectory(m_cwd);
    }

    // Chooses the item of a group or screen menu as a click or its hot key
    // does.
    void choose(wxMenu* menu, const wxString& label)
    {
        wxMenuItem* item = menu->FindItem(menu->FindItem(label));
        ASSERT_NE(item, nullptr) << label;
        item->Check(!item->IsChecked());
        wxCommandEvent event(wxEVT_MENU, item->GetId());
        event.SetInt(item->IsChecked() ? 1 : 0);
        frame->ProcessWindowEvent(event);
    }

    // Where the main window's menus and toolbars are on the screen.
    std::vector<wxRect> menusAndToolbars() const
    {
        std::vector<wxRect> kept{frame->GetMenuBar()->GetScreenRect()};
        for (const char* name : {"State", "Flags"}) {
            AuiPaneToolBar* pane = frame->getLayoutHandler()->getToolBar(name);
            EXPECT_NE(pane, nullptr) << name;
            if (pane != nullptr && pane->getToolBar()->IsShownOnScreen()) {
                kept.push_back(pane->getToolBar()->GetScreenRect());
            }
        }
        return kept;
    }

    // The parts of the window's outline on the screen that cover kept.
    static std::vector<wxString> covering(wxWindow* window, const std::vector<wxRect>& kept)
    {
        std::vector<wxString> found;
        const wxPoint at = gui::xPlaced(window).rect.GetPosition();
        for (wxRect part : gui::xOutline(window)) {
            part.Offset(at);
            for (const wxRect& k : kept) {
                if (part.Intersects(k)) {
                    found.push_back(window->GetLabel() + " " + text(part) + " covers " + text(k));
                }
            }
        }
        return found;
    }

    // Once placed and shaped, no part of the window covers kept.
    static void expectClear(wxWindow* window, const std::vector<wxRect>& kept)
    {
        ASSERT_TRUE(gui::waitPlaced(window)) << window->GetLabel();
        // The outline reaches the X server with the window's first paint.
        gui::pumpUntil([&] { return covering(window, kept).empty(); }, 5000);
        for (const wxString& cover : covering(window, kept)) {
            ADD_FAILURE() << cover;
        }
    }

    TempDir dir;
    std::unique_ptr<SimUnit> unit;
    MainFrame* frame = nullptr;
    wxWeakRef<wxFrame> alive;

private:
    wxString m_cwd;
};

} // namespace

TEST_F(WorkstationTest, MainWindowAndALiveGaugeGroupAgainstTheSimulatedUnit)
{
    QuorDeskController* controller = frame->getController();
    ASSERT_TRUE(gui::pumpUntil([&] { return frame->GetStatusBar()->GetStatusText(1) == "ECU connected!"; }, 20000));
    ASSERT_TRUE(gui::pumpUntil(
        [&] { return controller->getInputType() == INPUT_TYPE_ECU && controller->getEcuInput()->getCommitted() > 5; },
        20000));
    EXPECT_EQ(frame->GetStatusBar()->GetStatusText(2), "Project: default");

    // Tools > Realtime Gauges > Group > Engine.
    GaugeGroupManager* groups = frame->getGaugeGroupManager();
    choose(groups->getGroupMenu(), "Engine");
    const std::vector<GaugeFrameBase*> gauges = groups->getFrames("Engine");
    const ItemGroup* engine = groups->getItemGroupManager().getGroupByName("Engine");
    ASSERT_NE(engine, nullptr);
    ASSERT_EQ(gauges.size(), static_cast<size_t>(engine->getItemCount()));
    // Each at its place, as the X server holds it.
    for (size_t i = 0; i < gauges.size(); ++i) {
        const Item& item = *engine->getItem(static_cast<int>(i));
        EXPECT_TRUE(gui::waitPlaced(gauges[i])) << item.m_type;
        EXPECT_EQ(gui::xPlaced(gauges[i]).rect.GetPosition(), wxPoint(item.m_x, item.m_y)) << item.m_type;
    }
    runFor(1500);

    const wxString artifacts = wxString(ORVEX_TEST_ARTIFACT_DIR);
    const wxImage first = gui::grabScreen(artifacts + "/workstation-1.png");
    ASSERT_TRUE(first.IsOk()) << "import (ImageMagick) grabs the display";

    // The main window with its state toolbar.
    AuiPaneToolBar* state = frame->getLayoutHandler()->getToolBar("State");
    ASSERT_NE(state, nullptr);
    wxToolBar* bar = state->getToolBar();
    ASSERT_TRUE(bar->IsShownOnScreen());
    const wxRect barRect = bar->GetScreenRect();
    EXPECT_TRUE(frame->GetScreenRect().Contains(barRect)) << "toolbar at " << text(barRect);
    EXPECT_GT(colours(first, barRect), 4) << "the toolbar's pictures are on the screen";

    // The gauges move away from the first grab. Grabbed until they do: the
    // unit's sweep can bring a needle back to where it was.
    const auto moved = [&](const wxImage& later) {
        int n = 0;
        for (GaugeFrameBase* gauge : gauges) {
            n += changedPixels(first, later, gui::xPlaced(gauge).rect);
        }
        return n;
    };
    runFor(1000);
    EXPECT_TRUE(gui::pumpUntil(
        [&] {
            const wxImage second = gui::grabScreen(artifacts + "/workstation-2.png");
            return second.IsOk() && moved(second) > 50;
        },
        10000))
        << "the gauge group shows live values";
}

TEST_F(WorkstationTest, SampleGroupsAndScreensLeaveTheMenusAndToolbarsFree)
{
    ASSERT_TRUE(gui::pumpUntil([&] { return frame->IsShownOnScreen() && gui::xPlaced(frame).viewable; }, 20000));
    gui::pumpEvents();
    const std::vector<wxRect> kept = menusAndToolbars();
    for (const wxRect& k : kept) {
        EXPECT_FALSE(k.IsEmpty());
        EXPECT_TRUE(frame->GetScreenRect().Contains(k)) << text(k);
    }

    GaugeGroupManager* groups = frame->getGaugeGroupManager();
    ItemGroupManager& groupFile = groups->getItemGroupManager();
    for (int g = 0; g < groupFile.getGroupCount(); ++g) {
        const wxString name = groupFile.getGroup(g)->m_name;
        choose(groups->getGroupMenu(), name);
        for (GaugeFrameBase* gauge : groups->getFrames(name)) {
            expectClear(gauge, kept);
        }
        choose(groups->getGroupMenu(), name);
        gui::pumpEvents();
    }

    MultiGaugeGroupManager* screens = frame->getScreenManager();
    ItemGroupManager& screenFile = screens->getItemGroupManager();
    for (int s = 0; s < screenFile.getGroupCount(); ++s) {
        const wxString name = screenFile.getGroup(s)->m_name;
        choose(screens->getScreenMenu(), name);
        GaugeFrameBase* screen = screens->getFrame(name);
        ASSERT_NE(screen, nullptr) << name;
        expectClear(screen, kept);
        choose(screens->getScreenMenu(), name);
        gui::pumpEvents();
    }
}
