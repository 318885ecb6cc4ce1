// The main window as a real window under Xvfb, over a program folder on
// disk: its menus and command table, the File items that follow the
// connected device, the status bar, the project shown, the empty-port
// warning, the geometry it keeps and its orderly close.
#include "MainWindowFixture.h"
#include "app/AuiPaneToolBar.h"
#include "app/FrameLayoutHandler.h"
#include "app/MainFrame.h"
#include "app/MyApp.h"
#include "app/QuorTaskBarIcon.h"
#include "base/ConfigHelper.h"
#include "base/DeviceEvent.h"
#include "base/DirHelper.h"
#include "core/QuorDeskController.h"
#include "core/RTDataInputRawLog.h"
#include "core/RTDataInputRingBufferEcu.h"
#include "core/RTDataMgrFacade.h"
#include "core/RTDataViewerBase.h"
#include "link/EcuIds.h"
#include "projects/ProjectStore.h"
#include "projects/WindowHooks.h"
#include "support/GuiTest.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"
#include "support/XPlacement.h"

#include <gtest/gtest.h>

#include <wx/accel.h>
#include <wx/gdicmn.h>
#include <wx/filefn.h>
#include <wx/menu.h>
#include <wx/statusbr.h>
#include <wx/toolbar.h>

#include <algorithm>
#include <csignal>
#include <functional>
#include <chrono>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {


// Keeps the frame numbers of the records a raw log replays.
class FrameNumbers : public RTDataViewerBase
{
public:
    // Both single-value setters stay empty because this viewer takes its data from the map handed
    // to refresh.
    void SetValue(double) override {}
    void SetValueIdx(int) override {}
    // Names the one value wanted. The key must be the same one refresh reads.
    void addRequests(RTDataValueMap& values) override { values["Time"] = 0.0; }
    // Turns seconds into a frame number: 1.25 s * 20 is frame 25. The added 0.5 rounds before the
    // cast cuts the fraction off, so a product of 24.9999 still gives 25 and not 24. A record with
    // time zero gives 0.
    void refresh(RTDataValueMap& values) override
    {
        // "Time" counts 50 ms a frame.
        frames.push_back(static_cast<long>(values["Time"] * 20.0 + 0.5));
    }
    // One entry for each refresh, in replay order. Zeros from padding records are kept here and
    // have to be stripped by the reader.
    std::vector<long> frames;
};

} // namespace

// Adds the two helpers most tests share. Tests that close the window some other way must clear
// frame themselves; m_frameRef then tells whether the window was really destroyed.
class MainFrameTest : public MainWindowFixture
{
protected:
    // Quit as the menu sends it; the window is gone afterwards.
    void quit()
    {
        // The event is handled at once, but wxWidgets deletes a top-level window only in a later
        // turn of the event loop. So events are pumped before the pointer is dropped.
        wxCommandEvent quitEvent(wxEVT_MENU, ID_QUIT);
        frame->ProcessWindowEvent(quitEvent);
        gui::pumpEvents();
        frame = nullptr;
    }

    // Fields count from 0: the tests read the connection text from field 1 and the project from
    // field 2.
    wxString statusText(int field) const { return frame->GetStatusBar()->GetStatusText(field); }
};

