// Every kind of reply of a known length (runtime frames, the frame length
// sync, a tuning page, memory-card blocks) against the simulated unit's
// line faults, at 9600 and 115200 baud: nothing the unit did not send as
// one reply is ever taken as one. One case a test, so that the slow ones
// (pauses past the port's bridge, slowed further on a slowed line) run
// side by side.
#include "STDataUnitRig.h"

#include "SimFrameGenerator.h"
#include "SimMemoryCard.h"
#include "base/Math.h"
#include "base/ObserverBase.h"
#include "base/SerialException.h"
#include "core/MMCLogger.h"
#include "core/RTDataRawLogger.h"
#include "core/RawLogHelper.h"
#include "support/SimLine.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace {

// Page 1 of 320 bytes.
const char* const INI = "[Constants]\n"
                        "nPages = 2\npageSize = 16, 320\n"
                        "pageActivate = \"P\\000\", \"P\\001\"\n"
                        "pageReadCommand = \"R0\", \"R1\"\n"
                        "pageValueWrite = \"W\", \"X\"\n"
                        "burnCommand = \"B\"\n"
                        "page = 1\n   low = scalar, U08, 255, \"\", 1, 0\n";
constexpr int PAGE = 1;
constexpr int PAGE_SIZE = 320;
constexpr int FRAME_LENGTH = 56;
// The card's block 0: its record-length byte says 56.
constexpr int RECORD_LENGTH = 56;

enum class Kind
{
    FRAMES,
    SYNC,
    PAGE,
    CARD
};

enum class Fault
{
    // Every reply stops for ms after its 20th byte.
    PAUSE,
    // A stray byte before every reply, and a gap of ms before its last.
    STRAY_EVERY,
    // The same before one reply only.
    STRAY_ONCE,
    // STRAY_EVERY, and the second reply also stops for ms where the read
    // that takes it reaches its count: that read looks whole.
    STRAY_EVERY_HIDDEN,
    // A gap of ms before the last byte of every reply, no stray byte.
    LAST_BYTE_LATE,
    // The next runtime request finds the unit gone over to its AIM stream,
    // which stops for ms after its 56th byte.
    AIM
};

struct Case
{
    Kind kind;
    int baud;
    Fault fault;
    int ms;
};

SimFaults faultsFor(const Case& c, int replyLength)
{
    SimFaults f;
    switch (c.fault) {
    case Fault::PAUSE:
        f.pauseAfter = 20;
        f.pauseMs = c.ms;
        break;
    case Fault::STRAY_EVERY:
        f.junkBefore = 1;
        f.pauseAfter = replyLength;
        f.pauseMs = c.ms;
        break;
    case Fault::STRAY_EVERY_HIDDEN:
        f.junkBefore = 1;
        f.pauseAfter = replyLength;
        f.pauseMs = c.ms;
        // The first reply's late byte and the second's stray byte come
        // before it: the read has its count one byte short of the end.
        // The second reply of a page read is the runtime frame after it.
        f.burstReply = 2;
        f.burstAfter = (replyLength == PAGE_SIZE ? FRAME_LENGTH : replyLength) - 1;
        f.burstMs = c.ms;
        break;
    case Fault::STRAY_ONCE:
        f.strayByteReplies = 1;
        f.pauseAfter = replyLength;
        f.pauseMs = c.ms;
        break;
    case Fault::LAST_BYTE_LATE:
        f.pauseAfter = replyLength - 1;
        f.pauseMs = c.ms;
        break;
    case Fault::AIM:
        f.aimPauseAfter = FRAME_LENGTH;
        f.aimPauseMs = c.ms;
        break;
    }
    return f;
}

// Only a unit that spoilt one reply sends whole ones afterwards; a gap the
// port bridges spoils none.
bool wholeRepliesFollow(const Case& c)
{
    return c.fault == Fault::STRAY_ONCE || c.fault == Fault::LAST_BYTE_LATE;
}

std::string bytes(const unsigned char* buffer, size_t length)
{
    return std::string(reinterpret_cast<const char*>(buffer), length);
}

