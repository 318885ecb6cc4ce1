// The main window's commands as the menus send them, on a real window under
// Xvfb over a program folder on disk, with the simulated unit on a
// pseudo-terminal where a command talks to it.
#include "MainFrameCommandsFixture.h"
#include "support/XPlacement.h"
#include "SimBootLoader.h"
#include "SimMemoryCard.h"
#include "SimTranscript.h"
#include "SimTuningPages.h"
#include "SimUnit.h"
#include "app/DirLoader.h"
#include "widgets/QuorFlagWidget.h"
#include "app/MainFrame.h"
#include "app/QuorAboutDialog.h"
#include "app/QuorTaskBarIcon.h"
#include "app/WindowReg.h"
#include "base/DeviceEvent.h"
#include "base/DirHelper.h"
#include "base/ECUEvent.h"
#include "base/ConfigHelper.h"
#include "core/QuorDeskController.h"
#include "core/EcuPruducerThread.h"
#include "core/RTDataInputBase.h"
#include "core/RTDataInputRingBufferEcu.h"
#include "core/SFloodThread.h"
#include "base/SerialConfig.h"
#include "app/Raw2HighConverterDialog.h"
#include "core/STDataMgrFacade.h"
#include "editors/STViewerTextCtrl.h"
#include "editors/UserDialogTemplate.h"
#include "firmware/ECUStateChangeFrame.h"
#include "firmware/FirmwareInfoDialog.h"
#include "firmware/MainPanel.h"
#include "link/EcuIds.h"
#include "link/FirmwareInfo.h"
#include "link/HexImageGenerator.h"
#include "link/QuorProtocol.h"
#include "link/SerialPortHandler.h"
#include "projects/ConfigEditFrame.h"
#include "projects/ProjectStore.h"
#include "projects/SessionDlg.h"
#include "projects/SerialConfigFrame.h"
#include "projects/TorqueConfigFrame.h"
#include "projects/WindowHooks.h"
#include "screens/FileDialog.h"
#include "screens/GaugeFrameBase.h"
#include "screens/TbTbInputSource.h"
#include "screens/TbTbIsLogging.h"
#include "screens/TbTbSerialMode.h"
#include "screens/TbTbStop.h"
#include "SimFrameGenerator.h"
#include "core/RawLogFiles.h"
#include "app/FrameLayoutHandler.h"
#include "widgets/QuorGaugeDigital.h"
#include "widgets/wxStaticTextEx.h"
#include "support/GuiTest.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <wx/confbase.h>
#include <wx/display.h>
#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/html/helpfrm.h>
#include <wx/html/helpwnd.h>
#include <wx/html/htmlwin.h>
#include <wx/listctrl.h>
#include <wx/menu.h>
#include <wx/progdlg.h>
#include <wx/timer.h>
#include <wx/filefn.h>
#include <wx/statusbr.h>
#include <wx/textctrl.h>
#include <wx/toolbar.h>
#include <wx/wizard.h>
#include <wx/xrc/xmlres.h>

#include <algorithm>
#include <vector>
#include <chrono>
#include <cstdint>
#include <iterator>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <thread>

namespace {

// Gives the first window of type T in wx's list of top-level windows, or null. A destroyed
// top-level window stays in that list until the event loop deletes it, so windows being deleted
// are passed over; otherwise a dialog just closed could still be found.
template <class T> T* findTopLevel()
{
    for (wxWindow* w : wxTopLevelWindows) {
        if (auto* t = dynamic_cast<T*>(w)) {
            if (!w->IsBeingDeleted()) {
                return t;
            }
        }
    }
    return nullptr;
}

// Centred on the main window, as far as the window manager and the
// screen's edges let it be.
bool centredOn(wxWindow* w, wxWindow* main)
{
    const wxRect screen = wxDisplay(0u).GetClientArea();
    const wxRect r = w->GetScreenRect();
    const wxRect m = main->GetScreenRect();
    // The wanted left edge is the main window's middle less half the width of w: a main window at
    // 60, 640 wide, and a window 300 wide give 60 + 320 - 150 = 230. It is then pushed inside the
    // screen. std::max keeps the upper bound from dropping below the lower one for a window wider
    // than the screen, which std::clamp does not allow.
    const int x = std::clamp(m.x + m.width / 2 - r.width / 2, screen.x, std::max(screen.x, screen.GetRight() - r.width));
    const int y = std::clamp(m.y + m.height / 2 - r.height / 2, screen.y, std::max(screen.y, screen.GetBottom() - r.height));
    // Up to 40 pixels sideways and 60 up or down still count as centred.
    return std::abs(r.x - x) <= 40 && std::abs(r.y - y) <= 60;
}

} // namespace

// The main window with the simulated N3 on its ECU port, streaming.
class MainFrameUnitTest : public MainFrameCommandsTest
{
protected:
    // The base SetUp() comes first, so the message box hook is in place before the window opens. A
    // unit that never goes live fails here, and a fatal failure in SetUp() keeps the test's body
    // from running.
    void SetUp() override
    {
        MainFrameCommandsTest::SetUp();
        openWithUnit();
        ASSERT_TRUE(waitLive());
    }

    // Reads the menu item's state, which the flood tests use to see that a second start is barred
    // while a flood runs and allowed again afterwards.
    bool startEnabled() const { return frame->GetMenuBar()->IsEnabled(ID_SFLOOD_START); }

    // A tool of the docked toolbars and a click on it as its toolbar sends it.
    template <class T> T* tool() const
    {
        T* found = nullptr;
        for (const auto& t : frame->getLayoutHandler()->getTools()) {
            // Keeps the first tool that casts to T and stays null when the toolbars have none, so
            // callers check the result before they click.
            found = found ? found : dynamic_cast<T*>(t.get());
        }
        return found;
    }
    // Sends the tool's event to the toolbar that holds it, with that toolbar as the event's
    // object, so handlers see what a real click gives them. The events it causes are handled
    // before click() returns. The assertion leaves this helper, not the calling test, when no
    // toolbar has the tool.
    void click(QuorToolBarToolBase* tool)
    {
        wxToolBar* bar = nullptr;
        for (wxWindow* w : frame->GetChildren()) {
            auto* b = dynamic_cast<wxToolBar*>(w);
            bar = bar ? bar : (b && b->FindById(tool->getToolId()) ? b : nullptr);
        }
        ASSERT_NE(bar, nullptr);
        wxCommandEvent event(wxEVT_TOOL, tool->getToolId());
        event.SetEventObject(bar);
        bar->ProcessWindowEvent(event);
        gui::pumpEvents();
    }
};

TEST_F(MainFrameCommandsTest, FirmwareInfoShowsTheIdentityLastReadWithoutAskingTheUnit)
{
    open();
    command(ID_FIRMWARE_INFO);
    ASSERT_EQ(boxes.size(), 1u);
    // No unit was opened for this window, so the text has to be that of a default FirmwareInfo:
    // the command shows what is known and does not wait for an answer.
    const FirmwareInfo none;
    EXPECT_EQ(boxes[0].caption, "Firmware Info");
    EXPECT_EQ(boxes[0].message, FirmwareInfoDialog::text(&none, wxString()));
}

TEST_F(MainFrameUnitTest, FirmwareInfoAfterTheUnitWasIdentified)
{
    QuorProtocol* protocol = frame->getController()->getQuorProtocol();
    // Waits for the version and the serial number together, as one may be filled in before the
    // other. The info is then copied ahead of the command, so the expected text is made from the
    // identity that was known at that time.
    ASSERT_TRUE(gui::pumpUntil([&] { const FirmwareInfo i = protocol->getFirmwareInfo();
        return !i.getVersion().empty() && !i.getSerialNumber().empty();
    }, 20000));
    const FirmwareInfo info = protocol->getFirmwareInfo();
    command(ID_FIRMWARE_INFO);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].message, FirmwareInfoDialog::text(&info, wxString()));
}

TEST_F(MainFrameCommandsTest, AboutIsModalAndGoneAfterwards)
{
    open();
    bool about = false;
    // The dialog's type is noted inside the answer, since the dialog exists only while the command
    // runs. Afterwards the main window has to be the one top-level window left, which shows that
    // the dialog was destroyed and not just hidden.
    gui::ModalAnswers::get().expect([&](wxDialog* dialog) {
        about = dynamic_cast<QuorAboutDialog*>(dialog) != nullptr;
        return wxID_OK;
    });
    command(ID_ABOUT);
    EXPECT_TRUE(about);
    EXPECT_EQ(wxTopLevelWindows.size(), 1u);
}

TEST_F(MainFrameCommandsTest, SettingsAndToolWindowsOpenModelessWithTheirTitles)
{
    open();
    // No modal answer is queued here: the commands return while their windows stay open, so four
    // windows are up together at the end. Each is looked up by type and has to be a child of the
    // main window or lie centred over it.
    command(ID_RAW_LOG_CONVERTER);
    auto* converter = findTopLevel<Raw2HighConverterDialog>();
    ASSERT_NE(converter, nullptr);
    EXPECT_EQ(converter->GetParent(), frame);
    EXPECT_TRUE(converter->IsShown());

    command(ID_GO_TO_STATE);
    auto* state = findTopLevel<ECUStateChangeFrame>();
    ASSERT_NE(state, nullptr);
    EXPECT_EQ(state->GetTitle(), "Go to state frame");
    EXPECT_EQ(state->GetParent(), frame);

    command(ID_PROJECTS_PARAMETER_CONFIG);
    auto* params = findTopLevel<ConfigEditFrame>();
    ASSERT_NE(params, nullptr);
    EXPECT_EQ(params->GetTitle(), "Parameters Config");
    EXPECT_TRUE(centredOn(params, frame));

    command(ID_PROJECTS_TORQUE_CONFIG);
    auto* torque = findTopLevel<TorqueConfigFrame>();
    ASSERT_NE(torque, nullptr);
    EXPECT_EQ(torque->GetTitle(), "Torque Config");
    EXPECT_TRUE(centredOn(torque, frame));
}

class ToolWindowPlacement : public MainFrameCommandsTest
{
};

// The settings windows and the About box open over the main window, not
// in the screen's middle; added gauges open beside it, each on its own spot.
TEST_F(ToolWindowPlacement, SettingsOverTheMainWindowAndAddedGaugesBesideIt)
{
    open(60, 40, 640, 400);
    // A window manager places and frames each window after wx shows it:
    // places are read once wx and the X server agree on them.
    ASSERT_TRUE(gui::waitFramed(frame));
    for (const int id : {int(ID_PROJECTS_PARAMETER_CONFIG), int(ID_PROJECTS_TORQUE_CONFIG), int(ID_SERIAL_PORT_CONFIG)}) {
        // wx appends a new top-level window to its list, so the last entry is the one just opened.
        // The count taken before the command proves that there is a new one; without it the last
        // entry could be an older window.
        const size_t before = wxTopLevelWindows.size();
        command(id);
        ASSERT_GT(wxTopLevelWindows.size(), before);
        wxWindow* window = wxTopLevelWindows.GetLast()->GetData();
        ASSERT_TRUE(gui::waitFramed(window)) << window->GetLabel();
        gui::pumpEvents();
        EXPECT_TRUE(centredOn(window, frame)) << window->GetLabel() << " at " << window->GetScreenRect().x << ","
                                              << window->GetScreenRect().y << " over the main window at "
                                              << frame->GetScreenRect().x << "," << frame->GetScreenRect().y;
        // The window is deleted before the next command, so that the next count and the next last
        // entry belong to the next window alone.
        window->Destroy();
        gui::pumpEvents();
    }
    bool aboutOver = false;
    gui::ModalAnswers::get().expect([&](wxDialog* dialog) {
        // Parent and place are compared while the dialog is up, as there is nothing left to
        // measure once the command returns.
        aboutOver = dialog->GetParent() == frame && centredOn(dialog, frame);
        return wxID_OK;
    });
    command(ID_ABOUT);
    EXPECT_TRUE(aboutOver);

    struct Placed
    {
        wxWindow* window;
        wxRect rect;
    };
    std::vector<Placed> gauges;
    for (const int id : {int(ID_ADD_QUOR_GAUGE), int(ID_ADD_DIGITAL_GAUGE), int(ID_ADD_TEXT_GAUGE), int(ID_ADD_GRAPH_GAUGE)}) {
        command(id);
        GaugeFrameBase* gauge = nullptr;
        // Gauges opened earlier stay open, so the new one is the gauge window not yet in the list.
        // findTopLevel() would give the first gauge again each time.
        for (wxWindow* w : wxTopLevelWindows) {
            auto* g = dynamic_cast<GaugeFrameBase*>(w);
            if (g != nullptr && std::none_of(gauges.begin(), gauges.end(), [&](const Placed& p) { return p.window == g; })) {
                gauge = g;
            }
        }
        ASSERT_NE(gauge, nullptr);
        ASSERT_TRUE(gui::waitPlaced(gauge)) << gauge->GetLabel();
        gui::pumpEvents();
        const wxRect r = gauge->GetScreenRect();
        // A gauge must not overlap the main window at all, and its corner must differ from that of
        // the gauges before it. Gauges may overlap one another as long as they don't start at the
        // same point.
        EXPECT_FALSE(r.Intersects(frame->GetScreenRect())) << r.x << "," << r.y;
        for (const Placed& other : gauges) {
            EXPECT_NE(other.rect.GetPosition(), r.GetPosition());
        }
        gauges.push_back({gauge, r});
    }
}