TEST_F(MainFrameTest, MenusHoldEveryCommandWithItsLabelHelpAndKind)
{
    open();
    wxMenuBar* bar = frame->GetMenuBar();
    std::vector<wxString> titles;
    for (size_t i = 0; i < bar->GetMenuCount(); ++i) {
        titles.push_back(bar->GetMenuLabel(i));
    }
    // The sample ini's menus come in ini order after View.
    EXPECT_EQ(titles, (std::vector<wxString>{"&File", "&View", "&Fuel", "&Ignition", "&Engine", "&Tools",
                                             "&Preferences", "&Experimental", "&Help"}));

    // Every item, depth first: menu path, label, help text and kind.
    struct Item
    {
        wxString path;
        wxString label;
        wxString help;
        wxItemKind kind;
    };
    // Filled in the order of the walk, because it is compared with the expected list position by
    // position.
    std::vector<Item> items;
    // The submenus filled from the layout, gauge-group and screen files:
    // their items in order, "label kind".
    std::map<wxString, std::vector<wxString>> filled;
    // A std::function and not a plain lambda, since it calls itself for submenus. An item is
    // recorded before its submenu is entered, so a parent comes ahead of its children. The path is
    // built from raw labels, as in "&Tools/&Realtime Gauges".
    std::function<void(wxMenu*, const wxString&)> walk = [&](wxMenu* menu, const wxString& path) {
        for (wxMenuItem* item : menu->GetMenuItems()) {
            items.push_back({path, item->GetItemLabel(), item->GetHelp(), item->GetKind()});
            wxMenu* sub = item->GetSubMenu();
            // The parent item of these three has already been recorded above. Their entries go to
            // their own map and not to the item list, so the expected table holds one row for each
            // of these submenus.
            if (sub && (item->GetItemLabel() == "ToolBars" || item->GetItemLabel() == "Group" ||
                        item->GetItemLabel() == "Screen")) {
                for (wxMenuItem* entry : sub->GetMenuItems()) {
                    filled[item->GetItemLabel()].push_back(
                        wxString::Format("%s %d", entry->GetItemLabel(), static_cast<int>(entry->GetKind())));
                }
            } else if (sub) {
                walk(sub, path + "/" + item->GetItemLabel());
            }
        }
    };
    // The ini menus' entries are the dialog manager's; the next test opens one.
    const std::vector<wxString> iniMenus{"&Fuel", "&Ignition", "&Engine"};
    for (size_t i = 0; i < bar->GetMenuCount(); ++i) {
        // Only the menu titles of these three are checked in this test, through the titles list
        // above.
        if (std::find(iniMenus.begin(), iniMenus.end(), bar->GetMenuLabel(i)) == iniMenus.end()) {
            walk(bar->GetMenu(i), bar->GetMenuLabel(i));
        }
    }
    const wxItemKind N = wxITEM_NORMAL;
    const wxItemKind S = wxITEM_SEPARATOR;
    const wxItemKind R = wxITEM_RADIO;
    const wxString GAUGES = "&Tools/&Realtime Gauges";
    const std::vector<Item> expected = {
        {"&File", "&Firmware Info\t", "Firmware Info", N},
        {"&File", "", "", S},
        {"&File", "&Verify Firmware\t", "Verify Firmware", N},
        {"&File", "&Upload Firmware\t", "Upload Firmware", N},
        {"&File", "", "", S},
        {"&File", "&Verify Config\t", "Verify Config", N},
        {"&File", "&Upload Config\t", "Upload Config", N},
        {"&File", "", "", S},
        {"&File", "&Download Config\t", "Download Config", N},
        {"&File", "", "", S},
        {"&File", "&Clear Log", "Clear Log", N},
        {"&File", "", "", S},
        {"&File", "&Quit\tAlt-F4", "Quit the application", N},
        {"&View", "ToolBars", "", N},
        {"&View", "&Reset Layout", "Reset Layout", N},
        {"&Tools", "&Raw Log to xls Converter\t", "You can convert raw log to xls type log", N},
        {"&Tools", "&Realtime Gauges", "Realtime Gauges", N},
        {GAUGES, "&Add Gauge", "Add Gauge", N},
        {GAUGES + "/&Add Gauge", "QuorGauge", "QuorGauge", N},
        {GAUGES + "/&Add Gauge", "Digital", "Digital", N},
        {GAUGES + "/&Add Gauge", "Text", "Text", N},
        {GAUGES + "/&Add Gauge", "Graph", "Graph", N},
        {GAUGES, "&Select Input", "Select Input", N},
        {GAUGES + "/&Select Input", "&None", "None", R},
        {GAUGES + "/&Select Input", "&ECU", "ECU", R},
        {GAUGES + "/&Select Input", "&RawFile", "RawFile", R},
        {GAUGES, "Group", "", N},
        {GAUGES, "Screen", "", N},
        {"&Tools", "&Race Analizer\t", "Race Analizer", N},
        {"&Tools", "&Generate Trigger\t", "Generate Trigger Sound", N},
        {"&Preferences", "&Serial Port Config\t", "Serial Port Config", N},
        {"&Preferences", "", "", S},
        {"&Preferences", "&Projects parameter config\t", "Projects parameter config", N},
        {"&Preferences", "&Projects torque config\t", "Projects torque config", N},
        {"&Experimental", "Lo&gger Screen\t", "Logger Screen", N},
        {"&Experimental", "&Triggercalc Test\t", "Triggercalc Test", N},
        {"&Experimental", "&Mixture Table Test\t", "Mixture Table Test", N},
        {"&Experimental", "&Sound Test\t", "Sound Test", N},
        {"&Experimental", "&Log Analyze\t", "Log Analyze", N},
        {"&Experimental", "&wince test\t", "wince test", N},
        {"&Experimental", "&Go to state", "Go to state", N},
        {"&Experimental", "\"S\" flood", "\"S\" flood", N},
        {"&Experimental/\"S\" flood", "Start", "Start", N},
        {"&Experimental/\"S\" flood", "Stop", "Stop", N},
        {"&Experimental", "MMC log", "MMC log", N},
        {"&Experimental/MMC log", "Start", "Start", N},
        {"&Experimental/MMC log", "Stop", "Stop", N},
        {"&Experimental/MMC log", "Erase", "Erase", N},
        {"&Experimental/MMC log", "Save", "Save", N},
        {"&Experimental", "&Convert last log\t", "Convert last log", N},
        {"&Experimental", "&Open last log\t", "Open last log", N},
        {"&Help", "&Help Topics\tF1", "Show help", N},
        {"&Help", "&About", "Show info about this application", N},
    };
    // Joins the four properties into one string, so that a mismatch prints the whole item and not
    // just the differing part.
    const auto describe = [](const Item& item) {
        return wxString::Format("%s | %s | %s | %d", item.path, item.label, item.help, static_cast<int>(item.kind));
    };
    // Has to stop the test on a mismatch: the loop below indexes expected with the positions of
    // items.
    ASSERT_EQ(items.size(), expected.size());
    for (size_t i = 0; i < items.size(); ++i) {
        // The library keeps no bare tab at a label's end: it declares no key.
        Item want = expected[i];
        // For example "&Firmware Info\t" is compared as "&Firmware Info", while "&Quit\tAlt-F4"
        // has text after its tab and stays whole.
        if (want.label.EndsWith("\t")) {
            want.label.RemoveLast();
        }
        EXPECT_EQ(describe(items[i]), describe(want)) << "item " << i;
    }
    // The keys the labels declare: Alt+F4 for Quit, F1 for the help.
    for (wxMenuItem* item : {bar->FindItem(ID_QUIT), bar->FindItem(ID_HELP_TOPICS), bar->FindItem(ID_ABOUT)}) {
        // GetAccel returns a new object that the caller must delete, or null when the label
        // declares no key. About has none, so null is read as an empty string.
        std::unique_ptr<wxAcceleratorEntry> key(item->GetAccel());
        const wxString text = key ? key->ToString() : wxString();
        EXPECT_EQ(text, item->GetId() == ID_QUIT ? "Alt+F4" : item->GetId() == ID_ABOUT ? "" : "F1");
    }
    // Suffix of a check item in the "label kind" form built by the walk. The layouts, groups and
    // screens are all check items; "save" alone is a normal one.
    const wxString C = wxString::Format(" %d", static_cast<int>(wxITEM_CHECK));
    EXPECT_EQ(filled["ToolBars"], (std::vector<wxString>{"State" + C, "Flags" + C}));
    EXPECT_EQ(filled["Group"], (std::vector<wxString>{"Engine\tCtrl+1" + C, "Temperatures\tCtrl+2" + C,
                                                      "Fuel\tCtrl+3" + C, "Tables\tCtrl+T" + C,
                                                      wxString::Format("save %d", static_cast<int>(N))}));
    EXPECT_EQ(filled["Screen"], (std::vector<wxString>{"Dash" + C, "Logger" + C}));
    EXPECT_TRUE(bar->IsChecked(ID_INPUT_NONE));
    EXPECT_EQ(frame->getSelectInputMenu()->FindItem(ID_INPUT_ECU)->GetKind(), wxITEM_RADIO);

    // Lo&gger Screen is bound to nothing.
    wxCommandEvent logger(wxEVT_MENU, ID_LOGGER_SCREEN);
    // A false result means that no handler took the event, or that the one that did skipped it.
    EXPECT_FALSE(frame->ProcessWindowEvent(logger));
}

