// The toolbar tools against the real controller running the simulated N3
// and GPS receiver: what their pictures show as the unit comes, goes into
// its boot loader and goes offline, and what their clicks switch. With
// ORVEX_SCREENSHOT set the toolbar stays up for a screenshot once the unit
// is live.
#include "ToolTestHost.h"
#include "core/ControllerRig.h"
#include "core/EcuPruducerThread.h"
#include "core/GPSProducerThread.h"
#include "projects/WindowHooks.h"
#include "screens/QuorToolBarToolBase.h"
#include "support/GuiTest.h"

#include <wx/filefn.h>

#include <gtest/gtest.h>

#include <map>

namespace {

const char* const ALL_TOOLS[] = {"Devices", "ECUState", "GPS",  "SerialMode", "InputSource",
                                 "isLogging", "Play",    "Pause", "Stop"};

// The main window's toolbar with all nine tools, handed the input menu and
// the controller before the controller starts, as the main window does.
struct ToolRig
{
    ToolRig()
    {
        const wxString from = wxString(ORVEX_TEST_PROGRAM_DIR) + "/graphics/icons/";
        for (const wxString& picture : DirHelper::listFiles(from, "tb*.png", wxDIR_FILES)) {
            wxCopyFile(picture, DirHelper::getDir(DIR_ICONS, true) + wxFileNameFromPath(picture));
        }
        WindowHooks::useWindowDialogs();
        for (const char* name : ALL_TOOLS) {
            tools[name] = host.addTool(name);
        }
        host.realize();
        const wxString none;
        host.SendObject(0, host.inputMenu(), &none);
        host.SendObject(13, controller(), &none);
    }

    QuorDeskController* controller() const { return rig.controller.get(); }
    QuorToolBarToolBase* tool(const std::string& name) const { return tools.at(name); }
    int key(const std::string& name) const { return tool(name)->getImageKey(); }
    bool waitKey(const std::string& name, int key, int timeoutMs = 15000)
    {
        return pumpUntil([&] { return this->key(name) == key; }, timeoutMs);
    }
    // The main window's "&RawFile" command with a chosen file.
    void chooseRawFile(const wxString& path)
    {
        ASSERT_EQ(0, controller()->selectRawFileInput(path));
        const wxString none;
        host.SendObject(3, nullptr, &none);
        host.SendObject(10, nullptr, &none);
    }

