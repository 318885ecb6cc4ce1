/*
 * Drives the parameter, torque, project and serial windows as a user would and checks what reaches
 * the settings file. A test puts a settings text in place, opens frames, picks a project or types
 * into fields, clicks Save or Ok, and compares rows, groups or bytes. A pick in the selector tells
 * its observers the group path of the project, and the edit panels then refill their rows. Message
 * boxes are modal, so their answer must be queued with ModalAnswers before the click that opens
 * them.
 */
#include "WindowFixture.h"
#include "base/SerialConfig.h"
#include "projects/CarParameters.h"
#include "projects/ConfigEditFrame.h"
#include "projects/ConfigEditPanel.h"
#include "projects/SerialConfigFrame.h"
#include "projects/SerialConfigPanel.h"
#include "projects/SessionSelectFrame.h"
#include "projects/SessionSelectPanel.h"
#include "projects/TorqueConfigFrame.h"
#include "projects/VehicleSettings.h"
#include "support/LogCapture.h"
#include "support/RecordingObserver.h"

#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <sys/stat.h>

using SettingsWindowsTest = WindowTest;

namespace {

using Rows = std::vector<std::pair<wxString, wxString>>;

// Reads keys with GetLabelText(), which drops the marks for keyboard shortcuts, so a key such as
// "Fan&Pump" compares as it is stored.
Rows rows(const ConfigEditPanel* panel)
{
    Rows r;
    for (size_t i = 0; i < panel->getRowCount(); ++i) {
        r.emplace_back(panel->getKeyLabel(i)->GetLabelText(), panel->getValueField(i)->GetValue());
    }
    return r;
}

// A missing row is recorded as a failure and returned as null. ADD_FAILURE() does not end the
// test, so ask just for keys the panel shows.
wxTextCtrl* field(const ConfigEditPanel* panel, const wxString& key)
{
    for (size_t i = 0; i < panel->getRowCount(); ++i) {
        if (panel->getKeyLabel(i)->GetLabelText() == key) {
            return panel->getValueField(i);
        }
    }
    ADD_FAILURE() << "no row " << key;
    return nullptr;
}

// Searches below the given panel, so in a window with two panels just that panel's button is
// pressed.
void save(ConfigEditPanel* panel)
{
    gui::click(gui::findByLabel(panel, "Save"));
}

// The projects differ in what they store: golf has its own values and a key X unknown to the
// defaults, polo has just A, and vw is an empty group. "Fan&Pump" tests a key with a character
// that labels treat specially.
const char* const PARAMS = "[defaultparams]\nA=1\nB=0\nFan&Pump=1\n"
                           "[sessions/golf/params]\nA=0\nB=1\nX=5\n"
                           "[sessions/polo/params]\nA=1\n"
                           "[sessions/vw]\n";

} // namespace

// vw has no parameters, so the rows come from the defaults, but the edited group is already vw's
// own. Save therefore makes copies there and leaves the default group as it was.
TEST_F(SettingsWindowsTest, ProjectWithoutParametersEditsTheDefaults)
{
    settings(PARAMS);
    ProjectStore::setCurrentSession("vw");
    auto* frame = keep(new ConfigEditFrame(mainStore(), nullptr, wxID_ANY, "Parameters Config"));
    frame->Show();
    ConfigEditPanel* panel = frame->getEditPanel();
    EXPECT_EQ(rows(panel), (Rows{{"A", "1"}, {"B", "0"}, {"Fan&Pump", "1"}}));
    EXPECT_EQ(panel->getEditedPath(), "/sessions/vw/params/");
    EXPECT_NE(gui::findByLabel(panel, "Not applied until orvex restart!"), nullptr);
    EXPECT_NE(gui::findByLabel(panel, "/params"), nullptr);

    save(panel);
    EXPECT_EQ(savedGroup("/sessions/vw/params"), (SettingsEntryMap{{"A", "1"}, {"B", "0"}, {"Fan&Pump", "1"}}));
    EXPECT_EQ(savedGroup("/defaultparams").size(), 3u);
}