TEST_F(MainFrameTest, AnIniMenuEntryOpensItsTableAndTheManagerLeavesWithTheWindow)
{
    open();
    wxMenuBar* bar = frame->GetMenuBar();
    // wxWidgets strips mnemonics and accelerators before it compares, so "Fuel" finds the menu
    // labelled "&Fuel".
    const int id = bar->FindMenuItem("Fuel", "Fuel table");
    ASSERT_NE(id, wxNOT_FOUND);
    // Taken before the command, so that exactly one new top-level window can be required after it.
    const size_t before = wxTopLevelWindows.GetCount();
    ASSERT_TRUE(frame->ProcessCommand(id));
    gui::pumpEvents();
    ASSERT_EQ(wxTopLevelWindows.GetCount(), before + 1);
    // wxWidgets appends each new top-level window to this list, so the last one is the dialog just
    // opened.
    wxWindow* dialog = wxTopLevelWindows.GetLast()->GetData();
    EXPECT_EQ(dialog->GetParent(), frame);
    EXPECT_TRUE(dialog->IsShown());
    // The ini's title of the table.
    EXPECT_EQ(static_cast<wxTopLevelWindow*>(dialog)->GetTitle(), "Fuel table (VE)");

    // Quit leaves no handler of the manager on the window's chain.
    wxWeakRef<wxFrame> ref(frame);
    // A window must not be destroyed with pushed event handlers still on it; wxWidgets asserts on
    // that. The weak reference is made before this call because quit clears frame.
    quit();
    EXPECT_FALSE(ref);
}