    ControllerRig rig;
    ToolTestHost host;
    std::map<std::string, QuorToolBarToolBase*> tools;
};

TEST(ToolController, TunerSeesTheUnitItsBootLoaderAndTheLinkGoingOffline)
{
    ToolRig t;
    t.rig.start();
    ASSERT_TRUE(t.waitKey("Devices", 24));
    ASSERT_TRUE(t.waitKey("ECUState", 7));
    ASSERT_TRUE(t.waitKey("InputSource", 9));
    ASSERT_TRUE(t.waitKey("GPS", 20));
    EXPECT_EQ(12, t.key("SerialMode"));
    EXPECT_EQ(0, t.key("isLogging"));
    // Past the first walk through the menu, which would take the unit out
    // of its boot loader again.
    ASSERT_TRUE(t.rig.waitLive());
    gui::holdForScreenshot();

    auto& modals = gui::ModalAnswers::get();
    modals.expectId(wxID_OK);
    t.rig.ecu.unit.setState(STATE_BOOT);
    ASSERT_TRUE(t.waitKey("ECUState", 6, 60000));
    ASSERT_TRUE(pumpUntil([&] { return modals.shown().size() == 1; }));
    EXPECT_EQ("ECU Boot Loader Detected.", modals.shown()[0].message);
    // The unit stays in its boot loader: no second box.
    pumpUntil([] { return false; }, 500);
    EXPECT_EQ(1u, modals.shown().size());

    t.rig.ecu.unit.setState(STATE_RUNTIME);
    ASSERT_TRUE(t.waitKey("ECUState", 7));

    t.host.click(t.tool("SerialMode"));
    EXPECT_TRUE(t.controller()->getEcuThread()->isParked());
    EXPECT_FALSE(t.controller()->isECUOnline());
    ASSERT_TRUE(t.waitKey("Devices", 26));
    EXPECT_TRUE(t.waitKey("ECUState", 4));
    EXPECT_TRUE(t.waitKey("SerialMode", 13));
}

TEST(ToolController, DevicesAndSerialModeTakeTheLinkOfflineAndBack)
{
    ToolRig t;
    t.rig.start();
    ASSERT_TRUE(t.rig.waitLive());
    ASSERT_TRUE(t.waitKey("Devices", 24));
    for (const char* name : {"Devices", "SerialMode"}) {
        SCOPED_TRACE(name);
        t.host.click(t.tool(name));
        // Back from the click only once the reader has parked.
        EXPECT_TRUE(t.controller()->getEcuThread()->isParked());
        EXPECT_FALSE(t.controller()->isECUOnline());
        // A request already on the line at the park may still be answered
        // (on a busy machine the unit reads it late); none follows it.
        const uint32_t sent = t.rig.ecu.unit.framesSent();
        ASSERT_TRUE(t.waitKey("Devices", 26));
        EXPECT_TRUE(t.waitKey("SerialMode", 13));
        EXPECT_LE(t.rig.ecu.unit.framesSent(), sent + 1);

        t.host.click(t.tool(name));
        EXPECT_TRUE(t.controller()->isECUOnline());
        ASSERT_TRUE(t.waitKey("Devices", 24));
        EXPECT_TRUE(t.waitKey("SerialMode", 12));
        EXPECT_TRUE(pumpUntil([&] { return t.rig.ecu.unit.framesSent() > sent + 2; }));
    }
    // SerialMode's tooltip names the switch its next click makes; the
    // toolbar shows it from the next label update on.
    EXPECT_EQ("Set offline", t.tool("SerialMode")->getShortHelp());
    EXPECT_EQ("Set online", t.host.shortHelp(t.tool("SerialMode")));
    t.tool("SerialMode")->SendObject(8, nullptr, nullptr);
    EXPECT_EQ("Set offline", t.host.shortHelp(t.tool("SerialMode")));
}

TEST(ToolController, GpsClickSwitchesTheGpsLink)
{
    ToolRig t;
    t.rig.start();
    ASSERT_TRUE(t.waitKey("GPS", 20));
    t.host.click(t.tool("GPS"));
    EXPECT_FALSE(t.controller()->isGPSOnline());
    ASSERT_TRUE(t.waitKey("GPS", 23));
    EXPECT_TRUE(pumpUntil([&] { return t.controller()->getGpsThread()->isParked(); }));
    t.host.click(t.tool("GPS"));
    EXPECT_TRUE(t.controller()->isGPSOnline());
    EXPECT_TRUE(t.waitKey("GPS", 20));
}

TEST(ToolController, LoggingThenReplayPausedResumedAndStopped)
{
    ToolRig t;
    t.rig.start();
    ASSERT_TRUE(t.rig.waitLive());
    ASSERT_TRUE(t.waitKey("ECUState", 7));

    t.host.click(t.tool("isLogging"));
    EXPECT_TRUE(t.controller()->isRawLogging());
    ASSERT_TRUE(t.waitKey("isLogging", 1));
    EXPECT_EQ("Logging is On", t.host.shortHelp(t.tool("isLogging")));
    ASSERT_TRUE(t.rig.waitRecords(14));
    t.host.click(t.tool("isLogging"));
    EXPECT_FALSE(t.controller()->isRawLogging());
    ASSERT_TRUE(t.waitKey("isLogging", 0));
    EXPECT_EQ("Logging is Off", t.host.shortHelp(t.tool("isLogging")));
    const wxArrayString logs = ControllerRig::logs("*.quorlog");
    ASSERT_EQ(1u, logs.size());

    // Play and Stop are off until a file is chosen; the replay starts at once.
    EXPECT_FALSE(t.host.enabled(t.tool("Play")));
    EXPECT_FALSE(t.host.enabled(t.tool("Stop")));
    t.chooseRawFile(logs[0]);
    ASSERT_TRUE(pumpUntil([&] { return t.host.enabled(t.tool("Play")) && t.host.enabled(t.tool("Stop")); }));
    EXPECT_EQ(11, t.key("InputSource"));
    EXPECT_EQ(19, t.key("Play"));
    EXPECT_FALSE(t.host.enabled(t.tool("Pause")));
    ASSERT_TRUE(t.rig.waitRecords(3));

    // Play pauses: no record arrives while paused.
    t.host.click(t.tool("Play"));
    EXPECT_FALSE(t.controller()->isFilePlaying());
    EXPECT_EQ(15, t.key("Play"));
    pumpUntil([] { return false; }, 200);
    const int paused = t.rig.viewer.refreshes;
    pumpUntil([] { return false; }, 400);
    EXPECT_EQ(paused, t.rig.viewer.refreshes);

    // And resumes.
    t.host.click(t.tool("Play"));
    EXPECT_TRUE(t.controller()->isFilePlaying());
    EXPECT_EQ(19, t.key("Play"));
    EXPECT_TRUE(t.rig.waitRecords(3));

    // Stop halts the replay and gives Play its play picture.
    t.host.click(t.tool("Stop"));
    EXPECT_FALSE(t.controller()->isFilePlaying());
    EXPECT_EQ(15, t.key("Play"));

    // Another input disables both again; Play keeps its picture.
    t.controller()->selectEcuInput();
    ASSERT_TRUE(pumpUntil([&] { return !t.host.enabled(t.tool("Play")); }));
    EXPECT_FALSE(t.host.enabled(t.tool("Stop")));
    EXPECT_EQ(15, t.key("Play"));
}

TEST(ToolController, InputSourceFollowsTheUnitButNeverAFileInput)
{
    ToolRig t;
    wxMenu* menu = t.host.inputMenu();
    int selects = 0;
    t.controller()->Bind(wxEVT_SELECT_INPUT_EVENT, [&](SelectInputEvent& e) {
        ++selects;
        e.Skip();
    });
    t.rig.start();
    // The unit comes up with no input chosen: the ECU input is selected.
    ASSERT_TRUE(t.waitKey("InputSource", 9));
    EXPECT_TRUE(menu->IsChecked(t.host.ecuId()));
    ASSERT_TRUE(t.rig.waitLive());
    EXPECT_EQ(INPUT_TYPE_ECU, t.controller()->getInputType());
    // A log of the live unit, replayed at the end.
    t.controller()->setRawLogging(true);
    ASSERT_TRUE(t.rig.waitRecords(12));
    t.controller()->setRawLogging(false);
    pumpUntil([] { return false; }, 200);

    const auto post = [&](auto send) {
        send();
        pumpUntil([] { return false; }, 100);
    };
    // A second report of the running unit changes nothing.
    const int before = selects;
    post([&] { ECUEvent::post(t.controller(), 1); });
    EXPECT_EQ(before, selects);
    EXPECT_EQ(9, t.key("InputSource"));

    // The unit goes away: back to no input.
    post([&] { ECUEvent::post(t.controller(), 0); });
    EXPECT_EQ(8, t.key("InputSource"));
    EXPECT_TRUE(menu->IsChecked(t.host.noneId()));
    EXPECT_EQ(0, t.controller()->getInputType());

    // An error, or the link opening while the unit is in its boot loader,
    // selects nothing.
    gui::ModalAnswers::get().expectId(wxID_OK);
    post([&] { ECUEvent::post(t.controller(), -1); });
    post([&] { ECUEvent::post(t.controller(), 2); });
    post([&] { ECUCommEvent::post(t.controller(), 1); });
    EXPECT_EQ(0, t.controller()->getInputType());
    EXPECT_EQ(8, t.key("InputSource"));

    // Running again with the link open: the ECU input; the link closing
    // drops it.
    post([&] { ECUEvent::post(t.controller(), 1); });
    EXPECT_EQ(INPUT_TYPE_ECU, t.controller()->getInputType());
    EXPECT_EQ(9, t.key("InputSource"));
    post([&] { ECUCommEvent::post(t.controller(), 0); });
    EXPECT_EQ(0, t.controller()->getInputType());
    EXPECT_TRUE(menu->IsChecked(t.host.noneId()));

    // A file input is never changed.
    const wxArrayString logs = ControllerRig::logs("*.quorlog");
    ASSERT_EQ(1u, logs.size());
    t.chooseRawFile(logs[0]);
    menu->Check(t.host.rawFileId(), true);
    pumpUntil([] { return false; }, 100);
    for (int state : {0, 1}) {
        post([&] { ECUEvent::post(t.controller(), state); });
    }
    post([&] { ECUCommEvent::post(t.controller(), 0); });
    EXPECT_EQ(INPUT_TYPE_RAWFILE, t.controller()->getInputType());
    EXPECT_EQ(11, t.key("InputSource"));
    EXPECT_TRUE(menu->IsChecked(t.host.rawFileId()));
}

} // namespace