TEST_F(SettingsWindowsTest, PickedProjectRefillsRowsFromItsGroupThenTheDefaults)
{
    settings(PARAMS);
    ProjectStore::setCurrentSession("golf");
    std::vector<std::pair<wxString, int>> status;
    WindowHooks::setStatusTextHook([&](const wxString& text, int f) { status.emplace_back(text, f); });
    auto* frame = keep(new ConfigEditFrame(mainStore(), nullptr, wxID_ANY, "Parameters Config"));
    frame->Show();
    ConfigEditPanel* panel = frame->getEditPanel();
    wxComboBox* combo = frame->getSelector()->getCombo();
    // A project with its own parameters shows only its own keys.
    EXPECT_EQ(rows(panel), (Rows{{"A", "0"}, {"B", "1"}, {"X", "5"}}));
    EXPECT_EQ(combo->GetValue(), "golf");
    EXPECT_EQ(combo->GetName(), "SELECT_SES_COMBO");
    // The list offers the three stored projects golf, polo and vw.
    EXPECT_EQ(combo->GetCount(), 3u);

    // Typing a name sends nothing; only a pick does.
    combo->SetValue("polo");
    EXPECT_EQ(panel->getEditedPath(), "/sessions/golf/params/");
    pick(combo, "polo");
    EXPECT_EQ(panel->getEditedPath(), "/sessions/polo/params/");
    // B is polo's default; no group holds X.
    EXPECT_EQ(rows(panel), (Rows{{"A", "1"}, {"B", "0"}, {"X", ""}}));

    // X stays unwritten until the user types into it.
    save(panel);
    // Saving writes B with its default value into polo's group. X has no value anywhere and was
    // not typed, so no empty entry is made for it.
    EXPECT_EQ(savedGroup("/sessions/polo/params"), (SettingsEntryMap{{"A", "1"}, {"B", "0"}}));
    field(panel, "X")->SetValue("7");
    save(panel);
    EXPECT_EQ(savedGroup("/sessions/polo/params"), (SettingsEntryMap{{"A", "1"}, {"B", "0"}, {"X", "7"}}));
    EXPECT_EQ(savedGroup("/sessions/golf/params"), (SettingsEntryMap{{"A", "0"}, {"B", "1"}, {"X", "5"}}));

    // The program's project stays as it was.
    EXPECT_EQ(ProjectStore::getCurrentSession(), "golf");
    // The selector chooses what this window edits. It neither switches the current project nor
    // announces one.
    EXPECT_TRUE(status.empty());
}

