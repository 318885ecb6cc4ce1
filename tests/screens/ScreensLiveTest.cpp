// The sample gauge group and screen as a tuner sees them: the controller
// runs the simulated N3 on a pseudo-terminal and the gauges move with its
// values. The display is grabbed at two moments and the pictures compared
// where the needles are. With ORVEX_SCREENSHOT=<path> both grabs are
// written to <path>.group-N.png and <path>.screen-N.png.
#include "core/ControllerRig.h"

#include "screens/GaugeFrameBase.h"
#include "screens/GaugeGroupManager.h"
#include "editors/TableEditor.h"
#include "screens/DevicesIcon.h"
#include "screens/FileDialog.h"
#include "screens/LayerHandler.h"
#include "screens/SelectInputIcon.h"
#include "screens/wxBitmapLayer.h"
#include "screens/MultiGaugeGroupManager.h"
#include "screens/StateIcon.h"
#include "screens/ToolIcons.h"
#include "screens/ToolIconFactory.h"
#include "support/GuiTest.h"
#include "support/XPlacement.h"
#include "widgets/QuorWidgetBase.h"

#include <wx/dir.h>
#include <wx/filename.h>
#include <wx/frame.h>
#include <wx/listctrl.h>
#include <wx/image.h>
#include <wx/menu.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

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

// Whether the region of the area, grabbed again and again, comes to differ
// from the first picture in more than 50 pixels. One later picture is not
// enough: the unit's sweep can bring a needle back to where it was.
bool movesAway(const wxImage& first, const wxRect& area, const wxRect& region)
{
    return gui::pumpUntil([&] { return changed(first, grabScreen(area), region) > 50; }, 10000);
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

// A press and release on an icon, as the mouse gives them.
void release(wxWindow* icon)
{
    for (wxEventType type : {wxEVT_LEFT_DOWN, wxEVT_LEFT_UP}) {
        wxMouseEvent e(type);
        e.SetEventObject(icon);
        icon->GetEventHandler()->ProcessEvent(e);
    }
}

// The lamp's colour as the display shows it, beside its label.
gui::Rgb lamp(wxWindow* icon)
{
    const wxImage image = grabScreen(wxRect(icon->GetScreenPosition() + wxPoint(8, 30), wxSize(1, 1)));
    return gui::Rgb{image.GetRed(0, 0), image.GetGreen(0, 0), image.GetBlue(0, 0)};
}

// The lamp's colour in a picture file.
gui::Rgb picture(const char* file)
{
    const wxImage image(QuorToolIconBase::iconPath(file));
    return gui::Rgb{image.GetRed(8, 30), image.GetGreen(8, 30), image.GetBlue(8, 30)};
}

// Waits until the display shows the icon's lamp in the picture's colour.
bool lampShows(wxWindow* icon, const char* file)
{
    return gui::pumpUntil([&] { return gui::near(lamp(icon), picture(file)); }, 3000);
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
        const wxString icons = DirHelper::getDir(DIR_ICONS, true);
        wxFileName::Mkdir(icons, 0777, wxPATH_MKDIR_FULL);
        wxArrayString pictures;
        wxDir::GetAllFiles(sample + "graphics/icons", &pictures, "*.png", wxDIR_FILES);
        for (const wxString& f : pictures) {
            wxCopyFile(f, icons + wxFileName(f).GetFullName());
        }
        ToolIcons::registerAll();
        mainFrame = new wxFrame(nullptr, wxID_ANY, "orVEX", wxPoint(1100, 900), wxSize(160, 100));
        gaugesMenu = new wxMenu;
        auto* bar = new wxMenuBar;
        bar->Append(gaugesMenu, "&Realtime Gauges");
        mainFrame->SetMenuBar(bar);
        mainFrame->Show();
    }
    ~ScreensLiveTest() override
    {
        for (const char* name : {"Exit", "Screen", "Input", "Gps", "Hide", "File", "State.ECU", "State.GPS", "State.AIM",
                                 "Devices"}) {
            ToolIconFactory::registerMaker(name, nullptr);
        }
        mainFrame->Destroy();
        gui::pumpEvents();
    }

    // The sample "Logger" screen opened, and its link icons.
    struct LoggerIcons
    {
        GaugeFrameBase* logger = nullptr;
        DevicesIcon* devices = nullptr;
        StateIcon* ecu = nullptr;
        StateIcon* gps = nullptr;
        QuorToolIconBase* exit = nullptr;
    };
    LoggerIcons openLogger(MultiGaugeGroupManager& screens)
    {
        LoggerIcons icons;
        if (!screens.load(DirHelper::getDir(DIR_CONFIG, true) + "pdascreen.xml") ||
            !mainFrame->ProcessCommand(screens.getScreenMenu()->FindItem("Logger"))) {
            return icons;
        }
        icons.logger = screens.getFrame("Logger");
        if (icons.logger == nullptr) {
            return icons;
        }
        for (const auto& child : *screens.getWidgets("Logger")) {
            if (auto* d = dynamic_cast<DevicesIcon*>(child.second)) {
                icons.devices = d;
            }
            if (auto* s = dynamic_cast<StateIcon*>(child.second)) {
                if (s->getKind() == "ECU") {
                    icons.ecu = s;
                } else if (s->getKind() == "GPS") {
                    icons.gps = s;
                }
            }
            if (child.second->GetPosition() == wxPoint(212, 470)) {
                icons.exit = dynamic_cast<QuorToolIconBase*>(child.second);
            }
        }
        return icons;
    }

    ControllerRig rig;
    wxFrame* mainFrame = nullptr;
    wxMenu* gaugesMenu = nullptr;
};

} // namespace