TEST_F(MainFrameCommandsTest, SerialPortConfigRewritesTheProjectTextWhileTheWindowIsOpen)
{
    open();
    // The field gets a false text first. Without that, a project text left from opening the window
    // would pass even if the command wrote nothing.
    frame->GetStatusBar()->SetStatusText("stale", 2);
    command(ID_SERIAL_PORT_CONFIG);
    auto* serial = findTopLevel<SerialConfigFrame>();
    ASSERT_NE(serial, nullptr);
    EXPECT_TRUE(serial->IsShown());
    EXPECT_EQ(serial->GetTitle(), "Set serial");
    EXPECT_EQ(frame->GetStatusBar()->GetStatusText(2), "Project: default");

    frame->GetStatusBar()->SetStatusText("stale", 2);
    command(ID_SHOW_PROJECT);
    EXPECT_EQ(frame->GetStatusBar()->GetStatusText(2), "Project: default");
}

TEST_F(MainFrameUnitTest, MenuStateTakesTheUnitToItsMenuAndBringsTheControllerBack)
{
    // Emptied so that state changes from going live don't count as the command's. The transcript
    // is searched instead of asking for the unit's present state, since with the link online again
    // the unit may already have left its menu.
    unit->transcript().clear();
    command(ID_MENU_STATE);
    bool reachedMenu = false;
    for (const SimTranscript::Entry& e : unit->transcript().stateChanges()) {
        reachedMenu = reachedMenu || e.toState == STATE_MENU;
    }
    EXPECT_TRUE(reachedMenu);
    EXPECT_TRUE(controller->isECUOnline());
}

TEST_F(MainFrameCommandsTest, EachTransferCommandShowsItsOperationsDialogAndLeavesNothingBehind)
{
    open();
    for (int id : {ID_VERIFY_FIRMWARE, ID_UPLOAD_FIRMWARE, ID_VERIFY_CONFIG, ID_UPLOAD_CONFIG, ID_DOWNLOAD_CONFIG}) {
        // Reset in each round, so shown() counts the dialogs of this command alone. One shown and
        // none pending means that exactly the operations dialog came and was cancelled; the window
        // count then shows that it is gone, and the link is online as before.
        gui::ModalAnswers::get().reset();
        gui::ModalAnswers::get().expectId(wxID_CANCEL);
        command(id);
        EXPECT_EQ(gui::ModalAnswers::get().shown().size(), 1u) << id;
        EXPECT_EQ(gui::ModalAnswers::get().pending(), 0u) << id;
        gui::pumpEvents();
        EXPECT_EQ(wxTopLevelWindows.size(), 1u) << id;
        EXPECT_TRUE(frame->getController()->isECUOnline()) << id;
    }
}

namespace {

void touch(const wxString& path, const std::string& bytes, int secondsAgo)
{
    // The stream is a temporary and closes at the end of this statement, so the write is finished
    // before the file's time is set below. The modification time is put back by the given seconds,
    // which fixes the order of the files however fast the test writes them.
    std::ofstream(path.ToStdString(), std::ios::binary) << bytes;
    wxFileName(path).SetTimes(nullptr, new wxDateTime(wxDateTime::Now() - wxTimeSpan::Seconds(secondsAgo)), nullptr);
}

} // namespace

TEST_F(MainFrameCommandsTest, NewestLogSkipsEmptyHiddenAndNestedFiles)
{
    const wxString logs = dir.path() + "/scan/";
    ASSERT_TRUE(wxFileName::Mkdir(logs + "sub", wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL));
    // An empty string is the answer for no match, both for a folder without such files and for a
    // folder that doesn't exist.
    EXPECT_EQ(DirLoader::newestFile(logs, "*.quorlog"), "");
    EXPECT_EQ(DirLoader::newestFile(dir.path() + "/missing/", "*.quorlog"), "");
    touch(logs + "old.quorlog", "data", 100);
    touch(logs + "mid.quorlog", "data", 50);
    // A reserved name not yet written, a file below and a hidden one, all newer.
    touch(logs + "reserved.quorlog", "", 0);
    // These three are newer than mid.quorlog and each fails for its own reason: it lies in a
    // subfolder, its name starts with a dot, or it doesn't fit the mask. The same CSV file is the
    // right answer when the mask asks for it.
    touch(logs + "sub/nested.quorlog", "data", 0);
    touch(logs + ".hidden.quorlog", "data", 0);
    touch(logs + "other.csv", "data", 0);
    EXPECT_EQ(DirLoader::newestFile(logs, "*.quorlog"), logs + "mid.quorlog");
    EXPECT_EQ(DirLoader::newestFile(logs, "*.csv"), logs + "other.csv");
}

TEST_F(MainFrameCommandsTest, ConvertLastLogQueuesTheNewestRawLog)
{
    open();
    const wxString logs = DirHelper::getDir(DIR_LOGS, true);
    // With no raw log in the folder the command opens no converter at all. With logs 60 and 10
    // seconds old it opens one, and its queue holds the younger file only, not both.
    command(ID_CONVERT_LAST_LOG);
    EXPECT_EQ(findTopLevel<Raw2HighConverterDialog>(), nullptr);
    touch(logs + "N3-log-a.quorlog", "data", 60);
    touch(logs + "N3-log-b.quorlog", "data", 10);
    command(ID_CONVERT_LAST_LOG);
    auto* converter = findTopLevel<Raw2HighConverterDialog>();
    ASSERT_NE(converter, nullptr);
    ASSERT_EQ(converter->getQueue().size(), 1u);
    EXPECT_EQ(converter->getQueue()[0], logs + "N3-log-b.quorlog");
}

TEST_F(MainFrameCommandsTest, OpenLastLogStartsOnlyAnExecutableNamedInFullWithTheLogAsOneArgument)
{
    const wxString logs = dir.path() + "/logs/";
    const wxString argvFile = dir.file("argv.txt");
    // The script writes the path it was started by and its arguments, one per line, to a temporary
    // file and then renames it. The final name appears with its full content, so the wait below
    // can't read half a list. The blank in the script's name shows whether a path with blanks
    // survives the start.
    const wxString stub = dir.write("viewer stub.sh", "#!/bin/sh\nfor a in \"$0\" \"$@\"; do echo \"$a\"; done > \"" +
                                                          argvFile.ToStdString() + ".tmp\"\nmv \"" +
                                                          argvFile.ToStdString() + ".tmp\" \"" +
                                                          argvFile.ToStdString() + "\"\n");
    wxFileName(stub).SetPermissions(wxS_IRUSR | wxS_IWUSR | wxS_IXUSR);
    // If this script were ever started, it would create the argument file. That file's absence
    // below is the proof that no viewer ran.
    const wxString plain = dir.write("plain.sh", "#!/bin/sh\ntouch \"" + argvFile.ToStdString() + "\"\n");
    // The viewer line is put in front of this text because it has to stand before the [gps]
    // heading; after it, the entry would belong to that group.
    const std::string ports = "port=" + dir.file("no-unit").ToStdString() + "\n[gps]\nport=none\n";

    struct Case
    {
        std::string viewerLine;
        wxString why;
    };
    // Three settings are refused: no viewer named, a bare file name, and a full path to a script
    // that was not given the right to execute. The second member is the text that the log and the
    // box must name as the cause.
    const Case refused[] = {{"", "\"/\""}, {"ExtLogViewer=plain.sh\n", "plain.sh"}, {"ExtLogViewer=" + plain.ToStdString() + "\n", plain}};
    for (const Case& c : refused) {
        settings(c.viewerLine + ports);
        open();
        touch(logs + "run one.csv", "rpm\n1000\n", 5);
        LogCapture log;
        command(ID_OPEN_LAST_LOG);
        EXPECT_TRUE(log.contains("no viewer started")) << c.viewerLine;
        EXPECT_TRUE(log.contains(c.why)) << c.viewerLine;
        // Said in the window too.
        ASSERT_EQ(boxes.size(), 1u) << c.viewerLine;
        EXPECT_EQ(boxes[0].caption, "Open last log");
        EXPECT_TRUE(boxes[0].message.Contains("ExtLogViewer")) << boxes[0].message;
        EXPECT_TRUE(boxes[0].message.Contains(c.why)) << boxes[0].message;
        boxes.clear();
        // Gives a viewer started by mistake the time to create its file; checked at once, the file
        // could be missing simply because the process was not that far yet.
        wxMilliSleep(300);
        EXPECT_FALSE(wxFileExists(argvFile)) << c.viewerLine;
        // Each case needs a window that has read its own settings. The closed frame is deleted
        // while events are pumped, so the pointer is cleared before open() is called again.
        frame->Close(true);
        gui::pumpEvents();
        frame = nullptr;
    }

    settings("ExtLogViewer=" + stub.ToStdString() + "\n" + ports);
    open();
    // Four seconds younger than the log of the refused cases, so this file is the last log. Its
    // name has a blank too: the list below has two entries only if the path reached the viewer
    // unsplit.
    touch(logs + "run two.csv", "rpm\n2000\n", 1);
    command(ID_OPEN_LAST_LOG);
    ASSERT_TRUE(gui::pumpUntil([&] { return wxFileExists(argvFile); }, 10000));
    std::ifstream in(argvFile.ToStdString());
    std::vector<std::string> args;
    for (std::string line; std::getline(in, line);) {
        args.push_back(line);
    }
    EXPECT_EQ(args, (std::vector<std::string>{stub.ToStdString(), (logs + "run two.csv").ToStdString()}));
}

TEST_F(MainFrameCommandsTest, RawFileInputRefusedKeepsTheMarkOnTheInputTheControllerHas)
{
    open();
    const wxString bad = dir.write("not a log.log", "plain text, no raw-log header");
    // The answer puts a file without a raw-log header into the chooser and accepts it, so the
    // refusal comes from reading the file and not from the dialog.
    gui::ModalAnswers::get().expect([&](wxDialog* dialog) {
        gui::pickFile(static_cast<wxFileDialog*>(dialog), bad);
        return wxID_OK;
    });
    LogCapture log;
    wxMenu* input = frame->getSelectInputMenu();
    // A real click moves the menu's mark before the command is handled. The event sent here does
    // not, so the mark is set by hand, and the handler has to take it back when the input does not
    // change.
    input->Check(ID_INPUT_RAWFILE, true);
    command(ID_INPUT_RAWFILE);
    EXPECT_TRUE(log.contains("was not taken as the raw file input"));
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, "Select Input");
    EXPECT_TRUE(boxes[0].message.StartsWith(bad + " cannot be replayed")) << boxes[0].message;
    EXPECT_NE(frame->getController()->getInputType(), INPUT_TYPE_RAWFILE);
    EXPECT_FALSE(input->IsChecked(ID_INPUT_RAWFILE));

    // Cancel changes nothing either.
    gui::ModalAnswers::get().expectId(wxID_CANCEL);
    input->Check(ID_INPUT_RAWFILE, true);
    command(ID_INPUT_RAWFILE);
    EXPECT_FALSE(input->IsChecked(ID_INPUT_RAWFILE));
}

