// The controller when the unit misbehaves: it falls silent, floods the
// line with junk, drops into its menu, or a device event arrives while
// another user holds the port.
#include "ControllerRig.h"
#include "core/EcuPortLease.h"
#include "core/EcuPruducerThread.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

namespace {

// Waits while the unit misbehaves and checks that no frame reached the
// ring meanwhile.
void expectNoFrameFor(ControllerRig& rig, int ms)
{
    const unsigned committed = rig.ecuInput()->getCommitted();
    pumpUntil([] { return false; }, ms);
    EXPECT_EQ(rig.ecuInput()->getCommitted(), committed);
}

// A named thing done to a controller.
using ControllerStep = std::pair<const char*, std::function<void(QuorDeskController&)>>;

// Controllers built in part, as windows and events may find them.
std::vector<ControllerStep> partBuilds()
{
    return {
        {"bare", [](QuorDeskController&) {}},
        {"inputs only",
         [](QuorDeskController& c) {
             c.initMTConfig(nullptr);
             c.initRTModule();
         }},
        {"no workers",
         [](QuorDeskController& c) {
             c.initQuorProtocol();
             c.initMTConfig(nullptr);
             c.initRTModule();
             c.initGPSModule();
         }},
    };
}

} // namespace

TEST(ControllerFaults, SilentUnitGoesIdleAndIsFoundAgain)
{
    ControllerRig rig;
    rig.start();
    ASSERT_TRUE(rig.waitLive());
    rig.controller->setRawLogging(true);
    ASSERT_TRUE(rig.waitRecords(3));

    SimFaults silent;
    silent.silent = true;
    rig.ecu.unit.setFaults(silent);
    ASSERT_TRUE(pumpUntil([&] { return rig.events->has(wxEVT_DEVICE_EVENT, DEVICE_NONE); }));
    EXPECT_TRUE(rig.events->has(wxEVT_ECU_EVENT, ECUEvent::NOT_CONNECTED));
    // The producer notes the status after its pass has logged and posted.
    EXPECT_TRUE(pumpUntil(
        [&] { return rig.controller->getEcuThread()->getLastStatus() == RTDataInputRingBufferEcu::STATUS_NONE; }));
    ASSERT_TRUE(pumpUntil([&] { return rig.controller->getInputType() == 0; }));
    EXPECT_EQ(rig.mgr()->getCurrInputType(), INPUT_TYPE_NONE);
    // Probed once a second, the producer stays online.
    EXPECT_TRUE(rig.controller->isECUOnline());
    expectNoFrameFor(rig, 1500);

    rig.ecu.unit.setFaults(SimFaults());
    ASSERT_TRUE(rig.waitLive());
    EXPECT_EQ(rig.events->of(wxEVT_DEVICE_EVENT), (std::vector<int>{DEVICE_N3, DEVICE_NONE, DEVICE_N3}));
    // The interrupted stream went on in a new raw log.
    rig.controller->setRawLogging(false);
    EXPECT_EQ(ControllerRig::logs("N3-log*.quorlog").size(), 2u);
}

TEST(ControllerFaults, JunkIsASerialErrorAndTheLinkResyncs)
{
    ControllerRig rig;
    rig.start();
    ASSERT_TRUE(rig.waitLive());

    LogCapture log;
    SimFaults junk;
    junk.junkFlood = true;
    rig.ecu.unit.setFaults(junk);
    ASSERT_TRUE(pumpUntil([&] { return log.contains("serial error -99"); }));
    // The producer notes the status after its pass has logged and posted.
    EXPECT_TRUE(pumpUntil(
        [&] { return rig.controller->getEcuThread()->getLastStatus() == RTDataInputRingBufferEcu::STATUS_NONE; }));
    expectNoFrameFor(rig, 1500);

    rig.ecu.unit.setFaults(SimFaults());
    ASSERT_TRUE(rig.waitLive());
    // Whatever came in between, what reaches the viewer is whole frames.
    ASSERT_TRUE(rig.waitRecords(3));
    const RTDataValueMap values = rig.viewer.snapshot();
    EXPECT_EQ(valueOf(values, "RPM"), expectedRpm(frameNumber(values)));
}

TEST(ControllerFaults, UnitStuckInItsMenuCommitsNothingUntilItLeaves)
{
    ControllerRig rig;
    rig.start();
    ASSERT_TRUE(rig.waitLive());

    SimFaults refuse;
    refuse.refuseTransitions = 1000;
    rig.ecu.unit.setFaults(refuse);
    rig.ecu.unit.setState(STATE_MENU);
    ASSERT_TRUE(pumpUntil([&] { return !rig.ecu.unit.transcript().entries(SimTranscript::REFUSED).empty(); }));
    expectNoFrameFor(rig, 2500);
    // Each pass tries again to take the unit back to its runtime state.
    EXPECT_GE(rig.ecu.unit.transcript().entries(SimTranscript::REFUSED).size(), 2u);

    rig.ecu.unit.setFaults(SimFaults());
    ASSERT_TRUE(pumpUntil([&] { return rig.ecu.unit.state() == STATE_RUNTIME; }));
    ASSERT_TRUE(rig.waitLive());
}

