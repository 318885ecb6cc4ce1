// The nine tools on a real toolbar, driven through their host and the
// controller's application events: first pictures and texts, and the
// picture, enabled state and help text after each event.
#include "ToolTestHost.h"
#include "base/DeviceEvent.h"
#include "base/DirHelper.h"
#include "base/ECUCommEvent.h"
#include "base/ECUEvent.h"
#include "base/ECULogEvent.h"
#include "base/GPSCommEvent.h"
#include "base/GPSEvent.h"
#include "base/SelectInputEvent.h"
#include "core/QuorDeskController.h"
#include "projects/WindowHooks.h"
#include "screens/QuorToolBarToolBase.h"
#include "screens/TbTbInputSource.h"
#include "support/GuiTest.h"
#include "support/LogCapture.h"


#include <gtest/gtest.h>

#include <functional>
#include <map>

namespace {

const char* const ALL_TOOLS[] = {"Devices", "ECUState", "GPS",  "SerialMode", "InputSource",
                                 "isLogging", "Play",    "Pause", "Stop"};

// A controller that is not started, as a hub of events the test posts:
// device events end before its own switch of the input (bound first, so
// run last) would reach the inputs it has not built.
struct IdleController : QuorDeskController
{
    IdleController()
    {
        Bind(wxEVT_DEVICE_EVENT, [](DeviceEvent&) {});
    }
};

// The main window's part: tools on one toolbar, realised, then the idle
// controller handed to them (InputSource, which switches the controller's
// input, is left out where the unit comes up).
struct ToolBoard
{
    explicit ToolBoard(std::vector<std::string> names = {std::begin(ALL_TOOLS), std::end(ALL_TOOLS)})
    {
        DirHelper::init(ORVEX_TEST_PROGRAM_DIR);
        WindowHooks::useWindowDialogs();
        for (const std::string& name : names) {
            tools[name] = host.addTool(name);
        }
        host.realize();
    }

    void handController()
    {
        const wxString none;
        host.SendObject(13, &controller, &none);
        gui::pumpEvents();
    }

    QuorToolBarToolBase* tool(const std::string& name) { return tools.at(name); }

