// The whole workstation against the simulated N3 on a pseudo-terminal:
// the main window with its toolbars connects, a gauge group opened from
// Tools > Realtime Gauges > Group follows the unit, and two grabs of the
// display a second apart show it moving. The grabs are kept in
// build/artifacts.
#include "SampleFolder.h"
#include "SimUnit.h"
#include "app/AuiPaneToolBar.h"
#include "app/FrameLayoutHandler.h"
#include "app/MainFrame.h"
#include "base/ConfigHelper.h"
#include "core/QuorDeskController.h"
#include "core/RTDataInputBase.h"
#include "core/RTDataInputRingBufferEcu.h"
#include "link/EcuIds.h"
#include "projects/Helper.h"
#include "screens/GaugeFrameBase.h"
#include "screens/GaugeGroupManager.h"
#include "support/GuiTest.h"
#include "support/ScreenGrab.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <wx/menu.h>
#include <wx/statusbr.h>
#include <wx/toolbar.h>

#include <chrono>
#include <filesystem>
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

} // namespace

TEST(WorkstationTest, MainWindowAndALiveGaugeScreenAgainstTheSimulatedUnit)
{
    TempDir dir;
    const wxString cwd = wxGetCwd();
    dir.makeProgramFolder();
    copySampleFolder(dir.path().ToStdString());
    SimUnit::Options options;
    options.device = DEVICE_N3;
    options.state = STATE_RUNTIME;
    SimUnit unit(options);
    unit.start();
    dir.write("config/orvex.cfg", "port=" + unit.deviceName() + "\n[gps]\nport=" + dir.file("no-gps").ToStdString() +
                                      "\n[devices/n3]\nMAINcaption=orVEX workstation\n");
    ConfigHelper::closeAll();
    ConfigHelper::openConfig(ConfigHelper::MAIN);
    ConfigHelper::openConfig(ConfigHelper::GUI);
    Helper::setSessionDir("default", "");

    // Right of the gauge group, which the sample file places from (20, 60).
    auto* frame = new MainFrame("orVEX workstation", 740, 40, 520, 420);
    frame->Show();
    wxWeakRef<wxFrame> alive(frame);
    QuorDeskController* controller = frame->getController();
    ASSERT_TRUE(gui::pumpUntil([&] { return frame->GetStatusBar()->GetStatusText(1) == "ECU connected!"; }, 20000));
    ASSERT_TRUE(gui::pumpUntil(
        [&] { return controller->getInputType() == INPUT_TYPE_ECU && controller->getEcuInput()->getCommitted() > 5; },
        20000));
    EXPECT_EQ(frame->GetStatusBar()->GetStatusText(2), "Project: default");

    // Tools > Realtime Gauges > Group > Engine, as a click does it.
    wxMenu* groups = frame->getGaugeGroupManager()->getGroupMenu();
    wxMenuItem* engine = nullptr;
    for (wxMenuItem* item : groups->GetMenuItems()) {
        if (item->GetItemLabel().BeforeFirst('\t') == "Engine") {
            engine = item;
        }
    }
    ASSERT_NE(engine, nullptr);
    engine->Check(true);
    wxCommandEvent open(wxEVT_MENU, engine->GetId());
    open.SetInt(1);
    frame->ProcessWindowEvent(open);
    const std::vector<GaugeFrameBase*> gauges = frame->getGaugeGroupManager()->getFrames("Engine");
    ASSERT_FALSE(gauges.empty());
    runFor(1500);

    const wxString artifacts = wxString(ORVEX_TEST_ARTIFACT_DIR);
    const wxImage first = gui::grabScreen(artifacts + "/workstation-1.png");
    runFor(1000);
    const wxImage second = gui::grabScreen(artifacts + "/workstation-2.png");
    ASSERT_TRUE(first.IsOk() && second.IsOk()) << "import (ImageMagick) grabs the display";

    // The main window with its state toolbar.
    AuiPaneToolBar* state = frame->getLayoutHandler()->getToolBar("State");
    ASSERT_NE(state, nullptr);
    wxToolBar* bar = state->getToolBar();
    ASSERT_TRUE(bar->IsShownOnScreen());
    const wxRect barRect = bar->GetScreenRect();
    EXPECT_TRUE(frame->GetScreenRect().Contains(barRect)) << "toolbar at " << barRect.x << "," << barRect.y;
    EXPECT_GT(colours(first, barRect), 4) << "the toolbar's pictures are on the screen";

    // The gauges moved between the grabs; the toolbar did not.
    int moved = 0;
    for (GaugeFrameBase* gauge : gauges) {
        moved += changedPixels(first, second, gauge->GetScreenRect());
    }
    EXPECT_GT(moved, 50) << "the gauge screen shows live values";

    frame->Close(false);
    gui::pumpEvents();
    EXPECT_FALSE(alive);
    Helper::setStatusTextHook(nullptr);
    ConfigHelper::closeAll();
    wxSetWorkingDirectory(cwd);
}
