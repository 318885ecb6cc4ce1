// The five transfer operations end to end: the controller running against
// the simulated N3 on a pseudo-terminal, the file-set dialog, progress and
// message boxes answered as a tuner would, the Debug page a real text
// control.
#include "TransferFixture.h"
#include "editors/DialogActions.h"

#include "SimConfigMenu.h"
#include "SimConfigStore.h"
#include "SimTuningPages.h"
#include "core/STDataFixture.h"
#include "core/STDataMgrFacade.h"
#include "description/MTConfigHelper.h"
#include "description/UserDialogList.h"
#include "editors/STViewerTextCtrl.h"
#include "editors/UserDialogManager.h"
#include "editors/UserDialogTemplate.h"
#include "firmware/Firmware.h"

#include <map>
#include <string>

namespace {

// Progress boxes come and go over the Debug page while each operation
// runs: the toolkit has nothing to complain of.
class TransferTest : public TransferFixture
{
protected:
    void TearDown() override
    {
        EXPECT_TRUE(complaints.messages().empty()) << complaints.text();
        TransferFixture::TearDown();
    }

    gui::ToolkitComplaints complaints;
};

} // namespace

TEST_F(TransferTest, UploadFirmwareWithAPatchThenVerifyItIdentical)
{
    start();
    watchStream = true;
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
    // The unit was known from its frames: the port is taken for the
    // transfer only.
    EXPECT_TRUE(wasOnlineInDialog);
    EXPECT_FALSE(leasedInDialog);
    EXPECT_TRUE(streamedInDialog);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].message, IDENTICAL);
    EXPECT_EQ(boxes[0].caption, VERIFY_CAPTION);
    EXPECT_FALSE(boxes[0].error);
    EXPECT_TRUE(boxes[0].hasParent);
    EXPECT_EQ(debug->progressTitles.count("ECU (N3) flash Upload Progress"), 1u);
    EXPECT_FALSE(debug->cancellable);
    EXPECT_TRUE(debugPage().Contains("Erase OK!\n"));
    // How it ended, after every page was read back.
    EXPECT_TRUE(debugPage().EndsWith("Upload OK: 5 pages written and read back equal.\n")) << debugPage();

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
    // Cancel leaves it as the tuner left it: offline stays offline.
    answerFileSet({}, wxID_CANCEL);
    operation()->uploadFirmware();
    EXPECT_FALSE(rig->controller->isECUOnline());
    EXPECT_EQ(lastCommEvent(), 0);
    rig->controller->setECUOnline(true, false);
    rig->ecu.unit.setFaults(SimFaults());
    ASSERT_TRUE(rig->waitLive());

    // The image gone after the check: nothing reaches the unit.
    rig->ecu.unit.transcript().clear();
    debugText->Clear();
    answerFileSet([this](Unidlg2Test&) { wxRemoveFile(project.file("quor.hex")); });
    answerBox();
    operation()->uploadFirmware();
    EXPECT_EQ(boxes.back().message.ToStdString(),
              ("The firmware file " + project.file("quor.hex") + " does not exist." + NOTHING_SENT).ToStdString());
    EXPECT_EQ(boxes.back().caption, FILE_ERROR);
    EXPECT_TRUE(boxes.back().error);
    EXPECT_EQ(debugPage(), "Error: hex File does not exist!\n");
    EXPECT_EQ(count([](const std::string& c) { return c.rfind("ManMan", 0) == 0 || c == "e"; }), 0);
    // The producer, handed the port back, may be reading the unit's menu:
    // the unit is back in runtime once it is done, never in its boot loader.
    const auto changes = rig->ecu.unit.transcript().stateChanges();
    EXPECT_TRUE(std::none_of(changes.begin(), changes.end(),
                             [](const SimTranscript::Entry& e) { return e.toState == STATE_BOOT; }));
    EXPECT_TRUE(rig->ecu.unit.waitForState(STATE_RUNTIME, 5000));
    EXPECT_TRUE(rig->controller->isECUOnline());
}