TEST(ControllerFaults, DeviceEventsDuringALeaseWaitForItsEnd)
{
    ControllerRig rig;
    rig.start();
    ASSERT_TRUE(rig.waitLive());

    const size_t selections = rig.events->of(wxEVT_SELECT_INPUT_EVENT).size();
    {
        EcuPortLease lease(*rig.controller, "test transfer", 5000);
        ASSERT_TRUE(lease.isHeld());
        const uint32_t sent = rig.ecu.unit.framesSent();
        DeviceEvent::post(rig.controller.get(), DEVICE_ARM);
        DeviceEvent::post(rig.controller.get(), DEVICE_N3);
        // Nor does anyone else bring the producer back meanwhile.
        rig.controller->setECUOnline(true, false);
        pumpUntil([] { return false; }, 500);
        EXPECT_FALSE(rig.controller->isECUOnline());
        EXPECT_TRUE(rig.controller->getEcuThread()->isParked());
        EXPECT_EQ(rig.controller->getInputType(), INPUT_TYPE_ECU);
        // One request may have been on the line when the lease parked the
        // reader; none follows it.
        EXPECT_LE(rig.ecu.unit.framesSent(), sent + 1);
        // A second user waits for the port.
        EcuPortLease second(*rig.controller, "second transfer", 100);
        EXPECT_FALSE(second.isHeld());
    }
    // What the last event said applies once the unit is online again.
    EXPECT_TRUE(rig.controller->isECUOnline());
    ASSERT_TRUE(pumpUntil([&] { return rig.events->of(wxEVT_SELECT_INPUT_EVENT).size() > selections; }));
    EXPECT_EQ(rig.events->of(wxEVT_SELECT_INPUT_EVENT).back(), INPUT_TYPE_ECU);
    ASSERT_TRUE(rig.waitLive());
}

// The controller handles device events from its construction on, but the
// inputs they switch exist only once it is built: a controller built in
// part (or not at all) notes the event and switches nothing. The events it
// has no handler for pass it by.
TEST(ControllerFaults, LinkEventsBeforeTheControllerIsBuiltSwitchNothing)
{
    TempDir dir;
    programFolder(dir, "");
    for (const auto& build : partBuilds()) {
        SCOPED_TRACE(build.first);
        auto controller = std::make_unique<QuorDeskController>();
        build.second(*controller);
        LogCapture log;
        for (int device : {DEVICE_N3, DEVICE_TIREL, DEVICE_ARM, DEVICE_NONE}) {
            DeviceEvent::post(controller.get(), device);
        }
        ECUEvent::post(controller.get(), 1);
        ECUCommEvent::post(controller.get(), 1);
        GPSEvent::post(controller.get(), 1);
        GPSCommEvent::post(controller.get(), 1);
        wxAppConsole::GetInstance()->ProcessPendingEvents();
        EXPECT_EQ(controller->getInputType(), 0);
        if (controller->getRTDataMgr() != nullptr) {
            EXPECT_EQ(controller->getRTDataMgr()->getCurrInputType(), INPUT_TYPE_NONE);
        }
        EXPECT_EQ(log.count("switches nothing"), 4);
    }
}

// The switches the windows call are reachable before init, or on a
// controller built in part: each logs one warning line, queues no event
// and touches nothing.
TEST(ControllerFaults, SwitchesOnAControllerNotBuiltDoNothing)
{
    TempDir dir;
    programFolder(dir, "");
    const std::vector<ControllerStep> calls = {
        {"selectNoInput()", [](QuorDeskController& c) { c.selectNoInput(); }},
        {"selectEcuInput()", [](QuorDeskController& c) { c.selectEcuInput(); }},
        {"selectRawFileInput()", [](QuorDeskController& c) { EXPECT_LT(c.selectRawFileInput("x.quorlog"), 0); }},
        {"setFilePlaying()", [](QuorDeskController& c) { c.setFilePlaying(true); }},
        {"setGPSOnline()", [](QuorDeskController& c) { c.setGPSOnline(true); }},
        {"setGPSOnline()", [](QuorDeskController& c) { c.setGPSOnline(false); }},
        {"setRawLogging()", [](QuorDeskController& c) { c.setRawLogging(true); }},
        {"setECUOnline()", [](QuorDeskController& c) { c.setECUOnline(true, false); }},
        {"setECUOnline()", [](QuorDeskController& c) { c.setECUOnline(false, true); }},
    };
    for (const auto& build : partBuilds()) {
        SCOPED_TRACE(build.first);
        auto controller = std::make_unique<QuorDeskController>();
        build.second(*controller);
        ControllerEvents events(*controller);
        for (const auto& call : calls) {
            SCOPED_TRACE(call.first);
            LogCapture log;
            call.second(*controller);
            EXPECT_EQ(log.count(wxString("QuorDeskController::") + call.first +
                                ": the controller is not built, it switches nothing"),
                      1);
        }
        // The lease still works, the port is just not switched.
        {
            EcuPortLease lease(*controller, "test transfer", 100);
            EXPECT_TRUE(lease.isHeld());
        }
        wxAppConsole::GetInstance()->ProcessPendingEvents();
        EXPECT_TRUE(events.seen.empty());
        EXPECT_EQ(controller->getInputType(), 0);
        EXPECT_FALSE(controller->isECUOnline());
        EXPECT_FALSE(controller->isGPSOnline());
        EXPECT_FALSE(controller->isFilePlaying());
        EXPECT_FALSE(controller->isRawLogging());
        if (controller->getRTDataMgr() != nullptr) {
            EXPECT_EQ(controller->getRTDataMgr()->getCurrInputType(), INPUT_TYPE_NONE);
        }
    }
}
