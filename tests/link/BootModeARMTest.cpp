/*
 * Runs the ARM dialect's upload and verify against a simulated unit and checks the flash, the
 * commands received and the observer's messages. The rig detects the unit in runtime, then power
 * cycles it into its boot loader, where each transfer has to start. A transfer that succeeds ends
 * with "E" and the unit back in runtime, while a failed one leaves it in the boot loader.
 */
#include "BootRig.h"
#include "link/BootModeARM.h"
#include "link/EcuIds.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// An ARM unit: its boot loader is reached only by a power cycle with "S"
// sent within the boot window, as the "S" flood does it.
struct ARMRig : BootRig
{
    ARMRig() : BootRig(DEVICE_ARM, STATE_RUNTIME, 9600)
    {
        EXPECT_EQ(protocol.getState(), STATE_RUNTIME);
        // No transition leads from runtime into this boot loader, so the request yields -1 and the
        // power cycle below has to do it.
        EXPECT_EQ(protocol.setState(STATE_BOOT), -1);
        powerOnIntoBootLoader();
    }
};

} // namespace

TEST(BootModeARM, UploadThenVerifyThroughThePowerOnWindow)
{
    ARMRig rig;
    LogCapture log;
    FirmwareData* image = rig.loadPages({5, 2, 3});
    auto dialect = rig.dialect();
    ASSERT_TRUE(dynamic_cast<BootModeARM*>(dialect.get()));
    dialect->m_firmwareData = image;

    EXPECT_EQ(dialect->uploadFlash(), 0);
    ASSERT_TRUE(rig.line.unit.waitForState(STATE_RUNTIME, 2000));
    SimBootLoader& flash = rig.line.unit.bootLoader();
    // Pages outside the image count too: they must read as 256 bytes of 0xFF after the upload.
    for (int p = 0; p < 8; ++p) {
        const bool inImage = image->getPageSet().count(p) > 0;
        EXPECT_EQ(flash.page(p), inImage ? hexgen::pageBytes(*image, p) : hexgen::Bytes(256, 0xFF)) << p;
    }
    // Page numbers as addresses, in the image's order: each again for its
    // checksum after the write.
    EXPECT_EQ(rig.pagesSelected(), (std::vector<std::string>{std::string("A\x00\x05", 3), std::string("A\x00\x02", 3),
                                                            std::string("A\x00\x03", 3)}));
    // One checksum read for each of the three pages, so a page that went again would break this
    // count.
    EXPECT_EQ(rig.commandCount("Dll"), 3);
    EXPECT_EQ(rig.line.unit.transcript().commands().back(), "E");
    EXPECT_EQ(log.count("Firmware::uploadPage() after checksum read in SYNC OK!"), 3);

    // The upload ended in runtime, so verifying needs another power cycle. The log is cleared to
    // keep the upload's page lines out of the list built below.
    rig.powerOnIntoBootLoader();
    log.clear();
    EXPECT_EQ(dialect->verifyFlash(), 0);
    EXPECT_TRUE(rig.line.unit.waitForState(STATE_RUNTIME, 2000));
    std::vector<wxString> perPage;
    for (const wxString& l : log.lines()) {
        if (l.Contains("BootModeARM::uploadPage() idx:")) {
            perPage.push_back(l.AfterLast(':'));
        }
    }
    EXPECT_EQ(perPage, (std::vector<wxString>{"5", "2", "3"}));
    EXPECT_EQ(rig.observer.only("init").back(), "init ECU (Arm) flash Verify Progress|Page index:|3");
}

TEST(BootModeARM, WriteAnsweredWithAChecksumFails)
{
    ARMRig rig;
    FirmwareData* image = rig.loadPages({2});
    const uint32_t sum = image->getPageCheckSum(2);
    const struct
    {
        // What the unit sends back to a page write in place of its normal reply. Even the page's
        // correct checksum must not pass as an acknowledgement; it only changes which message is
        // reported.
        uint32_t answer;
        std::string message;
    } cases[] = {
        {sum, "message Page write sync error at page: 2!"},
        {sum ^ 1u, wxString::Format("message CheckSum error at page: 2 (file: 0x%08X ecu: 0x%08X)", sum, sum ^ 1u)
                       .ToStdString()},
    };
    for (const auto& c : cases) {
        const uint32_t answer = c.answer;
        // The handler sends the 32-bit answer as four bytes, highest first, and replaces the reply
        // for this case.
        rig.line.unit.addCommand(STATE_BOOT, {"Dkk", 260, false, [answer](SimUnit& u, const std::string&) {
                                                  u.reply({char(answer >> 24), char((answer >> 16) & 0xFF),
                                                           char((answer >> 8) & 0xFF), char(answer & 0xFF)});
                                              }});
        rig.observer.calls.clear();
        auto dialect = rig.dialect();
        dialect->m_firmwareData = image;
        EXPECT_EQ(dialect->uploadFlash(), 1);
        EXPECT_EQ(rig.observer.only("message"),
                  (std::vector<std::string>{c.message, "message Error detected ECU left in BOOT Mode!"}));
        // Still being in the boot loader is also what lets the second case run on the same rig
        // without a power cycle.
        EXPECT_EQ(rig.line.unit.state(), STATE_BOOT);
    }
}