TEST_F(MainFrameTest, FileTransferItemsFollowTheConnectedDevice)
{
    // The window is built but not yet shown, so the items are seen in the state the constructor
    // leaves them.
    construct();
    // Every File item is enabled until the first device event.
    for (wxMenuItem* item : frame->getFileMenu()->GetMenuItems()) {
        EXPECT_TRUE(item->IsEnabled()) << item->GetItemLabel();
    }
    frame->Show();
    // The order matters: position i here is character i of the enabled strings in the cases below.
    const int ids[6] = {ID_FIRMWARE_INFO, ID_VERIFY_FIRMWARE, ID_UPLOAD_FIRMWARE,
                        ID_VERIFY_CONFIG, ID_UPLOAD_CONFIG, ID_DOWNLOAD_CONFIG};
    struct Case
    {
        // Sent one after another; the enabled string describes the state after the last of them.
        std::vector<int> devices;
        std::string enabled; // the six items, 1 enabled
    };
    // Device 2 gives "111000": the three firmware items are on, the three config items off. The
    // last case sends 2 and then 1 and expects "111111", which shows that items switched off come
    // back. An unlisted number such as 7 gives the same result as -1.
    const Case cases[] = {
        {{1}, "111111"}, {{2}, "111000"}, {{3}, "111110"}, {{-1}, "011000"}, {{7}, "011000"}, {{2, 1}, "111111"},
    };
    for (const Case& c : cases) {
        // Straight to the handler: the controller reacts to a device of its
        // own accord and would mix its own events in.
        for (int device : c.devices) {
            // The handler must skip the event, so that other handlers can still see it.
            DeviceEvent event;
            event.setValue(device);
            frame->OnDeviceEvent(event);
            EXPECT_TRUE(event.GetSkipped());
        }
        std::string got;
        for (int id : ids) {
            got += frame->getFileMenu()->IsEnabled(id) ? '1' : '0';
        }
        EXPECT_EQ(got, c.enabled) << "after device " << c.devices.back();
        // Clear Log and Quit need no device and must stay enabled in every case.
        EXPECT_TRUE(frame->getFileMenu()->IsEnabled(ID_CLEAR_LOG));
        EXPECT_TRUE(frame->getFileMenu()->IsEnabled(ID_QUIT));
    }

    // Through the controller, as the ECU producer posts it.
    DeviceEvent::post(frame->getController(), 2);
    // A posted event is handled only when the loop runs, hence the wait. The last case left this
    // item enabled, so a leftover state cannot satisfy it.
    EXPECT_TRUE(gui::pumpUntil([&] { return !frame->getFileMenu()->IsEnabled(ID_UPLOAD_CONFIG); }));
}

TEST_F(MainFrameTest, StatusBarHasThreeFieldsAndShowsTheProject)
{
    open(50, 50, 900, 400);
    wxStatusBar* status = frame->GetStatusBar();
    ASSERT_EQ(status->GetFieldsCount(), 3);
    // Negative widths are shares of what the fixed field leaves. In a bar 900 wide, 150 goes to
    // field 1 and the remaining 750 splits 1 to 2, about 250 and 500 before borders.
    EXPECT_EQ(status->GetStatusWidth(0), -1);
    EXPECT_EQ(status->GetStatusWidth(1), 150);
    EXPECT_EQ(status->GetStatusWidth(2), -2);
    wxRect f0;
    wxRect f1;
    wxRect f2;
    ASSERT_TRUE(status->GetFieldRect(0, f0) && status->GetFieldRect(1, f1) && status->GetFieldRect(2, f2));
    // The tolerances leave room for borders and rounding, which the theme decides. The last one is
    // wider because the error of field 0 counts twice.
    EXPECT_NEAR(f1.width, 150, 4);
    EXPECT_NEAR(f2.width, 2 * f0.width, 8);
    EXPECT_EQ(statusText(2), "Project: default");
}

TEST_F(MainFrameTest, StoredProjectIsShownUnlessTheCommandLineNamesOne)
{
    // The main port is set to a value, so the warning about an empty port stays out of this test.
    settings("currSession=polo\nport=" + dir.file("no-unit").ToStdString() + "\n[gps]\nport=none\n");
    open();
    EXPECT_EQ(statusText(2), "Project: polo");
    quit();

    // The project is static state that outlives the first window. It is put back to the default,
    // so that the second half starts without polo from memory.
    ProjectStore::setSessionDir("default", "");
    // Named before the window opens. The settings still store polo, so the golf-firmware shown
    // next proves that the named project wins over the stored one.
    ASSERT_TRUE(MyApp::setSessionFromPath("/cars/golf/firmware/config.txt", "/home/tuner"));
    open();
    EXPECT_EQ(statusText(2), "Project: golf-firmware");
    EXPECT_EQ(ProjectStore::getSessionDir(), "/cars/golf/firmware");
}

