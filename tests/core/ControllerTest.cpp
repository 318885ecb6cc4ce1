// The controller end to end against the simulated N3 and GPS receiver:
// start-up, live frames, raw logging and replay, offline and online, and
// the memory-card download (the "S" flood is the main window's).
#include "ControllerRig.h"
#include "SimMemoryCard.h"
#include "core/EcuPortLease.h"
#include "core/EcuPruducerThread.h"
#include "core/GPSProducerThread.h"
#include "core/MMCLogger.h"
#include "core/RTDataInputRawLog.h"
#include "core/RTDataInputRingBufferRawFile.h"
#include "core/RTDataRawLogger.h"
#include "core/RawLogHelper.h"
#include "link/QuorProtocol.h"

#include <gtest/gtest.h>

#include <wx/filename.h>

#include <cmath>

namespace {

// The frame numbers of every record of a raw log, read as the converter does.
std::vector<uint32_t> framesOf(const wxString& path, MTConfigData* description, int* dataLength = nullptr)
{
    RTDataMgrFacade mgr;
    auto* input = new RTDataInputRawLog(description);
    mgr.setRawLogInput(input);
    RecordingViewer viewer({"Time"});
    mgr.addViewer(&viewer);
    viewer.setRTDataMgr(&mgr);
    input->setFileName(path);
    std::vector<uint32_t> frames;
    if (input->ParseHeader() != 0) {
        return frames;
    }
    if (dataLength != nullptr) {
        *dataLength = input->getReader().getDataLength();
    }
    while (input->readNext() == 0) {
        mgr.updateViewers();
        frames.push_back(frameNumber(viewer.snapshot()));
    }
    return frames;
}

// The frames without the zero records that pad the last block.
std::vector<uint32_t> withoutPadding(std::vector<uint32_t> frames)
{
    while (!frames.empty() && frames.back() == 0) {
        frames.pop_back();
    }
    return frames;
}

// Consecutive repeats merged, as a viewer that is looked at now and then
// sees a sequence.
std::vector<uint32_t> merged(const std::vector<uint32_t>& frames)
{
    std::vector<uint32_t> out;
    for (uint32_t f : frames) {
        if (out.empty() || out.back() != f) {
            out.push_back(f);
        }
    }
    return out;
}

// Frames follow each other: each a later one than the one before.
bool ascending(const std::vector<uint32_t>& frames)
{
    for (size_t i = 1; i < frames.size(); ++i) {
        if (frames[i] <= frames[i - 1]) {
            return false;
        }
    }
    return true;
}

// The current input knows the description's channels, plain, computed
// and behind the frame, and nothing else.
void expectKnowsOnlyChannels(RTDataMgrFacade* mgr)
{
    for (const char* name : {"RPM", "coolantF", "gpsLat", "gpsFix"}) {
        EXPECT_TRUE(mgr->hasSymbol(name)) << name;
    }
    for (const char* name : {"noSuchChannel", "reqFuel", ""}) {
        EXPECT_FALSE(mgr->hasSymbol(name)) << name;
    }
}

} // namespace

TEST(Controller, StartsIdleThenTheDeviceEventBringsWholeFramesAndGps)
{
    ControllerRig rig;
    rig.controller->init(nullptr);
    // Right after start-up: the idle input, no input chosen yet.
    EXPECT_EQ(rig.controller->getInputType(), 0);
    EXPECT_EQ(rig.mgr()->getCurrInputType(), INPUT_TYPE_NONE);
    EXPECT_EQ(rig.controller->getSlotCount(), 8);
    rig.mgr()->addViewer(&rig.viewer);
    rig.viewer.setRTDataMgr(rig.mgr());

    ASSERT_TRUE(rig.waitLive());
    EXPECT_TRUE(rig.events->has(wxEVT_DEVICE_EVENT, DEVICE_N3));
    EXPECT_TRUE(rig.events->has(wxEVT_SELECT_INPUT_EVENT, INPUT_TYPE_ECU));
    EXPECT_EQ(rig.mgr()->getCurrInputType(), INPUT_TYPE_ECU);
    expectKnowsOnlyChannels(rig.mgr());

    // Every record the viewer gets is one whole frame of the unit's.
    for (int i = 0; i < 10; ++i) {
        ASSERT_TRUE(rig.waitRecords(1));
        const RTDataValueMap values = rig.viewer.snapshot();
        EXPECT_EQ(valueOf(values, "RPM"), expectedRpm(frameNumber(values))) << frameNumber(values);
    }

    // Fixes arrive, and every frame carries the GPS record behind it.
    ASSERT_TRUE(pumpUntil([&] { return rig.events->has(wxEVT_GPS_EVENT, GPSProducerThread::GPS_FIX); }));
    ASSERT_TRUE(rig.waitRecords(2));
    const double lat = std::trunc(SimNmeaSource::Options().latitude) * 100
                       + (SimNmeaSource::Options().latitude - std::trunc(SimNmeaSource::Options().latitude)) * 60;
    EXPECT_NEAR(valueOf(rig.viewer.snapshot(), "gpsLat"), lat, 0.001);
}