TEST_F(ScreensLiveTest, GroupAndScreenFollowTheSimulatedUnit)
{
    rig.start();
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
    // Where a window manager runs, once it has placed them.
    for (GaugeFrameBase* gauge : gauges) {
        EXPECT_TRUE(gui::waitPlaced(gauge)) << gauge->GetTitle();
    }
    runFor(1500);
    const wxRect area(0, 0, 1000, 1000);
    const wxImage first = grabScreen(area);
    for (int i : {0, 1}) {
        SCOPED_TRACE(gauges[i]->getMainWidget()->getSymbolName());
        EXPECT_TRUE(movesAway(first, area, gauges[i]->GetScreenRect()));
    }
    runFor(1500);
    const wxImage second = grabScreen(area);
    keep(first, "group", 1);
    keep(second, "group", 2);
    // The constant battery voltage holds still.
    EXPECT_EQ(changed(first, second, gauges[3]->GetScreenRect()), 0);
    ASSERT_TRUE(mainFrame->ProcessCommand(groups.getGroupMenu()->FindItem("Engine")));
    gui::pumpEvents();

    // The "Dash" screen: its RPM gauge at the left, below the main window.
    ASSERT_TRUE(mainFrame->ProcessCommand(screens.getScreenMenu()->FindItem("Dash")));
    GaugeFrameBase* dash = screens.getFrame("Dash");
    ASSERT_NE(dash, nullptr);
    // Its table editor shows the VE table where the file places it.
    TableEditor* table = nullptr;
    for (const auto& child : *screens.getWidgets("Dash")) {
        if (auto* t = dynamic_cast<TableEditor*>(child.second)) {
            table = t;
        }
    }
    ASSERT_NE(table, nullptr);
    EXPECT_TRUE(table->isBound());
    EXPECT_EQ(table->GetPosition(), wxPoint(660, 470));
    EXPECT_TRUE(table->IsShown());
    EXPECT_TRUE(gui::waitPlaced(dash));
    runFor(1500);
    const wxRect screen = dash->GetScreenRect();
    const wxImage before = grabScreen(screen);
    keep(before, "screen", 1);
    EXPECT_TRUE(movesAway(before, screen, wxRect(10, 470, 220, 220)));
    EXPECT_TRUE(movesAway(before, screen, wxRect(240, 470, 160, 160)));
    gui::holdForScreenshot();
    screens.removeFromFrame();
    groups.removeFromFrame();
}