// An image the reader could not read whole, or one of the other form, is
// refused before the boot loader: its box names the file, the line and the
// cause, and the unit goes on in its runtime state.
TEST_F(TransferTest, ARefusedImageTellsItsCauseAndTheUnitStaysInRuntime)
{
    start();
    // What the unit holds in its first page stays there.
    const hexgen::Bytes page0 = hexgen::pattern(256, 99);
    rig->ecu.unit.bootLoader().setPage(0, page0);
    hexgen::Options damaged;
    damaged.badChecksumRecords = {5};
    hexgen::Options enciphered;
    enciphered.crypto = true;
    const struct
    {
        const char* name;
        hexgen::Options options;
        wxString cause; // after the path
        std::vector<int> pages;
        std::string text; // the file as it stands, when not generated
    } cases[] = {
        {"bad checksum", damaged, " is damaged at line 6: checksum error.", {0, 1}, {}},
        {"wrong form", enciphered, " is an image of the form Crypto CHEX; the N3 takes only Intel HEX images.", {0, 1}, {}},
        // 02 with 1000, 02 with 2000: page 512 would wrap onto page 0.
        {"past the flash", {},
         " has data the unit cannot take at line 19: address 0x020000 is past the N3's flash, which ends at 0x01FFFF."
         " 16 lines are refused.",
         {0, 512},
         {}},
        // Enciphered bytes would be flashed as code under the plain end.
        {"mixed forms", {},
         " is damaged at line 2: a plain \":\" record in a file of \"C:\" records (the first at line 1).",
         {},
         "C:" + hexgen::recordText(0, 0, hexgen::pattern(16, 1)) + ":0123ABCD\n:00000001FF\n"},
    };
    for (const auto& c : cases) {
        project.write("quor.hex",
                      c.text.empty() ? hexgen::image(hexgen::pageSegments(c.pages, 256), c.options) : c.text);
        for (const bool upload : {true, false}) {
            SCOPED_TRACE(std::string(c.name) + (upload ? ", upload" : ", verify"));
            rig->ecu.unit.transcript().clear();
            debugText->Clear();
            answerFileSet();
            answerBox();
            upload ? operation()->uploadFirmware() : operation()->verifyFirmware();
            const wxString cause = "The firmware file " + project.file("quor.hex") + c.cause;
            ASSERT_FALSE(boxes.empty());
            EXPECT_EQ(boxes.back().message.ToStdString(), (cause + NOTHING_SENT).ToStdString());
            EXPECT_EQ(boxes.back().caption, FILE_ERROR);
            EXPECT_TRUE(boxes.back().error);
            EXPECT_TRUE(debugPage().Contains("Error: " + cause + "\n")) << debugPage();
            const auto changes = rig->ecu.unit.transcript().stateChanges();
            EXPECT_TRUE(std::none_of(changes.begin(), changes.end(),
                                     [](const SimTranscript::Entry& e) { return e.toState == STATE_BOOT; }));
            EXPECT_EQ(count([](const std::string& cmd) { return cmd == "e"; }), 0);
            EXPECT_EQ(pageSelects(), 0);
            // Back in runtime once the producer's own reads are done.
            EXPECT_TRUE(rig->ecu.unit.waitForState(STATE_RUNTIME, 5000));
            EXPECT_TRUE(rig->controller->isECUOnline());
            EXPECT_EQ(rig->ecu.unit.bootLoader().page(0), page0);
        }
    }
}

// An adapter pulled out under an upload: the port fails every attempt of
// the next page, and the box says so instead of a page that differs.
TEST_F(TransferTest, AnAdapterPulledOutDuringAnUploadIsACommunicationError)
{
    start();
    writeImage("quor.hex", {0, 1, 2, 3});
    bool pulled = false;
    debug->onProgress = [this, &pulled](int position) {
        if (!pulled && position == 2 && debug->progressTitles.count("ECU (N3) flash Upload Progress") > 0) {
            rig->ecu.config.setPort(project.file("no-such-port"));
            rig->ecu.port->close();
            pulled = true;
        }
    };
    answerFileSet();
    answerBox();
    operation()->uploadFirmware();
    debug->onProgress = nullptr;
    EXPECT_TRUE(pulled);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, COMMUNICATION);
    EXPECT_EQ(boxes[0].message.ToStdString(), SerialException(SerialException::OPEN_FAILED).getMessage().ToStdString());
    EXPECT_TRUE(rig->controller->isECUOnline());
    rig->ecu.config.setPort(rig->ecu.unit.deviceName());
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