TEST(Controller, RawLogReplaysInALoop)
{
    ControllerRig rig;
    rig.start();
    ASSERT_TRUE(rig.waitLive());

    rig.controller->setRawLogging(true);
    EXPECT_TRUE(rig.controller->isRawLogging());
    const unsigned from = rig.ecuInput()->getCommitted();
    ASSERT_TRUE(pumpUntil([&] { return rig.ecuInput()->getCommitted() >= from + 14; }));
    rig.controller->setRawLogging(false);
    ASSERT_TRUE(pumpUntil([&] { return rig.events->of(wxEVT_ECU_LOG_EVENT) == std::vector<int>{1, 0}; }));

    const wxArrayString files = ControllerRig::logs("N3-log*.quorlog");
    ASSERT_EQ(files.size(), 1u);
    int dataLength = 0;
    const std::vector<uint32_t> records = framesOf(files[0], rig.controller->getMTConfigData(), &dataLength);
    const std::vector<uint32_t> frames = withoutPadding(records);
    EXPECT_EQ(dataLength, 56);
    ASSERT_GE(frames.size(), 12u);
    EXPECT_TRUE(ascending(frames));
    const std::string header = readFileBytes(files[0]).substr(0, RawLogHelper::HEADER_SIZE);
    EXPECT_NE(header.find("FirmwareVersion=" + rig.ecu.unit.profile().version), std::string::npos) << header;

    // Replay: every record in order, then the first one again.
    const size_t replayFrom = rig.viewer.history().size();
    ASSERT_EQ(rig.controller->selectRawFileInput(files[0]), 0);
    EXPECT_EQ(rig.controller->getInputType(), INPUT_TYPE_RAWFILE);
    EXPECT_TRUE(rig.controller->isFilePlaying());
    expectKnowsOnlyChannels(rig.mgr());
    // A device event changes nothing while a file plays.
    DeviceEvent::post(rig.controller.get(), DEVICE_ARM);
    std::vector<uint32_t> expected = records;
    expected.push_back(records.front());
    expected = merged(expected);
    std::vector<uint32_t> shown;
    ASSERT_TRUE(pumpUntil(
        [&] {
            const std::vector<RTDataValueMap> history = rig.viewer.history();
            shown.clear();
            for (size_t i = replayFrom; i < history.size(); ++i) {
                shown.push_back(frameNumber(history[i]));
            }
            shown = merged(shown);
            const auto first = std::find(shown.begin(), shown.end(), records.front());
            return first != shown.end() && static_cast<size_t>(shown.end() - first) >= expected.size();
        },
        20000));
    EXPECT_EQ(rig.controller->getInputType(), INPUT_TYPE_RAWFILE);
    const auto first = std::find(shown.begin(), shown.end(), records.front());
    EXPECT_EQ(std::vector<uint32_t>(first, first + static_cast<long>(expected.size())), expected);

    // A file that cannot be read changes nothing.
    EXPECT_LT(rig.controller->selectRawFileInput(rig.dir.file("missing.quorlog")), 0);
    EXPECT_EQ(rig.controller->getInputType(), INPUT_TYPE_RAWFILE);
    EXPECT_EQ(rig.events->of(wxEVT_SELECT_INPUT_EVENT).back(), INPUT_TYPE_RAWFILE);
}

TEST(Controller, OfflineParksTheProducerAndOnlineResumes)
{
    ControllerRig rig;
    rig.start();
    ASSERT_TRUE(rig.waitLive());

    rig.controller->setECUOnline(false, false);
    // Back only once parked: the unit hears nothing more.
    EXPECT_TRUE(rig.controller->getEcuThread()->isParked());
    EXPECT_FALSE(rig.controller->isECUOnline());
    // A request already on the line at the park may still be answered (on a
    // busy machine the unit reads it late); none follows it.
    const uint32_t sent = rig.ecu.unit.framesSent();
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_LE(rig.ecu.unit.framesSent(), sent + 1);

    rig.controller->setECUOnline(true, false);
    EXPECT_TRUE(rig.controller->isECUOnline());
    ASSERT_TRUE(pumpUntil([&] { return rig.ecu.unit.framesSent() > sent + 3; }));
    pumpUntil([&] { return rig.events->of(wxEVT_ECU_COMM_EVENT).size() >= 2; });
    EXPECT_EQ(rig.events->of(wxEVT_ECU_COMM_EVENT), (std::vector<int>{0, 1}));

    rig.controller->setGPSOnline(false);
    EXPECT_TRUE(rig.controller->getGpsThread()->isParked());
    rig.controller->setGPSOnline(true);
    pumpUntil([&] { return rig.events->of(wxEVT_GPS_COMM_EVENT).size() >= 2; });
    EXPECT_EQ(rig.events->of(wxEVT_GPS_COMM_EVENT), (std::vector<int>{0, 1}));
}