TEST_F(MainFrameTest, ProjectFromTheFirstArgument)
{
    struct Case
    {
        const char* argument;
        const char* name; // empty: no project set
        const char* folder;
    };
    // The last part of a path counts as a file unless a slash follows: "/cars/golf/" gives golf,
    // "/cars/golf" gives cars. A folder named firmware is joined to its parent's name, but
    // Firmware stands alone. Dot parts are resolved first, so "tune/../firmware" ends in firmware.
    // Relative paths start at the second argument. A path that leaves no folder, such as
    // "/cars/../x.txt", sets nothing.
    const Case cases[] = {
        {"/cars/golf/firmware/config.txt", "golf-firmware", "/cars/golf/firmware"},
        {"/cars/golf/./n3-tune/x.txt", "golf-n3-tune", "/cars/golf/n3-tune"},
        {"/cars/golf/", "golf", "/cars/golf"},
        {"/cars/golf", "cars", "/cars"},
        {"/cars/golf/Firmware/x.txt", "Firmware", "/cars/golf/Firmware"},
        {"/n3-2008/notes.txt", "n3-2008", "/n3-2008"},
        {"/cars/golf/tune/../firmware/x.txt", "golf-firmware", "/cars/golf/firmware"},
        {"golf/firmware/x.txt", "golf-firmware", "/home/tuner/golf/firmware"},
        {"./golf/x.txt", "golf", "/home/tuner/golf"},
        {"/cars/../x.txt", "", ""},
        {"/", "", ""},
        {"x.txt", "", ""},
        {"", "", ""},
    };
    for (const Case& c : cases) {
        // Reset for each row. Without it, a row that sets nothing would still show the project of
        // the row before.
        ProjectStore::setSessionDir("default", "");
        const bool set = MyApp::setSessionFromPath(c.argument, "/home/tuner");
        EXPECT_EQ(set, *c.name != '\0') << c.argument;
        // A refused argument must leave the project alone, so the "default" set above is still
        // there and the folder is still empty.
        EXPECT_EQ(ProjectStore::getCurrentSession(), *c.name ? wxString(c.name) : wxString("default")) << c.argument;
        EXPECT_EQ(ProjectStore::getSessionDir(), wxString(c.folder)) << c.argument;
    }
}

TEST_F(MainFrameTest, EmptyPortLogsAndOpensTheSerialSettingsBeforeTheWindowShows)
{
    // The key is present with nothing after it. That differs from a missing key, which the next
    // test covers.
    settings("port=\n[gps]\nport=" + dir.file("no-gps").ToStdString() + "\n");
    LogCapture log;
    // Construct without Show: the settings window has to appear while the main window is still
    // hidden.
    construct();
    EXPECT_TRUE(log.contains("Error: Serial Port has not been set  \n")) << "no error line";
    wxWindow* serial = nullptr;
    // The dialog is looked up by its title among the top-level windows, since the frame hands out
    // no pointer to it here.
    for (wxWindow* w : wxTopLevelWindows) {
        if (w->GetLabel() == "Set serial") {
            serial = w;
        }
    }
    ASSERT_NE(serial, nullptr);
    EXPECT_TRUE(serial->IsShown());
    EXPECT_FALSE(frame->IsShown());
    EXPECT_EQ(serial->GetParent(), frame);
    EXPECT_EQ(statusText(2), "Project: default");
}

TEST_F(MainFrameTest, AMissingPortKeyIsNotEmpty)
{
    // With no main port key at all the default port applies, so neither the error line nor the
    // settings window may appear.
    settings("[gps]\nport=" + dir.file("no-gps").ToStdString() + "\n");
    LogCapture log;
    // Opened and closed at once: COM1 is not looked for here.
    open();
    EXPECT_FALSE(log.contains("Serial Port has not been set"));
    for (wxWindow* w : wxTopLevelWindows) {
        EXPECT_NE(w->GetLabel(), "Set serial");
    }
}

TEST_F(MainFrameTest, GeometryIsReadClampedAndWrittenOnClose)
{
    // Closed and opened again so that the geometry is read with no stored position; the defaults
    // 50, 50, 400, 300 must come out.
    ConfigHelper::closeAll();
    ConfigHelper::openConfig(ConfigHelper::GUI);
    MyApp::Geometry fresh = MyApp::readGeometry();
    EXPECT_EQ((std::vector<int>{fresh.x, fresh.y, fresh.width, fresh.height}), (std::vector<int>{50, 50, 400, 300}));

    const wxSize display(1280, 1024);
    struct Case
    {
        MyApp::Geometry stored;
        MyApp::Geometry used;
    };
    // A coordinate at or beyond the display's extent becomes 50, each axis on its own. On a width
    // of 1280, x=1280 turns into 50 while 1279 stays. Negative values such as -20 are kept, and
    // sizes are not limited: 5000 x 4000 passes unchanged.
    const Case cases[] = {
        {{1280, 70, 500, 400}, {50, 70, 500, 400}},
        {{1279, 1023, 500, 400}, {1279, 1023, 500, 400}},
        {{-20, 1024, 500, 400}, {-20, 50, 500, 400}},
        {{3000, 3000, 5000, 4000}, {50, 50, 5000, 4000}},
    };
    for (const Case& c : cases) {
        const MyApp::Geometry g = MyApp::clampGeometry(c.stored, display);
        EXPECT_EQ((std::vector<int>{g.x, g.y, g.width, g.height}),
                  (std::vector<int>{c.used.x, c.used.y, c.used.width, c.used.height}));
    }

    open(120, 80, 640, 480);
    // Position and size are read from the live window before it goes. The file is compared with
    // where the window really was, not with the position asked for.
    const wxPoint at = frame->GetPosition();
    const wxSize size = frame->GetSize();
    quit();
    EXPECT_FALSE(m_frameRef);
    const std::string written = readFileBytes(dir.file("config/gui.cfg"));
    // The four keys are searched as one block, so their order and the section header directly
    // above them are checked too.
    const std::string keys = wxString::Format("[layout/maingui]\nx=%d\ny=%d\nwidth=%d\nheight=%d\n", at.x, at.y,
                                              size.x, size.y).ToStdString();
    EXPECT_NE(written.find(keys), std::string::npos) << written;
    EXPECT_EQ(size, wxSize(640, 480));

    // The file is opened afresh, so this is what the next start would read. It closes the round
    // trip from window to file and back.
    ConfigHelper::closeAll();
    ConfigHelper::openConfig(ConfigHelper::GUI);
    const MyApp::Geometry next = MyApp::readGeometry();
    EXPECT_EQ((std::vector<int>{next.x, next.y, next.width, next.height}),
              (std::vector<int>{at.x, at.y, size.x, size.y}));
}