// An N3 image without page 0 asks before the erase: No sends nothing, Yes
// uploads it. A page the unit acknowledged but did not keep is found by
// its checksum read back: the upload says "different" and names it.
TEST_F(TransferTest, AnImageWithoutPageZeroAsksFirstAndAPageNotKeptIsNamed)
{
    start();
    const hexgen::Bytes page0 = hexgen::pattern(256, 99);
    rig->ecu.unit.bootLoader().setPage(0, page0);
    writeImage("quor.hex", {40, 41});
    for (const int answer : {wxID_NO, wxID_YES}) {
        SCOPED_TRACE(answer == wxID_YES ? "yes" : "no");
        boxes.clear();
        debugText->Clear();
        rig->ecu.unit.transcript().clear();
        answerFileSet();
        answerBox(answer);
        if (answer == wxID_YES) {
            answerBox();
        }
        operation()->uploadFirmware();
        ASSERT_EQ(boxes.size(), answer == wxID_YES ? 2u : 1u);
        EXPECT_EQ(boxes[0].caption, "Upload Firmware N3");
        EXPECT_TRUE(boxes[0].message.StartsWith("The image holds no page 0, so no reset vector")) << boxes[0].message;
        EXPECT_TRUE(debugPage().StartsWith("Warning: The image holds no page 0")) << debugPage();
        if (answer == wxID_NO) {
            EXPECT_TRUE(debugPage().EndsWith("Upload cancelled: nothing was sent to the unit.\n")) << debugPage();
            EXPECT_EQ(count([](const std::string& cmd) { return cmd == "e"; }), 0);
            EXPECT_EQ(pageSelects(), 0);
            EXPECT_EQ(rig->ecu.unit.bootLoader().page(0), page0);
            // Back in runtime once the producer's own reads are done.
            EXPECT_TRUE(rig->ecu.unit.waitForState(STATE_RUNTIME, 5000));
        } else {
            EXPECT_EQ(boxes[1].message, IDENTICAL);
            EXPECT_EQ(rig->ecu.unit.bootLoader().page(0), hexgen::Bytes(256, 0xFF));
            EXPECT_EQ(rig->ecu.unit.bootLoader().page(41), hexgen::pattern(256, 41));
            EXPECT_TRUE(rig->ecu.unit.waitForState(STATE_RUNTIME, 2000));
        }
        EXPECT_TRUE(rig->controller->isECUOnline());
    }

    // Page 1 acknowledged three times and never kept.
    writeImage("quor.hex", {0, 1});
    SimFaults unkept;
    unkept.unkeptPage = 1;
    unkept.unkeptWrites = BootModeBase::PAGE_ATTEMPTS;
    rig->ecu.unit.setFaults(unkept);
    debugText->Clear();
    answerFileSet();
    answerBox();
    operation()->uploadFirmware();
    EXPECT_EQ(boxes.back().message, DIFFERENT);
    EXPECT_TRUE(debugPage().Contains("CheckSum error at page: 1 (file: 0x")) << debugPage();
    EXPECT_TRUE(debugPage().EndsWith("Upload FAILED: 1 of 2 pages not as the image holds them (page 1).\n"))
        << debugPage();
    EXPECT_EQ(rig->ecu.unit.bootLoader().page(0), hexgen::pattern(256, 0));
    EXPECT_EQ(rig->ecu.unit.bootLoader().page(1), hexgen::Bytes(256, 0xFF));
    EXPECT_EQ(rig->ecu.unit.state(), STATE_BOOT);
}

TEST_F(TransferTest, AFreshProgramFolderVerifiesItsConfigurationWithNothingTyped)
{
    start();
    // The program folder as the build lays it out, its working directory,
    // no project from the command line.
    for (const char* name : {"global.h", "config.txt", "tables.txt"}) {
        rig->dir.write(std::string("config/") + name, readFileBytes(wxString::FromUTF8((SAMPLE + "/" + name).c_str())));
    }
    const wxString cwd = wxGetCwd();
    ProjectStore::setSessionDir("default", "");
    WorkingDirectory::initCwd(rig->dir.path());
    answerFileSet(); // OK as it opens
    answerBox();
    operation()->verifyConfig();
    WorkingDirectory::initCwd(cwd);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].message, "Firmware config is identical!");
}