TEST_F(SettingsWindowsTest, TorqueWindowPanelsEachWriteTheirOwnGroup)
{
    // polo stores a drivetrain group but no torque keys, and golf stores just two of the four
    // torque keys, so both ways of falling back on the defaults occur.
    settings("[defaultTorqueConfig]\nwheelRadius=0.3\naNull=0.2943\nfNull=500\nmass=1600\n"
             "[defaultTorqueConfig/drivetrain]\n1=3.5\n2=2.1\n"
             "[sessions/golf/torqueConfig]\nmass=1500\nwheelRadius=0.31\n"
             "[sessions/golf/torqueConfig/drivetrain]\n1=3.0\n"
             "[sessions/polo/torqueConfig/drivetrain]\n1=4.0\n");
    ProjectStore::setCurrentSession("polo");
    auto* frame = keep(new TorqueConfigFrame(nullptr, wxID_ANY, "Torque Config", mainStore()));
    frame->Show();
    ConfigEditPanel* torque = frame->getTorquePanel();
    ConfigEditPanel* drivetrain = frame->getDrivetrainPanel();
    // polo's drivetrain subgroup is no torque key: the torque rows are the defaults.
    // Rows in the store's order, which sorts keys.
    EXPECT_EQ(rows(torque), (Rows{{"aNull", "0.2943"}, {"fNull", "500"}, {"mass", "1600"}, {"wheelRadius", "0.3"}}));
    // The second default gear is not shown, because polo has a drivetrain group of its own.
    EXPECT_EQ(rows(drivetrain), (Rows{{"1", "4.0"}}));

    // The torque panel hears of a pick before the drivetrain panel.
    const auto& observers = frame->getSelector()->getObservers();
    ASSERT_EQ(observers.size(), 2u);
    EXPECT_EQ(observers[0], static_cast<ObserverBase*>(torque));
    EXPECT_EQ(observers[1], static_cast<ObserverBase*>(drivetrain));
    pick(frame->getSelector()->getCombo(), "golf");
    EXPECT_EQ(torque->getEditedPath(), "/sessions/golf/torqueConfig/");
    EXPECT_EQ(drivetrain->getEditedPath(), "/sessions/golf/torqueConfig/drivetrain/");
    // golf supplies mass and wheelRadius; aNull and fNull are filled in from the defaults.
    EXPECT_EQ(rows(torque), (Rows{{"aNull", "0.2943"}, {"fNull", "500"}, {"mass", "1500"}, {"wheelRadius", "0.31"}}));
    EXPECT_EQ(rows(drivetrain), (Rows{{"1", "3.0"}}));

    field(torque, "mass")->SetValue("1700");
    field(drivetrain, "1")->SetValue("3.2");
    save(torque);
    // Writes the four rows shown, so the two values taken from the defaults now belong to golf.
    EXPECT_EQ(savedGroup("/sessions/golf/torqueConfig"),
              (SettingsEntryMap{{"mass", "1700"}, {"wheelRadius", "0.31"}, {"aNull", "0.2943"}, {"fNull", "500"}}));
    // The 3.2 typed into the other panel is not stored yet: each Save writes the rows of its own
    // panel.
    EXPECT_EQ(savedGroup("/sessions/golf/torqueConfig/drivetrain"), (SettingsEntryMap{{"1", "3.0"}}));
    save(drivetrain);
    EXPECT_EQ(savedGroup("/sessions/golf/torqueConfig/drivetrain"), (SettingsEntryMap{{"1", "3.2"}}));
    // The gear must land in the drivetrain subgroup and not as a key of the torque group above it.
    EXPECT_EQ(savedGroup("/sessions/golf/torqueConfig").count("1"), 0u);
    // Both panels showed polo first, but their saves went to the picked project.
    EXPECT_EQ(savedGroup("/sessions/polo/torqueConfig"), SettingsEntryMap{});
}

TEST_F(SettingsWindowsTest, AFreshProgramFolderOffersTheSampleCarsParameters)
{
    // Uses the sample settings file from the source tree, so a change to its parameters or gears
    // must be matched here.
    settings(readFileBytes(ORVEX_TEST_SOURCE_DIR "/data/config/orvex.cfg"));
    ProjectStore::setCurrentSession("default");
    // The switches the description reader takes when a project gives none.
    auto* params = keep(new ConfigEditFrame(mainStore(), nullptr, wxID_ANY, "Parameters Config"));
    params->Show();
    EXPECT_EQ(rows(params->getEditPanel()), (Rows{{"12X12", "1"},
                                                  {"CELSIUS", "1"},
                                                  {"HIGHBOOST", "0"},
                                                  {"NARROW_BAND_EGO", "0"},
                                                  {"VER2", "0"}}));
    auto* torque = keep(new TorqueConfigFrame(nullptr, wxID_ANY, "Torque Config", mainStore()));
    torque->Show();
    EXPECT_EQ(rows(torque->getTorquePanel()),
              (Rows{{"aNull", "0.2943"}, {"fNull", "500"}, {"mass", "1600"}, {"wheelRadius", "0.3"}}));
    const Rows gears = rows(torque->getDrivetrainPanel());
    ASSERT_EQ(gears.size(), 6u);
    // Gears are numbered from 1 without gaps. Each ratio must be above 2.0 and smaller than the
    // one before; the test for i == 0 keeps the first gear from reading gears[-1].
    for (size_t i = 0; i < gears.size(); ++i) {
        EXPECT_EQ(gears[i].first, wxString::Format("%zu", i + 1));
        const double ratio = VehicleSettings::getSessionTorqueParam(gears[i].second, 0);
        EXPECT_GT(ratio, 2.0) << gears[i].second;
        EXPECT_TRUE(i == 0 || ratio < VehicleSettings::getSessionTorqueParam(gears[i - 1].second, 0)) << gears[i].second;
    }
}