TEST_F(MainFrameCommandsTest, RawFileChooserListsRawLogsOfTheLogsFolderFirstAndTakesAPathTypedInFull)
{
    open();
    wxFileName::Mkdir(dir.file("elsewhere"));
    // The file lies outside the logs folder, so it can be taken only if the typed path counts in
    // full and is not joined to the folder the chooser shows.
    const wxString raw = dir.file("elsewhere/run.quorlog");
    writeRawLog(raw, 40);
    gui::ChooserView seen;
    // Queues the answer and fills in seen while the chooser is up, so its fields may be read only
    // after the command below.
    gui::typeFullPath(raw, seen);
    wxMenu* input = frame->getSelectInputMenu();
    input->Check(ID_INPUT_RAWFILE, true);
    command(ID_INPUT_RAWFILE);
    EXPECT_TRUE(seen.wildcard.StartsWith("Raw logs (*.quorlog)|*.quorlog|")) << seen.wildcard;
    EXPECT_EQ(seen.folder, DirHelper::getDir(DIR_LOGS, false));
    EXPECT_EQ(frame->getController()->getInputType(), INPUT_TYPE_RAWFILE);
    EXPECT_TRUE(input->IsChecked(ID_INPUT_RAWFILE));
}

TEST_F(MainFrameCommandsTest, ResetLayoutAddGaugeAndRestoreFromTheTray)
{
    open();
    // Moves and sizes the window to something other than the reset values first, so that the check
    // can't pass without a reset.
    frame->SetSize(200, 300, 500, 350);
    command(ID_RESET_LAYOUT);
    gui::pumpEvents();
    EXPECT_EQ(frame->GetPosition(), wxPoint(50, 50));
    EXPECT_EQ(frame->GetSize(), wxSize(600, 400));

    command(ID_ADD_DIGITAL_GAUGE);
    auto* gauge = findTopLevel<GaugeFrameBase>();
    ASSERT_NE(gauge, nullptr);
    EXPECT_EQ(gauge->GetTitle(), "Digital");
    EXPECT_EQ(gauge->GetParent(), frame);
    // One digital read-out on rpm, whose outline the window then takes.
    auto* digital = dynamic_cast<QuorGaugeDigital*>(gauge->getMainWidget());
    ASSERT_NE(digital, nullptr);
    EXPECT_EQ(digital->getSymbolName().Lower(), "rpm");

    // A registered window hidden to the tray comes back on the activation
    // after Restore, and not on one without it.
    auto* tool = new wxFrame(frame, wxID_ANY, "tool");
    tool->Show();
    frame->getWindowReg()->addWindow(tool, true);
    tool->Hide();
    // OnActivate() is called directly, so the result doesn't depend on when the window manager
    // hands out the focus. The first activation has no restore behind it and must leave the tool
    // hidden. The second one shows it and uses up the restored mark, so a later plain activation
    // brings nothing back.
    wxActivateEvent plain(wxEVT_ACTIVATE, true);
    frame->OnActivate(plain);
    EXPECT_FALSE(tool->IsShown());
    frame->getTaskBarIcon()->SetRestored(true);
    wxActivateEvent restored(wxEVT_ACTIVATE, true);
    frame->OnActivate(restored);
    EXPECT_TRUE(tool->IsShown());
    EXPECT_FALSE(frame->getTaskBarIcon()->IsRestored());
}

namespace {

// Counts the "S" bytes sent at the flood's own baud rate. An entry at another rate adds nothing,
// even if its bytes contain an "S", so normal traffic does not disturb the count. Callers compare
// two counts to see whether the flood still writes.
size_t floodBytes(SimTranscript& transcript)
{
    size_t n = 0;
    for (const auto& e : transcript.entries()) {
        n += e.baud == SFloodThread::BAUD ? std::count(e.bytes.begin(), e.bytes.end(), 'S') : 0;
    }
    return n;
}

} // namespace

TEST_F(MainFrameUnitTest, FloodRunsOnceAfterTheProducerParkedAndStopBringsTheUnitBack)
{
    SimTranscript& transcript = unit->transcript();
    transcript.clear();
    command(ID_SFLOOD_START);
    SFloodThread* thread = frame->getSFloodThread();
    ASSERT_NE(thread, nullptr);
    // A second start while a flood runs has to leave the same thread in place; a new one would
    // compete with it for the port.
    command(ID_SFLOOD_START);
    EXPECT_EQ(frame->getSFloodThread(), thread);
    EXPECT_FALSE(startEnabled());
    // Five bytes on the line prove that the thread is really writing. From then on the producer
    // must be parked and the port held in the flood's name, for two writers on one port would mix
    // their bytes.
    ASSERT_TRUE(gui::pumpUntil([&] { return floodBytes(transcript) >= 5; }));
    EXPECT_TRUE(controller->getEcuThread()->isParked());
    EXPECT_EQ(controller->getEcuPortHolder(), "SFloodThread");
    // No frame request once the first "S" went out.
    const std::vector<SimTranscript::Entry> entries = transcript.entries();
    const auto firstS = std::find_if(entries.begin(), entries.end(),
                                     [](const SimTranscript::Entry& e) { return e.baud == SFloodThread::BAUD; });
    ASSERT_NE(firstS, entries.end());
    EXPECT_TRUE(std::none_of(firstS, entries.end(), [](const SimTranscript::Entry& e) {
        return e.kind == SimTranscript::COMMAND && e.bytes == "A";
    }));

    // Switched on meanwhile, the unit stays in its boot loader.
    unit->powerOn();
    // Twice the time the boot loader waits before it starts the program: without the flood the
    // unit would have left by then. A plain sleep is enough, since the flood writes from its own
    // thread and needs no GUI events.
    std::this_thread::sleep_for(SimBootLoader::BOOT_WINDOW * 2);
    EXPECT_EQ(unit->state(), STATE_BOOT);

    command(ID_SFLOOD_STOP);
    EXPECT_EQ(frame->getSFloodThread(), nullptr);
    EXPECT_TRUE(startEnabled());
    EXPECT_TRUE(controller->isECUOnline());
    // Stop without a flood changes nothing.
    command(ID_SFLOOD_STOP);
    EXPECT_TRUE(startEnabled());
    EXPECT_TRUE(boxes.empty());
    // The producer finds the boot loader.
    ASSERT_TRUE(gui::pumpUntil([&] { return controller->getEcuThread()->getLastStatus() == 2; }));
    unit->setState(STATE_RUNTIME);
    EXPECT_TRUE(waitLive());
}

// "Set offline" while the flood holds the port: the port stays open under
// the flood, which goes on writing, and Stop leaves the link offline.
TEST_F(MainFrameUnitTest, SetOfflineDuringTheFloodKeepsThePortAndHoldsAfterStop)
{
    SimTranscript& transcript = unit->transcript();
    command(ID_SFLOOD_START);
    ASSERT_TRUE(gui::pumpUntil([&] { return floodBytes(transcript) >= 3; }));
    // The count of line breaks is kept to compare with later: closing and opening the port would
    // change it, even if the port were open again by the time of the check.
    const uint64_t breaks = controller->getEcuPort()->lineBreaks();
    command(ID_SET_OFFLINE);
    EXPECT_FALSE(controller->isECUOnline());
    EXPECT_EQ(controller->getEcuPortHolder(), "SFloodThread");
    const size_t sent = floodBytes(transcript);
    // Twenty more bytes than at the moment of going offline. A few could be left from before, so
    // the margin shows that the thread is still writing.
    ASSERT_TRUE(gui::pumpUntil([&] { return floodBytes(transcript) >= sent + 20; }));
    EXPECT_EQ(controller->getEcuPort()->lineBreaks(), breaks) << "the port was not closed or opened again";
    EXPECT_TRUE(frame->getSFloodThread()->isRunning());

    command(ID_SFLOOD_STOP);
    EXPECT_EQ(frame->getSFloodThread(), nullptr);
    EXPECT_TRUE(boxes.empty());
    EXPECT_FALSE(controller->isECUOnline());
    EXPECT_FALSE(controller->isEcuPortLeased());
    EXPECT_FALSE(controller->getEcuPort()->isOpen());
    const uint32_t frames = unit->framesSent();
    // The condition is never true, so this just runs the event loop for half a second and its
    // result is ignored. Anything that would bring the link back online has its chance to do so
    // before the frames are counted again.
    gui::pumpUntil([] { return false; }, 500);
    EXPECT_EQ(unit->framesSent(), frames) << "no runtime frame was asked for";
    EXPECT_TRUE(controller->getEcuThread()->isParked());
}

TEST_F(MainFrameUnitTest, FloodEndedByAPortErrorIsReportedAndLeavesTheUnitOnline)
{
    SerialConfig* config = ConfigHelper::getEcuSerialConfig();
    const wxString device = config->getPort();
    // The port is closed when the flood takes it; reopened, it finds nothing.
    config->setPort("/dev/orvex-no-such-tty");
    command(ID_SFLOOD_START);
    // The error arises on the flood's thread and reaches the window as an event, so the box comes
    // some time after the command has returned. Once it is there, the thread must already be gone
    // and the lease given back.
    ASSERT_TRUE(gui::pumpUntil([&] { return !boxes.empty(); }, 10000));
    EXPECT_EQ(boxes[0].caption, "Communication Error");
    EXPECT_EQ(frame->getSFloodThread(), nullptr);
    EXPECT_TRUE(startEnabled());
    EXPECT_TRUE(controller->isECUOnline());
    EXPECT_FALSE(controller->isEcuPortLeased());
    config->setPort(device);
    EXPECT_TRUE(waitLive());
}

TEST_F(MainFrameUnitTest, ClosingDuringTheFloodShutsDownCleanly)
{
    command(ID_SFLOOD_START);
    ASSERT_TRUE(gui::pumpUntil([&] { return floodBytes(unit->transcript()) >= 3; }));
    // The reference turns null when the frame is destroyed. A raw pointer could not tell that, and
    // comparing it after the deletion would say nothing.
    wxWeakRef<wxFrame> ref(frame);
    frame->Close(true);
    gui::pumpEvents();
    frame = nullptr;
    EXPECT_FALSE(ref);
    const size_t sent = floodBytes(unit->transcript());
    // No byte may be added in this time: the thread has to end with the window and not go on
    // writing to the port behind it.
    wxMilliSleep(200);
    EXPECT_EQ(floodBytes(unit->transcript()), sent);
}