TEST_F(TransferTest, AFreshProgramFolderVerifiesAndUploadsTheShippedFirmware)
{
    start();
    // The program folder as the build lays it out, its working directory,
    // no project from the command line: the file set names the shipped
    // image and OK is enabled as the dialog opens.
    const std::string shipped = readFileBytes(ORVEX_TEST_SOURCE_DIR "/data/quor.hex");
    rig->dir.write("quor.hex", shipped);
    const wxString cwd = wxGetCwd();
    ProjectStore::setSessionDir("default", "");
    WorkingDirectory::initCwd(rig->dir.path());

    answerFileSet();
    answerBox();
    operation()->uploadFirmware();
    answerFileSet();
    answerBox();
    operation()->verifyFirmware();
    WorkingDirectory::initCwd(cwd);
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].message, IDENTICAL);
    EXPECT_EQ(boxes[1].message, IDENTICAL);
    EXPECT_TRUE(rig->ecu.unit.waitForState(STATE_RUNTIME, 2000));

    // The flash holds the file's bytes, read here line by line: data
    // records in pages of 256 bytes, every other byte erased.
    std::map<int, hexgen::Bytes> pages;
    size_t at = 0;
    while (at < shipped.size()) {
        const size_t end = shipped.find('\n', at);
        const std::string line = shipped.substr(at, end - at);
        at = end + 1;
        ASSERT_EQ(line[0], ':') << line;
        std::vector<unsigned> b;
        for (size_t i = 1; i + 1 < line.size(); i += 2) {
            b.push_back(static_cast<unsigned>(std::stoul(line.substr(i, 2), nullptr, 16)));
        }
        if (b[3] != 0) {
            continue;
        }
        const unsigned address = b[1] << 8 | b[2];
        for (unsigned i = 0; i < b[0]; ++i) {
            hexgen::Bytes& page = pages[static_cast<int>((address + i) / 256)];
            page.resize(256, 0xFF);
            page[(address + i) % 256] = static_cast<unsigned char>(b[4 + i]);
        }
    }
    ASSERT_FALSE(pages.empty());
    SimBootLoader& flash = rig->ecu.unit.bootLoader();
    for (int p = 0; p < flash.pageCount(); ++p) {
        const auto it = pages.find(p);
        EXPECT_EQ(flash.page(p), it != pages.end() ? it->second : hexgen::Bytes(256, 0xFF)) << p;
    }
}