TEST_F(MainFrameTest, AltEscapeClosesAsQuitDoes)
{
    open(60, 90, 500, 400);
    wxAcceleratorTable* keys = frame->GetAcceleratorTable();
    ASSERT_TRUE(keys && keys->IsOk());
    wxKeyEvent altEscape(wxEVT_KEY_DOWN);
    altEscape.m_keyCode = WXK_ESCAPE;
    altEscape.m_altDown = true;
    // Looks the key up in the table without sending anything, so the command found is sent by hand
    // further down.
    const int command = keys->GetCommand(altEscape);
    EXPECT_EQ(command, ID_QUIT);
    wxKeyEvent plainEscape(wxEVT_KEY_DOWN);
    plainEscape.m_keyCode = WXK_ESCAPE;
    // The lookup gives -1 for a key that is not in the table. Escape without Alt must not close
    // the program.
    EXPECT_EQ(keys->GetCommand(plainEscape), -1);

    // Created before the close, or the shutdown line would be missed.
    LogCapture log;
    wxCommandEvent quitEvent(wxEVT_MENU, command);
    frame->ProcessWindowEvent(quitEvent);
    gui::pumpEvents();
    frame = nullptr;
    EXPECT_FALSE(m_frameRef);
    EXPECT_TRUE(log.contains("QuorDeskController::shutdown() END"));
    EXPECT_NE(readFileBytes(dir.file("config/gui.cfg")).find("[layout/maingui]\nx="), std::string::npos);
}

TEST_F(MainFrameTest, ClosingWithTheUnitLoggingEndsQuicklyAndKeepsTheWholeRawLog)
{
    openWithUnit();
    ASSERT_TRUE(waitLive());
    // Among the devices tried in the File item test, only device 1 enables this item, so it shows
    // that the unit was recognised as that one.
    EXPECT_TRUE(frame->getFileMenu()->IsEnabled(ID_DOWNLOAD_CONFIG));
    EXPECT_TRUE(gui::pumpUntil([&] { return statusText(1) == "ECU connected!"; }));

    controller->setRawLogging(true);
    // Read after logging is switched on, so frames committed earlier do not count towards what the
    // file must hold. At 50 ms a frame, the 25 frames waited for take about 1.25 s.
    const unsigned from = controller->getEcuInput()->getCommitted();
    ASSERT_TRUE(gui::pumpUntil([&] { return controller->getEcuInput()->getCommitted() >= from + 25; }, 20000));

    LogCapture log;
    const auto started = std::chrono::steady_clock::now();
    quit();
    const double ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
    EXPECT_LT(ms, 2000.0);
    EXPECT_FALSE(m_frameRef);
    // The controller is still used after the window has gone. The last check allows two records
    // fewer than this count promises: with 30 frames committed since logging began, at least 28
    // must be in the file.
    const unsigned committed = controller->getEcuInput()->getCommitted();

    const wxArrayString files = DirHelper::listFiles(DirHelper::getDir(DIR_LOGS, false), "N3-log*.quorlog", wxDIR_FILES);
    // One logging session must leave exactly one file; closing may not start another.
    ASSERT_EQ(files.size(), 1u);
    RTDataMgrFacade mgr;
    auto* input = new RTDataInputRawLog(controller->getMTConfigData());
    mgr.setRawLogInput(input);
    FrameNumbers viewer;
    mgr.addViewer(&viewer);
    viewer.setRTDataMgr(&mgr);
    input->setFileName(files[0]);
    // The header comes first; records are read only after it has parsed with result 0.
    ASSERT_EQ(input->ParseHeader(), 0);
    // Zero means that a record was read. Each one is passed to the viewers, which adds one number
    // to the list; any other result ends the replay.
    while (input->readNext() == 0) {
        mgr.updateViewers();
    }
    // The viewer is a local declared after the manager and is destroyed before it, so it is taken
    // out of the manager's list first.
    mgr.removeViewer(&viewer);
    std::vector<long> frames = viewer.frames;
    // The last block is padded with empty records.
    while (!frames.empty() && frames.back() == 0) {
        // Only zeros at the end are dropped: 41, 42, 0, 0 becomes 41, 42. A zero between real
        // frames would stay and fail the order check below.
        frames.pop_back();
    }
    ASSERT_GE(frames.size(), 25u);
    // In order and none twice (a frame the line lost under load is never
    // taken, so numbers may skip).
    for (size_t i = 1; i < frames.size(); ++i) {
        // Strictly greater, so a repeated frame fails as well as one out of order, while a gap
        // such as 41, 43 passes.
        ASSERT_GT(frames[i], frames[i - 1]) << "record " << i;
    }
    // Every frame taken after logging began is in the file.
    EXPECT_GE(frames.size() + 2, static_cast<size_t>(committed - from));
}