TEST_F(SettingsWindowsTest, SelectorTellsItsObserversInOrderOfAdding)
{
    settings(PARAMS);
    ProjectStore::setCurrentSession("default");
    auto* frame = keep(new SessionSelectFrame(nullptr, wxID_ANY, "Projects"));
    frame->Show();
    SessionSelectPanel* selector = frame->getSelector();
    // The current project shows even when no group of its name exists.
    EXPECT_EQ(selector->getCombo()->GetValue(), "default");
    RecordingObserver first;
    RecordingObserver second;
    selector->addObserver(&first);
    selector->addObserver(&second);
    // Adding an observer sends it nothing. The first message comes with a pick and carries the
    // group path of the project, not its bare name.
    EXPECT_TRUE(first.calls.empty());
    pick(selector->getCombo(), "vw");
    EXPECT_EQ(first.calls, std::vector<std::string>{"message /sessions/vw"});
    EXPECT_EQ(second.calls, first.calls);
    // The observers are local and the frame is still open when they end, so the selector must
    // forget them first.
    selector->removeObserver(&first);
    selector->removeObserver(&second);
}

TEST_F(SettingsWindowsTest, SetSerialStoresOnlyValidValuesOnOk)
{
    settings("port=\nbaudrate=19200\n[gps]\nport=/dev/ttyS1\nbaudrate=9600\n");
    const std::string before = fileBytes();
    struct Case
    {
        const char* ecu;
        const char* speed;
        const char* message; // empty: stored
    };
    // A port of blanks counts as empty. A speed must be a number the serial port knows: "48ab" is
    // no number, and 4801 is one but not a usual speed.
    const Case refused[] = {
        {"", "4800", "Please enter the ECU port."},
        {"   ", "4800", "Please enter the ECU port."},
        {"/tmp/quorsim", "48ab", "The GPS speed \"48ab\" is not a speed of the serial port (for example 4800 or 9600)."},
        {"/tmp/quorsim", "", "The GPS speed \"\" is not a speed of the serial port (for example 4800 or 9600)."},
        {"/tmp/quorsim", "4801", "The GPS speed \"4801\" is not a speed of the serial port (for example 4800 or 9600)."},
    };
    for (const Case& c : refused) {
        auto* frame = keep(new SerialConfigFrame(nullptr));
        frame->Show();
        SerialConfigPanel* panel = frame->getPanel();
        // An empty stored port shows as COM1.
        EXPECT_EQ(panel->getEcuPort()->GetValue(), "COM1");
        EXPECT_EQ(panel->getGpsPort()->GetValue(), "/dev/ttyS1");
        EXPECT_EQ(panel->getGpsSpeed()->GetValue(), "9600");
        panel->getEcuPort()->SetValue(c.ecu);
        panel->getGpsSpeed()->SetValue(c.speed);
        // Clears the boxes of the round before, so the count of one below belongs to this click
        // alone.
        gui::ModalAnswers::get().reset();
        gui::ModalAnswers::get().expectId(wxID_OK);
        gui::click(frame->FindWindow(SerialConfigPanel::ID_OK));
        gui::pumpEvents(2);
        ASSERT_EQ(gui::ModalAnswers::get().shown().size(), 1u) << c.ecu << " " << c.speed;
        EXPECT_EQ(gui::ModalAnswers::get().shown()[0].message, c.message);
        EXPECT_EQ(fileBytes(), before);
        EXPECT_TRUE(frame->IsShown()) << "the window stays open";
        // The refusal left the window open, so it is removed here before the next round opens its
        // own.
        frame->Destroy();
    }

    // Cancel and the close box store nothing.
    for (bool closeBox : {false, true}) {
        // A weak reference turns null when the window is destroyed, which lets the test see that
        // it is gone without touching freed memory.
        wxWeakRef<SerialConfigFrame> frame(keep(new SerialConfigFrame(nullptr)));
        frame->Show();
        frame->getPanel()->getEcuPort()->SetValue("/dev/ttyUSB0");
        if (closeBox) {
            frame->Close();
        } else {
            gui::click(frame->FindWindow(SerialConfigPanel::ID_CANCEL));
        }
        // wxWidgets delays the destruction of a top-level window until events are handled; without
        // this the reference would still be set.
        gui::pumpEvents(3);
        EXPECT_FALSE(frame) << "closed";
        EXPECT_EQ(fileBytes(), before);
    }

    wxWeakRef<SerialConfigFrame> frame(keep(SerialConfigFrame::open(nullptr)));
    EXPECT_EQ(frame->GetTitle(), "Set serial");
    EXPECT_TRUE(frame->IsShown());
    // The panel belongs to the frame and must not be used after the Ok click below.
    SerialConfigPanel* panel = frame->getPanel();
    panel->getEcuPort()->SetValue("/tmp/quorsim");
    panel->getGpsPort()->SetValue("/dev/ttyUSB1");
    panel->getGpsSpeed()->SetValue("4800");
    gui::click(frame->FindWindow(SerialConfigPanel::ID_OK));
    gui::pumpEvents(3);
    EXPECT_FALSE(frame) << "Ok closes the window";
    // The ECU's baudrate was 19200 before and stays, while the GPS speed goes into its own group.
    EXPECT_EQ(savedGroup("/"), (SettingsEntryMap{{"port", "/tmp/quorsim"}, {"baudrate", "19200"}}));
    EXPECT_EQ(savedGroup("/gps"), (SettingsEntryMap{{"port", "/dev/ttyUSB1"}, {"baudrate", "4800"}}));
    EXPECT_EQ(ConfigHelper::getEcuSerialConfig()->getPort(), "/tmp/quorsim");
    EXPECT_EQ(ConfigHelper::getGpsSerialConfig()->getBaudrate(), 4800);
}

