// The five transfer operations end to end: the controller running against
// the simulated N3 on a pseudo-terminal, the file-set dialog, progress and
// message boxes answered as a tuner would, the Debug page a real text
// control.
#include "FileSetView.h"
#include "SimBootLoader.h"
#include "SimConfigStore.h"
#include "base/DebugTabObserver.h"
#include "base/DirHelper.h"
#include "core/ControllerRig.h"
#include "firmware/FirmwareMgrDialog.h"
#include "link/BootModeBase.h"
#include "link/HexImageGenerator.h"
#include "projects/Helper.h"
#include "support/GuiTest.h"

#include <gtest/gtest.h>

#include <wx/checkbox.h>
#include <wx/frame.h>
#include <wx/msgdlg.h>
#include <wx/progdlg.h>
#include <wx/textctrl.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

namespace {

const std::string SAMPLE = ORVEX_TEST_SOURCE_DIR "/data/config";
const wxString IDENTICAL = "Firmware is identical!";
const wxString DIFFERENT = "Firmware is different!\nMore details can be found on the Debug tab.";
const wxString PROBLEM =
    "It seems that there is some problems with Quor communication.\nCheck power, cables and serial port settings.";
const wxString NO_UNIT = "No unit detected.\nCheck power, cables and serial port settings.";
const wxString VERIFY_CAPTION = "Firmware config verify";
const wxString COMMUNICATION = "Communication Error";

// The Debug page, noting which progress dialogs were up while it was told
// of progress.
struct DebugPage : DebugTabObserver
{
    explicit DebugPage(wxTextCtrl* text) : DebugTabObserver(text) {}
    void notify(int, int) override
    {
        for (wxWindow* w : wxTopLevelWindows) {
            if (auto* p = dynamic_cast<wxGenericProgressDialog*>(w); p && p->IsShown()) {
                progressTitles.insert(p->GetTitle().ToStdString());
                cancellable = cancellable || p->FindWindow(wxID_CANCEL) != nullptr;
            }
        }
    }
    std::set<std::string> progressTitles;
    bool cancellable = false;
};

// A box as it was shown: caption, text and icon.
struct Box
{
    wxString caption;
    wxString message;
    bool error;
    bool hasParent;
};

class TransferTest : public ::testing::Test
{
protected:
    void start(const std::string& settings = "SerialBufferSize=8\n")
    {
        ControllerRig::Setup setup;
        setup.settings = settings;
        rig = std::make_unique<ControllerRig>(setup);
        std::string error;
        ASSERT_TRUE(rig->ecu.unit.configMenu().load(SAMPLE, error)) << error;
        rig->start();
        ASSERT_TRUE(rig->waitLive());
        Helper::initCwd(wxGetCwd());
        Helper::setSessionDir("golf", project.path());
        Helper::useWindowDialogs();
        frame = new wxFrame(nullptr, wxID_ANY, "orVEX");
        frame->Show(); // a hidden parent gives its boxes none
        debugText = new wxTextCtrl(frame, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize, wxTE_MULTILINE);
        debug = std::make_unique<DebugPage>(debugText);
    }

    void TearDown() override
    {
        if (frame) {
            frame->Destroy();
        }
        Helper::setMessageBoxHook(nullptr);
        Helper::setDirChooserHook(nullptr);
        Helper::setSessionDir("default", "");
        rig.reset();
        gui::pumpEvents(2);
    }

    std::unique_ptr<FirmwareMgrDialog> operation()
    {
        return std::make_unique<FirmwareMgrDialog>(frame, rig->controller.get(), debug.get());
    }