TEST_F(MainFrameUnitTest, MemoryCardCommandsInTheMenuAndASaveThatReplays)
{
    SimMemoryCard& card = unit->memoryCard();
    // The list of card commands is compared as a whole near the end of the test, so traffic from
    // before the first command must not be in it.
    unit->transcript().clear();
    command(ID_MMC_LOG_START);
    ASSERT_TRUE(gui::pumpUntil([&] { return card.isRecording(); }));
    // The window says that it worked.
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, "MMC log");
    EXPECT_EQ(boxes[0].message, "The memory card is recording.");
    boxes.clear();
    // Puts frames on the card at once instead of waiting for the recording to fill it. There have
    // to be blocks to save, or the refused Save below would prove nothing.
    card.appendFrames(400);
    // Save while it records: it would chase the recording, so the tuner
    // is told to stop it first.
    command(ID_MMC_LOG_SAVE);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_TRUE(boxes[0].message.StartsWith("The memory card is still recording")) << boxes[0].message;
    // Block 0 was never asked for, so the refusal came before the download and not in the middle
    // of it. The recording goes on undisturbed.
    EXPECT_EQ(card.requests(0), 0);
    EXPECT_TRUE(card.isRecording());
    boxes.clear();
    command(ID_MMC_LOG_STOP);
    EXPECT_FALSE(card.isRecording());
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].message, "The memory card stopped recording.");
    boxes.clear();
    ASSERT_GE(card.blockCount(), 40);
    EXPECT_TRUE(waitLive());

    command(ID_MMC_LOG_SAVE);
    // The folder is listed after the second Save, and one file in it shows that the refused Save
    // did not leave an empty one behind.
    const wxArrayString files = DirHelper::listFiles(DirHelper::getDir(DIR_LOGS, false), "*MMClog*.quorlog", wxDIR_FILES);
    ASSERT_EQ(files.size(), 1u);
    // Where the blocks went, and how many.
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].message.ToStdString(),
              (wxString::Format("%d blocks of the memory card were saved in\n", card.blockCount()) + files[0])
                  .ToStdString());
    EXPECT_TRUE(waitLive());

    command(ID_MMC_LOG_ERASE);
    EXPECT_EQ(card.blockCount(), 0);
    std::vector<std::string> seen;
    for (const std::string& c : unit->transcript().commands()) {
        // Keeps the commands that start with "ms" but not with "msg". The order is then: Start
        // sends mse and asks mss, the refused Save asks mss, Stop sends msd and asks mss, the
        // second Save asks mss, and Erase sends msc. That makes the seven entries expected below.
        if (c.rfind("ms", 0) == 0 && c.rfind("msg", 0) != 0) {
            seen.push_back(c);
        }
    }
    // Start and Stop confirmed by the card's status, which each Save asks
    // first.
    EXPECT_EQ(seen, (std::vector<std::string>{"mse", "mss", "mss", "msd", "mss", "mss", "msc"}));
    // Each command reached the menu first.
    bool menu = false;
    for (const SimTranscript::Entry& e : unit->transcript().stateChanges()) {
        menu = menu || e.toState == STATE_MENU;
    }
    EXPECT_TRUE(menu);
    EXPECT_TRUE(waitLive());

    // The saved card replays as the input.
    ASSERT_EQ(controller->selectRawFileInput(files[0]), 0);
    EXPECT_EQ(controller->getInputType(), INPUT_TYPE_RAWFILE);
}

TEST_F(MainFrameUnitTest, MemoryCardSaveCancelledKeepsTheBlocksSavedSoFar)
{
    SimMemoryCard& card = unit->memoryCard();
    command(ID_MMC_LOG_START);
    ASSERT_TRUE(gui::pumpUntil([&] { return card.isRecording(); }));
    card.appendFrames(700);
    command(ID_MMC_LOG_STOP);
    // The download has to be long enough that a Cancel at block 10 comes well before its end.
    ASSERT_GE(card.blockCount(), 64);
    EXPECT_TRUE(waitLive());
    // Start and Stop each raise a box. They are dropped here, because a cancelled Save must raise
    // none and that is checked by an empty list.
    boxes.clear();

    // The tuner presses Cancel on the progress dialog once block 10 was
    // read. The dialog's updates yield to native sources only, so a timer
    // presses the button; it reaches the dialog as it updates for the next.
    constexpr int pressedAt = 10;
    struct Presser : wxTimer
    {
        SimMemoryCard& card;
        bool pressed = false;
        wxString shown; // the dialog's text when the button was pressed
        const std::vector<QuorFlagWidget*>* flags = nullptr;
        bool flagsBlank = false; // no flag showed a value then
        explicit Presser(SimMemoryCard& c) : card(c) {}
        void Notify() override
        {
            // Waits until block 10 was asked for, and acts once: ticks that come after the press,
            // while the dialog closes, do nothing.
            if (pressed || card.requests(pressedAt) == 0) {
                return;
            }
            flagsBlank = std::none_of(flags->begin(), flags->end(), [](QuorFlagWidget* f) { return f->hasValue(); });
            // The text is read in a pass of its own before the button is pressed, since the press
            // may change what the dialog shows.
            for (wxWindow* w : wxTopLevelWindows) {
                if (auto* dialog = dynamic_cast<wxProgressDialog*>(w)) {
                    for (wxWindow* child : dialog->GetChildren()) {
                        if (child->GetLabel().StartsWith("saving block")) {
                            shown = child->GetLabel();
                        }
                    }
                }
            }
            for (wxWindow* w : wxTopLevelWindows) {
                auto* dialog = dynamic_cast<wxProgressDialog*>(w);
                // Other top-level windows give null here and are skipped. The event is handed to
                // the button itself with the button as its object, the way a click would arrive.
                wxWindow* cancel = dialog ? dialog->FindWindow(wxID_CANCEL) : nullptr;
                if (cancel != nullptr) {
                    wxCommandEvent press(wxEVT_BUTTON, wxID_CANCEL);
                    press.SetEventObject(cancel);
                    cancel->GetEventHandler()->ProcessEvent(press);
                    pressed = true;
                }
            }
        }
    } presser(card);
    // Set before the timer starts, because Notify() reads through this pointer. It refers to the
    // handler's own list and makes no copy.
    presser.flags = &frame->getLayoutHandler()->getFlagWidgets();
    ASSERT_FALSE(presser.flags->empty());
    presser.Start(5);
    // Returns only when the download has ended, so the timer does its work inside this call and is
    // stopped right after it.
    command(ID_MMC_LOG_SAVE);
    presser.Stop();
    EXPECT_TRUE(presser.pressed);
    // The dialog counts what it saved: blocks and bytes so far.
    long block = -1;
    long saved = -1;
    long kib = -1;
    char tail[64] = {};
    // All four fields have to match. The last one takes small letters and blanks, at most 63 of
    // them, which leaves room for the closing zero in tail.
    ASSERT_EQ(std::sscanf(presser.shown.utf8_str(), "saving block %ld: %ld blocks (%ld KiB) %63[a-z ]", &block,
                          &saved, &kib, tail),
              4)
        << presser.shown;
    EXPECT_GE(block, pressedAt);
    // Blocks are counted from 0, so while block n is being fetched, n blocks are saved. The size
    // is half that number rounded down: block 11 goes with 11 blocks and 5 KiB.
    EXPECT_EQ(saved, block);
    EXPECT_EQ(kib, block / 2);
    EXPECT_STREQ(tail, "saved so far");
    EXPECT_TRUE(presser.flagsBlank) << "the flags froze on the last frame during the download";
    gui::pumpEvents();
    EXPECT_TRUE(boxes.empty());
    // The last block was never asked for. That tells a download that stopped from one that ran to
    // its end and merely said it was cancelled.
    EXPECT_EQ(card.requests(card.blockCount() - 1), 0) << "the download went on to the end";

    const wxArrayString files = DirHelper::listFiles(DirHelper::getDir(DIR_LOGS, false), "*MMClog*.quorlog", wxDIR_FILES);
    ASSERT_EQ(files.size(), 1u);
    // The file holds the card's blocks up to the cancel, byte for byte.
    std::ifstream in(files[0].ToStdString(), std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    int kept = 0;
    // Counts the blocks asked for without a gap from block 0. The bounds below make sure that the
    // download got past the block at which the button was pressed and did not reach the last one.
    while (kept < card.blockCount() && card.requests(kept) > 0) {
        ++kept;
    }
    ASSERT_GT(kept, pressedAt);
    ASSERT_LT(kept, card.blockCount());
    // The last two blocks asked had not two blocks after them to prove
    // them whole.
    kept -= 2;
    // If blocks 0 to 12 were asked for, kept was 13 and is now 11: blocks 0 to 10 must be in the
    // file and block 11 must not. The search looks at any offset, so it doesn't depend on the size
    // of the file's header.
    for (int b = 0; b < kept; ++b) {
        const std::vector<unsigned char> block = card.block(b);
        const std::string data(block.begin(), block.begin() + SimMemoryCard::BLOCK_SIZE);
        EXPECT_NE(bytes.find(data), std::string::npos) << "block " << b;
    }
    const std::vector<unsigned char> next = card.block(kept);
    EXPECT_EQ(bytes.find(std::string(next.begin(), next.begin() + SimMemoryCard::BLOCK_SIZE)), std::string::npos);
    EXPECT_TRUE(waitLive());
    ASSERT_EQ(controller->selectRawFileInput(files[0]), 0);
    EXPECT_EQ(controller->getInputType(), INPUT_TYPE_RAWFILE);
}

// A download that writes nothing, or stops, is shown in a box once the
// unit is back online; the file holds only whole blocks of the card.
TEST_F(MainFrameUnitTest, AFailedMemoryCardSaveIsShownInABox)
{
    SimMemoryCard& card = unit->memoryCard();
    // Each block is filled with its own byte value, so the content of the file tells which block
    // it came from. The length byte of this first block is overwritten anew for each case.
    std::vector<unsigned char> first(SimMemoryCard::BLOCK_SIZE, 0x11);
    const struct
    {
        const char* name;
        int lengthByte;
        int failingBlock; // answered short every time (-1: none)
        const char* says;
        int blocksInFile; // -1: no file
    } cases[] = {
        {"record length 0", 0, -1, "No file was written.", -1},
        // Blocks 1 and 2 came whole after block 0, which they prove; block
        // 1 has not two whole blocks after it, so it is not kept.
        {"block 3 keeps failing", 56, 3, "the download stopped. The file holds the 1 block read before it:", 1},
    };
    for (const auto& c : cases) {
        // Files of the case before are removed, so the count after Save tells what this case
        // wrote, including that it wrote nothing.
        for (const wxString& f : DirHelper::listFiles(DirHelper::getDir(DIR_LOGS, false), "*MMClog*.quorlog",
                                                      wxDIR_FILES)) {
            wxRemoveFile(f);
        }
        card.erase();
        first[SimMemoryCard::LENGTH_BYTE] = static_cast<unsigned char>(c.lengthByte);
        card.setBlock(0, first);
        card.setBlock(1, std::vector<unsigned char>(SimMemoryCard::BLOCK_SIZE, 0x22));
        card.setBlock(2, std::vector<unsigned char>(SimMemoryCard::BLOCK_SIZE, 0x33));
        SimCardFaults faults;
        faults.badBlock = c.failingBlock;
        // -1 makes the block fail on each try, so repeating the request can't rescue it. 0 leaves
        // the card without bad replies for the case that has no failing block.
        faults.badReplies = c.failingBlock >= 0 ? -1 : 0;
        card.setFaults(faults);
        boxes.clear();
        bool onlineAtTheBox = false;
        // Replaces the fixture's hook, which keeps the text but not the link's state. Whether the
        // unit is online is noted at the moment the box comes up; after the command it would be
        // too late to tell which happened first.
        WindowHooks::setMessageBoxHook([&](const wxString& message, const wxString& caption, long, wxWindow*, int, int) {
            boxes.push_back({caption, message});
            onlineAtTheBox = controller->isECUOnline();
            return wxOK;
        });
        command(ID_MMC_LOG_SAVE);
        ASSERT_EQ(boxes.size(), 1u) << c.name;
        EXPECT_EQ(boxes[0].caption, "Save MMC log") << c.name;
        EXPECT_TRUE(boxes[0].message.Contains(c.says)) << c.name << ": " << boxes[0].message;
        EXPECT_TRUE(onlineAtTheBox) << c.name;
        const wxArrayString files =
            DirHelper::listFiles(DirHelper::getDir(DIR_LOGS, false), "*MMClog*.quorlog", wxDIR_FILES);
        if (c.blocksInFile < 0) {
            EXPECT_EQ(files.size(), 0u) << c.name;
        } else {
            ASSERT_EQ(files.size(), 1u) << c.name;
            std::ifstream in(files[0].ToStdString(), std::ios::binary);
            const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            // A header of 512 bytes comes before the blocks. With one block kept, the file is the
            // header and one block long, and all that follows the header equals block 0, so no
            // part of a later block was added.
            ASSERT_EQ(bytes.size(), static_cast<size_t>(512 + c.blocksInFile * SimMemoryCard::BLOCK_SIZE)) << c.name;
            EXPECT_EQ(bytes.substr(512), std::string(first.begin(), first.end())) << c.name;
        }
        EXPECT_TRUE(waitLive()) << c.name;
    }
}

TEST_F(MainFrameUnitTest, MemoryCardPortErrorIsReportedAndTheUnitComesBackOnline)
{
    SerialConfig* config = ConfigHelper::getEcuSerialConfig();
    const wxString device = config->getPort();
    config->setPort("/dev/orvex-no-such-tty");
    // The port is closed so that the command has to open it again and meets the device that
    // doesn't exist. With the port left open, the changed setting would have no effect on the
    // command.
    controller->getQuorProtocol()->close();
    command(ID_MMC_LOG_START);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, "Communication Error");
    // The failed command has to undo what it took: the link is online and the lease is free, so
    // the proper device alone is enough for the unit to go live again.
    EXPECT_TRUE(controller->isECUOnline());
    EXPECT_FALSE(controller->isEcuPortLeased());
    config->setPort(device);
    EXPECT_TRUE(waitLive());
}