TEST_F(SettingsWindowsTest, FailedSaveKeepsTheWindowAndItsTexts)
{
    settings(PARAMS);
    ProjectStore::setCurrentSession("golf");
    auto* params = keep(new ConfigEditFrame(mainStore(), nullptr, wxID_ANY, "Parameters Config"));
    auto* serial = keep(new SerialConfigFrame(nullptr));
    params->Show();
    serial->Show();
    // Done after the windows are open and filled, so the saves are what fails.
    blockConfigFolder();
    const wxString expected = "Settings could not be saved: " + ConfigHelper::getConfigFile(ConfigHelper::MAIN);

    field(params->getEditPanel(), "A")->SetValue("1");
    gui::ModalAnswers::get().expectId(wxID_OK);
    save(params->getEditPanel());
    serial->getPanel()->getEcuPort()->SetValue("/tmp/quorsim");
    // Each failed save opens a box of its own, so a second answer is needed.
    gui::ModalAnswers::get().expectId(wxID_OK);
    gui::click(serial->FindWindow(SerialConfigPanel::ID_OK));
    gui::pumpEvents(3);

    const auto& shown = gui::ModalAnswers::get().shown();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].message, expected);
    EXPECT_EQ(shown[1].message, expected);
    EXPECT_TRUE(params->IsShown());
    EXPECT_TRUE(serial->IsShown());
    // The typed texts are still in the fields, so the user can save again without entering them
    // anew.
    EXPECT_EQ(field(params->getEditPanel(), "A")->GetValue(), "1");
    EXPECT_EQ(serial->getPanel()->getEcuPort()->GetValue(), "/tmp/quorsim");
}