    // Answers the file-set dialog: notes what it shows, lets edit change
    // it, and presses OK only as a tuner could (OK enabled).
    void answerFileSet(std::function<void(Unidlg2Test&)> edit = {}, int id = wxID_OK)
    {
        gui::ModalAnswers::get().expect([this, edit, id](wxDialog* d) -> int {
            auto* dialog = dynamic_cast<Unidlg2Test*>(d);
            EXPECT_NE(dialog, nullptr);
            if (!dialog) {
                return wxID_CANCEL;
            }
            fileSetTitles.push_back(dialog->GetTitle());
            fileSetBoxes = fileset::boxTitles(*dialog);
            wasOnlineInDialog = rig->controller->isECUOnline();
            if (edit) {
                edit(*dialog);
            }
            if (id == wxID_OK) {
                EXPECT_TRUE(fileset::okEnabled(*dialog)) << dialog->GetTitle();
            }
            return id;
        });
    }
    void answerBox()
    {
        gui::ModalAnswers::get().expect([this](wxDialog* d) {
            auto* box = dynamic_cast<wxMessageDialog*>(d);
            EXPECT_NE(box, nullptr);
            if (box) {
                boxes.push_back({box->GetTitle(), box->GetMessage(),
                                 (box->GetMessageDialogStyle() & wxICON_ERROR) != 0, box->GetParent() != nullptr});
            }
            return wxID_OK;
        });
    }

    static void type(Unidlg2Test& dialog, const wxString& name, const wxString& text)
    {
        dynamic_cast<wxTextCtrl*>(dialog.FindWindow(name + "_ctrl"))->SetValue(text);
    }
    static void tick(Unidlg2Test& dialog, const wxString& name)
    {
        auto* box = dynamic_cast<wxCheckBox*>(dialog.FindWindow(name + "_chkbox"));
        box->SetValue(true);
        wxCommandEvent event(wxEVT_CHECKBOX, box->GetId());
        event.SetInt(1);
        event.SetEventObject(box);
        box->ProcessWindowEvent(event);
    }

    wxString debugPage() const { return debugText->GetValue(); }
    int lastCommEvent() const
    {
        pumpUntil([] { return false; }, 50);
        const std::vector<int> comm = rig->events->of(wxEVT_ECU_COMM_EVENT);
        return comm.empty() ? -1 : comm.back();
    }
    std::vector<SimTranscript::Entry> commands() const
    {
        return rig->ecu.unit.transcript().entries(SimTranscript::COMMAND);
    }
    int count(const std::function<bool(const std::string&)>& match) const
    {
        int n = 0;
        for (const auto& e : commands()) {
            n += match(e.bytes) ? 1 : 0;
        }
        return n;
    }
    // Page selects: "A" and two address bytes.
    int pageSelects() const
    {
        return count([](const std::string& c) { return c.size() == 3 && c[0] == 'A'; });
    }

    // A generated image of whole N3 pages.
    void writeImage(const wxString& name, const std::vector<int>& pages)
    {
        project.write(name, hexgen::image(hexgen::pageSegments(pages, 256)));
    }
    void writeSampleProject()
    {
        for (const char* name : {"global.h", "config.txt", "tables.txt"}) {
            const std::string bytes = readFileBytes(wxString::FromUTF8((SAMPLE + "/" + name).c_str()));
            project.write(std::string(name) == "global.h" ? wxString(name) : wxString("etc/") + name, bytes);
        }
    }

    TempDir project;
    std::unique_ptr<ControllerRig> rig;
    wxFrame* frame = nullptr;
    wxTextCtrl* debugText = nullptr;
    std::unique_ptr<DebugPage> debug;
    std::vector<wxString> fileSetTitles;
    fileset::Names fileSetBoxes;
    bool wasOnlineInDialog = false;
    std::vector<Box> boxes;
};

} // namespace