    IdleController controller;
    ToolTestHost host;
    std::map<std::string, QuorToolBarToolBase*> tools;
};

using Post = std::function<void(wxEvtHandler*)>;

template <class Event>
Post post(int value)
{
    return [value](wxEvtHandler* to) { Event::post(to, value); };
}

struct Step
{
    const char* event;
    Post send;
    int key;
    bool enabled;
    const char* shortHelp;
};

struct First
{
    const char* name;
    int key;
    int disabledKey;
    const char* shortHelp;
    const char* longHelp;
    std::vector<int> codes;
};

TEST(ToolEvents, FirstPicturesHelpTextsAndCodes)
{
    ToolBoard board;
    const First table[] = {
        {"Devices", 26, -1, "Devices", "Devices", {13}},
        {"ECUState", 3, -1, "EcuState", "EcuState", {13}},
        {"GPS", 22, -1, "GPS State", "Show the GPS State", {13}},
        {"SerialMode", 12, -1, "Set offline", "Set serial mode: Online/offline", {7, 8, 13}},
        {"InputSource", 8, -1, "Set the Input Source", "Set the Input Source", {13, 0, 1, 2, 3, 4}},
        {"isLogging", 0, -1, "Logging is Off", "On/Off the raw log", {13}},
        {"Play", 15, 14, "Play", "On/Off play log", {13, 12}},
        {"Pause", 19, 18, "Pause", "Pause log replay", {9}},
        {"Stop", 17, 16, "Stop", "Stop log", {13}},
    };
    for (const First& f : table) {
        SCOPED_TRACE(f.name);
        QuorToolBarToolBase* t = board.tool(f.name);
        ASSERT_TRUE(t);
        EXPECT_EQ(f.key, t->getImageKey(true));
        EXPECT_EQ(f.disabledKey, t->getImageKey(false));
        EXPECT_EQ(f.shortHelp, board.host.shortHelp(t));
        EXPECT_EQ(f.longHelp, board.host.longHelp(t));
        EXPECT_EQ(f.codes, std::vector<int>(t->getNeededObjects().begin(), t->getNeededObjects().end()));
        // Only Pause is disabled by the realised toolbar's code 9.
        EXPECT_EQ(std::string(f.name) != "Pause", board.host.enabled(t));
    }
}

struct EventCase
{
    const char* tool;
    std::vector<Step> steps;
};

const EventCase EVENT_CASES[] = {
    {"Devices",
     {
         {"device 2", post<DeviceEvent>(2), 27, true, "Devices"},
         {"link closed", post<ECUCommEvent>(0), 26, true, "Devices"},
         {"link open", post<ECUCommEvent>(1), 27, true, "Devices"},
         {"device 0", post<DeviceEvent>(0), 28, true, "Devices"},
         {"device -1", post<DeviceEvent>(-1), 28, true, "Devices"},
         {"device 1", post<DeviceEvent>(1), 24, true, "Devices"},
         {"device 3", post<DeviceEvent>(3), 25, true, "Devices"},
     }},
    {"ECUState",
     {
         {"error", post<ECUEvent>(-1), 3, true, "EcuState"},
         {"runtime", post<ECUEvent>(1), 7, true, "EcuState"},
         {"AIM", post<ECUEvent>(3), 5, true, "EcuState"},
         {"link closed", post<ECUCommEvent>(0), 4, true, "EcuState"},
         {"runtime while closed", post<ECUEvent>(1), 4, true, "EcuState"},
         {"link open", post<ECUCommEvent>(1), 7, true, "EcuState"},
         {"not connected", post<ECUEvent>(0), 3, true, "EcuState"},
     }},
    {"GPS",
     {
         {"fix", post<GPSEvent>(1), 20, true, "GPS State"},
         {"no fix", post<GPSEvent>(2), 21, true, "GPS State"},
         {"unknown 5", post<GPSEvent>(5), 21, true, "GPS State"},
         {"serial error", post<GPSEvent>(0), 22, true, "GPS State"},
         {"link closed", post<GPSCommEvent>(0), 23, true, "GPS State"},
         {"fix while closed", post<GPSEvent>(1), 23, true, "GPS State"},
         {"link open", post<GPSCommEvent>(1), 20, true, "GPS State"},
     }},
    {"isLogging",
     {
         {"logging, unit not running", post<ECULogEvent>(1), 0, true, "Logging is Off"},
         {"unit running", post<ECUEvent>(1), 1, true, "Logging is On"},
         {"unit in AIM", post<ECUEvent>(3), 0, true, "Logging is Off"},
         {"running again", post<ECUEvent>(1), 1, true, "Logging is On"},
         {"logging off", post<ECULogEvent>(0), 0, true, "Logging is Off"},
     }},
    // Play and Stop are disabled by the controller's arrival.
    {"Play",
     {
         {"raw file", post<SelectInputEvent>(7), 19, true, "Play"},
         {"none", post<SelectInputEvent>(5), 19, false, "Play"},
         {"input 8", post<SelectInputEvent>(8), 19, true, "Play"},
         {"input 9", post<SelectInputEvent>(9), 19, false, "Play"},
         {"raw file again", post<SelectInputEvent>(7), 19, true, "Play"},
         {"ECU", post<SelectInputEvent>(6), 19, false, "Play"},
     }},
    {"Stop",
     {
         {"raw file", post<SelectInputEvent>(7), 17, true, "Stop"},
         {"ECU", post<SelectInputEvent>(6), 17, false, "Stop"},
         {"input 8", post<SelectInputEvent>(8), 17, true, "Stop"},
         {"input 9", post<SelectInputEvent>(9), 17, false, "Stop"},
     }},
    // The new tooltip waits for the next updateLabels.
    {"SerialMode",
     {
         {"link closed", post<ECUCommEvent>(0), 13, true, "Set offline"},
         {"link open", post<ECUCommEvent>(1), 12, true, "Set offline"},
     }},
};
class ToolEventSequence : public ::testing::TestWithParam<EventCase>
{
};

TEST_P(ToolEventSequence, PictureEnabledStateAndHelpAfterEachEvent)
{
    const EventCase& c = GetParam();
    ToolBoard board({c.tool});
    board.handController();
    QuorToolBarToolBase* t = board.tool(c.tool);
    const bool fileTool = std::string(c.tool) == "Play" || std::string(c.tool) == "Stop";
    EXPECT_EQ(!fileTool, board.host.enabled(t)) << "after the controller";
    for (const Step& s : c.steps) {
        SCOPED_TRACE(s.event);
        s.send(&board.controller);
        gui::pumpEvents();
        EXPECT_EQ(s.key, t->getImageKey());
        EXPECT_EQ(s.enabled, board.host.enabled(t));
        EXPECT_EQ(s.shortHelp, board.host.shortHelp(t));
    }
}

INSTANTIATE_TEST_SUITE_P(Tools, ToolEventSequence, ::testing::ValuesIn(EVENT_CASES),
                         [](const ::testing::TestParamInfo<EventCase>& info) { return std::string(info.param.tool); });

TEST(ToolEvents, BootLoaderBoxOpensOncePerEntryAndNeverTwiceAtATime)
{
    ToolBoard board({"ECUState"});
    // A receiver that left the controller before, as the icons of a closed
    // screen do.
    auto leaver = [](ECUEvent& e) { e.Skip(); };
    board.controller.Bind(wxEVT_ECU_EVENT, leaver);
    board.handController();
    board.controller.Unbind(wxEVT_ECU_EVENT, leaver);
    QuorToolBarToolBase* state = board.tool("ECUState");
    auto& modals = gui::ModalAnswers::get();
    int picturesWhileOpen = -1;
    modals.expect([&](wxDialog*) {
        // A second report while the box is open opens no second box.
        ECUEvent::post(&board.controller, 2);
        gui::pumpEvents();
        picturesWhileOpen = state->getImageKey();
        return wxID_OK;
    });
    ECUEvent::post(&board.controller, 2);
    gui::pumpEvents();
    ASSERT_EQ(1u, modals.shown().size());
    EXPECT_EQ("ECU Boot Loader Detected.", modals.shown()[0].message);
    EXPECT_EQ("ECU Boot Loader Detected.", modals.shown()[0].title);
    EXPECT_EQ(6, picturesWhileOpen);
    EXPECT_EQ(6, state->getImageKey());

    // The next entry into the boot loader is announced again.
    ECUEvent::post(&board.controller, 1);
    gui::pumpEvents();
    modals.expectId(wxID_OK);
    ECUEvent::post(&board.controller, 2);
    gui::pumpEvents();
    EXPECT_EQ(2u, modals.shown().size());
    EXPECT_EQ(0u, modals.pending());
}

TEST(ToolEvents, SerialModeTooltipAndMenuMarks)
{
    ToolBoard board({"SerialMode"});
    board.handController();
    QuorToolBarToolBase* serial = board.tool("SerialMode");
    const wxString online = "Set online";

    // Without a menu: picture and help only; the tooltip follows on code 8.
    ECUCommEvent::post(&board.controller, 0);
    gui::pumpEvents();
    EXPECT_EQ(13, serial->getImageKey());
    EXPECT_EQ("Set online", serial->getShortHelp());
    EXPECT_EQ("Set offline", board.host.shortHelp(serial));
    board.host.SendObject(8, nullptr, &online);
    EXPECT_EQ("Set online", board.host.shortHelp(serial));

    wxMenu menu;
    const int onlineId = menu.AppendCheckItem(wxID_ANY, "Online")->GetId();
    const int offlineId = menu.AppendCheckItem(wxID_ANY, "Offline")->GetId();
    const wxString none;
    board.host.SendObject(7, &menu, &none);
    ECUCommEvent::post(&board.controller, 1);
    gui::pumpEvents();
    EXPECT_TRUE(menu.IsChecked(onlineId));
    EXPECT_FALSE(menu.IsChecked(offlineId));
    ECUCommEvent::post(&board.controller, 0);
    gui::pumpEvents();
    EXPECT_FALSE(menu.IsChecked(onlineId));
    EXPECT_TRUE(menu.IsChecked(offlineId));
}

TEST(ToolEvents, PictureChangesUpdateTheDockingLayout)
{
    ToolBoard board({"Devices"});
    board.handController();
    const int before = board.host.layoutUpdates();
    DeviceEvent::post(&board.controller, 1);
    gui::pumpEvents();
    EXPECT_GT(board.host.layoutUpdates(), before);

    // A key that was never loaded changes nothing.
    const int now = board.host.layoutUpdates();
    board.tool("Devices")->setState(99, true);
    EXPECT_EQ(24, board.tool("Devices")->getImageKey());
    EXPECT_EQ(now, board.host.layoutUpdates());
}

TEST(ToolEvents, ClicksWithoutAControllerOnlyLog)
{
    ToolBoard board;
    LogCapture log;
    for (const char* name : ALL_TOOLS) {
        board.host.click(board.tool(name));
    }
    gui::pumpEvents();
    EXPECT_TRUE(log.contains("TbTbDevices::OnTool"));
    EXPECT_TRUE(log.contains("TbTbIsLogging::OnTool m_QuorDeskController is NULL"));
    EXPECT_TRUE(log.contains("TbTbInputSource::OnTool"));
    EXPECT_TRUE(log.contains("TbTbStop::OnTool"));
    EXPECT_EQ(15, board.tool("Play")->getImageKey());
    EXPECT_EQ(12, board.tool("SerialMode")->getImageKey());
    EXPECT_TRUE(board.host.inputCommands().empty());
}

TEST(ToolEvents, ToolsAndControllerMayGoInEitherOrder)
{
    // Tools first: the controller's events reach no tool any more.
    {
        IdleController controller;
        {
            ToolBoard board;
            const wxString none;
            board.host.SendObject(13, &controller, &none);
        }
        ECUEvent::post(&controller, 2);
        DeviceEvent::post(&controller, 1);
        gui::pumpEvents();
        EXPECT_TRUE(gui::ModalAnswers::get().shown().empty());
    }
    // The controller first: the tools do not touch it when they go.
    {
        auto controller = std::make_unique<IdleController>();
        ToolBoard board;
        const wxString none;
        board.host.SendObject(13, controller.get(), &none);
        controller.reset();
    }
}

// An InputSource whose popup the test answers: it records the menu shown
// and chooses an item in it as the user would.
class PoppingInputSource : public TbTbInputSource
{
public:
    PoppingInputSource() : TbTbInputSource(ToolTestHost::newToolId()) {}