// Counts are all the reply rule goes by: a line that pauses exactly where a
// read reaches its count, in two replies in a row, still hides a late byte.
// The faults make one read at most end so; a unit that a busy machine holds
// off pauses where no fault put a pause and may make more. A reply taken
// shifted fails the case unless the unit's line paused so.
void expectPausedOffSchedule(SimUnit& unit, const std::string& what)
{
    EXPECT_GT(unit.lateWrites(), 0) << what << " taken shifted on a line that paused only where the fault put pauses";
}

// Passes of the ECU producer after a clean sync: one, or three where whole
// replies follow or the fault's second reply looks whole (a frame is held
// until two came after it). Every frame taken is one the unit sent; none
// sent after the fault came is taken unless whole replies follow, and then
// some are.
void frames(const Case& c)
{
    ProtocolLine p(DEVICE_N3, STATE_RUNTIME, c.baud, c.baud);
    unsigned char buffer[QuorProtocol::FRAME_BUFFER_SIZE] = {};
    ASSERT_EQ(p.protocol.getECUData(buffer, true), STATE_RUNTIME);
    if (c.fault == Fault::AIM) {
        p.unit().addCommand(STATE_RUNTIME, {"A", 0, false, [](SimUnit& u, const std::string&) {
                                                u.changeState(STATE_AIM, "A");
                                            }});
    }
    const uint32_t before = p.unit().framesSent();
    p.unit().setFaults(faultsFor(c, FRAME_LENGTH));
    int takenAfter = 0;
    const int passes = c.fault == Fault::STRAY_EVERY_HIDDEN || wholeRepliesFollow(c) ? 3 : 1;
    for (int pass = 0; pass < passes; ++pass) {
        std::memset(buffer, 0, sizeof buffer);
        int state = STATE_NONE;
        serialErrorCode([&] { state = p.protocol.getECUData(buffer, false); });
        if (state != STATE_RUNTIME || !p.protocol.hasFreshFrame()) {
            continue;
        }
        // "Time" counts 50 a frame.
        const uint32_t frameNo = Math::getBigEndian(buffer, 4) / 50;
        if (frameNo >= p.unit().framesSent() ||
            bytes(buffer, FRAME_LENGTH) != p.unit().frameGenerator()->frame(frameNo, FRAME_LENGTH)) {
            expectPausedOffSchedule(p.unit(), "pass " + std::to_string(pass) + ": a frame");
            continue;
        }
        takenAfter += frameNo >= before ? 1 : 0;
    }
    if (wholeRepliesFollow(c)) {
        EXPECT_GT(takenAfter, 0);
    } else {
        EXPECT_EQ(takenAfter, 0);
    }
}

// The length is learnt right or the sync is refused; never another.
void sync(const Case& c)
{
    ProtocolLine p(DEVICE_N3, STATE_RUNTIME, c.baud, c.baud);
    ASSERT_EQ(p.protocol.getState(), STATE_RUNTIME);
    p.unit().setFaults(faultsFor(c, FRAME_LENGTH));
    unsigned char buffer[QuorProtocol::FRAME_BUFFER_SIZE] = {};
    const int code = serialErrorCode([&] { p.protocol.syncRTDataLength(buffer); });
    EXPECT_EQ(RUNTIME_LEN, FRAME_LENGTH);
    if (wholeRepliesFollow(c)) {
        EXPECT_EQ(code, 0);
    } else {
        EXPECT_TRUE(code == 0 || code == SerialException::ECU_NOT_INITIALISED) << code;
    }
}