// The tool windows stand on their own on the desktop; they close with the
// main window however it is closed, so that no window is left to keep the
// event loop, and the program, running.
TEST_F(MainFrameTest, ToolWindowsCloseWithTheMainWindowOnEveryClosePath)
{
    struct Path
    {
        const char* name;
        std::function<void(MainFrame*)> close;
    };
    // The menu command, a close request that may be vetoed, and the signal handler called
    // directly. The last one gets no frame and has to find the window by itself.
    const Path paths[] = {
        {"Quit", [](MainFrame* f) { f->ProcessCommand(ID_QUIT); }},
        {"the close button", [](MainFrame* f) { f->Close(false); }},
        {"a TERM signal", [](MainFrame*) { MyApp::OnSignal(SIGTERM); }},
    };
    // Answers a folder chooser at once, so that no tool window can hold up the test waiting for a
    // user.
    WindowHooks::setDirChooserHook([](wxWindow*, const wxString&, const wxString&) { return wxString(); });
    for (const Path& path : paths) {
        SCOPED_TRACE(path.name);
        open();
        // A snapshot of the windows that were there already; whatever is added by the commands
        // below counts as a tool window.
        const std::vector<wxWindow*> before(wxTopLevelWindows.begin(), wxTopLevelWindows.end());
        for (int id : {int(ID_TRIGGERCALC_TEST), int(ID_SOUND_TEST), int(ID_RACE_ANALYZER), int(ID_MIXTURE_TABLE_TEST),
                       int(ID_HELP_TOPICS)}) {
            ASSERT_TRUE(frame->ProcessCommand(id));
        }
        gui::pumpEvents();
        // Weak references, because they turn null when their window is destroyed and can still be
        // tested afterwards. Plain pointers would dangle.
        std::vector<wxWeakRef<wxWindow>> tools;
        for (wxWindow* w : wxTopLevelWindows) {
            if (std::find(before.begin(), before.end(), w) == before.end()) {
                tools.emplace_back(w);
            }
        }
        // Five commands must give at least five new windows; more are accepted.
        ASSERT_GE(tools.size(), 5u);

        path.close(frame);
        frame = nullptr;
        // Destruction is deferred to the event loop, so the loop is pumped until the frame and all
        // the tools are gone.
        const bool allGone = gui::pumpUntil([&] {
            return !m_frameRef && std::none_of(tools.begin(), tools.end(), [](const auto& w) { return bool(w); });
        });
        EXPECT_TRUE(allGone);
        for (const auto& w : tools) {
            // The label is read only if the window is still alive, and then names the one left
            // over.
            EXPECT_FALSE(w) << (w ? w->GetLabel().ToStdString() : std::string());
        }
        // The message is evaluated only when the check fails. The list then has an entry, so
        // GetFirst is not null.
        EXPECT_TRUE(wxTopLevelWindows.empty()) << wxTopLevelWindows.GetFirst()->GetData()->GetLabel();
    }
    // The hook is global, so it is removed for the tests that follow.
    WindowHooks::setDirChooserHook(nullptr);
}

TEST_F(MainFrameTest, CaptionIsTheDefaultDevicesOwn)
{
    struct Case
    {
        std::string settings;
        const char* caption;
    };
    // Without defaultDevice the section of n3 is used. With defaultDevice=arm the caption of arm
    // wins although n3 has one too. With no caption stored, the built-in text appears.
    const Case cases[] = {
        {"", "QUOR Firmware Upgrade/Tuning"},
        {"[devices/n3]\nMAINcaption=Golf workstation\n", "Golf workstation"},
        {"defaultDevice=arm\n[devices/n3]\nMAINcaption=N3\n[devices/arm]\nMAINcaption=ARM bench\n", "ARM bench"},
    };
    for (const Case& c : cases) {
        settings(c.settings);
        // The settings file has just been rewritten, so it is opened again before the caption is
        // read from it.
        ConfigHelper::closeAll();
        ConfigHelper::openConfig(ConfigHelper::MAIN);
        EXPECT_EQ(MyApp::caption(), c.caption);
    }
}