// A settings file the user made read-only, or whose key he marked fixed
// ("!port=..."), is kept as he made it: the save says it could not save,
// with the cause in the log, and the window stays open. Root may write any
// file, so the program itself must refuse a read-only one.
TEST_F(SettingsWindowsTest, SavesThatMayNotWriteTheFileAreRefusedWithTheBox)
{
    // The second text marks the entry each window wants to change: the port for the serial window,
    // and A of the "default" project for the parameter window. The cause is the part of the log
    // text that explains the refusal.
    const struct
    {
        const char* name;
        const char* text;
        bool readOnly;
        const char* cause;
    } cases[] = {
        {"read-only file", "port=/dev/ttyS0\n[defaultparams]\nA=0\n", true, std::strerror(EACCES)},
        {"fixed key", "!port=/dev/ttyS0\n[defaultparams]\nA=0\n[sessions/default/params]\n!A=0\n", false,
         "marks as fixed (\"!\") /port"},
    };
    const wxString path = ConfigHelper::getConfigFile(ConfigHelper::MAIN);
    const wxString box = "Settings could not be saved: " + path;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        settings(c.text);
        if (c.readOnly) {
            // Just the file loses its write permission. The folder stays writable, so a save that
            // put a new file in its place could still get through, and the checks below would show
            // it.
            ASSERT_EQ(chmod(path.fn_str(), 0444), 0);
        }
        // Taken after the chmod, so the mode can be compared once both saves were refused.
        struct stat before = {};
        ASSERT_EQ(::stat(path.fn_str(), &before), 0);
        auto* serial = keep(new SerialConfigFrame(nullptr));
        auto* params = keep(new ConfigEditFrame(mainStore(), nullptr, wxID_ANY, "Parameters Config"));
        serial->Show();
        params->Show();
        LogCapture log;
        gui::ModalAnswers::get().reset();
        gui::ModalAnswers::get().expectId(wxID_OK);
        serial->getPanel()->getEcuPort()->SetValue("/tmp/quorsim");
        gui::click(serial->FindWindow(SerialConfigPanel::ID_OK));
        gui::ModalAnswers::get().expectId(wxID_OK);
        field(params->getEditPanel(), "A")->SetValue("1");
        save(params->getEditPanel());
        gui::pumpEvents(3);

        const auto& shown = gui::ModalAnswers::get().shown();
        ASSERT_EQ(shown.size(), 2u);
        EXPECT_EQ(shown[0].message, box);
        EXPECT_EQ(shown[1].message, box);
        EXPECT_TRUE(serial->IsShown());
        // One log line for each of the two windows.
        EXPECT_EQ(log.count("cannot write " + path + ": "), 2);
        EXPECT_TRUE(log.contains(c.cause)) << c.cause;
        EXPECT_EQ(fileBytes(), c.text);
        struct stat st = {};
        // lstat() does not follow links, so this sees what now stands at the path itself: it must
        // still be a regular file with its old mode.
        ASSERT_EQ(::lstat(path.fn_str(), &st), 0);
        EXPECT_TRUE(S_ISREG(st.st_mode));
        EXPECT_EQ(st.st_mode, before.st_mode);
        closeWindows();
        // Makes the file writable again for the settings text of the next round.
        chmod(path.fn_str(), 0644);
    }
}

