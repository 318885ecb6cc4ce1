// The ECU input and the ECU producer against the simulated N3, without the
// controller around them.
#include "ControllerRig.h"
#include "core/EcuPruducerThread.h"
#include "core/GPSData.h"
#include "core/RTDataInputSourceEvent.h"
#include "core/RTDataRawLogger.h"
#include "core/RingBuffer.h"
#include "core/SyncObj.h"
#include "link/ProtocolLine.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <thread>

namespace {

// The ECU input on its own ring, wired as the controller wires it.
struct EcuRig
{
    explicit EcuRig(int state = STATE_RUNTIME, int slots = 4)
        : p(DEVICE_N3, state, 19200, 19200), ring(slots, RTDataRawInputBase::RECORD_SIZE), logger(&gps),
          input(new RTDataInputRingBufferEcu(&ring, nullptr, &sync, &p.protocol, &logger, &gps))
    {
        dir.makeProgramFolder();
        mgr.addInput(input);
        mgr.selectInput(INPUT_TYPE_ECU);
        mgr.Bind(wxEVT_RTDATA_INPUT_SOURCE, [this](RTDataInputSourceEvent& e) {
            statuses.push_back(e.getStatus());
            e.Skip();
        });
    }

    // The frame number in a ring slot ("Time" counts 50 a frame).
    static uint32_t frameIn(const unsigned char* slot)
    {
        return ((uint32_t(slot[0]) << 24) | (uint32_t(slot[1]) << 16) | (uint32_t(slot[2]) << 8) | slot[3]) / 50;
    }

    TempDir dir;
    ProtocolLine p;
    RingBuffer ring;
    SyncObj sync;
    GPSData gps;
    RTDataRawLogger logger;
    RTDataMgrFacade mgr;
    RTDataInputRingBufferEcu* input;
    std::vector<int> statuses;
};

} // namespace

TEST(EcuInput, AFullRingDropsTheNewestFrame)
{
    EcuRig rig(STATE_RUNTIME, 2);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(rig.input->readNext(), RTDataInputRingBufferEcu::STATUS_FRAME);
    }
    EXPECT_EQ(rig.input->getCommitted(), 1u);
    EXPECT_EQ(rig.input->getDropped(), 2u);
    // The first frame of the stream waits; the later ones are gone, and the
    // unit's last two are held back until others show them whole.
    const uint32_t first = EcuRig::frameIn(rig.ring.getReadSlot());
    EXPECT_EQ(rig.p.unit().framesSent(), first + 5);
}

TEST(EcuInput, InactiveItLogsButQueuesNothingAndAimFramesAreNotLogged)
{
    EcuRig rig;
    rig.mgr.selectInput(INPUT_TYPE_NONE);
    rig.logger.setEnabled(true);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(rig.input->readNext(), RTDataInputRingBufferEcu::STATUS_FRAME);
    }
    EXPECT_EQ(rig.input->getCommitted(), 0u);
    EXPECT_TRUE(rig.ring.isEmpty());
    rig.logger.close();
    const wxArrayString files = ControllerRig::logs("N3-log*.quorlog");
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(readFileBytes(files[0]).size(), 1024u); // the header and the partial block of 4 frames

    // The AIM stream: queued with status 3, never raw-logged. Counted from
    // the first AIM read: the runtime request that meets the switch may
    // take a frame of its own while the input is active.
    rig.mgr.selectInput(INPUT_TYPE_ECU);
    rig.p.unit().setState(STATE_AIM);
    int status = 0;
    unsigned before = 0;
    for (int i = 0; i < 5 && status != RTDataInputRingBufferEcu::STATUS_AIM; ++i) {
        before = rig.input->getCommitted();
        status = rig.input->readNext();
    }
    ASSERT_EQ(status, RTDataInputRingBufferEcu::STATUS_AIM);
    EXPECT_EQ(rig.input->getCommitted(), before + 1);
    EXPECT_EQ(rig.input->readNext(), RTDataInputRingBufferEcu::STATUS_AIM);
    EXPECT_EQ(rig.input->getCommitted(), before + 2);
    rig.logger.close();
    EXPECT_EQ(ControllerRig::logs("N3-log*.quorlog").size(), 1u);
}