TEST_F(TransferTest, UploadFirmwareWithAPatchThenVerifyItIdentical)
{
    start();
    writeImage("quor.hex", {0, 1, 2, 3});
    project.write("matfactor/extra.air", hexgen::image(hexgen::pageSegments({40}, 256)));
    rig->ecu.unit.transcript().clear();

    answerFileSet([this](Unidlg2Test& dialog) {
        type(dialog, "Air patch file", project.file("matfactor/extra.air"));
        tick(dialog, "Air patch file");
    });
    answerBox();
    operation()->uploadFirmware();

    EXPECT_EQ(fileSetTitles, std::vector<wxString>{"Upload Firmware N3"});
    EXPECT_EQ(fileSetBoxes, (fileset::Names{"Project selection", "Base", "Patch Files"}));
    EXPECT_TRUE(wasOnlineInDialog);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].message, IDENTICAL);
    EXPECT_EQ(boxes[0].caption, VERIFY_CAPTION);
    EXPECT_FALSE(boxes[0].error);
    EXPECT_TRUE(boxes[0].hasParent);
    EXPECT_EQ(debug->progressTitles.count("ECU (N3) flash Upload Progress"), 1u);
    EXPECT_FALSE(debug->cancellable);
    EXPECT_TRUE(debugPage().Contains("Erase OK!\n"));

    SimBootLoader& flash = rig->ecu.unit.bootLoader();
    for (int p : {0, 1, 2, 3, 40}) {
        EXPECT_EQ(flash.page(p), hexgen::pattern(256, static_cast<unsigned>(p))) << p;
    }
    EXPECT_EQ(flash.page(4), hexgen::Bytes(256, 0xFF));
    EXPECT_TRUE(rig->ecu.unit.waitForState(STATE_RUNTIME, 2000));
    EXPECT_TRUE(rig->controller->isECUOnline());
    EXPECT_FALSE(rig->controller->isEcuPortLeased());
    EXPECT_EQ(lastCommEvent(), 1);

    // From the boot loader's entry to its exit the producer asked for no frame.
    const auto all = rig->ecu.unit.transcript().entries();
    const auto state = [](int from, int to) {
        return [from, to](const SimTranscript::Entry& e) {
            return e.kind == SimTranscript::STATE && e.state == from && e.toState == to;
        };
    };
    const auto enter = std::find_if(all.begin(), all.end(), state(STATE_MENU, STATE_BOOT));
    const auto leave = std::find_if(enter, all.end(), state(STATE_BOOT, STATE_RUNTIME));
    ASSERT_NE(enter, all.end());
    ASSERT_NE(leave, all.end());
    const auto command = [](const std::string& bytes, bool prefix) {
        return [bytes, prefix](const SimTranscript::Entry& e) {
            return e.kind == SimTranscript::COMMAND && (prefix ? e.bytes.rfind(bytes, 0) == 0 : e.bytes == bytes);
        };
    };
    EXPECT_EQ(std::count_if(enter, leave, command("A", false)), 0);
    // Five pages, one more write for each attempt a busy machine made late.
    EXPECT_GE(std::count_if(enter, leave, command("Dkk", true)), 5);
    // The producer streams again.
    const uint32_t sent = rig->ecu.unit.framesSent();
    EXPECT_TRUE(pumpUntil([&] { return rig->ecu.unit.framesSent() > sent + 2; }));

    answerFileSet();
    answerBox();
    operation()->verifyFirmware();
    EXPECT_EQ(fileSetTitles.back(), "Verify Firmware N3");
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[1].message, IDENTICAL);
    EXPECT_EQ(debug->progressTitles.count("ECU (N3) flash Verify Progress"), 1u);
    EXPECT_TRUE(rig->ecu.unit.waitForState(STATE_RUNTIME, 2000));
    EXPECT_TRUE(rig->controller->isECUOnline());
}

TEST_F(TransferTest, FirmwareFailuresShowTheirBoxAndNeverIdentical)
{
    start();
    writeImage("quor.hex", {0, 1});

    // A unit that falls silent after it was found: no boot loader, no page.
    rig->ecu.unit.transcript().clear();
    answerFileSet([this](Unidlg2Test&) {
        SimFaults f;
        f.silent = true;
        rig->ecu.unit.setFaults(f);
    });
    answerBox();
    operation()->verifyFirmware();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].message, PROBLEM);
    EXPECT_EQ(boxes[0].caption, COMMUNICATION);
    EXPECT_TRUE(debugPage().Contains("Error: ECU did not enter its boot loader!"));
    EXPECT_EQ(pageSelects(), 0);
    EXPECT_TRUE(rig->controller->isECUOnline());

    // No unit at all: the title says so, and after OK the controller stays
    // as it was, offline too.
    for (const bool online : {true, false}) {
        rig->controller->setECUOnline(online, true);
        answerFileSet();
        answerBox();
        operation()->verifyFirmware();
        EXPECT_EQ(fileSetTitles.back(), "Verify Firmware UNKNOWN");
        EXPECT_EQ(boxes.back().message, NO_UNIT);
        EXPECT_EQ(boxes.back().caption, COMMUNICATION);
        EXPECT_EQ(rig->controller->isECUOnline(), online);
    }
    // Cancel brings it online, whatever it was.
    answerFileSet({}, wxID_CANCEL);
    operation()->uploadFirmware();
    EXPECT_TRUE(rig->controller->isECUOnline());
    EXPECT_EQ(lastCommEvent(), 1);
    rig->ecu.unit.setFaults(SimFaults());
    ASSERT_TRUE(rig->waitLive());

    // The image gone after the check: nothing reaches the unit.
    rig->ecu.unit.transcript().clear();
    debugText->Clear();
    answerFileSet([this](Unidlg2Test&) { wxRemoveFile(project.file("quor.hex")); });
    answerBox();
    operation()->uploadFirmware();
    EXPECT_EQ(boxes.back().message, PROBLEM);
    EXPECT_EQ(debugPage(), "Error: hex File does not exist!\n");
    EXPECT_EQ(count([](const std::string& c) { return c.rfind("ManMan", 0) == 0 || c == "e"; }), 0);
    EXPECT_EQ(rig->ecu.unit.state(), STATE_RUNTIME);
    EXPECT_TRUE(rig->controller->isECUOnline());
}

