/*
 * Runs the Tirel dialect's upload and verify with crypto images against a simulated unit. The rig
 * takes the unit from runtime into its boot loader through the protocol object and clears the
 * transcript, so that only the dialect's commands are counted. A transfer that succeeds puts the
 * unit back in runtime, so the boot loader has to be entered again before the next one.
 */
#include "BootRig.h"
#include "link/BootModeTirel.h"
#include "link/EcuIds.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A Tirel unit in its runtime state (19200), taken into its boot loader.
struct TirelRig : BootRig
{
    TirelRig() : BootRig(DEVICE_TIREL, STATE_RUNTIME, 19200)
    {
        EXPECT_EQ(protocol.setState(STATE_BOOT), STATE_BOOT);
        line.unit.transcript().clear();
    }
};

} // namespace

TEST(BootModeTirel, UploadThenVerifyStoresThePagesAndTheirChecksums)
{
    TirelRig rig;
    LogCapture log;
    FirmwareData* image = rig.loadPages({3, 0, 1, 9}, true);
    ASSERT_EQ(image->getType(), unsigned(FirmwareData::TYPE_CRYPTO));
    auto dialect = rig.dialect();
    ASSERT_TRUE(dynamic_cast<BootModeTirel*>(dialect.get()));
    dialect->m_firmwareData = image;

    EXPECT_EQ(dialect->uploadFlash(), 0);
    ASSERT_TRUE(rig.line.unit.waitForState(STATE_RUNTIME, 2000));
    SimBootLoader& flash = rig.line.unit.bootLoader();
    for (const int p : image->getPageOrder()) {
        // Stored as sent, and answered with the checksum the file gives.
        EXPECT_EQ(flash.page(p), hexgen::pageBytes(*image, p)) << p;
        EXPECT_EQ(flash.pageCheckSum(p), image->getPageCheckSum(p)) << p;
    }
    EXPECT_EQ(rig.pagesSelected().size(), 4u);
    // Pages go out in the image's order, so page 3 is first. Its address is 0x00C0 = 192, which is
    // 64 for each page.
    EXPECT_EQ(rig.selects().front(), std::string("A\x00\xC0", 3));
    if (!BootRig::answeredLate(log)) {
        // These exact counts hold only if no page was tried twice, hence the check for late
        // answers around them.
        EXPECT_EQ(flash.pagesWritten(), 4);
        EXPECT_EQ(rig.commandCount("Dcc"), 4);
        // Once for the write, once for the checksum read back.
        EXPECT_EQ(log.count("BootModeTirel::selectPage() address in SYNC OK!"), 8);
        EXPECT_EQ(rig.commandCount("DCC"), 4);
    }
    EXPECT_EQ(rig.line.unit.transcript().commands().back(), "E");
    EXPECT_TRUE(log.contains("BootModeTirel::uploadFlash() START"));

    ASSERT_EQ(rig.protocol.setState(STATE_BOOT), STATE_BOOT);
    rig.observer.calls.clear();
    EXPECT_EQ(dialect->verifyFlash(), 0);
    EXPECT_TRUE(rig.line.unit.waitForState(STATE_RUNTIME, 2000));
    EXPECT_TRUE(log.contains("BootModeTirel::verifyFlash(): pages:4"));
    // Four pages give five notifications: one before each page and a closing one that equals the
    // page count.
    EXPECT_EQ(rig.observer.calls,
              (std::vector<std::string>{"init ECU (Tirel) flash Verify Progress|Page index:|4", "notify 0 0",
                                        "notify 1 1", "notify 2 2", "notify 3 3", "notify 4 4"}));
}

TEST(BootModeTirel, VerifyComparesTheUpperHalfOnly)
{
    TirelRig rig;
    FirmwareData* image = rig.loadPages({2}, true);
    // Puts the page straight into the simulated flash, so the verify has matching data without an
    // upload.
    rig.line.unit.bootLoader().setPage(2, hexgen::pageBytes(*image, 2));
    // Kept before the loop overwrites the image's checksum; both cases are derived from this
    // value, not from each other.
    const uint32_t stored = image->getPageCheckSum(2);
    const struct
    {
        uint32_t fileSum;
        // Flipping all of the low 16 bits still verifies, while flipping bit 16 alone, the lowest
        // bit of the upper half, fails the page.
        int failed;
    } cases[] = {{stored ^ 0x0000FFFFu, 0}, {stored ^ 0x00010000u, 1}};
    for (const auto& c : cases) {
        // Needed on each pass, because a verify that succeeds leaves the boot loader.
        ASSERT_EQ(rig.protocol.setState(STATE_BOOT), STATE_BOOT);
        rig.observer.calls.clear();
        image->setPageCheckSum(2, c.fileSum);
        auto dialect = rig.dialect();
        dialect->m_firmwareData = image;
        EXPECT_EQ(dialect->verifyFlash(), c.failed);
        if (c.failed) {
            // The message shows both checksums in full, although only their upper halves decide
            // the result.
            EXPECT_EQ(rig.observer.only("message"),
                      std::vector<std::string>{
                          wxString::Format("message CheckSum error at page: 2 (file: 0x%08X ecu: 0x%08X)",
                                           c.fileSum, stored).ToStdString()});
        }
    }
}
