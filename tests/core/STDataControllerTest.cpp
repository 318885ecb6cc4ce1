// The tuning-data module inside the running controller: the tuning files
// at start-up, the unit's pages once it is detected, edits and burns
// through the ECU producer, offline editing with no unit.
#include "ControllerRig.h"
#include "STDataFixture.h"
#include "SimConfigStore.h"
#include "SimTuningPages.h"
#include "core/EcuPruducerThread.h"

#include <gtest/gtest.h>

#include <wx/filefn.h>

namespace {

const wxString SAMPLE = wxString(ORVEX_TEST_SOURCE_DIR) + "/data/config/";

// The offset of reqFuel in page 5, the configuration block.
constexpr size_t REQ_FUEL = 2;

// A controller over the sample tuning files and a unit seeded from them,
// whose reqFuel differs from the files' 5A.
struct TuningControllerRig : ControllerRig
{
    TuningControllerRig()
    {
        for (const char* name : {"config.txt", "tables.txt"}) {
            wxCopyFile(SAMPLE + name, DirHelper::getDir(DIR_CONFIG, true) + name);
        }
        SimConfigStore store;
        std::string error;
        store.load(SAMPLE.ToStdString(), error);
        pages().seed(store);
        std::vector<unsigned char> block = pages().ram(5);
        block[REQ_FUEL] = 0x77;
        pages().setPage(5, block);
    }

    SimTuningPages& pages() { return ecu.unit.tuningPages(); }
    STDataMgrFacade* st() { return controller->getSTDataMgr(); }
    std::string configTxt() { return readFileBytes(DirHelper::getDir(DIR_CONFIG, true) + "config.txt"); }
};

} // namespace

TEST(STDataController, FilesAtStartUpThenTheUnitsPagesThroughTheProducer)
{
    TuningControllerRig rig;
    rig.start();
    EXPECT_EQ(rig.st()->getCurrentIO(), 1);
    EXPECT_EQ(rig.controller->getSTDataModel()->getRaw("reqFuel"), 0x5A) << "read from config.txt at start-up";

    RecordingSTViewer fuel("reqFuel", rig.controller->getMTConfigData());
    rig.st()->registerViewer(&fuel);
    ASSERT_TRUE(rig.waitLive());
    EXPECT_EQ(rig.st()->getCurrentIO(), 0);
    ASSERT_TRUE(pumpUntil([&] { return fuel.guiUpdates > 0 && fuel.shown[0] > 11.8; }));
    EXPECT_NEAR(fuel.shown[0], 11.9, 1e-9) << "the unit's byte 77";

    // An edit and Burn go to the unit between frames.
    EXPECT_TRUE(fuel.edit({{0, 8.0}}));
    rig.st()->requestBurn();
    ASSERT_TRUE(pumpUntil([&] { return rig.pages().stored(5)[REQ_FUEL] == 80; }));
    EXPECT_EQ(rig.pages().ram(5)[REQ_FUEL], 80);
    EXPECT_EQ(rig.configTxt(), readFileBytes(SAMPLE + "config.txt")) << "the files stay as they were";
    fuel.unregister();
}

TEST(STDataController, GoingOfflineEndsAPassAtItsNextPage)
{
    TuningControllerRig rig;
    rig.start();
    ASSERT_TRUE(rig.waitLive());
    RecordingSTViewer fuel("reqFuel", rig.controller->getMTConfigData());
    rig.st()->registerViewer(&fuel);
    ASSERT_TRUE(pumpUntil([&] { return rig.pages().pageReads() >= 5; }));

    // A read-all of the five pages keeps a 9600-baud line busy for about a
    // second; going offline waits for one page at most.
    const int before = rig.pages().pageReads();
    rig.st()->requestReadAll();
    ASSERT_TRUE(pumpUntil([&] { return rig.pages().pageReads() > before; }));
    const auto start = std::chrono::steady_clock::now();
    rig.controller->setECUOnline(false, true);
    EXPECT_LT(msSince(start), LineTime::ms(700));
    EXPECT_LT(rig.pages().pageReads() - before, 5);

    rig.controller->setECUOnline(true, false);
    ASSERT_TRUE(pumpUntil([&] { return rig.pages().pageReads() >= before + 6; }))
        << "the read-all stayed queued and runs once the unit is back";
    fuel.unregister();
}

TEST(STDataController, EditsReachTheTuningFilesWithNoUnit)
{
    TuningControllerRig rig;
    SimFaults silent;
    silent.silent = true;
    rig.ecu.unit.setFaults(silent);
    rig.start();
    RecordingSTViewer fuel("reqFuel", rig.controller->getMTConfigData());
    rig.st()->registerViewer(&fuel);

    EXPECT_TRUE(fuel.edit({{0, 9.9}}));
    ASSERT_TRUE(pumpUntil([&] { return rig.configTxt().find("reqFuel=63") != std::string::npos; }, 3000));
    EXPECT_EQ(rig.st()->getCurrentIO(), 1);
    EXPECT_EQ(rig.pages().valueWrites(), 0);
    fuel.unregister();
}