TEST_F(ScreensLiveTest, StateIconsFollowTheEcuLinkAndAPressSwitchesIt)
{
    MultiGaugeGroupManager screens(mainFrame, gaugesMenu, rig.controller.get(), true, false);
    // The screen is up before the unit is found.
    const LoggerIcons icons = openLogger(screens);
    GaugeFrameBase* logger = icons.logger;
    DevicesIcon* devices = icons.devices;
    StateIcon* ecu = icons.ecu;
    QuorToolIconBase* exit = icons.exit;
    ASSERT_TRUE(logger && devices && ecu && exit);
    EXPECT_EQ(devices->getState(), 0);
    EXPECT_EQ(ecu->getState(), 0);
    rig.start();
    ASSERT_TRUE(rig.waitLive());
    ASSERT_TRUE(gui::pumpUntil([&] { return ecu->getState() == 1 && devices->getState() == 3; }, 10000))
        << ecu->getState() << " " << devices->getState();

    // Offline: both white.
    release(ecu);
    EXPECT_FALSE(rig.controller->isECUOnline());
    ASSERT_TRUE(gui::pumpUntil([&] { return ecu->getState() == 3 && devices->getState() == 1; }, 10000))
        << ecu->getState() << " " << devices->getState();
    gui::pumpUntil([&] { return gui::near(lamp(ecu), picture("state-white.png")); }, 3000);
    EXPECT_TRUE(gui::near(lamp(ecu), picture("state-white.png")));
    EXPECT_TRUE(gui::near(lamp(devices), picture("state-white.png")));
    keep(grabScreen(logger->GetScreenRect()), "icons", 1);

    // Online again: the unit runs, State.ECU green, Devices green "N3".
    release(ecu);
    const bool back = gui::pumpUntil([&] { return ecu->getState() == 1 && devices->getState() == 3; }, 15000);
    ASSERT_TRUE(back) << ecu->getState() << " " << devices->getState();
    gui::pumpUntil([&] { return gui::near(lamp(devices), picture("state-green.png")); }, 3000);
    EXPECT_TRUE(gui::near(lamp(ecu), picture("state-green.png")));
    EXPECT_TRUE(gui::near(lamp(devices), picture("state-green.png")));
    keep(grabScreen(logger->GetScreenRect()), "icons", 2);
    gui::holdForScreenshot();

    // Exit closes the screen; its mark goes.
    release(exit);
    gui::pumpEvents();
    EXPECT_EQ(screens.getFrame("Logger"), nullptr);
    EXPECT_FALSE(screens.getScreenMenu()->IsChecked(screens.getScreenMenu()->FindItem("Logger")));
    screens.removeFromFrame();
}

