// Firmware upload and verify from a project's file set against the
// simulated unit's boot loader on a real pseudo-terminal.
#include "firmware/FirmwareMgr.h"
#include "firmware/ItemList.h"
#include "link/BootRig.h"
#include "link/EcuIds.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// An N3 unit in its runtime state, detected, with a project folder whose
// file set names quor.hex and the patch files beside it.
struct FirmwareRig : BootRig
{
    explicit FirmwareRig(const SimUnit::Options& options = SimLine::options(DEVICE_N3, STATE_RUNTIME, 0))
        : BootRig(options, 9600)
    {
        EXPECT_EQ(protocol.getState(), STATE_RUNTIME);
        mode = dialect();
        manager = std::make_unique<FirmwareMgr>(&protocol, mode.get());
        manager->addObserver(&observer);
        base = items.add("base", dir.path());
        base->m_isFile = false;
        line.unit.transcript().clear();
    }

    FirmwareConfigItem* file(const wxString& type, const wxString& name, bool active = true)
    {
        return items.add(type, name, active, base);
    }
    std::vector<std::string> messages() const { return observer.only("message"); }
    std::string received() { return line.unit.transcript().joined(SimTranscript::RECEIVED); }

    std::unique_ptr<BootModeBase> mode;
    std::unique_ptr<FirmwareMgr> manager;
    ItemList items;
    FirmwareConfigItem* base = nullptr;
};

hexgen::Bytes page(FirmwareRig& rig, int p)
{
    return rig.line.unit.bootLoader().page(p);
}

} // namespace

TEST(FirmwareMgr, UploadLaysActivePatchesOverTheImageAndVerifyFindsItEqual)
{
    FirmwareRig rig;
    rig.dir.write("quor.hex", rig.pagesText({0, 1, 2, 3}));
    // The air patch adds page 40 and sets a few bytes of page 1; the
    // coolant patch, later in the set, also writes page 1 and wins it whole.
    const hexgen::Bytes airBytes(16, 0x11);
    const hexgen::Bytes cltBytes(8, 0x22);
    rig.dir.write("air.air", hexgen::image({{256 * 1, airBytes}, {256 * 40, hexgen::pattern(256, 40)}}));
    rig.dir.write("clt.clt", hexgen::image({{256 * 1 + 100, cltBytes}}));
    rig.file("firmware", "quor.hex");
    rig.file("firmware", "second.hex"); // only the first counts
    rig.file("firmware_patch", "air.air");
    rig.file("firmware_patch", "unused.air", false);
    rig.file("firmware_patch", "clt.clt");
    FirmwareConfigItem* missing = rig.file("firmware_patch", "missing.clt");

    EXPECT_EQ(rig.manager->upload(rig.items.array), 0);
    EXPECT_TRUE(rig.line.unit.waitForState(STATE_RUNTIME, 2000));

    hexgen::Bytes page1(256, 0xFF);
    std::copy(cltBytes.begin(), cltBytes.end(), page1.begin() + 100);
    EXPECT_EQ(page(rig, 0), hexgen::pattern(256, 0));
    EXPECT_EQ(page(rig, 1), page1);
    EXPECT_EQ(page(rig, 3), hexgen::pattern(256, 3));
    EXPECT_EQ(page(rig, 40), hexgen::pattern(256, 40));
    EXPECT_EQ(page(rig, 4), hexgen::Bytes(256, 0xFF));
    EXPECT_EQ(rig.messages(), (std::vector<std::string>{
                                  "message Warning: Patch File not found:" + missing->getAbsolutePath().ToStdString() + "!",
                                  "message Erasing all pages...(be patient)", "message Erase OK!"}));
    EXPECT_EQ(rig.observer.only("init").back(), "init ECU (N3) flash Upload Progress|Page index:|5");

    rig.observer.calls.clear();
    EXPECT_EQ(rig.manager->verify(rig.items.array), 0);
    EXPECT_TRUE(rig.line.unit.waitForState(STATE_RUNTIME, 2000));
    EXPECT_EQ(rig.observer.only("init"),
              std::vector<std::string>{"init ECU (N3) flash Verify Progress|Page index:|5"});
}