TEST_F(MainFrameTest, TrayExitEndsInOrderWithoutKeepingTheGeometry)
{
    open(70, 60, 500, 400);
    ASSERT_NE(frame->getTaskBarIcon(), nullptr);
    LogCapture log;
    wxCommandEvent exitEvent(wxEVT_MENU, QuorTaskBarIcon::ID_EXIT);
    // The handler is called directly, with no tray click involved.
    frame->getTaskBarIcon()->OnMenuExit(exitEvent);
    gui::pumpEvents();
    frame = nullptr;
    EXPECT_FALSE(m_frameRef);
    EXPECT_TRUE(log.contains("QuorDeskController::shutdown() END"));
    // Here the section must be absent, the opposite of what Quit and Alt+Escape leave. The
    // controller's shutdown still has to run to its end.
    EXPECT_EQ(readFileBytes(dir.file("config/gui.cfg")).find("[layout/maingui]"), std::string::npos);
}

// The main window opens where gui.cfg says it was, with the size it had,
// also under a window manager (scripts/test runs this once more under one),
// and a close at once writes both back as they were. Its showing raises no
// toolkit complaint.
class MainWindowPlacement : public MainFrameTest
{
};

TEST_F(MainWindowPlacement, OpensWhereItWasWithItsSizeAndKeepsThem)
{
    const wxRect stored(120, 80, 700, 500);
    // The same numbers as the rectangle above, in the form the program writes, so this text serves
    // both as the input and as the expected output.
    const std::string keys = "[layout/maingui]\nx=120\ny=80\nwidth=700\nheight=500\n";
    dir.write("config/gui.cfg", keys);
    ConfigHelper::closeAll();
    ConfigHelper::openConfig(ConfigHelper::GUI);
    // As the application object reads it.
    const MyApp::Geometry g = MyApp::clampGeometry(MyApp::readGeometry(), wxGetDisplaySize());
    // Set up before the window is built, so that complaints from its construction and showing are
    // collected too.
    gui::ToolkitComplaints complaints;
    construct(g.x, g.y, g.width, g.height);
    frame->Show();
    ASSERT_TRUE(gui::waitFramed(frame));
    // Both views must agree: what the X server has, frame included, and what the toolkit believes.
    // Either one alone could still be out of date.
    const auto asStored = [&] { return gui::xFramed(frame).rect == stored && frame->GetRect() == stored; };
    EXPECT_TRUE(gui::pumpUntil(asStored));
    gui::pumpEvents();
    // Read again after one more round of events, so that a late move or resize following the first
    // match is noticed.
    const wxRect placed = gui::xFramed(frame).rect;
    EXPECT_EQ(placed, stored) << "the X server has " << placed.x << "," << placed.y << " " << placed.width << "x"
                              << placed.height;
    EXPECT_EQ(frame->GetRect(), stored);
    gui::holdForScreenshot();
    quit();
    // Any drift on the way, such as a title bar's height added to y, would change the text and
    // fail here.
    EXPECT_NE(readFileBytes(dir.file("config/gui.cfg")).find(keys), std::string::npos)
        << readFileBytes(dir.file("config/gui.cfg"));
    EXPECT_EQ(complaints.text(), "");
}

// The gui.cfg the program folder ships opens the main window with the whole
// flags bar on it (without the file, the smaller default leaves some flags
// behind the bar's overflow arrow).
TEST_F(MainWindowPlacement, TheShippedGeometryShowsTheWholeFlagsBar)
{
    // The shipped file is copied into the test's own folder, so the close cannot write to the one
    // in the source tree.
    ASSERT_TRUE(wxCopyFile(wxString(ORVEX_TEST_SOURCE_DIR) + "/data/config/gui.cfg", dir.file("config/gui.cfg")));
    ConfigHelper::closeAll();
    ConfigHelper::openConfig(ConfigHelper::GUI);
    // Clamping affects only the position, so the size expected below is the size stored in the
    // file.
    const MyApp::Geometry g = MyApp::clampGeometry(MyApp::readGeometry(), wxGetDisplaySize());
    construct(g.x, g.y, g.width, g.height);
    frame->Show();
    ASSERT_TRUE(gui::waitFramed(frame));
    AuiPaneToolBar* flags = frame->getLayoutHandler()->getToolBar("Flags");
    ASSERT_NE(flags, nullptr);
    wxToolBar* bar = flags->getToolBar();
    // Waits for the size and the bar together, since the bar gets its final extent only once the
    // frame has been laid out.
    EXPECT_TRUE(
        gui::pumpUntil([&] { return frame->GetSize() == wxSize(g.width, g.height) && bar->IsShownOnScreen(); }));
    gui::pumpEvents();
    // The best size is what the bar needs to show all its tools. With less room in either
    // direction some of them would be cut off.
    EXPECT_GE(bar->GetSize().y, bar->GetBestSize().y);
    EXPECT_GE(bar->GetSize().x, bar->GetBestSize().x);
    gui::holdForScreenshot();
}