// The configuration tests are three: each moves the unit's whole store over
// the line at its real rate, and one of them on a busy machine is as long
// as a test may take.
TEST_F(TransferTest, ConfigurationVerifyFindsTheUnitIdentical)
{
    start();
    watchStream = true;
    writeSampleProject();
    const wxString replaced = DirHelper::getDir(DIR_LOGS, true) + "replaced_config.txt";

    answerFileSet();
    answerBox();
    operation()->verifyConfig();
    EXPECT_EQ(fileSetTitles.back(), "Verify Config Files");
    EXPECT_EQ(fileSetBoxes, (fileset::Names{"Project selection", "Base", "Config Files"}));
    // The unit streams while the tuner picks the files; the port is taken
    // when the transfer starts.
    EXPECT_TRUE(wasOnlineInDialog);
    EXPECT_FALSE(leasedInDialog);
    EXPECT_TRUE(streamedInDialog);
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

    // A header without symbols stops before any transfer.
    project.write("config/global.h", "/* nothing */\n");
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

TEST_F(TransferTest, ConfigurationUploadChangesTheUnitOrIsRefusedWhole)
{
    start();
    writeSampleProject();
    // A criteria range that holds: each upload reports it first.
    rig->dir.write("config/ConfigCriteria.xml",
                   "<ConfigCriteria><Config name=\"nCylinders\" expression=\"nCylinders\">"
                   "<CriteriaRange type=\"four\" minValue=\"4\" maxValue=\"4\"/></Config></ConfigCriteria>");

    // Upload changes the unit's store, and its check after finds it equal.
    const wxString configFile = project.file("config/config.txt");
    std::string text = readFileBytes(configFile);
    text.replace(text.find("reqFuel=5A"), 10, "reqFuel=5B");
    project.write("config/config.txt", text);
    answerFileSet();
    answerBox();
    answerBox();
    operation()->uploadConfig();
    EXPECT_EQ(fileSetTitles.back(), "Upload Config Files");
    EXPECT_EQ(boxes.back().message, "Firmware config is identical!") << debugPage();
    EXPECT_EQ(rig->ecu.unit.configMenu().store().byte("reqFuel"), 0x5B);

    // A value the unit cannot take refuses the whole upload: its own box,
    // the key on the Debug page, the store untouched.
    text.replace(text.find("reqFuel=5B"), 10, "reqFuel=1F0");
    project.write("config/config.txt", text);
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
}

TEST_F(TransferTest, ConfigurationDownloadSavesBothDumpsOrTellsWhy)
{
    start();
    writeSampleProject();
    // The unit holds a value the project's files do not: the dumps are the unit's.
    SimConfigStore store = rig->ecu.unit.configMenu().store();
    const auto& names = store.names();
    const auto reqFuel = std::find(names.begin(), names.end(), "reqFuel");
    ASSERT_NE(reqFuel, names.end());
    ASSERT_TRUE(store.setByte(static_cast<size_t>(reqFuel - names.begin()), 0x5B));
    rig->ecu.unit.configMenu().setStore(store);

    // Download: 1, both dumps beside the project, and a box naming them.
    answerFileSet();
    answerBox();
    EXPECT_EQ(operation()->downloadConfig(), 1);
    EXPECT_EQ(fileSetTitles.back(), "Download Config Files");
    EXPECT_EQ(boxes.back().message,
              "The ECU's configuration was saved in both files:\n" + project.file("mcd-saved.txt") + "\n"
                  + project.file("mct-saved.txt"));
    EXPECT_EQ(boxes.back().caption, "Download Config");
    EXPECT_FALSE(boxes.back().error);
    const std::string mcd = readFileBytes(project.file("mcd-saved.txt"));
    const std::string mct = readFileBytes(project.file("mct-saved.txt"));
    EXPECT_NE(mcd.find("reqFuel=5B"), std::string::npos);
    EXPECT_NE(mct.find("j[0]="), std::string::npos);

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

    // A table dump that stops after 50 rows: its own box says so and asks
    // (the engine's tests show No leaves the old ones alone); Yes keeps the new ones beside them.
    answerFileSet([this](Unidlg2Test&) {
        SimConfigFaults f;
        f.stopAfterLine = 42 + 50;
        rig->ecu.unit.configMenu().setFaults(f);
    });
    answerBox(wxID_YES);
    EXPECT_EQ(operation()->downloadConfig(), 1);
    EXPECT_EQ(boxes.back().message.ToStdString(),
              ("The ECU's table dump came with 50 of the 55 table rows whole; missing: h[0], h[1], h[2], b[0], t[0].\n"
               + project.file("mcd-saved.txt") + " and " + project.file("mct-saved.txt")
               + " keep their old content.\n\nKeep the new download beside them as "
               + project.file("mcd-saved-new.txt") + " and " + project.file("mct-saved-new.txt") + "?")
                  .ToStdString());
    EXPECT_EQ(boxes.back().caption, COMMUNICATION);
    EXPECT_TRUE(boxes.back().error);
    EXPECT_EQ(readFileBytes(project.file("mcd-saved.txt")), mcd);
    EXPECT_EQ(readFileBytes(project.file("mct-saved.txt")), mct);
    EXPECT_EQ(readFileBytes(project.file("mcd-saved-new.txt")), mcd);
    EXPECT_NE(readFileBytes(project.file("mct-saved-new.txt")).find("\nr[0]="), std::string::npos);
    EXPECT_EQ(readFileBytes(project.file("mct-saved-new.txt")).find("\nh[0]="), std::string::npos);
    EXPECT_TRUE(rig->controller->isECUOnline());
    rig->ecu.unit.configMenu().setFaults(SimConfigFaults());

    // Cancel: nothing sent, back online.
    answerFileSet({}, wxID_CANCEL);
    EXPECT_EQ(operation()->downloadConfig(), -1);
    EXPECT_TRUE(rig->controller->isECUOnline());
    EXPECT_EQ(lastCommEvent(), 1);

}

// A configuration file that cannot be read is never compared or sent in
// part, and a dump that cannot be written is no line fault: each box tells
// the file and why.
TEST_F(TransferTest, ConfigurationFilesThatCannotBeReadOrWrittenTellTheirCause)
{
    start();
    writeSampleProject();
    const struct
    {
        const char* name;
        const char* file; // removed once the file set is confirmed
        const char* what;
        bool upload;
    } unread[] = {
        {"configuration", "config/config.txt", "configuration", false},
        {"tables", "config/tables.txt", "configuration", true},
        {"header", "config/global.h", "header", false},
    };
    for (const auto& c : unread) {
        SCOPED_TRACE(c.name);
        rig->ecu.unit.transcript().clear();
        const std::string kept = readFileBytes(project.file(c.file));
        answerFileSet([this, &c](Unidlg2Test&) { wxRemoveFile(project.file(c.file)); });
        answerBox();
        c.upload ? operation()->uploadConfig() : operation()->verifyConfig();
        const wxString cause = wxString("The ") + c.what + " file " + project.file(c.file) + " does not exist.";
        ASSERT_FALSE(boxes.empty());
        EXPECT_EQ(boxes.back().message.ToStdString(), (cause + NOTHING_SENT).ToStdString());
        EXPECT_EQ(boxes.back().caption, FILE_ERROR);
        EXPECT_TRUE(boxes.back().error);
        EXPECT_TRUE(debugPage().Contains("Error: " + cause + "\n"));
        // No fetch and no upload.
        EXPECT_EQ(count([](const std::string& cmd) { return cmd == "mcd" || cmd == "mct" || cmd == "Manmtt"; }), 0);
        EXPECT_TRUE(rig->controller->isECUOnline());
        project.write(c.file, kept);
    }

    // The scalar dump into a folder that is not there.
    answerFileSet([](Unidlg2Test& dialog) { type(dialog, "mcd file", "gone/mcd-saved.txt"); });
    answerBox();
    EXPECT_LT(operation()->downloadConfig(), 0);
    ASSERT_FALSE(boxes.empty());
    EXPECT_EQ(boxes.back().message.ToStdString(),
              ("Cannot write " + project.file("gone/mcd-saved.txt") + ": " + wxSysErrorMsgStr(ENOENT)
               + "\nNeither file was replaced.")
                  .ToStdString());
    EXPECT_EQ(boxes.back().caption, FILE_ERROR);
    EXPECT_TRUE(boxes.back().error);
    EXPECT_TRUE(rig->controller->isECUOnline());
}

// The unit's configuration block is its page 5: a burnt tuning change makes
// the unit's configuration differ from the files, and an uploaded one is
// what a Refresh of the page then reads.
TEST_F(TransferTest, VerifyAndRefreshSeeTheSameConfigurationAsThePages)
{
    start();
    writeSampleProject();
    STDataMgrFacade* st = rig->controller->getSTDataMgr();
    SimTuningPages& pages = rig->ecu.unit.tuningPages();
    ASSERT_TRUE(pumpUntil([&] { return st->getCurrentIO() == 0 && pages.pageReads() >= 5; }));
    RecordingSTViewer fuel("reqFuel", MTConfigHelper::getMTConfigData());
    RecordingSTViewer limit("softLimit", MTConfigHelper::getMTConfigData());
    st->registerViewer(&fuel);
    st->registerViewer(&limit);

    ASSERT_TRUE(fuel.edit({{0, 10.5}}));
    st->requestBurn();
    ASSERT_TRUE(pumpUntil([&] { return pages.stored(5)[2] == 0x69; }));
    answerFileSet();
    answerBox();
    operation()->verifyConfig();
    ASSERT_FALSE(boxes.empty());
    EXPECT_EQ(boxes.back().message, "Firmware config is different!" + wxString("\nMore details can be found on the Debug tab."));

    std::string text = readFileBytes(project.file("config/config.txt"));
    text.replace(text.find("softLimit=44"), 12, "softLimit=4A");
    project.write("config/config.txt", text);
    answerFileSet();
    answerBox();
    operation()->uploadConfig();
    EXPECT_EQ(boxes.back().message, "Firmware config is identical!") << debugPage();
    ASSERT_TRUE(pumpUntil([&] { return rig->controller->isECUOnline() && st->getCurrentIO() == 0; }));
    limit.requestRead();
    fuel.requestRead();
    EXPECT_TRUE(pumpUntil([&] { return limit.shown.count(0) > 0 && limit.shown[0] == 7400.0 && fuel.shown[0] == 9.0; }))
        << limit.shown[0] << " " << fuel.shown[0];
    st->removeViewer(&fuel);
    st->removeViewer(&limit);
}

// Upload Config replaces what the unit holds while "Engine constants"
// shows what was read before it: a Burn at once writes nothing and says
// why; once the window shows the pages read again, a Burn that changed
// the squirt divider keeps the cylinders the upload brought.
TEST_F(TransferTest, AfterUploadConfigTheWindowsWriteOnlyOnceTheUnitWasReadAgain)
{
    start();
    writeSampleProject(); // four cylinders
    // Only the scalars go up: a quicker upload.
    project.write("config/tables.txt", "# no tables\n");
    STDataMgrFacade* st = rig->controller->getSTDataMgr();
    SimTuningPages& pages = rig->ecu.unit.tuningPages();
    ASSERT_TRUE(pumpUntil([&] { return st->getCurrentIO() == 0 && pages.pageReads() >= 5; }));
    std::vector<unsigned char> block = pages.ram(5);
    block[0] = 6;
    pages.setPage(5, block);
    st->requestReadAll();
    ASSERT_TRUE(pumpUntil([&] { return st->getModel()->getRaw("nCylinders") == 6; }));

    // The window and its manager go before the frame, whatever fails.
    struct Window
    {
        std::unique_ptr<UserDialogManager> manager;
        UserDialogTemplate* d = nullptr;
        ~Window()
        {
            if (d != nullptr) {
                d->Close(true);
                gui::pumpEvents();
            }
        }
    } window;
    window.manager = std::make_unique<UserDialogManager>(frame, wxDefaultPosition, MTConfigHelper::getMTConfigData(),
                                                         st, rig->mgr());
    UserDialogTemplate* d = window.d =
        window.manager->createDialog(*MTConfigHelper::getMTConfigData()->getUserDialogs()->getDialog("engineDialog"));
    d->setSTDataMgr(st);
    d->refreshViewers();
    d->Show();
    gui::pumpEvents();
    auto* cylinders = dialogactions::viewerNamed<STViewerTextCtrl>(d, "nCylinders");
    auto* divider = dialogactions::viewerNamed<STViewerTextCtrl>(d, "divider");
    ASSERT_TRUE(cylinders && divider);
    EXPECT_EQ(cylinders->GetValue(), "6");

    answerFileSet();
    answerBox();
    operation()->uploadConfig();
    ASSERT_EQ(pages.ram(5)[0], 4) << debugPage();

    const int writes = pages.valueWrites();
    const int burns = pages.burns();
    divider->ChangeValue("3");
    answerBox();
    gui::click(gui::findByLabel(d, "&Burn"));
    EXPECT_TRUE(boxes.back().message.Contains("since the configuration upload")) << boxes.back().message;
    EXPECT_TRUE(boxes.back().message.Contains("Nothing was written")) << boxes.back().message;

    ASSERT_TRUE(pumpUntil([&] { return cylinders->GetValue() == "4" && d->getReadNote().empty(); }, 30000))
        << cylinders->GetValue() << " " << d->getReadNote();
    EXPECT_EQ(pages.valueWrites(), writes) << "nothing was sent before the read";
    EXPECT_EQ(pages.burns(), burns);
    divider->ChangeValue("3");
    const size_t shown = boxes.size();
    answerBox();
    gui::click(gui::findByLabel(d, "&Burn"));
    ASSERT_TRUE(pumpUntil([&] { return pages.stored(5)[5] == 3; }, 30000));
    // Said in the window once the unit was told.
    ASSERT_TRUE(pumpUntil([&] { return boxes.size() > shown; }, 30000));
    EXPECT_EQ(boxes.back().message, "The unit was told to burn: it keeps the values written when it is switched off.");
    EXPECT_EQ(pages.stored(5)[0], 4) << "the upload's cylinders stay";
    EXPECT_EQ(pages.ram(5)[0], 4);
}