TEST_F(MainFrameCommandsTest, HelpTopicsShowsGpsLoggingFromTheProgramFolderInANewWindowEachTime)
{
    namespace fs = std::filesystem;
    // The help files are copied into the test's program folder before the window opens. The
    // working directory is then moved away, so a path relative to it would find nothing.
    fs::copy(fs::path(ORVEX_TEST_SOURCE_DIR) / "data" / "help", fs::path(dir.path().ToStdString()) / "help",
             fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    open();
    // Elsewhere, as the sound window leaves it.
    ASSERT_TRUE(wxSetWorkingDirectory(wxFileName::GetTempDir()));
    // Goes through the windows anew on each call, so the same lambda gives the count after the
    // first and after the second command.
    const auto helpFrames = [] {
        std::vector<wxHtmlHelpFrame*> found;
        for (wxWindow* w : wxTopLevelWindows) {
            if (auto* f = dynamic_cast<wxHtmlHelpFrame*>(w)) {
                found.push_back(f);
            }
        }
        return found;
    };
    command(ID_HELP_TOPICS);
    ASSERT_EQ(helpFrames().size(), 1u);
    wxHtmlHelpWindow* window = helpFrames()[0]->GetHelpWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->GetHtmlWindow()->GetOpenedPageTitle(), "GPS logging");
    EXPECT_TRUE(window->GetHtmlWindow()->GetOpenedPage().EndsWith("gps-logging.html"));
    // The first help window is still open; the command must not bring that one up again but add a
    // second.
    command(ID_HELP_TOPICS);
    EXPECT_EQ(helpFrames().size(), 2u);
}

TEST_F(MainFrameCommandsTest, ToolWindowsOpenWithoutParentAtTheirPlaceAndTitle)
{
    open();
    int choosers = 0;
    // An empty path is the chooser's Cancel. The counter tells how many of the four windows asked
    // for a folder.
    WindowHooks::setDirChooserHook([&](wxWindow*, const wxString&, const wxString&) {
        ++choosers;
        return wxString();
    });
    struct Case
    {
        int id;
        wxString title;
        wxSize size; // (0, 0): the window's own
    };
    const Case cases[] = {
        {ID_RACE_ANALYZER, "Races Analyzer Test", wxSize(450, 340)},
        {ID_MIXTURE_TABLE_TEST, "Mixture Table View Test", wxSize(450, 340)},
        {ID_TRIGGERCALC_TEST, "Trigger frame", wxSize()},
        {ID_SOUND_TEST, "Signalgen GUI", wxSize()},
    };
    for (const Case& c : cases) {
        // These windows share no type to search for, so the new one is found as the window missing
        // from this list. They have no parent either, which rules out looking among the main
        // window's children.
        const std::vector<wxWindow*> before(wxTopLevelWindows.begin(), wxTopLevelWindows.end());
        frame->GetStatusBar()->SetStatusText("stale", 2);
        command(c.id);
        wxFrame* opened = nullptr;
        for (wxWindow* w : wxTopLevelWindows) {
            if (std::find(before.begin(), before.end(), w) == before.end()) {
                opened = dynamic_cast<wxFrame*>(w);
            }
        }
        ASSERT_NE(opened, nullptr) << c.title;
        EXPECT_EQ(opened->GetTitle(), c.title);
        EXPECT_EQ(opened->GetParent(), nullptr) << c.title;
        EXPECT_TRUE(opened->IsShown()) << c.title;
        EXPECT_EQ(opened->GetPosition(), wxPoint(50, 50)) << c.title;
        // The cases with an empty size leave the size to the window, so nothing is compared for
        // them.
        if (c.size != wxSize()) {
            EXPECT_EQ(opened->GetSize(), c.size) << c.title;
        }
        if (c.id == ID_SOUND_TEST) {
            EXPECT_EQ(frame->GetStatusBar()->GetStatusText(2), "Project: default");
        }
    }
    // The races and mixture windows ask for their folder; Cancel still opens them.
    EXPECT_EQ(choosers, 2);
    // The hook counts in a local variable of this test and has to be removed before that variable
    // goes away.
    WindowHooks::setDirChooserHook(nullptr);
}

TEST_F(MainFrameCommandsTest, GenerateTriggerWritesTheWavBesideTheChosenIni)
{
    open();
    TempDir triggers;
    // Empty at first, which the hook returns as a Cancel. The hook refers to this variable, so
    // assigning it later changes the answer of the next command without setting a new hook.
    wxString chosen;
    WindowHooks::setDirChooserHook([&](wxWindow*, const wxString& title, const wxString&) {
        EXPECT_EQ(title, "Select trigger directory");
        return chosen;
    });
    const auto wavFiles = [&] { return DirHelper::listFiles(triggers.path(), "*.wav", wxDIR_FILES); };

    // Cancelled: no trace at all.
    {
        LogCapture log;
        command(ID_GENERATE_TRIGGER);
        EXPECT_FALSE(log.contains("Trigger ini file"));
    }
    // A folder without trigger.ini.
    chosen = triggers.path() + "/";
    {
        LogCapture log;
        command(ID_GENERATE_TRIGGER);
        EXPECT_TRUE(log.contains("-- Trigger ini file: " + chosen + "trigger.ini not found --"));
        EXPECT_TRUE(wavFiles().empty());
    }
    // Six parameters without the program name's slot: refused, and said.
    triggers.write("trigger.ini", "m582 1000 1 15 1000 1000\n");
    command(ID_GENERATE_TRIGGER);
    EXPECT_TRUE(wavFiles().empty());
    // With it: the generator's file lands there and reads as a WAV.
    triggers.write("trigger.ini", "signalgen m582 1000 1 15 1000 1000\n");
    {
        LogCapture log;
        command(ID_GENERATE_TRIGGER);
        EXPECT_TRUE(log.contains("-- Trigger ini file: " + chosen + "trigger.ini found --"));
        EXPECT_TRUE(log.contains("-- Generating wav file... it may take a while --"));
        const wxArrayString wavs = wavFiles();
        ASSERT_EQ(wavs.size(), 1u);
        EXPECT_TRUE(log.contains(wavs[0]));
        wxArrayString out;
        wxArrayString err;
        // The file is opened by Python's wave module, a reader that shares no code with the
        // generator, so a wrong header would make the script fail and return something other than
        // 0. It prints the channels, the rate and the frame count in one line.
        const wxString script = triggers.write(
            "read.py", "import sys, wave\nw = wave.open(sys.argv[1])\nprint(w.getnchannels(), w.getframerate(), w.getnframes())\n");
        ASSERT_EQ(wxExecute("python3 " + script + " " + wavs[0], out, err, wxEXEC_SYNC), 0) << err.size();
        ASSERT_EQ(out.size(), 1u);
        long channels = 0;
        long rate = 0;
        long frames = 0;
        ASSERT_EQ(std::sscanf(out[0].c_str(), "%ld %ld %ld", &channels, &rate, &frames), 3);
        EXPECT_EQ(rate, 44100);
        EXPECT_GT(frames, 0);
        // Every outcome in a box: not found, refused, written.
        ASSERT_EQ(boxes.size(), 3u);
        for (const Box& box : boxes) {
            EXPECT_EQ(box.caption, "Generate Trigger");
        }
        EXPECT_EQ(boxes[0].message, "No WAV file written: " + chosen + "trigger.ini was not found.");
        EXPECT_EQ(boxes[1].message, "No WAV file written from " + chosen +
                                        "trigger.ini: fewer than six parameters after the program name.");
        EXPECT_EQ(boxes[2].message, "WAV file written: " + wavs[0]);
    }
    WindowHooks::setDirChooserHook(nullptr);
}

TEST_F(MainFrameCommandsTest, WinceTestPicksThroughTheProgramsFileBrowser)
{
    open();
    const wxString picked = dir.write("picked.hex", ":00000001FF\n");
    // The first round cancels and must log no file; the second picks one and must log it once.
    for (bool choose : {false, true}) {
        wxString title;
        gui::ModalAnswers::get().expect([&](wxDialog* dialog) {
            auto* browser = dynamic_cast<FileDialog*>(dialog);
            EXPECT_NE(browser, nullptr);
            title = dialog->GetTitle();
            if (!browser || !choose) {
                return static_cast<int>(wxID_CANCEL);
            }
            browser->setCurrentDir(dir.path() + "/");
            wxListCtrl* list = browser->getList();
            const long item = list->FindItem(-1, "picked.hex");
            EXPECT_NE(item, -1);
            // The list sends this event when a row is clicked. It is built by hand here, with the
            // row's index and text filled in, so that the browser takes over the file name before
            // the dialog is closed with OK.
            wxListEvent selected(wxEVT_LIST_ITEM_SELECTED, list->GetId());
            selected.SetEventObject(list);
            selected.m_itemIndex = item;
            selected.m_item.SetId(item);
            selected.m_item.SetText("picked.hex");
            list->GetEventHandler()->ProcessEvent(selected);
            return static_cast<int>(wxID_OK);
        });
        LogCapture log;
        command(ID_WINCE_TEST);
        EXPECT_EQ(title, "Open file");
        EXPECT_EQ(log.count("file="), choose ? 1 : 0);
        if (choose) {
            EXPECT_TRUE(log.contains("file=" + picked));
        }
    }
}