// The page arrives exactly as the unit holds it, or fails and the model
// keeps its bytes.
void page(const Case& c)
{
    UnitRig u(INI, c.baud);
    u.line.unit().setUnitBaud(c.baud);
    u.simPages().setPage(PAGE, pattern(PAGE_SIZE, 0x40));
    std::fill_n(u.rig.model.getPage(PAGE), PAGE_SIZE, 0xEE);
    u.line.unit().setFaults(faultsFor(c, PAGE_SIZE));
    const STDataION3::PageRead result = u.io.failSafePageRead(PAGE);
    if (result == STDataION3::READ && u.modelPage(PAGE, PAGE_SIZE) != u.simPages().ram(PAGE)) {
        expectPausedOffSchedule(u.line.unit(), "the page");
        return;
    }
    if (wholeRepliesFollow(c)) {
        EXPECT_EQ(result, STDataION3::READ);
    } else {
        EXPECT_EQ(result, STDataION3::FAILED);
    }
    const std::vector<unsigned char> held = u.modelPage(PAGE, PAGE_SIZE);
    if (result == STDataION3::READ) {
        EXPECT_EQ(held, u.simPages().ram(PAGE));
    } else {
        EXPECT_EQ(held, std::vector<unsigned char>(PAGE_SIZE, 0xEE));
    }
}

// Hears each block request of a download before it goes out.
class BeforeEachBlock : public ObserverBase
{
public:
    explicit BeforeEachBlock(std::function<void(int)> call) : m_call(std::move(call)) {}
    void update(int) override { m_call(++m_calls); }
    void notify(int, int) override {}
    void message(const wxString&) override {}
    void init(const wxString&, const wxString&, int) override {}

private:
    std::function<void(int)> m_call;
    int m_calls = 0;
};

// A download of two blocks: every block written is the card's.
void card(const Case& c)
{
    SimLine line(DEVICE_N3, STATE_MENU, c.baud, c.baud);
    TempDir dir;
    dir.makeProgramFolder();
    std::vector<unsigned char> block0(MMCLogger::BLOCK_SIZE, 0x11);
    block0[MMCLogger::LENGTH_BYTE] = RECORD_LENGTH;
    line.unit.memoryCard().setBlock(0, block0);
    line.unit.memoryCard().setBlock(1, std::vector<unsigned char>(MMCLogger::BLOCK_SIZE, 0x22));
    MMCLogger logger(line.port.get());
    // The faults from block 0 on, after the card's status. Whole replies
    // after a spoilt one take seven requests on a quiet machine, and a
    // round of three more for each reply a busy one spoils on its own: a
    // download still going at the fourteenth is ended. Where none follow,
    // it is ended from the second on (the replies that show the first
    // block whole or not are still asked).
    BeforeEachBlock watch([&](int call) {
        if (call == 1) {
            line.unit.setFaults(faultsFor(c, MMCLogger::REPLY_SIZE));
        }
        if (call == (wholeRepliesFollow(c) ? 14 : 2)) {
            logger.update(0);
        }
    });
    logger.addObserver(&watch);
    wxString file;
    int result = 0;
    {
        RTDataRawLogger raw;
        result = logger.save(&raw);
        file = raw.getFileName();
    }
    if (logger.getBlocksWritten() > 0) {
        const std::string bytes = readFileBytes(file);
        ASSERT_EQ(bytes.size(), static_cast<size_t>(RawLogHelper::HEADER_SIZE + logger.getBlocksWritten() * 512));
        for (int i = 0; i < logger.getBlocksWritten(); ++i) {
            const std::vector<unsigned char> expected = line.unit.memoryCard().block(i);
            if (bytes.substr(static_cast<size_t>(RawLogHelper::HEADER_SIZE + i * 512), 512) !=
                std::string(expected.begin(), expected.end())) {
                expectPausedOffSchedule(line.unit, "block " + std::to_string(i));
                return;
            }
        }
    }
    if (wholeRepliesFollow(c)) {
        EXPECT_EQ(result, MMCLogger::DONE) << logger.getMessage();
        EXPECT_EQ(logger.getBlocksWritten(), 2);
    } else {
        EXPECT_EQ(logger.getBlocksWritten(), 0);
    }
}

std::string caseName(const Case& c)
{
    const char* kinds[] = {"Frames", "Sync", "Page", "CardBlock"};
    const char* faults[] = {"Pause",        "StrayByteEveryReplyGap", "StrayByteOnceGap", "StrayByteEveryReplyHiddenGap",
                            "LastByteGap", "AimStreamGap"};
    return std::string(kinds[static_cast<int>(c.kind)]) + std::to_string(c.baud) + faults[static_cast<int>(c.fault)] +
           std::to_string(c.ms) + "ms";
}