// A unit that missed a detection (a busy line after the last run) leaves
// the line without a known device; the image is still read for the
// device whose boot loader the manager talks to.
TEST(FirmwareMgr, ALineThatLostItsDeviceStillUploadsAndVerifiesTheImage)
{
    FirmwareRig rig;
    rig.dir.write("quor.hex", rig.pagesText({0, 1, 2}));
    rig.file("firmware", "quor.hex");
    for (const bool upload : {true, false}) {
        SCOPED_TRACE(upload ? "upload" : "verify");
        SimFaults silent;
        silent.silent = true;
        rig.line.unit.setFaults(silent);
        EXPECT_EQ(rig.protocol.getState(), STATE_NONE);
        ASSERT_EQ(rig.protocol.getDevice(), DEVICE_NONE);
        rig.line.unit.setFaults(SimFaults());

        EXPECT_EQ(upload ? rig.manager->upload(rig.items.array) : rig.manager->verify(rig.items.array), 0);
        EXPECT_TRUE(rig.line.unit.waitForState(STATE_RUNTIME, 2000));
    }
    EXPECT_EQ(page(rig, 0), hexgen::pattern(256, 0));
    EXPECT_EQ(page(rig, 2), hexgen::pattern(256, 2));
}

TEST(FirmwareMgr, NoReadableImageEndsTheRunBeforeAnyTraffic)
{
    const struct
    {
        const char* name;
        const char* file;     // the firmware item's value; null: no item
        const char* contents; // written when not null
        const char* message;
    } cases[] = {
        {"no firmware item", nullptr, nullptr, "message Error: hex File does not exist!"},
        {"file missing", "quor.hex", nullptr, "message Error: hex File does not exist!"},
        // An erase followed by nothing would leave the unit without firmware.
        {"no page in the file", "quor.hex", "# not an image\n:00000001FF\n", "message Error: hex File holds no firmware page!"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (const bool upload : {true, false}) {
            FirmwareRig rig;
            if (c.contents) {
                rig.dir.write(c.file, c.contents);
            }
            if (c.file) {
                rig.file("firmware", c.file);
            }
            EXPECT_EQ(upload ? rig.manager->upload(rig.items.array) : rig.manager->verify(rig.items.array), -1);
            EXPECT_EQ(rig.messages(), std::vector<std::string>{c.message});
            EXPECT_EQ(rig.manager->getImage(), nullptr);
            BootRig::settle();
            EXPECT_EQ(rig.received(), "");
            EXPECT_EQ(rig.line.unit.state(), STATE_RUNTIME);
        }
    }
}

TEST(FirmwareMgr, PagesGoOnlyToAUnitThatEnteredItsBootLoader)
{
    SimUnit::Options options = SimLine::options(DEVICE_N3, STATE_RUNTIME, 0);
    options.guardCode = "xxBOOT"; // not the program's code
    for (const bool upload : {true, false}) {
        FirmwareRig rig(options);
        rig.dir.write("quor.hex", rig.pagesText({0, 1}));
        rig.file("firmware", "quor.hex");
        EXPECT_EQ(upload ? rig.manager->upload(rig.items.array) : rig.manager->verify(rig.items.array), -1);
        EXPECT_EQ(rig.messages(), std::vector<std::string>{"message Error: ECU did not enter its boot loader!"});
        EXPECT_TRUE(rig.observer.only("init").empty());
        BootRig::settle();
        EXPECT_NE(rig.line.unit.state(), STATE_BOOT);
        // No erase, no page, and no way back asked for.
        EXPECT_EQ(rig.commandCount("e"), 0);
        EXPECT_TRUE(rig.selects().empty());
        EXPECT_EQ(rig.commandCount("mmbye"), 0);
    }
}

TEST(FirmwareMgr, FailedPagesLeaveAnUploadInTheBootLoaderAndAVerifyInRuntime)
{
    FirmwareRig rig;
    rig.dir.write("quor.hex", rig.pagesText({0, 1, 2, 3}));
    rig.file("firmware", "quor.hex");
    SimFaults f;
    f.wrongWriteReplies = 3 * BootModeBase::PAGE_ATTEMPTS; // pages 0, 1 and 2
    rig.line.unit.setFaults(f);

    EXPECT_EQ(rig.manager->upload(rig.items.array), 3);
    EXPECT_EQ(rig.messages().back(), "message Error detected ECU left in BOOT Mode!");
    BootRig::settle();
    EXPECT_EQ(rig.line.unit.state(), STATE_BOOT);
    EXPECT_EQ(page(rig, 3), hexgen::pattern(256, 3));

    // The refused pages stayed erased: three differ, and the unit goes back.
    EXPECT_EQ(rig.manager->verify(rig.items.array), 3);
    EXPECT_TRUE(rig.line.unit.waitForState(STATE_RUNTIME, 2000));
}