// Logging switched off on the GUI thread while the ECU producer starts a
// file for a frame: the switch comes before the file or after it, and no
// file is left open once it has returned.
TEST(EcuInput, SwitchingLoggingOffNeverLeavesANewFileOpen)
{
    // The state manager's device query is the file start's first look
    // at the unit: the switch is made there, from the GUI's side.
    struct SwitchOnDeviceQuery : ECUStateMgrEventDtor
    {
        using ECUStateMgrEventDtor::ECUStateMgrEventDtor;
        int getDevice() override
        {
            if (onQuery) {
                auto query = std::move(onQuery);
                onQuery = nullptr;
                query();
            }
            return ECUStateMgrEventDtor::getDevice();
        }
        std::function<void()> onQuery;
    };
    EcuRig rig;
    auto* manager = new SwitchOnDeviceQuery(&rig.p.manager, &rig.p.events);
    QuorProtocol protocol(&rig.p.port, manager);
    RTDataInputRingBufferEcu* input =
        new RTDataInputRingBufferEcu(&rig.ring, nullptr, &rig.sync, &protocol, &rig.logger, &rig.gps);
    rig.mgr.addInput(input);
    rig.mgr.selectInput(INPUT_TYPE_ECU);
    ASSERT_EQ(input->readNext(), RTDataInputRingBufferEcu::STATUS_FRAME);

    rig.logger.setEnabled(true);
    std::thread gui;
    std::atomic<bool> switched{false};
    manager->onQuery = [&] {
        gui = std::thread([&] {
            rig.logger.setEnabled(false);
            switched = true;
        });
        // The switch either runs now or waits for the frame's logging to
        // end; a busy machine gets its time.
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(500);
        while (!switched && std::chrono::steady_clock::now() < end) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    };
    EXPECT_EQ(input->readNext(), RTDataInputRingBufferEcu::STATUS_FRAME);
    ASSERT_TRUE(gui.joinable()) << "a file was started";
    gui.join();
    EXPECT_FALSE(rig.logger.isEnabled());
    EXPECT_FALSE(rig.logger.isOpen()) << "a file opened after logging was switched off";
    const unsigned files = ControllerRig::logs("N3-log*.quorlog").size();
    EXPECT_LE(files, 1u);
    // Later frames log nothing.
    EXPECT_EQ(input->readNext(), RTDataInputRingBufferEcu::STATUS_FRAME);
    EXPECT_FALSE(rig.logger.isOpen());
    EXPECT_EQ(ControllerRig::logs("N3-log*.quorlog").size(), files);
}

TEST(EcuProducer, TuningWorkOnlyAfterAFrameAndIdlePassesOnceASecond)
{
    EcuRig rig(STATE_BOOT);
    std::atomic<int> tuningPasses{0};
    EcuPruducerThread producer(&rig.mgr);
    producer.setTuningPass([&] { ++tuningPasses; });
    const auto start = std::chrono::steady_clock::now();
    ASSERT_TRUE(producer.run());

    // The boot loader: polled once a second, no tuning work.
    ASSERT_TRUE(pumpUntil([&] { return producer.getPasses() >= 3; }));
    EXPECT_GE(msSince(start), 1900.0);
    EXPECT_EQ(producer.getLastStatus(), RTDataInputRingBufferEcu::STATUS_BOOT);
    EXPECT_EQ(tuningPasses, 0);

    // The unit stuck in its menu: nothing committed, no tuning work.
    SimFaults refuse;
    refuse.refuseTransitions = 1000;
    rig.p.unit().setFaults(refuse);
    rig.p.unit().setState(STATE_MENU);
    const unsigned passes = producer.getPasses();
    ASSERT_TRUE(pumpUntil([&] { return producer.getPasses() >= passes + 2; }));
    EXPECT_EQ(producer.getLastStatus(), RTDataInputRingBufferEcu::STATUS_NONE);
    EXPECT_EQ(tuningPasses, 0);
    EXPECT_EQ(rig.input->getCommitted(), 0u);

    // Back in runtime: a tuning pass between every two frames.
    rig.p.unit().setFaults(SimFaults());
    ASSERT_TRUE(pumpUntil([&] { return tuningPasses >= 3; }));
    producer.setEnable(false, true);
    EXPECT_LE(static_cast<unsigned>(tuningPasses), rig.input->getCommitted() + rig.input->getDropped());
    // Each change of status was posted once.
    pumpUntil([&] { return rig.statuses.size() >= 3; });
    EXPECT_EQ(rig.statuses,
              (std::vector<int>{RTDataInputRingBufferEcu::STATUS_BOOT, RTDataInputRingBufferEcu::STATUS_NONE,
                                RTDataInputRingBufferEcu::STATUS_FRAME}));
}

TEST(Controller, RingSlotsFromTheSettings)
{
    const struct
    {
        const char* settings;
        int slots;
    } cases[] = {{"SerialBufferSize=0\n", 2}, {"SerialBufferSize=1\n", 2}, {"SerialBufferSize=300\n", 44},
                 {"", 4}, {"SerialBufferSize=16\n", 16}};
    for (const auto& c : cases) {
        TempDir dir;
        programFolder(dir, c.settings);
        QuorDeskController controller;
        controller.initRTModule();
        EXPECT_EQ(controller.getSlotCount(), c.slots) << c.settings;
        EXPECT_EQ(controller.getRTDataMgr()->getCurrInputType(), INPUT_TYPE_NONE);
        ConfigHelper::closeAll();
    }
}
