/*
 * Drives the data manager through whole passes over a temporary copy of the sample tuning files,
 * with no unit attached. The tests select a back end by number, queue reads, edits or a burn, and
 * let the work run through process() or pumpEvents(). Results are judged by update events, the
 * viewers' refresh counts and the text of config.txt. Selecting an added back end queues a full
 * read by itself, so the expected counts include that read.
 */
#include "STDataFixture.h"

#include "core/STDataIOFile.h"
#include "core/STDataIONone.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

namespace {

const wxString SAMPLE = wxString(ORVEX_TEST_SOURCE_DIR) + "/data/config/";

// The sample description over the sample tuning files, with the file and
// none back ends added as the controller adds them, and three viewers.
struct ManagerTest : ::testing::Test
{
    // Members are built in the order of their declaration, so rig has to stay ahead of the back
    // ends and viewers that take its config pointer.
    ManagerTest()
        : rig(sampleDescription()), file(rig.config.get(), tuningFiles()), none(rig.config.get()),
          fuel("reqFuel", rig.config.get()), idle("idleRpm", rig.config.get()),
          ve("veTable", rig.config.get())
    {
        // Edits are written to disk, so the tests work on copies; the copies have to be in place
        // before the back end is used.
        dir.makeProgramFolder();
        dir.write("config/config.txt", readFileBytes(SAMPLE + "config.txt"));
        dir.write("config/tables.txt", readFileBytes(SAMPLE + "tables.txt"));
        rig.manager.addIO(1, &file);
        rig.manager.addIO(2, &none);
        file.setMap();
        for (RecordingSTViewer* v : {&fuel, &idle, &ve}) {
            rig.manager.registerViewer(v);
        }
    }

    std::string configTxt() { return readFileBytes(dir.file("config/config.txt")); }

    TempDir dir;
    TuningRig rig;
    STDataIOFile file;
    STDataIONone none;
    RecordingSTViewer fuel;
    RecordingSTViewer idle;
    RecordingSTViewer ve;
};

} // namespace

TEST_F(ManagerTest, OfflinePassesRunWithNoUnit)
{
    UpdateEventCount events(rig.manager);
    rig.manager.selectIO(1);
    EXPECT_EQ(rig.manager.getCurrentIO(), 1);
    // Nothing calls process() here: pumping events alone carries the read through to the viewers.
    pumpEvents();
    EXPECT_EQ(events.count, 1);
    for (RecordingSTViewer* v : {&fuel, &idle, &ve}) {
        EXPECT_EQ(v->guiUpdates, 1) << v->getName();
    }
    EXPECT_NEAR(fuel.shown[0], 9.0, 1e-9);
    EXPECT_EQ(ve.shown.size(), 256u);
}

TEST_F(ManagerTest, ReadAllRefreshesEveryViewerAndLeavesReadRequestsForTheNextPass)
{
    UpdateEventCount events(rig.manager);
    rig.manager.selectIO(1);
    rig.manager.requestRead(&fuel);
    rig.manager.requestRead(&fuel);
    rig.manager.process();
    pumpEvents();
    EXPECT_EQ(events.count, 2) << "the read-all, then the read requests";
    EXPECT_EQ(fuel.guiUpdates, 3) << "once by the read-all, twice by its two requests";
    EXPECT_EQ(idle.guiUpdates, 1);
}

TEST_F(ManagerTest, RemovedViewerIsInNoList)
{
    rig.manager.selectIO(1);
    rig.manager.process(); // every viewer on the updated list, its event not handled yet
    EXPECT_TRUE(fuel.edit({{0, 12.0}}));
    // The removal falls between the pass that listed fuel and the event that would refresh it. The
    // viewer has to leave the filled list, while the edit it already handed over stays queued.
    rig.manager.removeViewer(&fuel);
    pumpEvents();
    EXPECT_EQ(fuel.guiUpdates, 0);
    EXPECT_EQ(idle.guiUpdates, 1);
    EXPECT_NE(configTxt().find("reqFuel=78"), std::string::npos) << "its edit still reaches the files";
}

TEST_F(ManagerTest, WritesThenBurnThenReadsInOnePass)
{
    UpdateEventCount events(rig.manager);
    rig.manager.selectIO(1);
    pumpEvents();
    // Only the event count starts afresh. The viewers keep theirs, so fuel ends at 2: one refresh
    // from the read-all and one from its request, with none added by the edit.
    events.count = 0;
    EXPECT_TRUE(fuel.edit({{0, 12.0}}));
    rig.manager.requestBurn();
    rig.manager.requestRead(&fuel);
    rig.manager.requestRead(&idle);
    pumpEvents();
    EXPECT_EQ(events.count, 1);
    EXPECT_NEAR(fuel.shown[0], 12.0, 1e-9) << "read back after the write";
    EXPECT_NE(configTxt().find("reqFuel=78"), std::string::npos);
    EXPECT_EQ(fuel.guiUpdates, 2);
}

TEST_F(ManagerTest, UnknownBackEndLeavesRequestsWaiting)
{
    rig.manager.selectIO(9);
    // Nothing was added under 9, so no back end is current and process() leaves the request
    // queued.
    EXPECT_EQ(rig.manager.getCurrentIO(), -1);
    rig.manager.requestRead(&fuel);
    rig.manager.process();
    pumpEvents();
    EXPECT_EQ(fuel.guiUpdates, 0);
    rig.manager.selectIO(1);
    pumpEvents();
    EXPECT_EQ(fuel.guiUpdates, 2) << "the full read of the new back end, then the waiting request";
}

TEST_F(ManagerTest, NoneBackEndChangesNothingAndRefusesEdits)
{
    LogCapture log;
    rig.manager.selectIO(2);
    pumpEvents();
    EXPECT_EQ(log.count(" STDataIONone::clearPage - pageNo = 1, pageSize = 256"), 1);
    EXPECT_EQ(log.count("STDataIONone::clearPage"), 5);
    const std::vector<unsigned char> zeros(STDataModelBase::PAGE_LENGTH, 0);
    for (unsigned p = 0; p < 8; ++p) {
        EXPECT_EQ(
            std::vector<unsigned char>(rig.model.getPage(p), rig.model.getPage(p) + zeros.size()),
            zeros);
    }
    // A refused edit returns false and leaves its reason in the viewer's refusal text.
    EXPECT_FALSE(fuel.edit({{0, 12.0}}));
    EXPECT_NE(fuel.refusal.Find("no tuning store"), wxNOT_FOUND);
}