    std::function<void(wxMenu&)> choose;
    std::vector<std::tuple<int, wxString, bool>> shown;

protected:
    void popupMenu(wxMenu& menu) override
    {
        shown.clear();
        for (const wxMenuItem* item : menu.GetMenuItems()) {
            shown.emplace_back(item->GetId(), item->GetItemLabel(), item->IsChecked());
        }
        if (choose) {
            choose(menu);
        }
    }
};

TEST(ToolEvents, InputSourcePopsUpACopyOfTheInputMenuAndPassesTheChoiceOn)
{
    DirHelper::init(ORVEX_TEST_PROGRAM_DIR);
    ToolTestHost host;
    auto made = std::make_unique<PoppingInputSource>();
    PoppingInputSource* input = made.get();
    host.install(std::move(made), "InputSource");
    host.realize();
    const wxString none;
    host.SendObject(0, host.inputMenu(), &none);

    // The copy carries the menu's ids, labels and marks.
    host.click(input);
    using Row = std::tuple<int, wxString, bool>;
    EXPECT_EQ((std::vector<Row>{Row{host.noneId(), "&None", true}, Row{host.ecuId(), "&ECU", false},
                                Row{host.rawFileId(), "&RawFile", false}}),
              input->shown);

    // A choice in it is made on the menu and reaches the main window's handler.
    input->choose = [&](wxMenu& menu) { menu.SendEvent(host.ecuId(), 1); };
    host.click(input);
    gui::pumpEvents();
    EXPECT_TRUE(host.inputMenu()->IsChecked(host.ecuId()));
    EXPECT_FALSE(host.inputMenu()->IsChecked(host.noneId()));
    EXPECT_EQ(std::vector<int>{host.ecuId()}, host.inputCommands());

    // The next popup shows the new mark.
    input->choose = nullptr;
    host.click(input);
    EXPECT_TRUE(std::get<2>(input->shown[1]));
    EXPECT_FALSE(std::get<2>(input->shown[0]));

    // Codes from the main window set the picture.
    for (auto [code, key] : {std::pair{3, 11}, {2, 10}, {4, 9}, {1, 8}, {5, 9}}) {
        input->SendObject(code, nullptr, &none);
        EXPECT_EQ(key, input->getImageKey()) << "code " << code;
    }
}

} // namespace
