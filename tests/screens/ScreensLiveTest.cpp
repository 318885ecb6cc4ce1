// The sample gauge group and screen as a tuner sees them: the controller
// runs the simulated N3 on a pseudo-terminal and the gauges move with its
// values. The display is grabbed at two moments and the pictures compared
// where the needles are. With ORVEX_SCREENSHOT=<path> both grabs are
// written to <path>.group-N.png and <path>.screen-N.png.
#include "core/ControllerRig.h"

#include "screens/GaugeFrameBase.h"
#include "screens/GaugeGroupManager.h"
#include "screens/MultiGaugeGroupManager.h"
#include "support/GuiTest.h"
#include "widgets/QuorWidgetBase.h"

#include <wx/frame.h>
#include <wx/image.h>
#include <wx/menu.h>

#include <gtest/gtest.h>

#include <cstdlib>

// After gtest: X11 defines None.
#include "XGrab.h"

namespace {

// Pixels that differ between two grabs inside rect (in grab coordinates).
int changed(const wxImage& a, const wxImage& b, const wxRect& rect)
{
    int n = 0;
    for (int y = rect.y; y < rect.GetBottom(); ++y) {
        for (int x = rect.x; x < rect.GetRight(); ++x) {
            if (a.GetRed(x, y) != b.GetRed(x, y) || a.GetGreen(x, y) != b.GetGreen(x, y) ||
                a.GetBlue(x, y) != b.GetBlue(x, y)) {
                ++n;
            }
        }
    }
    return n;
}

// Lets the unit move on for a while, pumping events.
void runFor(int ms)
{
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < until) {
        gui::pumpEvents(1);
    }
}

void keep(const wxImage& image, const char* what, int n)
{
    if (const char* path = std::getenv("ORVEX_SCREENSHOT")) {
        image.SaveFile(wxString::Format("%s.%s-%d.png", path, what, n), wxBITMAP_TYPE_PNG);
    }
}

class ScreensLiveTest : public ::testing::Test
{
protected:
    ScreensLiveTest()
    {
        wxInitAllImageHandlers();
        const wxString sample = wxString(ORVEX_TEST_SOURCE_DIR) + "/data/";
        for (const char* name : {"gauges.xml", "pdascreen.xml"}) {
            wxCopyFile(sample + "config/" + name, DirHelper::getDir(DIR_CONFIG, true) + name);
        }
        wxCopyFile(sample + "graphics/qgdBG.png", DirHelper::getDir(DIR_GRAPHICS, true) + "qgdBG.png");
        rig.start();
        mainFrame = new wxFrame(nullptr, wxID_ANY, "orVEX", wxPoint(1100, 900), wxSize(160, 100));
        gaugesMenu = new wxMenu;
        auto* bar = new wxMenuBar;
        bar->Append(gaugesMenu, "&Realtime Gauges");
        mainFrame->SetMenuBar(bar);
        mainFrame->Show();
    }
    ~ScreensLiveTest() override
    {
        mainFrame->Destroy();
        gui::pumpEvents();
    }

    ControllerRig rig;
    wxFrame* mainFrame = nullptr;
    wxMenu* gaugesMenu = nullptr;
};

} // namespace

TEST_F(ScreensLiveTest, GroupAndScreenFollowTheSimulatedUnit)
{
    GaugeGroupManager groups(mainFrame, gaugesMenu, rig.mgr(), nullptr);
    groups.setController(rig.controller.get());
    MultiGaugeGroupManager screens(mainFrame, gaugesMenu, rig.controller.get(), true, false);
    ASSERT_TRUE(groups.load(DirHelper::getDir(DIR_CONFIG, true) + "gauges.xml"));
    ASSERT_TRUE(screens.load(DirHelper::getDir(DIR_CONFIG, true) + "pdascreen.xml"));
    ASSERT_TRUE(rig.waitLive());

    // The "Engine" group: its two needle gauges sweep with RPM and MAP.
    ASSERT_TRUE(mainFrame->ProcessCommand(groups.getGroupMenu()->FindItem("Engine")));
    const std::vector<GaugeFrameBase*> gauges = groups.getFrames("Engine");
    ASSERT_EQ(gauges.size(), 6u);
    runFor(1500);
    const wxRect area(0, 0, 1000, 700);
    const wxImage first = grabScreen(area);
    runFor(1500);
    const wxImage second = grabScreen(area);
    keep(first, "group", 1);
    keep(second, "group", 2);
    for (int i : {0, 1}) {
        const wxRect at = gauges[i]->GetScreenRect();
        SCOPED_TRACE(gauges[i]->getMainWidget()->getSymbolName());
        EXPECT_GT(changed(first, second, at), 50);
    }
    // The constant battery voltage holds still.
    EXPECT_EQ(changed(first, second, gauges[3]->GetScreenRect()), 0);
    ASSERT_TRUE(mainFrame->ProcessCommand(groups.getGroupMenu()->FindItem("Engine")));
    gui::pumpEvents();

    // The "Dash" screen: its RPM gauge in the top left corner.
    ASSERT_TRUE(mainFrame->ProcessCommand(screens.getScreenMenu()->FindItem("Dash")));
    GaugeFrameBase* dash = screens.getFrame("Dash");
    ASSERT_NE(dash, nullptr);
    runFor(1500);
    const wxRect screen = dash->GetScreenRect();
    const wxImage before = grabScreen(screen);
    runFor(1500);
    const wxImage after = grabScreen(screen);
    keep(before, "screen", 1);
    keep(after, "screen", 2);
    EXPECT_GT(changed(before, after, wxRect(10, 10, 220, 220)), 50);
    EXPECT_GT(changed(before, after, wxRect(240, 10, 160, 160)), 50);
    gui::holdForScreenshot();
    screens.removeFromFrame();
    groups.removeFromFrame();
}

