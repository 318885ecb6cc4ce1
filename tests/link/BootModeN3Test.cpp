#include "BootRig.h"
#include "link/BootModeN3.h"
#include "link/EcuIds.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <iostream>
#include <string>
#include <vector>

namespace {

// An N3 unit in its runtime state, taken into its boot loader the way the
// firmware transfer does it.
struct N3Rig : BootRig
{
    N3Rig() : BootRig(DEVICE_N3, STATE_RUNTIME, 9600)
    {
        EXPECT_EQ(protocol.setState(STATE_BOOT), STATE_BOOT);
        line.unit.transcript().clear();
    }
};

std::vector<std::string> notifications(int from, int to)
{
    std::vector<std::string> out;
    for (int i = from; i <= to; ++i) {
        out.push_back("notify " + std::to_string(i) + " " + std::to_string(i));
    }
    return out;
}

} // namespace

TEST(BootModeN3, UploadThenVerifyLeavesTheFlashEqualToTheImage)
{
    N3Rig rig;
    LogCapture log;
    SimBootLoader& flash = rig.line.unit.bootLoader();
    flash.setPage(9, hexgen::Bytes(256, 0x00)); // erased by the upload
    const std::vector<int> pages = {3, 0, 1, 40};
    // 24-byte records: some cross page ends.
    FirmwareData* image = rig.loadPages(pages, false, 24);
    ASSERT_EQ(image->getPageCount(), 4u);
    auto dialect = rig.dialect();
    ASSERT_TRUE(dynamic_cast<BootModeN3*>(dialect.get()));
    dialect->m_firmwareData = image;

    EXPECT_EQ(dialect->uploadFlash(), 0);
    ASSERT_TRUE(rig.line.unit.waitForState(STATE_RUNTIME, 2000));
    for (int p = 0; p < flash.pageCount(); ++p) {
        const bool inImage = image->getPageSet().count(p) > 0;
        ASSERT_EQ(flash.page(p), inImage ? hexgen::pageBytes(*image, p) : hexgen::Bytes(256, 0xFF)) << "page " << p;
    }
    const auto commands = rig.line.unit.transcript().commands();
    EXPECT_EQ(commands.front(), "e");
    EXPECT_EQ(commands.back(), "E");
    // Word addresses: page 3 is 0x0180; the image's order is the file's.
    EXPECT_EQ(rig.pagesSelected(), (std::vector<std::string>{std::string("A\x01\x80", 3), std::string("A\x00\x00", 3),
                                                            std::string("A\x00\x80", 3), std::string("A\x14\x00", 3)}));
    // Each page selected again after its write for its checksum.
    if (!BootRig::answeredLate(log)) {
        EXPECT_EQ(rig.selects().size(), 8u);
        EXPECT_EQ(rig.commandCount("Dkk"), 4);
        EXPECT_EQ(rig.commandCount("Dll"), 4);
    }

    std::vector<std::string> expected = {"init Erasing all pages||20", "message Erasing all pages...(be patient)",
                                         "notify 31 31", "notify 20 20", "message Erase OK!",
                                         "init ECU (N3) flash Upload Progress|Page index:|4"};
    for (const auto& n : notifications(0, 4)) {
        expected.push_back(n);
    }
    EXPECT_EQ(rig.observer.calls, expected);

    // Verify, as the transfer does it, from the boot loader.
    ASSERT_EQ(rig.protocol.setState(STATE_BOOT), STATE_BOOT);
    rig.observer.calls.clear();
    rig.line.unit.transcript().clear();
    EXPECT_EQ(dialect->verifyFlash(), 0);
    EXPECT_TRUE(rig.line.unit.waitForState(STATE_RUNTIME, 2000));
    EXPECT_EQ(rig.pagesSelected().size(), 4u);
    if (!BootRig::answeredLate(log)) {
        EXPECT_EQ(rig.commandCount("Dll"), 4);
    }
    EXPECT_EQ(rig.line.unit.transcript().commands().back(), "E");
    EXPECT_EQ(rig.observer.only("init"), std::vector<std::string>{"init ECU (N3) flash Verify Progress|Page index:|4"});
    EXPECT_TRUE(rig.observer.only("message").empty());
    EXPECT_TRUE(log.contains("BootModeN3::uploadFlash() START"));
    EXPECT_TRUE(log.contains("BootModeBase::observerVerifyInit(): pages:4"));
    // The thermistor-table scan ran before the verify.
    EXPECT_TRUE(log.contains("NTCFinder::report()"));
}

