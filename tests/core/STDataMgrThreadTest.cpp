#include "STDataUnitRig.h"

#include "base/LineTime.h"
#include "link/EcuIds.h"
#include "link/QuorProtocol.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace {

// Three pages of 256 bytes: a read-all keeps a 9600-baud line busy for
// about 0.8 s.
const char* const INI = "[Constants]\n"
                        "nPages = 3\npageSize = 256, 256, 256\n"
                        "pageActivate = \"P\\001\", \"P\\002\", \"P\\003\"\n"
                        "pageReadCommand = \"V1\", \"V2\", \"V3\"\n"
                        "pageValueWrite = \"W\", \"X\", \"Y\"\n"
                        "pageChunkWrite = \"a\", \"b\", \"c\"\n"
                        "page = 1\n   a = scalar, U08, 7, \"\", 1, 0\n"
                        "page = 3\n   b = array, U08, 0, [16x16], \"\", 1, 0\n";

} // namespace

TEST(STDataMgrThread, GuiRequestsDuringAPassWaitForOnePageOnly)
{
    UnitRig u(INI);
    RecordingSTViewer a("a", u.rig.config.get());
    RecordingSTViewer b("b", u.rig.config.get());
    u.rig.manager.registerViewer(&a);
    u.rig.manager.registerViewer(&b);

    std::atomic<bool> passDone{false};
    std::thread pass([&] {
        u.rig.manager.process();
        passDone = true;
    });
    ASSERT_TRUE(waitFor([&] { return u.simPages().pageReads() >= 1; }));
    u.rig.manager.requestRead(&a);
    const bool returnedDuringPass = !passDone;
    EXPECT_TRUE(a.edit({{0, 99}}));
    {
        auto lock = b.lockCells();
        b.getCells()[3] = 1.0;
    }
    u.rig.manager.removeViewer(&b);
    u.rig.manager.registerViewer(&b);
    pass.join();
    EXPECT_TRUE(returnedDuringPass) << "a request waits for one page exchange, not for the pass";

    u.rig.manager.process();
    pumpEvents();
    EXPECT_TRUE(waitFor([&] { return u.simPages().ram(1)[7] == 99; }));
    EXPECT_EQ(a.shown[0], 99);
}

// A page the unit answers one byte short is asked four times; the GUI
// waits for one of these exchanges at most, not for all four.
TEST(STDataMgrThread, AFailingPageHoldsTheGuiForOneAttemptOnly)
{
    UnitRig u(INI);
    RecordingSTViewer a("a", u.rig.config.get());
    u.rig.manager.registerViewer(&a);
    SimFaults faults;
    faults.shortPageReplies = 4;
    u.line.unit().setFaults(faults);
    // Between the first and the second attempt (the check runs under the
    // manager's lock): the GUI's request is made then.
    std::atomic<bool> go{false};
    u.rig.manager.setStopCheck([&] {
        go = true;
        return false;
    });
    std::thread pass([&] { u.rig.manager.process(); });
    ASSERT_TRUE(waitFor([&] { return go.load(); }, 20000));
    u.rig.manager.requestRead(&a);
    const int readsWhenServed = u.simPages().pageReads();
    pass.join();
    EXPECT_LT(readsWhenServed, 4) << "the GUI waited for every attempt of the failing page";
    EXPECT_GE(u.simPages().pageReads(), 4);
}

// The GUI never waits for the unit: an edit made while a page's reply is
// on the line (paused inside, as a USB adapter pauses) returns at once, and
// the page's reply, which may still hold the byte from before the edit,
// does not take it back: the reply is taken with the edit laid over it,
// and the edit goes to the unit.
TEST(STDataMgrThread, AnEditWhileAPageIsOnTheLineWaitsForNoReply)
{
    UnitRig u(INI);
    u.simPages().setPage(1, pattern(256, 0));
    RecordingSTViewer a("a", u.rig.config.get());
    u.rig.manager.registerViewer(&a);
    constexpr int PAUSE_MS = 500;
    SimFaults pause;
    pause.pauseAfter = 20;
    pause.pauseMs = PAUSE_MS;
    u.line.unit().setFaults(pause);

    std::thread pass([&] { u.rig.manager.process(); });
    // The unit has page 1's read command: its reply is on the line.
    ASSERT_TRUE(waitFor([&] { return u.simPages().pageReads() >= 1; }));
    const auto start = std::chrono::steady_clock::now();
    EXPECT_TRUE(a.edit({{0, 99}}));
    // Far less than the pause inside the reply the pass waits for.
    EXPECT_LT(msSince(start), LineTime::ms(PAUSE_MS / 2));
    pass.join();

    EXPECT_EQ(u.simPages().ram(1)[7], 99);
    EXPECT_EQ(u.modelPage(1, 256)[7], 99);
    EXPECT_EQ(u.simPages().pageReads(), 3) << "no page asked again";
    pumpEvents();
    EXPECT_EQ(a.shown[0], 99);
}

// A tuner holding a key down edits every 40 ms: a read-all meanwhile asks
// each page once, and the producer's frames between passes keep coming.
TEST(STDataMgrThread, EditsEveryFortyMillisecondsHoldUpNeitherReadsNorFrames)
{
    UnitRig u(INI);
    RecordingSTViewer a("a", u.rig.config.get());
    u.rig.manager.registerViewer(&a);
    std::atomic<bool> editing{true};
    std::atomic<int> last{0};
    std::thread tuner([&] {
        for (int v = 1; editing; v = v % 200 + 1) {
            a.edit({{0, v}});
            last = v;
            std::this_thread::sleep_for(LineTime::of(std::chrono::milliseconds(40)));
        }
    });
    // The ECU producer: a pass (the read-all selecting the unit asked
    // for), then a frame, and so on.
    unsigned char frame[QuorProtocol::FRAME_BUFFER_SIZE] = {};
    int frames = 0;
    int readsAfterFirstPass = 0;
    for (int pass = 0; pass < 8; ++pass) {
        u.rig.manager.process();
        if (pass == 0) {
            readsAfterFirstPass = u.simPages().pageReads();
        }
        frames += u.line.protocol.getRTData(frame) == STATE_RUNTIME ? 1 : 0;
    }
    editing = false;
    tuner.join();
    EXPECT_EQ(readsAfterFirstPass, 3) << "each page asked once";
    EXPECT_EQ(u.simPages().pageReads(), 3);
    EXPECT_EQ(frames, 8);
    EXPECT_GT(u.simPages().valueWrites(), 8) << "the edits went out meanwhile";
    u.rig.manager.process();
    EXPECT_TRUE(waitFor([&] { return u.simPages().ram(1)[7] == last; }));
    EXPECT_EQ(u.modelPage(1, 256)[7], last);
}