TEST_F(TransferTest, GuardCodeRefusedSendsNoPage)
{
    start("SerialBufferSize=8\n[devices/n3]\nbootGuardCode=xxBOOT\n");
    writeImage("quor.hex", {0, 1});
    rig->ecu.unit.transcript().clear();
    answerFileSet();
    answerBox();
    operation()->uploadFirmware();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].message, PROBLEM);
    EXPECT_TRUE(debugPage().Contains("Error: ECU did not enter its boot loader!\n"));
    EXPECT_EQ(pageSelects(), 0);
    EXPECT_EQ(count([](const std::string& c) { return c == "e" || c == "Dkk"; }), 0);
    EXPECT_NE(rig->ecu.unit.state(), STATE_BOOT);
    EXPECT_TRUE(rig->controller->isECUOnline());
}

TEST_F(TransferTest, FailedPagesSayDifferentAndLeaveAnUploadInTheBootLoader)
{
    start();
    writeImage("quor.hex", {0, 1, 2, 3});
    SimFaults refuse;
    refuse.wrongWriteReplies = 3 * BootModeBase::PAGE_ATTEMPTS;
    rig->ecu.unit.setFaults(refuse);
    answerFileSet();
    answerBox();
    operation()->uploadFirmware();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].message, DIFFERENT);
    EXPECT_EQ(boxes[0].caption, VERIFY_CAPTION);
    EXPECT_TRUE(boxes[0].error);
    EXPECT_TRUE(debugPage().Contains("Error detected ECU left in BOOT Mode!\n"));
    EXPECT_EQ(rig->ecu.unit.state(), STATE_BOOT);
    EXPECT_TRUE(rig->controller->isECUOnline());

    // The unit is found in its boot loader; wrong checksums on three pages.
    SimFaults wrong;
    wrong.corruptChecksums = 3 * BootModeBase::PAGE_ATTEMPTS;
    rig->ecu.unit.setFaults(wrong);
    answerFileSet();
    answerBox();
    operation()->verifyFirmware();
    EXPECT_EQ(fileSetTitles.back(), "Verify Firmware N3");
    EXPECT_EQ(boxes.back().message, DIFFERENT);
    EXPECT_TRUE(rig->ecu.unit.waitForState(STATE_RUNTIME, 2000));
}