TEST(BootModeN3, EraseThatNeverConfirmsEndsTheUploadBeforeAnyPage)
{
    N3Rig rig;
    LogCapture log;
    SimFaults f;
    f.eraseNeverConfirms = true;
    rig.line.unit.setFaults(f);
    auto dialect = rig.dialect();
    dialect->m_firmwareData = rig.loadPages({0, 1});
    EXPECT_EQ(dialect->uploadFlash(), -1);
    EXPECT_EQ(log.count("FirmwareMgr::eraseFlash() throw PageException res size=0"), BootModeN3::ERASE_POLLS);
    EXPECT_EQ(rig.commandCount("Dkk"), 0);
    BootRig::settle();
    EXPECT_EQ(rig.commandCount("E"), 0);
    EXPECT_EQ(rig.line.unit.state(), STATE_BOOT);
    EXPECT_EQ(rig.observer.only("message"),
              (std::vector<std::string>{"message Erasing all pages...(be patient)", "message Erase FAILED!",
                                        "message Error detected ECU left in BOOT Mode!"}));
    // Each poll counted as it stands, past the announced 20, then the end.
    std::vector<std::string> expected = notifications(1, 30);
    expected.push_back("notify 20 20");
    EXPECT_EQ(rig.observer.only("notify"), expected);
}