void PrintTo(const Case& c, std::ostream* out)
{
    *out << caseName(c);
}

class ReplyFault : public ::testing::TestWithParam<Case>
{
};

TEST_P(ReplyFault, NothingTheUnitDidNotSendIsTaken)
{
    const Case& c = GetParam();
    switch (c.kind) {
    case Kind::FRAMES:
        frames(c);
        break;
    case Kind::SYNC:
        sync(c);
        break;
    case Kind::PAGE:
        page(c);
        break;
    case Kind::CARD:
        card(c);
        break;
    }
}

std::vector<Case> cases()
{
    std::vector<Case> out;
    for (const Kind kind : {Kind::FRAMES, Kind::SYNC, Kind::PAGE, Kind::CARD}) {
        for (const int baud : {9600, 115200}) {
            // Just past the bridge, just past twice the bridge (the quiet
            // waited after a reply not taken counts from the end of its
            // read), and further.
            for (const int ms : {1050, 2050, 2500}) {
                out.push_back({kind, baud, Fault::PAUSE, ms});
            }
            // Gaps a USB adapter leaves between its packets. The unit that
            // sends a stray byte with every answer answers "A" with 57
            // bytes: that is its frame length.
            for (const int ms : {2, 16}) {
                if (kind != Kind::SYNC) {
                    out.push_back({kind, baud, Fault::STRAY_EVERY, ms});
                    out.push_back({kind, baud, Fault::STRAY_EVERY_HIDDEN, ms});
                }
                if (kind == Kind::FRAMES) {
                    out.push_back({kind, baud, Fault::AIM, ms});
                }
            }
            // The last byte late, from an adapter's gap to the longest
            // pause bridged, behind a stray byte (the reply then has its
            // length before its last byte came) and without.
            for (const int ms : {2, 60, 300, 1000}) {
                out.push_back({kind, baud, Fault::STRAY_ONCE, ms});
                // Bridged: the longest gap for pages and blocks at the
                // faster rate only, for CI time.
                const bool longest = ms == 1000 && baud == 115200 && (kind == Kind::PAGE || kind == Kind::CARD);
                if (kind != Kind::SYNC && (ms == 60 || longest)) {
                    out.push_back({kind, baud, Fault::LAST_BYTE_LATE, ms});
                }
            }
        }
    }
    return out;
}

// A runtime frame whose first byte comes 100 ms after the request (past
// the read's time-out at either rate) is waited for: one late reply costs
// at most two frames, not a second of them (no reply is given up, so the
// line never waits out its quiet).
TEST(LateReply, OneLateFrameCostsAtMostTwoFrames)
{
    for (const int baud : {9600, 115200}) {
        ProtocolLine p(DEVICE_N3, STATE_RUNTIME, baud, baud);
        unsigned char buffer[QuorProtocol::FRAME_BUFFER_SIZE] = {};
        ASSERT_EQ(p.protocol.getECUData(buffer, true), STATE_RUNTIME);
        uint32_t last = Math::getBigEndian(buffer, 4) / 50;
        SimFaults late;
        late.lateReplies = 1;
        late.lateReplyMs = 100;
        p.unit().setFaults(late);
        const uint64_t breaks = p.port.lineBreaks();
        uint32_t lost = 0;
        for (int pass = 0; pass < 6; ++pass) {
            ASSERT_EQ(p.protocol.getECUData(buffer, false), STATE_RUNTIME) << baud;
            const uint32_t frameNo = Math::getBigEndian(buffer, 4) / 50;
            ASSERT_GT(frameNo, last) << baud;
            lost += frameNo - last - 1;
            last = frameNo;
        }
        EXPECT_LE(lost, 2u) << baud;
        EXPECT_EQ(p.port.lineBreaks(), breaks) << baud;
        EXPECT_EQ(p.unit().faults().lateReplies, 0) << "the late reply came";
    }
}

INSTANTIATE_TEST_SUITE_P(Line, ReplyFault, ::testing::ValuesIn(cases()),
                         [](const ::testing::TestParamInfo<Case>& info) { return caseName(info.param); });

} // namespace