TEST_F(MainFrameUnitTest, ATunersLogFromTheUnitThroughTheConverterToTheViewerAndBackAsTheInput)
{
    // The connected text and the mark on ECU are the starting point that the later change to the
    // raw file is compared with.
    EXPECT_TRUE(gui::pumpUntil([&] { return frame->GetStatusBar()->GetStatusText(1) == "ECU connected!"; }));
    EXPECT_TRUE(frame->getSelectInputMenu()->IsChecked(ID_INPUT_ECU));
    // The tuner switches the raw log on and off with the isLogging tool on
    // the docked toolbar.
    auto* logTool = tool<TbTbIsLogging>();
    ASSERT_NE(logTool, nullptr);
    click(logTool);
    EXPECT_TRUE(controller->isRawLogging());
    // The number of frames the input has taken is read after the log was switched on and again
    // after it was switched off. The difference tells about how many frames the log should hold;
    // the checks below allow for a few at either end.
    const unsigned from = controller->getEcuInput()->getCommitted();
    // Runs the event loop for three seconds while frames are logged.
    gui::pumpUntil([] { return false; }, 3000);
    click(logTool);
    EXPECT_FALSE(controller->isRawLogging());
    const unsigned logged = controller->getEcuInput()->getCommitted() - from;
    ASSERT_GT(logged, 20u);

    const wxString logs = DirHelper::getDir(DIR_LOGS, true);
    command(ID_CONVERT_LAST_LOG);
    auto* converter = findTopLevel<Raw2HighConverterDialog>();
    ASSERT_NE(converter, nullptr);
    ASSERT_EQ(converter->getQueue().size(), 1u);
    const wxString rawLog = converter->getQueue()[0];
    EXPECT_TRUE(rawLog.StartsWith(logs));
    EXPECT_TRUE(rawLog.EndsWith(".quorlog"));
    wxWindow* convert = gui::findByLabel(converter, "&Convert");
    ASSERT_NE(convert, nullptr);
    gui::click(convert);
    // Both conditions are needed: an empty queue alone could mean that the last file was taken out
    // and is still being converted.
    ASSERT_TRUE(gui::pumpUntil([&] { return converter->getQueue().empty() && !converter->isConverting(); }, 20000));
    EXPECT_TRUE(boxes.empty()) << (boxes.empty() ? wxString() : boxes[0].message);
    const wxString csv = DirLoader::newestFile(logs, "*.csv");
    ASSERT_FALSE(csv.empty());
    // The text log has the raw log's name with another ending, so the newest CSV file is the
    // result of this conversion.
    EXPECT_EQ(wxFileName(csv).GetName(), wxFileName(rawLog).GetName());
    // A header and a row per logged frame (the last block's padding aside).
    std::ifstream in(csv.ToStdString());
    std::vector<std::string> rows;
    for (std::string line; std::getline(in, line);) {
        rows.push_back(line);
    }
    // Comment lines first, then the column names and a row per frame.
    size_t header = 0;
    // Afterwards header is the index of the line with the column names. One more line has to
    // follow, or there would be no data to compare.
    while (header < rows.size() && rows[header].rfind("#", 0) == 0) {
        ++header;
    }
    ASSERT_LT(header + 1, rows.size());
    // The line with the names is counted too, so this allows three data rows fewer than frames:
    // with 100 logged, 97 rows pass.
    EXPECT_GE(rows.size() - header + 2, static_cast<size_t>(logged)) << rows[header];
    // The RPM column holds what the simulator sent, frame after frame.
    const char sep = rows[header].find('\t') != std::string::npos ? '\t' : ',';
    const auto cells = [sep](const std::string& row) {
        std::vector<std::string> out;
        std::stringstream in(row);
        for (std::string cell; std::getline(in, cell, sep);) {
            // Blanks on both sides are cut off, so padded columns still match by name and read as
            // numbers.
            out.push_back(wxString(cell).Trim().Trim(false).ToStdString());
        }
        return out;
    };
    const std::vector<std::string> names = cells(rows[header]);
    const auto rpmAt = std::find_if(names.begin(), names.end(), [](const std::string& n) { return wxString(n).Lower() == "rpm"; });
    ASSERT_NE(rpmAt, names.end()) << rows[header];
    const size_t rpmColumn = static_cast<size_t>(rpmAt - names.begin());
    std::vector<double> rpm;
    for (size_t r = header + 1; r < rows.size(); ++r) {
        const std::vector<std::string> row = cells(rows[r]);
        double v = 0;
        // Rows that are too short or hold no number in this column are left out; how many may be
        // missing is limited by the check after the loop.
        if (rpmColumn < row.size() && wxString(row[rpmColumn]).ToCDouble(&v)) {
            rpm.push_back(v);
        }
    }
    ASSERT_GE(rpm.size() + 2, static_cast<size_t>(logged));
    const SimFrameField* sent = unit->frameGenerator()->field("RPM");
    ASSERT_NE(sent, nullptr);
    // Counts how many rows from the top equal the values the simulator's generator gives for the
    // frames first, first + 1 and so on. It stops at the first difference, so a lost or repeated
    // frame that changes the values cuts the run short.
    const auto matchedFrom = [&](uint32_t first) {
        size_t n = 0;
        while (n < rpm.size() && rpm[n] == static_cast<double>(sent->value(first + static_cast<uint32_t>(n)))) {
            ++n;
        }
        return n;
    };
    size_t matched = 0;
    // Which of the unit's frames was logged first isn't known, so each possible start is tried and
    // the longest run counts. A run within two of the number logged shows that the frames came
    // through in order and unchanged.
    for (uint32_t first = 0; first <= unit->framesSent(); ++first) {
        matched = std::max(matched, matchedFrom(first));
    }
    EXPECT_GE(matched + 2, static_cast<size_t>(logged)) << "of " << rpm.size() << " rows, first " << rpm[0];

    // Open last log: the stub viewer hears the text log as its one argument.
    const wxString argvFile = dir.file("argv.txt");
    // Writes its own path and its arguments to a temporary file and renames it at the end, so the
    // list is complete as soon as the file exists.
    const wxString stub = dir.write("viewer.sh", "#!/bin/sh\nfor a in \"$0\" \"$@\"; do echo \"$a\"; done > \"" +
                                                     argvFile.ToStdString() + ".tmp\"\nmv \"" +
                                                     argvFile.ToStdString() + ".tmp\" \"" + argvFile.ToStdString() +
                                                     "\"\n");
    wxFileName(stub).SetPermissions(wxS_IRUSR | wxS_IWUSR | wxS_IXUSR);
    wxConfigBase* main = ConfigHelper::getConfig(ConfigHelper::MAIN);
    ASSERT_NE(main, nullptr);
    // Written into the running program's settings, under the top group. The command has to read
    // the entry when it is called and not just when the window opens.
    main->Write("/ExtLogViewer", stub);
    command(ID_OPEN_LAST_LOG);
    ASSERT_TRUE(gui::pumpUntil([&] { return wxFileExists(argvFile); }, 10000));
    std::ifstream argsIn(argvFile.ToStdString());
    std::vector<std::string> args;
    for (std::string line; std::getline(argsIn, line);) {
        args.push_back(line);
    }
    // The folder holds a raw log and a text log of the same name. The viewer must get the text
    // log, as a single argument.
    EXPECT_EQ(args, (std::vector<std::string>{stub.ToStdString(), csv.ToStdString()}));

    // The raw log replayed as the input, with a gauge on it.
    gui::ModalAnswers::get().expect([&](wxDialog* dialog) {
        gui::pickFile(static_cast<wxFileDialog*>(dialog), rawLog);
        return wxID_OK;
    });
    command(ID_INPUT_RAWFILE);
    EXPECT_EQ(controller->getInputType(), INPUT_TYPE_RAWFILE);
    EXPECT_TRUE(frame->getSelectInputMenu()->IsChecked(ID_INPUT_RAWFILE));
    command(ID_ADD_DIGITAL_GAUGE);
    auto* gauge = findTopLevel<GaugeFrameBase>();
    ASSERT_NE(gauge, nullptr);
    auto* digital = dynamic_cast<QuorGaugeDigital*>(gauge->getMainWidget());
    ASSERT_NE(digital, nullptr);
    EXPECT_EQ(digital->getSymbolName().Lower(), "rpm");
    // Played back, the read-out walks through the logged RPM values.
    // (What it showed when it opened is no logged value.)
    const wxString opened = digital->valueControl()->GetLabel();
    controller->setFilePlaying(true);
    // A set, so a value that stays on the screen is counted once. Five different readings show
    // that the replay moves on and the gauge follows it.
    std::set<wxString> shown;
    gui::pumpUntil(
        [&] {
            if (digital->valueControl()->GetLabel() != opened) {
                shown.insert(digital->valueControl()->GetLabel());
            }
            return shown.size() >= 5;
        },
        10000);
    ASSERT_GE(shown.size(), 5u);
    for (const wxString& text : shown) {
        double v = 0;
        ASSERT_TRUE(text.ToCDouble(&v)) << text;
        // Each reading must be one of the values in the converted log, so the replay and the
        // converter decode the same bytes alike.
        EXPECT_NE(std::find(rpm.begin(), rpm.end(), v), rpm.end()) << text;
    }
}

TEST_F(MainFrameUnitTest, VerifyFirmwareFromTheFileMenuComparesAGeneratedImageWithTheUnitsFlash)
{
    TempDir project;
    // The image has the three pages that are put into the unit's flash below, each with 256 bytes.
    // The comparison must therefore find no difference.
    project.write("quor.hex", hexgen::image(hexgen::pageSegments({0, 1, 2}, 256)));
    ProjectStore::setSessionDir("golf", project.path());
    for (int p : {0, 1, 2}) {
        unit->bootLoader().setPage(p, hexgen::pattern(256, static_cast<unsigned>(p)));
    }
    wxString fileSetTitle;
    gui::ModalAnswers::get().expect([&](wxDialog* dialog) {
        fileSetTitle = dialog->GetTitle();
        return wxID_OK;
    });
    command(ID_VERIFY_FIRMWARE);
    EXPECT_EQ(fileSetTitle, "Verify Firmware N3");
    ASSERT_FALSE(boxes.empty());
    EXPECT_EQ(boxes[0].message, "Firmware is identical!");
    // The check leaves the boot loader by itself; the unit must be back in its program, online and
    // with the lease returned, before the later checks say anything about the state the command
    // leaves.
    EXPECT_TRUE(unit->waitForState(STATE_RUNTIME, 5000));
    EXPECT_TRUE(gui::pumpUntil([&] { return controller->isECUOnline() && !controller->isEcuPortLeased(); }));
    // The boot loader the check itself entered raises no box over its
    // result, and the status bar tells the unit is back in its program.
    EXPECT_TRUE(gui::pumpUntil([&] { return frame->GetStatusBar()->GetStatusText(1) == "ECU connected!"; }));
    // Half a second for a late second box. Without it the count below could be taken before such a
    // box had come up.
    gui::pumpUntil([] { return false; }, 500);
    ASSERT_EQ(boxes.size(), 1u) << boxes.back().caption;
    EXPECT_EQ(boxes[0].caption, "Firmware config verify");
    EXPECT_EQ(frame->GetStatusBar()->GetStatusText(1), "ECU connected!");
    EXPECT_EQ(wxTopLevelWindows.size(), 1u);
}

// Offline parks the producer and closes the port, online streams again.
// Nothing stale looks live meanwhile: the status bar says the unit is not
// connected, and the toolbar's flags and a gauge show no value while the
// link is offline and with no input, the unit's values once it feeds them.
TEST_F(MainFrameUnitTest, OfflineParksTheProducerAndClosesThePortOnlineStreamsAgain)
{
    const std::vector<QuorFlagWidget*>& flags = frame->getLayoutHandler()->getFlagWidgets();
    ASSERT_FALSE(flags.empty());
    command(ID_ADD_DIGITAL_GAUGE);
    auto* digital = dynamic_cast<QuorGaugeDigital*>(findTopLevel<GaugeFrameBase>()->getMainWidget());
    ASSERT_NE(digital, nullptr);
    const auto reading = [&] { return digital->valueControl()->GetLabel(); };
    // fed asks for a value on the gauge and on all flags, noValue for none on any of them. With
    // some filled and some blank neither holds, so a wait for one of them can't end halfway.
    const auto fed = [&] {
        return reading() != "---" &&
               std::all_of(flags.begin(), flags.end(), [](QuorFlagWidget* f) { return f->hasValue(); });
    };
    const auto noValue = [&] {
        return reading() == "---" && std::all_of(flags.begin(), flags.end(), [](QuorFlagWidget* f) {
                   return !f->hasValue() && f->label()->GetLabel() == "---";
               });
    };
    // Values have to be showing before the link goes offline; blanks would otherwise be there from
    // the start and prove nothing.
    ASSERT_TRUE(gui::pumpUntil(fed, 20000));
    ASSERT_TRUE(gui::pumpUntil([&] { return frame->GetStatusBar()->GetStatusText(1) == "ECU connected!"; }));

    command(ID_SET_OFFLINE);
    EXPECT_FALSE(controller->isECUOnline());
    EXPECT_TRUE(controller->getEcuThread()->isParked());
    EXPECT_TRUE(gui::pumpUntil([&] { return frame->GetStatusBar()->GetStatusText(1) == "ECU not connected!"; }));
    EXPECT_TRUE(gui::pumpUntil(noValue));
    const uint32_t sent = unit->framesSent();
    gui::pumpUntil([] { return false; }, 300);
    // One frame more is allowed, for one that may have been under way when the first count was
    // taken.
    EXPECT_LE(unit->framesSent(), sent + 1);
    EXPECT_TRUE(noValue()) << "no frame left over from before";

    command(ID_SET_ONLINE);
    EXPECT_TRUE(controller->isECUOnline());
    // More than three new frames, so the stream is running and this isn't the single late frame
    // allowed for above.
    EXPECT_TRUE(gui::pumpUntil([&] { return unit->framesSent() > sent + 3; }, 20000));
    EXPECT_TRUE(gui::pumpUntil([&] { return frame->GetStatusBar()->GetStatusText(1) == "ECU connected!"; }));
    EXPECT_TRUE(gui::pumpUntil(fed, 20000));
    command(ID_INPUT_NONE);
    // The unit was still feeding the display when the input was removed, so the blanks come from
    // the chosen input and not from a lost link.
    EXPECT_TRUE(gui::pumpUntil(noValue));
    LogCapture log;
    command(ID_LOG_ANALYZE);
    EXPECT_TRUE(log.contains("MainFarme::OnLogAnalyze()"));
}