TEST_F(ScreensLiveTest, DevicesIconSwitchesTheEcuLinkAndStateGpsTheReceiver)
{
    MultiGaugeGroupManager screens(mainFrame, gaugesMenu, rig.controller.get(), true, false);
    const LoggerIcons icons = openLogger(screens);
    DevicesIcon* devices = icons.devices;
    StateIcon* ecu = icons.ecu;
    StateIcon* gps = icons.gps;
    ASSERT_TRUE(devices && ecu && gps);
    rig.start();
    ASSERT_TRUE(rig.waitLive());
    // The N3 found and the receiver with a fix: both green.
    ASSERT_TRUE(gui::pumpUntil([&] { return devices->getState() == 3 && gps->getState() == 1; }, 10000))
        << devices->getState() << " " << gps->getState();

    // Devices takes the ECU link offline and back; the receiver stays on.
    release(devices);
    EXPECT_FALSE(rig.controller->isECUOnline());
    ASSERT_TRUE(gui::pumpUntil([&] { return devices->getState() == 1 && ecu->getState() == 3; }, 10000))
        << devices->getState() << " " << ecu->getState();
    EXPECT_TRUE(lampShows(devices, "state-white.png"));
    EXPECT_TRUE(rig.controller->isGPSOnline());
    release(devices);
    EXPECT_TRUE(rig.controller->isECUOnline());
    ASSERT_TRUE(gui::pumpUntil([&] { return devices->getState() == 3 && ecu->getState() == 1; }, 15000))
        << devices->getState() << " " << ecu->getState();
    EXPECT_TRUE(lampShows(devices, "state-green.png"));

    // State.GPS switches the receiver off and on; the ECU link stays.
    release(gps);
    EXPECT_FALSE(rig.controller->isGPSOnline());
    ASSERT_TRUE(gui::pumpUntil([&] { return gps->getState() == 3; }, 10000)) << gps->getState();
    EXPECT_TRUE(lampShows(gps, "state-white.png"));
    EXPECT_FALSE(rig.gps.port->isOpen()) << "the receiver's port is given up";
    EXPECT_TRUE(rig.controller->isECUOnline());
    EXPECT_EQ(devices->getState(), 3);
    release(gps);
    EXPECT_TRUE(rig.controller->isGPSOnline());
    ASSERT_TRUE(gui::pumpUntil([&] { return gps->getState() == 1; }, 10000)) << gps->getState();
    EXPECT_TRUE(lampShows(gps, "state-green.png"));
    screens.removeFromFrame();
}

// The "Logger" screen opened while the unit runs and the receiver has its
// fix shows both at once, not red until the next link event; opened with
// the link offline it shows it closed.
TEST_F(ScreensLiveTest, IconsOpenShowingTheLinksAsTheyStand)
{
    rig.start();
    ASSERT_TRUE(rig.waitLive());
    QuorDeskController& controller = *rig.controller;
    ASSERT_TRUE(gui::pumpUntil([&] {
        return controller.getLastDevice() == DEVICE_N3 && controller.getLastEcuState() == 1 &&
               controller.getLastGpsState() == 1;
    }, 10000));
    MultiGaugeGroupManager screens(mainFrame, gaugesMenu, rig.controller.get(), true, false);
    LoggerIcons icons = openLogger(screens);
    ASSERT_TRUE(icons.devices && icons.ecu && icons.gps);
    // As made, before any event is handled.
    EXPECT_EQ(icons.devices->getState(), 3);
    EXPECT_EQ(icons.ecu->getState(), 1);
    EXPECT_EQ(icons.gps->getState(), 1);
    EXPECT_TRUE(lampShows(icons.devices, "state-green.png"));
    EXPECT_TRUE(lampShows(icons.ecu, "state-green.png"));
    EXPECT_TRUE(lampShows(icons.gps, "state-green.png"));

    ASSERT_TRUE(mainFrame->ProcessCommand(screens.getScreenMenu()->FindItem("Logger")));
    gui::pumpEvents();
    ASSERT_EQ(screens.getFrame("Logger"), nullptr);
    controller.setECUOnline(false, true);
    ASSERT_TRUE(gui::pumpUntil([&] { return controller.getLastEcuComm() == 0; }));
    icons = openLogger(screens);
    ASSERT_TRUE(icons.devices && icons.ecu && icons.gps);
    EXPECT_EQ(icons.devices->getState(), 1);
    EXPECT_EQ(icons.ecu->getState(), 3);
    EXPECT_EQ(icons.gps->getState(), 1);
    screens.removeFromFrame();
}