// Every window works on one settings store: no save undoes another,
// whatever the order.
TEST_F(SettingsWindowsTest, OpenWindowsKeepEachOthersSavedChanges)
{
    // Runs both orders, since a window that wrote back an old copy of the settings would undo just
    // the saves made before its own.
    for (bool paramsFirst : {true, false}) {
        SCOPED_TRACE(paramsFirst ? "parameters first" : "torque first");
        settings("currSession=golf\n[defaultparams]\nA=1\nB=0\n"
                 "[sessions/golf/params]\nA=0\n[sessions/golf/torqueConfig]\nmass=1500\n"
                 "[sessions/polo/params]\nB=1\n");
        ProjectStore::loadCurrentSession();
        ConfigEditFrame* params = keep(ConfigEditFrame::open(nullptr));
        TorqueConfigFrame* torque = keep(TorqueConfigFrame::open(nullptr));
        EXPECT_EQ(params->GetTitle(), "Parameters Config");
        EXPECT_EQ(torque->GetTitle(), "Torque Config");
        EXPECT_TRUE(params->IsShown());
        EXPECT_TRUE(torque->IsShown());

        // Opened and saved while the other two windows already show their rows. Their later saves
        // must not bring back the settings from before this one.
        SerialConfigFrame* serial = keep(SerialConfigFrame::open(nullptr));
        serial->getPanel()->getEcuPort()->SetValue("/tmp/quorsim");
        serial->getPanel()->getGpsSpeed()->SetValue("4800");
        gui::click(serial->FindWindow(SerialConfigPanel::ID_OK));
        gui::pumpEvents(3);

        field(params->getEditPanel(), "A")->SetValue("1");
        field(torque->getTorquePanel(), "mass")->SetValue("1700");
        if (paramsFirst) {
            save(params->getEditPanel());
            save(torque->getTorquePanel());
        } else {
            save(torque->getTorquePanel());
            save(params->getEditPanel());
        }
        // The port and the speed were stored first, so they had to survive both saves that
        // followed.
        EXPECT_EQ(savedGroup("/").at("port"), "/tmp/quorsim");
        EXPECT_EQ(savedGroup("/gps").at("baudrate"), "4800");
        EXPECT_EQ(savedGroup("/sessions/golf/params").at("A"), "1");
        EXPECT_EQ(savedGroup("/sessions/golf/torqueConfig").at("mass"), "1700");

        closeWindows();
        restart();
        ProjectStore::loadCurrentSession();
        ParamFlagMap flags;
        ProjectStore::getSessionParams(flags);
        // A is golf's saved 1. B comes from the defaults as 0; the 1 stored for polo does not
        // count here.
        EXPECT_EQ(flags, (ParamFlagMap{{"A", true}, {"B", false}}));
        std::unique_ptr<CarParameters> car(VehicleSettings::getCarParameters());
        EXPECT_EQ(car->getMass(), 1700);
        // With the saved mass and the built-in values for the rest: 0.3 * 2 * 3.14 / 60 * 10 =
        // 0.314, plus 0.2943 is 0.6083, times 1700 is 1034.11, plus 500 is 1534.11, times 0.3 is
        // about 460.23.
        EXPECT_DOUBLE_EQ(car->getTorque(10), 0.3 * ((0.3 * 2 * 3.14 / 60 * 10 + 0.2943) * 1700 + 500));
    }
}

// A project deleted while a settings window shows it is not written back
// by the window's Save: a box says why; another project picked saves.
TEST_F(SettingsWindowsTest, SaveWritesNoDeletedProjectBack)
{
    settings(PARAMS);
    ProjectStore::setCurrentSession("golf");
    auto* frame = keep(new ConfigEditFrame(mainStore(), nullptr, wxID_ANY, "Parameters Config"));
    frame->Show();
    ConfigEditPanel* panel = frame->getEditPanel();
    // Deleted behind the open window, whose rows and edited path still belong to golf.
    ASSERT_TRUE(ProjectStore::deleteSession("golf"));
    // Read after the deletion, so the comparison covers the refused Save alone.
    const std::string before = fileBytes();
    gui::ModalAnswers::get().expectId(wxID_OK);
    save(panel);
    EXPECT_EQ(gui::ModalAnswers::get().shown().back().message,
              "The project \"golf\" was deleted since this window showed it: nothing was saved.");
    EXPECT_EQ(fileBytes(), before);
    EXPECT_TRUE(savedGroup("/sessions/golf/params").empty());

    // The same window is usable again once its selector points to a project that exists.
    pick(frame->getSelector()->getCombo(), "polo");
    save(panel);
    EXPECT_EQ(savedGroup("/sessions/polo/params").at("A"), "1");
    // No trace of the name is left, neither as a group nor as the stored current project.
    EXPECT_EQ(fileBytes().find("golf"), std::string::npos);
}