// "Set offline" from the toolbar holds through the menu-state command and
// Verify Firmware: both take the port's lease and give it back offline, and
// nothing brings the unit online while the file-set dialog is up (the state
// and device events of the detection are handled meanwhile), nor after its
// Cancel. The tuner's "Set online" does.
TEST_F(MainFrameUnitTest, SetOfflineFromTheToolbarHoldsThroughVerifyFirmware)
{
    auto* serialMode = tool<TbTbSerialMode>();
    ASSERT_NE(serialMode, nullptr);
    click(serialMode);
    ASSERT_FALSE(controller->isECUOnline());
    // 13 is the picture the button has while the link is offline, and 12 the one it has online;
    // the end of the test waits for that.
    ASSERT_TRUE(gui::pumpUntil([&] { return serialMode->getImageKey() == 13; }));
    command(ID_MENU_STATE);
    // The link is offline, so no producer takes the unit back to its program and it stays in the
    // menu.
    EXPECT_EQ(unit->state(), STATE_MENU);
    EXPECT_FALSE(controller->isECUOnline());

    wxString title;
    bool onlineInDialog = true;
    uint32_t framesInDialog = 0;
    gui::ModalAnswers::get().expect([&](wxDialog* dialog) {
        title = dialog->GetTitle();
        const uint32_t sent = unit->framesSent();
        // The detection's events are handled in this time while the dialog is still open. The
        // link's state and the frames sent are taken inside the answer, because after the Cancel
        // it could no longer be told when a change happened.
        gui::pumpUntil([] { return false; }, 1500);
        onlineInDialog = controller->isECUOnline();
        framesInDialog = unit->framesSent() - sent;
        return wxID_CANCEL;
    });
    // Counted before the command, so the comparison below covers the detection, the dialog and the
    // second after it.
    const uint32_t sent = unit->framesSent();
    command(ID_VERIFY_FIRMWARE);
    EXPECT_EQ(title, "Verify Firmware N3");
    EXPECT_FALSE(onlineInDialog);
    EXPECT_EQ(framesInDialog, 0u);
    gui::pumpUntil([] { return false; }, 1000);
    EXPECT_FALSE(controller->isECUOnline());
    EXPECT_TRUE(controller->getEcuThread()->isParked());
    EXPECT_EQ(unit->framesSent(), sent) << "no runtime frame was asked for";
    EXPECT_EQ(serialMode->getImageKey(), 13) << "the button shows what the link is";

    // The same button again: offline it takes the link online, and frames and picture both have to
    // follow.
    click(serialMode);
    EXPECT_TRUE(controller->isECUOnline());
    EXPECT_TRUE(gui::pumpUntil([&] { return unit->framesSent() > sent + 3; }, 20000));
    EXPECT_TRUE(gui::pumpUntil([&] { return serialMode->getImageKey() == 12; }));
}

// Select Input says what feeds the gauges: across a configuration Verify
// (its lease takes the link offline and gives it back), a replay chosen and
// stopped, the unit chosen again and no input, the menu's mark and the
// input-source tool's picture name the controller's input. ECU after the
// stopped replay brings the unit's values back; with no input the gauge
// shows no value.
TEST_F(MainFrameUnitTest, SelectInputShowsWhatFeedsTheGaugesAcrossVerifyConfigAndAStoppedReplay)
{
    auto* source = tool<TbTbInputSource>();
    auto* stop = tool<TbTbStop>();
    ASSERT_TRUE(source != nullptr && stop != nullptr);
    wxMenu* menu = frame->getSelectInputMenu();
    // Puts the marked menu item and the tool's picture into one text, with 9 read as the unit and
    // 11 as the raw file. inUse() makes the same text from the controller's input type. Comparing
    // the two checks the menu and the tool together, and a failure prints which of them is off.
    const auto shown = [&] {
        const int key = source->getImageKey();
        const int item = menu->IsChecked(ID_INPUT_ECU) ? INPUT_TYPE_ECU
                         : menu->IsChecked(ID_INPUT_RAWFILE) ? INPUT_TYPE_RAWFILE
                                                              : 0;
        return wxString::Format("menu %d, tool %d", item, key == 9 ? INPUT_TYPE_ECU : key == 11 ? INPUT_TYPE_RAWFILE : 0)
            .ToStdString();
    };
    const auto inUse = [&] {
        const int type = controller->getInputType();
        return wxString::Format("menu %d, tool %d", type, type).ToStdString();
    };
    command(ID_ADD_DIGITAL_GAUGE);
    auto* digital = dynamic_cast<QuorGaugeDigital*>(findTopLevel<GaugeFrameBase>()->getMainWidget());
    ASSERT_NE(digital, nullptr);
    const auto reading = [&] { return digital->valueControl()->GetLabel(); };
    ASSERT_TRUE(gui::pumpUntil([&] { return reading() != "---"; }));

    // The walk through the unit's menu under the lease: a probe the unit
    // did not answer, then the unit found again.
    wxSetWorkingDirectory(dir.path());
    gui::ModalAnswers::get().expect([&](wxDialog*) {
        // Both events are posted and not sent, so they wait in the queue until the event loop
        // below runs. They are handled while the dialog is open, and the comparison is made in
        // that state.
        ECUEvent::post(controller, 0);
        DeviceEvent::post(controller, DEVICE_N3);
        gui::pumpUntil([] { return false; }, 500);
        EXPECT_EQ(shown(), inUse()) << "while the dialog is up";
        return wxID_OK;
    });
    command(ID_VERIFY_CONFIG);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_TRUE(boxes[0].message.StartsWith("Firmware config is")) << boxes[0].message;
    // Taken after the command, so that more than five frames above it must have arrived since the
    // lease was given back.
    const unsigned committed = controller->getEcuInput()->getCommitted();
    ASSERT_TRUE(gui::pumpUntil([&] { return controller->getEcuInput()->getCommitted() > committed + 5; }, 20000));
    EXPECT_EQ(controller->getInputType(), INPUT_TYPE_ECU);
    EXPECT_EQ(shown(), inUse()) << "after Verify Config";

    // A replay, stopped with the toolbar's Stop.
    const wxString rawLog = DirHelper::getDir(DIR_LOGS, true) + "replay.quorlog";
    writeRawLog(rawLog, 40);
    gui::ModalAnswers::get().expect([&](wxDialog* dialog) {
        gui::pickFile(static_cast<wxFileDialog*>(dialog), rawLog);
        return wxID_OK;
    });
    command(ID_INPUT_RAWFILE);
    EXPECT_EQ(controller->getInputType(), INPUT_TYPE_RAWFILE);
    EXPECT_EQ(shown(), inUse()) << "replaying";
    click(stop);
    // Playing has ended, but the input remains the raw file. The menu and the tool must go on
    // naming it and not jump to the unit.
    EXPECT_FALSE(controller->isFilePlaying());
    EXPECT_EQ(shown(), inUse()) << "replay stopped";

    // The unit again: its values come back.
    command(ID_INPUT_ECU);
    EXPECT_EQ(controller->getInputType(), INPUT_TYPE_ECU);
    EXPECT_EQ(shown(), inUse()) << "ECU after the stopped replay";
    const SimFrameField* rpm = unit->frameGenerator()->field("RPM");
    ASSERT_NE(rpm, nullptr);
    // The gauge may still show a value from before the switch. The reading has to equal one that
    // the unit's generator gives for a frame from this number on.
    const uint32_t from = unit->framesSent();
    EXPECT_TRUE(gui::pumpUntil(
        [&] {
            double v = 0;
            // The gauge shows dashes until the first frame, and these don't read as a number, so
            // the wait goes on.
            if (!reading().ToCDouble(&v)) {
                return false;
            }
            for (uint32_t n = from; n <= unit->framesSent(); ++n) {
                if (v == static_cast<double>(rpm->value(n))) {
                    return true;
                }
            }
            return false;
        },
        20000))
        << reading();

    // No input: the gauge shows no value, not the last one.
    command(ID_INPUT_NONE);
    EXPECT_EQ(shown(), inUse()) << "no input";
    EXPECT_TRUE(gui::pumpUntil([&] { return reading() == "---"; })) << reading();
    // The blank has to last: a frame still on its way would bring a value back within this time.
    gui::pumpUntil([] { return false; }, 300);
    EXPECT_EQ(reading(), "---");
}

TEST_F(MainFrameCommandsTest, ClearLogFromTheFileMenuEmptiesTheDebugPage)
{
    open();
    // The item is looked up by the words in the menu, and its id must be the one the handler is
    // bound to. The command is then sent with the id that was found.
    const int id = frame->GetMenuBar()->FindMenuItem("File", "Clear Log");
    ASSERT_EQ(id, static_cast<int>(ID_CLEAR_LOG));
    wxTextCtrl* debug = frame->getMainPanel()->m_debugText;
    ASSERT_NE(debug, nullptr);
    debug->AppendText("Erase OK!");
    wxArrayString lines;
    lines.Add("second line");
    WindowHooks::Message(lines);
    // The break stands between the texts and not after the last one: the appended text had no line
    // end, so the message started a new line by itself.
    EXPECT_EQ(debug->GetValue(), "Erase OK!\nsecond line");
    {
        LogCapture log;
        command(id);
        EXPECT_FALSE(log.contains("Listbox is NULL"));
    }
    EXPECT_TRUE(debug->IsEmpty());
}

TEST_F(MainFrameCommandsTest, NewProjectWizardShowsItsOnePageAndChangesNothing)
{
    settings("currSession=golf\nport=" + dir.file("no-unit").ToStdString() + "\n[gps]\nport=" +
             dir.file("no-gps").ToStdString() + "\n[sessions/golf/params]\nA=1\n");
    open();
    const wxString session = ProjectStore::getCurrentSession();
    // The settings file is kept as bytes and compared after both rounds, so any write that alters
    // it would show, whatever entry it concerned.
    const std::string before = readFileBytes(dir.file("config/orvex.cfg"));
    // Finishing and cancelling both just close it.
    for (int answer : {wxID_OK, wxID_CANCEL}) {
        bool onePage = false;
        gui::ModalAnswers::get().expect([&](wxDialog* d) {
            auto* wizard = dynamic_cast<wxWizard*>(d);
            EXPECT_NE(wizard, nullptr);
            EXPECT_EQ(d->GetParent(), frame);
            if (wizard && wizard->GetCurrentPage()) {
                // One page means no page before or after it; it also has no controls, so there is
                // nothing on it that could change a project.
                wxWizardPage* page = wizard->GetCurrentPage();
                onePage = !page->GetNext() && !page->GetPrev() && page->GetChildren().empty();
            }
            return answer;
        });
        command(ID_NEW_PROJECT_WIZARD);
        EXPECT_TRUE(onePage);
        EXPECT_EQ(findTopLevel<wxWizard>(), nullptr);
    }
    // The answers are not reset between the rounds, so both dialogs are in the list.
    ASSERT_EQ(gui::ModalAnswers::get().shown().size(), 2u);
    EXPECT_EQ(gui::ModalAnswers::get().shown()[0].title, "Quor New Project Wizard");
    EXPECT_EQ(readFileBytes(dir.file("config/orvex.cfg")), before);
    EXPECT_EQ(ProjectStore::getCurrentSession(), session);
}