TEST_F(ScreensLiveTest, InputIconSwitchesToTheEcuAndToARawLog)
{
    rig.start();
    ASSERT_TRUE(rig.waitLive());
    // A raw log of the running unit, then the link offline with no input.
    rig.controller->setRawLogging(true);
    ASSERT_TRUE(rig.waitRecords(14));
    rig.controller->setRawLogging(false);
    const wxArrayString logs = ControllerRig::logs("*.quorlog");
    ASSERT_EQ(logs.size(), 1u);
    rig.controller->setECUOnline(false, true);
    rig.controller->selectNoInput();

    auto* window = new GaugeFrameBase(mainFrame, wxID_ANY, rig.controller.get(), "Input", wxPoint(0, 28),
                                      wxSize(100, 100), wxNO_BORDER);
    window->Show();
    ASSERT_EQ(window->AddToolIcon("Input", wxPoint(10, 10), nullptr), 0);
    ASSERT_EQ(window->getChildren().size(), 1u);
    auto* icon = dynamic_cast<SelectInputIcon*>(window->getChildren().begin()->second);
    ASSERT_NE(icon, nullptr);
    const auto release = [&] {
        wxMouseEvent up(wxEVT_LEFT_UP);
        up.SetEventObject(icon);
        icon->GetEventHandler()->ProcessEvent(up);
    };
    const auto layer = [&](int8_t n) { return icon->getLayers()->getLayer(n); };
    const auto holds = [](const wxBitmapLayer* l, const char* file) {
        return l != nullptr &&
               l->ConvertToImage().GetData() != nullptr &&
               memcmp(l->ConvertToImage().GetData(), wxImage(QuorToolIconBase::iconPath(file)).GetData(),
                      static_cast<size_t>(l->GetWidth()) * l->GetHeight() * 3) == 0;
    };
    EXPECT_TRUE(holds(layer(10), "inputNone.png"));

    // "ECU": the link online first, then the ECU input.
    int chosen = SelectInputIcon::ecuId();
    QuorToolIconBase::setMenuChooser([&](QuorToolIconBase&, wxMenu&) { return chosen; });
    release();
    EXPECT_TRUE(rig.controller->isECUOnline());
    EXPECT_EQ(rig.mgr()->getCurrInputType(), INPUT_TYPE_ECU);
    EXPECT_TRUE(holds(layer(10), "inputECU.png"));
    ASSERT_TRUE(rig.waitLive());
    EXPECT_TRUE(gui::pumpUntil([&] { return holds(layer(20), "ECUnotconn.png") || holds(layer(20), "ECUconn.png"); }));

    // "File": the browser, answered with the raw log.
    chosen = SelectInputIcon::fileId();
    gui::ModalAnswers::get().expect([&](wxDialog* dialog) {
        auto* browser = dynamic_cast<FileDialog*>(dialog);
        EXPECT_NE(browser, nullptr);
        if (browser == nullptr) {
            return wxID_CANCEL;
        }
        EXPECT_EQ(browser->GetTitle(), "Open file");
        browser->setCurrentDir(wxFileName(logs[0]).GetPath());
        wxListCtrl* list = browser->getList();
        const long row = list->FindItem(-1, wxFileName(logs[0]).GetFullName());
        EXPECT_NE(row, -1);
        wxListEvent selected(wxEVT_LIST_ITEM_SELECTED, list->GetId());
        selected.SetEventObject(list);
        selected.m_itemIndex = row;
        list->GetEventHandler()->ProcessEvent(selected);
        return wxID_OK;
    });
    release();
    QuorToolIconBase::setMenuChooser(nullptr);
    EXPECT_EQ(gui::ModalAnswers::get().pending(), 0u);
    EXPECT_EQ(rig.mgr()->getCurrInputType(), INPUT_TYPE_RAWFILE);
    EXPECT_TRUE(holds(layer(10), "inputFile.png"));
    EXPECT_TRUE(icon->getPopupMenu()->IsChecked(SelectInputIcon::fileId()));
    window->Destroy();
    gui::pumpEvents();
}