TEST(BootModeN3, RetriesFailedAttemptsAndReportsTheLastPageError)
{
    const uint32_t erased0 = 0xFF800000u;
    const struct
    {
        const char* name;
        bool upload;
        SimFaults faults;
        int result;
        std::vector<std::string> messages;
        bool leaves;
    } cases[] = {
        {"select fails twice", false, [] { SimFaults f; f.wrongSelectReplies = 2; return f; }(), 0, {}, true},
        {"kinds 1, 1, 2", false,
         [] { SimFaults f; f.wrongSelectReplies = 2; f.corruptChecksums = 1; return f; }(), 1,
         {"message CheckSum error at page: 0 (file: 0xFF800000 ecu: 0xFF810000)"}, false},
        {"write refused three times", true, [] { SimFaults f; f.wrongWriteReplies = 3; return f; }(), 1,
         {"message Erasing all pages...(be patient)", "message Erase OK!",
          "message Page write checksum error at page: 0!", "message Error detected ECU left in BOOT Mode!"},
         false},
        // Page 0 was acknowledged, but its checksum never came back.
        {"silent after the first page", true, [] { SimFaults f; f.silentAfterPages = 1; return f; }(), 2,
         {"message Erasing all pages...(be patient)", "message Erase OK!",
          "message Fatal error: OUT OF SYNC unable to send address at page: 0",
          "message Fatal error: OUT OF SYNC unable to send address at page: 1",
          "message Error detected ECU left in BOOT Mode!"},
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        N3Rig rig;
        FirmwareData* image = rig.loadPages(c.upload ? std::vector<int>{0, 1} : std::vector<int>{0});
        if (!c.upload) {
            const hexgen::Bytes erased(256, 0xFF);
            FirmwareData* blank = rig.load(hexgen::image({{0, erased}}), "blank.hex");
            ASSERT_EQ(blank->getPageCheckSum(0), erased0);
            image = blank;
        }
        rig.line.unit.setFaults(c.faults);
        auto dialect = rig.dialect();
        dialect->m_firmwareData = image;
        EXPECT_EQ(c.upload ? dialect->uploadFlash() : dialect->verifyFlash(), c.result);
        EXPECT_EQ(rig.observer.only("message"), c.messages);
        if (c.leaves) {
            EXPECT_TRUE(rig.line.unit.waitForState(STATE_RUNTIME, 2000));
        } else {
            BootRig::settle();
            EXPECT_EQ(rig.line.unit.state(), STATE_BOOT);
        }
        EXPECT_EQ(rig.commandCount("E"), c.leaves ? 1 : 0);
        if (HasFailure()) {
            for (const auto& e : rig.line.unit.transcript().entries()) {
                std::cerr << SimTranscript::format(e) << "\n";
            }
        }
    }
}

TEST(BootModeN3, StopsAfterFifteenFailedPages)
{
    N3Rig rig;
    std::vector<int> pages;
    for (int p = 0; p < 20; ++p) {
        pages.push_back(p);
    }
    SimFaults f;
    f.wrongSelectReplies = 1000;
    rig.line.unit.setFaults(f);
    auto dialect = rig.dialect();
    dialect->m_firmwareData = rig.loadPages(pages);
    EXPECT_EQ(dialect->uploadFlash(), 15);
    EXPECT_EQ(rig.selects().size(), 45u);
    EXPECT_EQ(rig.commandCount("Dkk"), 0);
    const auto messages = rig.observer.only("message");
    ASSERT_EQ(messages.size(), 2u + 15u + 1u);
    EXPECT_EQ(messages[16], "message Fatal error: OUT OF SYNC unable to send address at page: 14");
    EXPECT_EQ(messages[17], "message Error detected ECU left in BOOT Mode!");
    // After the erase's two: one before each page tried, then the end.
    std::vector<std::string> expected = {"notify 31 31", "notify 20 20"};
    for (const auto& n : notifications(0, 14)) {
        expected.push_back(n);
    }
    expected.push_back("notify 20 20");
    EXPECT_EQ(rig.observer.only("notify"), expected);
    BootRig::settle();
    EXPECT_EQ(rig.commandCount("E"), 0);
}

// A port gone for every attempt of a page (an adapter pulled out) is no
// page that differs: the operation ends with the port's error.
TEST(BootModeN3, APortGoneForEveryAttemptEndsTheOperationWithItsError)
{
    N3Rig rig;
    LogCapture log;
    auto dialect = rig.dialect();
    dialect->m_firmwareData = rig.loadPages({0});
    // The port goes away: every attempt fails to open it.
    rig.line.config.setPort(rig.dir.file("no-such-port"));
    rig.line.port->close();
    EXPECT_EQ(serialErrorCode([&] { dialect->verifyFlash(); }), SerialException::OPEN_FAILED);
    EXPECT_EQ(log.count("SERIAL EXCEPTION: "), 3);
    EXPECT_TRUE(rig.observer.only("message").empty());
}

TEST(BootModeN3, EmptyImageLeavesTheBootLoaderAtOnce)
{
    N3Rig rig;
    auto dialect = rig.dialect();
    // Only the end record: an Intel HEX image without pages.
    dialect->m_firmwareData = rig.load(":00000001FF\n");
    EXPECT_EQ(dialect->verifyFlash(), 0);
    EXPECT_EQ(rig.observer.only("notify"), std::vector<std::string>{"notify 0 0"});
    EXPECT_TRUE(rig.line.unit.waitForState(STATE_RUNTIME, 2000));
}

TEST(BootModeN3, SelectsByWordAddressAndWantsASingleCR)
{
    N3Rig rig;
    LogCapture log;
    auto dialect = rig.dialect();
    // An erased page 3 verifies against the erased flash.
    const hexgen::Bytes erased(256, 0xFF);
    dialect->m_firmwareData = rig.load(hexgen::image({{3 * 256, erased}}));
    EXPECT_EQ(dialect->verifyFlash(), 0);
    EXPECT_EQ(rig.pagesSelected(), std::vector<std::string>{std::string("A\x01\x80", 3)});
    if (!BootRig::answeredLate(log)) {
        EXPECT_EQ(rig.selects().size(), 1u);
    }

    // Page 512's word address would wrap to page 0's, and its checksum
    // seed with it: an image holding it is refused before any byte.
    FirmwareData wrapping(DEVICE_N3);
    wrapping.setType(FirmwareData::TYPE_IHEX);
    wrapping.setPageData(3, 0, erased.data(), 256);
    wrapping.setPageData(512, 0, erased.data(), 256);
    FirmwareData* image = dialect->m_firmwareData;
    dialect->m_firmwareData = &wrapping;
    ASSERT_EQ(rig.protocol.setState(STATE_BOOT), STATE_BOOT);
    rig.line.unit.transcript().clear();
    rig.observer.calls.clear();
    EXPECT_EQ(dialect->uploadFlash(), -1);
    EXPECT_EQ(dialect->verifyFlash(), -1);
    EXPECT_EQ(rig.observer.only("message"),
              std::vector<std::string>(2, "message Error: page 512 is past what the N3 boot loader can address!"));
    BootRig::settle();
    EXPECT_EQ(rig.line.unit.transcript().joined(SimTranscript::RECEIVED), "");
    dialect->m_firmwareData = image;

    // A select answered with two bytes fails with the byte count.
    ASSERT_EQ(rig.protocol.setState(STATE_BOOT), STATE_BOOT);
    rig.line.unit.addCommand(STATE_BOOT, {"A", 2, false, [](SimUnit& u, const std::string&) { u.reply("\r\r"); }});
    rig.observer.calls.clear();
    EXPECT_EQ(dialect->verifyFlash(), 1);
    // Each attempt normally sees both bytes; a stall of the unit between
    // them may let one attempt take the first alone and fail later.
    EXPECT_GE(log.count("BootModeN3::selectPage() address in SYNC failed, received bytecount: 2, idx: 3"), 1);
    EXPECT_EQ(rig.observer.only("message").front(),
              "message Fatal error: OUT OF SYNC unable to send address at page: 3");
}

TEST(BootModeN3, AStrayByteCostsOneAttemptNotThePage)
{
    N3Rig rig;
    LogCapture log;
    auto dialect = rig.dialect();
    dialect->m_firmwareData = rig.load(hexgen::image({{0, hexgen::Bytes(256, 0xFF)}}));
    // Late replies, and a byte nobody asked for already waiting.
    SimFaults f;
    f.lateMs = 5;
    rig.line.unit.setFaults(f);
    rig.line.unit.reply("\n");
    BootRig::settle();
    EXPECT_EQ(dialect->verifyFlash(), 0);
    EXPECT_TRUE(rig.observer.only("message").empty());
    if (!BootRig::answeredLate(log)) {
        EXPECT_EQ(rig.selects().size(), 2u);
    }
}