TEST_F(MainFrameCommandsTest, SessionDialogOpensFromTheStartDirectoryAndLoadShowsTheProject)
{
    wxCopyFile(wxString(ORVEX_TEST_SOURCE_DIR) + "/data/sessiondlg.xrc", dir.file("sessiondlg.xrc"));
    settings("port=" + dir.file("no-unit").ToStdString() + "\n[gps]\nport=" + dir.file("no-gps").ToStdString() +
             "\n[sessions/golf]\nA=1\n[sessions/polo]\nB=2\n");
    // Started from the program folder; a tool window moved away since.
    ASSERT_TRUE(wxSetWorkingDirectory(dir.path()));
    open();
    ASSERT_TRUE(wxSetWorkingDirectory(dir.file("logs")));
    // Emptied so that the project text seen after Load was written by Load and is not left from
    // opening the window.
    frame->SetStatusText(wxString(), 2);

    std::vector<wxString> listed;
    wxString picked;
    wxString shownAfterLoad;
    gui::ModalAnswers::get().expect([&](wxDialog* d) {
        auto* dialog = dynamic_cast<SessionDlg*>(d);
        EXPECT_NE(dialog, nullptr);
        EXPECT_EQ(d->GetParent(), frame);
        if (!dialog) {
            return static_cast<int>(wxID_CANCEL);
        }
        wxListCtrl* list = dialog->getList();
        for (int i = 0; i < list->GetItemCount(); ++i) {
            listed.push_back(list->GetItemText(i));
        }
        wxListEvent selected(wxEVT_LIST_ITEM_SELECTED, list->GetId());
        selected.m_itemIndex = 1;
        selected.SetEventObject(list);
        // The row is chosen through the list's own event, and the dialog copies its name into the
        // field. Index 1 is polo, as the order checked below shows.
        list->GetEventHandler()->ProcessEvent(selected);
        picked = dialog->getNameField()->GetValue();
        gui::click(dialog->FindWindow(XRCID("ID_BUTTON_LOAD")));
        // Read while the dialog is still open, so the text was written by the button and not by
        // code that runs once the dialog has closed.
        shownAfterLoad = frame->GetStatusBar()->GetStatusText(2);
        return static_cast<int>(wxID_CANCEL);
    });
    command(ID_SESSION_DIALOG);
    // The command went back to the directory the program was started in, although it had been
    // moved to the logs folder in between.
    EXPECT_EQ(wxGetCwd(), dir.path());
    EXPECT_EQ(listed, (std::vector<wxString>{"golf", "polo"}));
    EXPECT_EQ(picked, "polo");
    // Load shows the store's current project; choosing one does not switch.
    EXPECT_EQ(shownAfterLoad, "Project: default");
    EXPECT_EQ(ProjectStore::getCurrentSession(), "default");
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(findTopLevel<SessionDlg>(), nullptr);
}

TEST_F(MainFrameUnitTest, TuningIoCommandsSwitchTheEditorsBetweenTheUnitAndTheFiles)
{
    // The unit's reqFuel is now 11.9 ms, the tuning files' 9.0 ms; only a
    // fresh read from the unit shows 11.9.
    SimTuningPages& pages = unit->tuningPages();
    std::vector<unsigned char> block = pages.ram(5);
    ASSERT_GT(block.size(), 2u);
    // 0x77 is 119, which the editor shows as 11.9: the byte counts tenths of a millisecond. Only
    // this byte of the page is changed, the rest is written back as it was read.
    block[2] = 0x77;
    pages.setPage(5, block);

    const int id = frame->GetMenuBar()->FindMenuItem("Fuel", "Engine constants");
    ASSERT_NE(id, wxNOT_FOUND);
    command(id);
    UserDialogTemplate* engine = findTopLevel<UserDialogTemplate>();
    ASSERT_NE(engine, nullptr);
    STViewerTextCtrl* fuel = nullptr;
    // The editor is found by the name of the value it shows. If the name belonged to another kind
    // of editor, the cast would give null and the assertion would stop the test.
    for (STDataViewerBase* v : engine->getViewers()) {
        if (v->getName() == "reqFuel") {
            fuel = dynamic_cast<STViewerTextCtrl*>(v);
        }
    }
    ASSERT_NE(fuel, nullptr);
    STDataMgrFacade* st = frame->getSTDataMgr();
    // 0 is the unit and 1 the files, as the two commands below show. The test waits until the unit
    // is in use, so that the switch to the files is a real change.
    ASSERT_TRUE(gui::pumpUntil([&] { return st->getCurrentIO() == 0; }));

    command(ID_TUNING_IO_FILES);
    EXPECT_EQ(st->getCurrentIO(), 1);
    EXPECT_TRUE(gui::pumpUntil([&] { return fuel->GetValue() == "9.0"; })) << fuel->GetValue();

    command(ID_TUNING_IO_ECU);
    EXPECT_EQ(st->getCurrentIO(), 0);
    // The field showed 9.0 just before, so 11.9 can appear here only if switching back fills the
    // editor again with the unit's value.
    EXPECT_TRUE(gui::pumpUntil([&] { return fuel->GetValue() == "11.9"; }, 20000)) << fuel->GetValue();
    engine->Close(true);
}


// The tuner's memory-card round, ten times: Start, Stop once the card has
// recorded a block (its own clock, held still otherwise, let through that
// many frames), Save, Erase. In two rounds the unit misses the first walk
// into its menu, as on a busy line (its first transitions refused): the
// card still does what was asked. Every Save tells how many blocks went
// where, and the file holds them. The first round runs with the unit
// online; then the link is set offline, which keeps the producer's walks
// back to runtime out of the rounds (the rounds that refuse the walk put
// the unit back there themselves).
TEST_F(MainFrameUnitTest, MemoryCardStartStopSaveTenTimes)
{
    SimMemoryCard& card = unit->memoryCard();
    // The card's clock stands still except for the advance() below. Otherwise the number of blocks
    // would depend on how fast the test runs.
    card.holdClock(true);
    const wxString logs = DirHelper::getDir(DIR_LOGS, false);
    // The number of whole frames that fit before the length byte of a block; the division drops a
    // rest too small for another frame. Advancing the clock by as many intervals as this records
    // exactly one block.
    const int framesPerBlock = SimMemoryCard::LENGTH_BYTE / unit->frameLength();
    for (int round = 0; round < 10; ++round) {
        SCOPED_TRACE(round);
        boxes.clear();
        if (round == 1) {
            command(ID_SET_OFFLINE);
        }
        // Rounds 0 and 5. The unit is put back into its program first, since the walk into the
        // menu would otherwise have nothing to do once the link is offline and the unit stays in
        // its menu.
        if (round % 5 == 0) {
            unit->setState(STATE_RUNTIME);
            SimFaults refuse;
            refuse.refuseTransitions = 3;
            unit->setFaults(refuse);
        }
        command(ID_MMC_LOG_START);
        EXPECT_TRUE(card.isRecording());
        card.advance(SimMemoryCard::RECORD_INTERVAL * framesPerBlock);
        command(ID_MMC_LOG_STOP);
        EXPECT_FALSE(card.isRecording());
        EXPECT_EQ(card.blockCount(), 1);
        // Drops the boxes of Start and Stop, so that the one counted below is the box of Save.
        boxes.clear();
        for (const wxString& f : DirHelper::listFiles(logs, "*MMClog*.quorlog", wxDIR_FILES)) {
            wxRemoveFile(f);
        }
        command(ID_MMC_LOG_SAVE);
        const wxArrayString files = DirHelper::listFiles(logs, "*MMClog*.quorlog", wxDIR_FILES);
        ASSERT_EQ(files.size(), 1u);
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].caption, "Save MMC log");
        EXPECT_EQ(boxes[0].message.ToStdString(), ("1 block of the memory card was saved in\n" + files[0]).ToStdString());
        std::ifstream in(files[0].ToStdString(), std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const std::vector<unsigned char> block = card.block(0);
        EXPECT_EQ(bytes.substr(512), std::string(block.begin(), block.end()));
        // Empties the card, on which the next round relies: it expects one block after its own
        // recording, not the sum of all rounds.
        command(ID_MMC_LOG_ERASE);
        EXPECT_EQ(card.blockCount(), 0);
    }
    EXPECT_FALSE(controller->isECUOnline());
}

// A table, a settings window and a tool window open where the tuner last
// moved them.
TEST_F(ToolWindowPlacement, TablesSettingsAndToolsOpenWhereTheyWereLeft)
{
    open(60, 40, 640, 400);
    wxMenuBar* bar = frame->GetMenuBar();
    const int fuelTable = bar->FindMenuItem("Fuel", "Fuel table");
    ASSERT_NE(fuelTable, wxNOT_FOUND);
    const struct
    {
        int id;
        wxPoint to;
    } cases[] = {{fuelTable, {30, 60}}, {int(ID_PROJECTS_TORQUE_CONFIG), {620, 420}}, {int(ID_TRIGGERCALC_TEST), {500, 480}}};
    for (const auto& c : cases) {
        // The first round moves the window and closes it, the second opens it again and compares
        // the place.
        for (int round = 0; round < 2; ++round) {
            const size_t before = wxTopLevelWindows.size();
            command(c.id);
            ASSERT_GT(wxTopLevelWindows.size(), before) << c.id;
            auto* window = dynamic_cast<wxTopLevelWindow*>(wxTopLevelWindows.GetLast()->GetData());
            ASSERT_NE(window, nullptr);
            // Under a window manager wx learns the frame around the window
            // only after it is shown: until then its place reads off by the
            // frame's size. The window takes the place it was opened at
            // again once mapped: the tuner's move comes after that.
            ASSERT_TRUE(gui::waitFramed(window)) << window->GetTitle();
            gui::pumpEvents();
            if (round == 0) {
                // The squared distance sideways must be above 100, so the window has to open more
                // than 10 pixels away: 11 gives 121 and passes, 10 gives 100 and fails. Were it
                // already at that place, the second round would prove nothing.
                EXPECT_GT((window->GetPosition() - c.to).x * (window->GetPosition() - c.to).x, 100)
                    << window->GetTitle() << " opened at the place it is moved to";
                window->Move(c.to);
                // Both wx and the X server must report the new place before the window is closed,
                // or an older place could be the one that is remembered.
                ASSERT_TRUE(gui::pumpUntil(
                    [&] { return window->GetPosition() == c.to && gui::xFramed(window).rect.GetPosition() == c.to; },
                    5000))
                    << window->GetTitle() << " at " << window->GetPosition().x << "," << window->GetPosition().y
                    << " on the screen at " << gui::xFramed(window).rect.x << "," << gui::xFramed(window).rect.y
                    << " size " << window->GetSize().x << "x" << window->GetSize().y;
            } else {
                const wxPoint d = window->GetPosition() - c.to;
                // Four pixels in all, across and down together, are allowed between the place it
                // was left at and the place it opens at.
                EXPECT_LE(std::abs(d.x) + std::abs(d.y), 4) << window->GetTitle() << " at " << window->GetPosition().x
                                                             << "," << window->GetPosition().y;
            }
            // Closed and deleted before the next round, so that the command has to open a new
            // window and the count and the last entry refer to that one.
            window->Close(true);
            gui::pumpEvents();
        }
    }
}