TEST_F(TransferTest, ConfigurationVerifyUploadAndDownload)
{
    start();
    writeSampleProject();
    const wxString replaced = DirHelper::getDir(DIR_LOGS, true) + "replaced_config.txt";

    answerFileSet();
    answerBox();
    operation()->verifyConfig();
    EXPECT_EQ(fileSetTitles.back(), "Verify Config Files");
    EXPECT_EQ(fileSetBoxes, (fileset::Names{"Project selection", "Base", "Config Files"}));
    // The file-set dialog of a configuration operation runs offline.
    EXPECT_FALSE(wasOnlineInDialog);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].message, "Firmware config is identical!");
    EXPECT_EQ(boxes[0].caption, VERIFY_CAPTION);
    EXPECT_FALSE(wxFileExists(replaced)); // no criteria file
    EXPECT_TRUE(rig->controller->isECUOnline());

    // A criteria range that holds: its report comes first, the migrated copy is written.
    rig->dir.write("config/ConfigCriteria.xml",
                   "<ConfigCriteria><Config name=\"nCylinders\" expression=\"nCylinders\">"
                   "<CriteriaRange type=\"four\" minValue=\"4\" maxValue=\"4\"/></Config></ConfigCriteria>");
    answerFileSet();
    answerBox();
    answerBox();
    operation()->verifyConfig();
    ASSERT_EQ(boxes.size(), 3u);
    EXPECT_EQ(boxes[1].message, "Config key: nCylinders=04 Result: four\n");
    EXPECT_EQ(boxes[1].caption, wxMessageBoxCaptionStr);
    EXPECT_EQ(boxes[2].message, "Firmware config is identical!");
    EXPECT_TRUE(wxFileExists(replaced));

    // Upload changes the unit's store, and its check after finds it equal.
    const wxString configFile = project.file("etc/config.txt");
    std::string text = readFileBytes(configFile);
    text.replace(text.find("reqFuel=5A"), 10, "reqFuel=5B");
    project.write("etc/config.txt", text);
    answerFileSet();
    answerBox();
    answerBox();
    operation()->uploadConfig();
    EXPECT_EQ(fileSetTitles.back(), "Upload Config Files");
    EXPECT_EQ(boxes.back().message, "Firmware config is identical!");
    EXPECT_EQ(rig->ecu.unit.configMenu().store().byte("reqFuel"), 0x5B);

    // A value the unit cannot take refuses the whole upload: its own box,
    // the key on the Debug page, the store untouched.
    text.replace(text.find("reqFuel=5B"), 10, "reqFuel=1F0");
    project.write("etc/config.txt", text);
    debugText->Clear();
    answerFileSet();
    answerBox();
    answerBox();
    operation()->uploadConfig();
    EXPECT_EQ(boxes.back().message, "Firmware config upload refused!\nMore details can be found on the Debug tab.");
    EXPECT_EQ(boxes.back().caption, VERIFY_CAPTION);
    EXPECT_TRUE(boxes.back().error);
    EXPECT_TRUE(debugPage().Contains("Error: cannot upload key: reqFuel\n"));
    EXPECT_EQ(rig->ecu.unit.configMenu().store().byte("reqFuel"), 0x5B);
    EXPECT_TRUE(rig->controller->isECUOnline());

    // Download: no box, 1, both dumps beside the project.
    answerFileSet();
    const size_t shown = boxes.size();
    EXPECT_EQ(operation()->downloadConfig(), 1);
    EXPECT_EQ(fileSetTitles.back(), "Download Config Files");
    EXPECT_EQ(boxes.size(), shown);
    const std::string mcd = readFileBytes(project.file("mcd-saved.txt"));
    EXPECT_NE(mcd.find("reqFuel=5B"), std::string::npos);
    EXPECT_NE(readFileBytes(project.file("mct-saved.txt")).find("j[0]="), std::string::npos);

    // A silent unit: the problem box, the old dumps stay.
    answerFileSet([this](Unidlg2Test&) {
        SimFaults f;
        f.silent = true;
        rig->ecu.unit.setFaults(f);
    });
    answerBox();
    EXPECT_LT(operation()->downloadConfig(), 0);
    EXPECT_EQ(boxes.back().message, PROBLEM);
    EXPECT_EQ(readFileBytes(project.file("mcd-saved.txt")), mcd);
    rig->ecu.unit.setFaults(SimFaults());

    // Cancel: nothing sent, back online.
    answerFileSet({}, wxID_CANCEL);
    EXPECT_EQ(operation()->downloadConfig(), -1);
    EXPECT_TRUE(rig->controller->isECUOnline());
    EXPECT_EQ(lastCommEvent(), 1);

    // A header without symbols stops before any transfer.
    project.write("global.h", "/* nothing */\n");
    debugText->Clear();
    answerFileSet();
    answerBox();
    operation()->verifyConfig();
    EXPECT_EQ(boxes.back().message, "Error: global header has no symbols!");
    EXPECT_EQ(boxes.back().caption, VERIFY_CAPTION);
    EXPECT_TRUE(boxes.back().error);
    EXPECT_TRUE(debugPage().Contains("Error: global header has no symbols!\n"));
    EXPECT_TRUE(rig->controller->isECUOnline());
}