// "Set offline" (menu or toolbar) with a device event of the producer
// already queued: the last request wins, the event never brings the unit
// back online while the windows show it offline.
TEST(Controller, SetOfflineWinsOverADeviceEventQueuedBeforeIt)
{
    ControllerRig rig;
    rig.start();
    ASSERT_TRUE(rig.waitLive());
    const size_t selections = rig.events->of(wxEVT_SELECT_INPUT_EVENT).size();

    DeviceEvent::post(rig.controller.get(), DEVICE_N3);
    rig.controller->setECUOnline(false, true);
    rig.controller->getQuorProtocol()->close();
    const uint32_t sent = rig.ecu.unit.framesSent();
    ASSERT_TRUE(pumpUntil([&] { return rig.events->of(wxEVT_SELECT_INPUT_EVENT).size() > selections; }));
    pumpUntil([] { return false; }, 300);
    EXPECT_FALSE(rig.controller->isECUOnline());
    EXPECT_TRUE(rig.controller->getEcuThread()->isParked());
    // One request may have been on the line at the park.
    EXPECT_LE(rig.ecu.unit.framesSent(), sent + 1);
    EXPECT_EQ(rig.events->of(wxEVT_ECU_COMM_EVENT).back(), 0) << "the windows show offline";
    EXPECT_EQ(rig.controller->getInputType(), INPUT_TYPE_ECU);

    rig.controller->setECUOnline(true, false);
    EXPECT_TRUE(rig.controller->isECUOnline());
    ASSERT_TRUE(pumpUntil([&] { return rig.ecu.unit.framesSent() > sent + 3; }));
}

TEST(Controller, MemoryCardDownloadUnderTheLeaseReplays)
{
    ControllerRig rig;
    rig.start();
    ASSERT_TRUE(rig.waitLive());
    SimMemoryCard& card = rig.ecu.unit.memoryCard();

    wxString file;
    {
        EcuPortLease lease(*rig.controller, "MMCLogger", 5000);
        ASSERT_TRUE(lease.isHeld());
        EXPECT_TRUE(rig.controller->getEcuThread()->isParked());
        ASSERT_EQ(rig.controller->getQuorProtocol()->setState(STATE_MENU), STATE_MENU);
        MMCLogger logger(rig.controller->getEcuPort());
        logger.start();
        ASSERT_TRUE(pumpUntil([&] { return card.isRecording(); }));
        card.appendFrames(30);
        logger.stop();
        ASSERT_TRUE(pumpUntil([&] { return !card.isRecording(); }));
        RTDataRawLogger raw;
        EXPECT_EQ(logger.save(&raw), MMCLogger::DONE) << logger.getMessage();
        EXPECT_EQ(logger.getBlocksWritten(), card.blockCount());
        file = logger.getFileName();
    }
    // Released: the unit is taken back to its runtime state and streams.
    ASSERT_TRUE(rig.waitLive());

    // The 30 appended, and those of the moments the card recorded while the
    // commands were confirmed.
    const std::vector<uint32_t> frames = withoutPadding(framesOf(file, rig.controller->getMTConfigData()));
    ASSERT_GE(frames.size(), 30u);
    EXPECT_TRUE(ascending(frames));
    ASSERT_EQ(rig.controller->selectRawFileInput(file), 0);
    ASSERT_TRUE(pumpUntil([&] { return frameNumber(rig.viewer.snapshot()) == frames[2]; }));
}

TEST(Controller, ShutDownWhileLoggingKeepsTheRawLogsTail)
{
    ControllerRig rig;
    rig.start();
    ASSERT_TRUE(rig.waitLive());
    rig.controller->setRawLogging(true);
    const unsigned from = rig.ecuInput()->getCommitted();
    // Not a whole number of blocks: the last one is partly filled.
    ASSERT_TRUE(pumpUntil([&] { return rig.ecuInput()->getCommitted() >= from + 11; }));

    // Logging is still on: the shut-down alone closes the file.
    rig.controller->shutdown();
    const uint32_t sent = rig.ecu.unit.framesSent();
    const wxArrayString files = ControllerRig::logs("N3-log*.quorlog");
    ASSERT_EQ(files.size(), 1u);
    const std::vector<uint32_t> frames = withoutPadding(framesOf(files[0], rig.controller->getMTConfigData()));
    ASSERT_GE(frames.size(), 11u);
    // Every frame from the first logged one to the third last the unit
    // sent: the two after it were held back until others would show them
    // whole.
    EXPECT_EQ(frames.back(), sent - 3);
    for (size_t i = 1; i < frames.size(); ++i) {
        EXPECT_EQ(frames[i], frames[i - 1] + 1) << i;
    }
}
