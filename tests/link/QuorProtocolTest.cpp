#include "ProtocolLine.h"
#include "SimFrameGenerator.h"
#include "base/Math.h"
#include "base/SerialException.h"
#include "link/EcuIds.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace {

using Read = RecordingPort::Read;
using Events = EventLog::Events;

// The frame a pass hands on, as the unit's generator made it: the third
// last the unit sent, held back until the two after it show it whole.
std::string deliveredFrame(SimUnit& unit, int length)
{
    return unit.frameGenerator()->frame(unit.framesSent() - 3, length);
}

std::string bytes(const unsigned char* buffer, int length)
{
    return std::string(reinterpret_cast<const char*>(buffer), static_cast<size_t>(length));
}

// The identity queries, in the order they go, each asked up to five times.
const std::vector<std::string> IDENTITY = {"Manmdv", "ManmdV", "Manmci"};
constexpr long IDENTITY_TRIES = 5;

bool isIdentityQuery(const std::string& command)
{
    return std::find(IDENTITY.begin(), IDENTITY.end(), command) != IDENTITY.end();
}

// The list with each run of one identity query made one.
std::vector<std::string> queriesOnce(const std::vector<std::string>& commands)
{
    std::vector<std::string> out;
    for (const std::string& c : commands) {
        if (!(isIdentityQuery(c) && !out.empty() && out.back() == c)) {
            out.push_back(c);
        }
    }
    return out;
}

// A busy machine may hold an identity answer past the line's allowance: the
// query is then asked again right after itself. Every try of a query but
// the one answered must be logged as unanswered; a query wanted five times
// (all its tries) is never answered. Returns the commands with each run of
// one query made one, to compare with the wanted list made the same way.
std::vector<std::string> checkedQueries(const std::vector<std::string>& got, const std::vector<std::string>& want,
                                        const LogCapture& log, const char* name)
{
    for (const std::string& query : IDENTITY) {
        const auto wanted = std::count(want.begin(), want.end(), query);
        const auto asked = std::count(got.begin(), got.end(), query);
        if (wanted == 0) {
            EXPECT_EQ(asked, 0) << name << " " << query;
            continue;
        }
        const int unanswered = log.count("QuorProtocol::queryIdentity() " + query + ":");
        EXPECT_EQ(asked - unanswered, wanted < IDENTITY_TRIES ? 1 : 0) << name << " " << query;
    }
    return queriesOnce(got);
}

// A command whose reply is fixed, for the unit's menu.
SimCommand menuReply(const std::string& literal, const std::string& reply)
{
    return {literal, 0, false, [reply](SimUnit& u, const std::string&) { u.reply(reply); }};
}

} // namespace

TEST(QuorProtocol, ResyncFromEveryN3State)
{
    const struct
    {
        const char* name;
        int state;
        int result;
        std::vector<std::string> commands;
        bool identityRead;
    } cases[] = {
        // The length sync's request, then three frames: the first is held
        // back until the two after it show it whole.
        {"runtime", STATE_RUNTIME, STATE_RUNTIME,
         {"Man", "Manmdv", "ManmdV", "Manmci", "mmbye", "A", "A", "A", "A"}, true},
        {"menu", STATE_MENU, STATE_RUNTIME, {"Manmdv", "ManmdV", "Manmci", "mmbye", "A", "A", "A", "A"}, true},
        // An AIM frame follows at once; the boot loader is left alone.
        {"AIM", STATE_AIM, STATE_AIM, {}, false},
        {"boot", STATE_BOOT, STATE_BOOT, {}, false},
    };
    for (const auto& c : cases) {
        ProtocolLine p(DEVICE_N3, c.state, 19200, 19200);
        unsigned char buffer[QuorProtocol::FRAME_BUFFER_SIZE] = {};
        LogCapture log;
        EXPECT_EQ(p.protocol.getECUData(buffer, true), c.result) << c.name;
        const std::vector<std::string> commands = checkedQueries(p.commands(), c.commands, log, c.name);
        if (log.count("begun late, no answer") == 0) {
            EXPECT_EQ(commands, c.commands) << c.name;
        } else {
            // On a busy machine an answer to the length sync that began
            // late is no answer, and the sync asks again: only its number
            // of requests differs.
            const size_t before = c.commands.size() - 4;
            ASSERT_GT(commands.size(), c.commands.size()) << c.name;
            EXPECT_EQ(std::vector<std::string>(commands.begin(), commands.begin() + static_cast<long>(before)),
                      std::vector<std::string>(c.commands.begin(), c.commands.begin() + static_cast<long>(before)))
                << c.name;
            EXPECT_TRUE(std::all_of(commands.begin() + static_cast<long>(before), commands.end(),
                                    [](const std::string& command) { return command == "A"; }))
                << c.name;
        }
        EXPECT_EQ(p.unit().state(), c.result) << c.name;
        EXPECT_EQ(p.protocol.getSyncState(), c.result) << c.name;
        EXPECT_EQ(RUNTIME_LEN, 56) << c.name;
        const FirmwareInfo info = p.protocol.getFirmwareInfo();
        if (c.identityRead) {
            EXPECT_EQ(info.getCompilationTime(), "Mar 14 2011 10:22:31") << c.name;
            EXPECT_EQ(info.getVersion(), "3.2.17") << c.name;
            EXPECT_EQ(info.getSerialNumber(), "N3A000012345") << c.name;
            EXPECT_EQ(bytes(buffer, 56), deliveredFrame(p.unit(), 56)) << c.name;
        } else {
            EXPECT_TRUE(info.getVersion().empty()) << c.name;
        }
        if (c.result == STATE_AIM) {
            // Channel 17 sits at offset 8 of the frame.
            EXPECT_EQ(buffer[8] * 256 + buffer[9], 1234);
        }
        const int event = c.state == STATE_BOOT ? ECUEvent::BOOT : c.state == STATE_AIM ? ECUEvent::AIM : ECUEvent::RUNNING;
        EXPECT_EQ(p.events.take(), (Events{{"state", event}, {"device", DEVICE_N3}})) << c.name;
    }
}

TEST(QuorProtocol, RuntimePassesReadFramesWithoutDetection)
{
    ProtocolLine p(DEVICE_N3, STATE_RUNTIME, 19200, 19200);
    unsigned char buffer[QuorProtocol::FRAME_BUFFER_SIZE] = {};
    ASSERT_EQ(p.protocol.getECUData(buffer, true), STATE_RUNTIME);
    p.unit().transcript().clear();
    p.port.clear();
    for (int i = 0; i < 5; ++i) {
        ASSERT_EQ(p.protocol.getECUData(buffer, false), STATE_RUNTIME);
        EXPECT_EQ(bytes(buffer, 56), deliveredFrame(p.unit(), 56));
    }
    // One request and one expected-count read of a byte more per frame.
    EXPECT_EQ(p.unit().transcript().commands(), std::vector<std::string>(5, "A"));
    EXPECT_EQ(p.port.reads(), std::vector<Read>(5, Read{56, 57, 56}));
}

TEST(QuorProtocol, LengthSyncRequests)
{
    const struct
    {
        const char* name;
        int frameLength;
        std::vector<Read> quietLine; // the requests on a line that hands bytes on at once
        bool staleReply = false;     // a probe's answer still unread
    } cases[] = {
        {"56 bytes", 56, {{56, 66, 56}}},
        {"60 bytes", 60, {{56, 66, 60}, {60, 70, 60}}},
        {"40 bytes", 40, {{56, 66, 40}, {40, 50, 40}}},
        {"1 byte", 1, {{56, 66, 1}, {1, 11, 1}}},
        // Longer than a request: the next asks for more than any frame.
        {"80 bytes", 80, {{56, 66, 66}, {66, 243, 80}, {80, 90, 80}}},
        {"60 bytes after a stale reply", 60, {{56, 66, 60}, {60, 70, 60}}, true},
    };
    const unsigned anyFrame = QuorProtocol::MAX_RUNTIME_LEN + 1;
    for (const auto& c : cases) {
        ProtocolLine p(DEVICE_N3, STATE_RUNTIME, 19200, 19200);
        ASSERT_EQ(p.protocol.getState(), STATE_RUNTIME);
        p.unit().setFrameLength(c.frameLength);
        if (c.staleReply) {
            p.unit().transcript().clear();
            p.protocol.sendCommand("S");
            // The whole answer waits on the line when the sync begins.
            ASSERT_TRUE(waitFor([&] { return !p.unit().transcript().entries(SimTranscript::REPLY).empty(); },
                                SimLine::BUSY_WAIT_MS))
                << c.name;
            const int stale = static_cast<int>(p.unit().transcript().entries(SimTranscript::REPLY)[0].bytes.size());
            ASSERT_TRUE(waitFor([&] { return p.line.port->pending() >= stale; }, SimLine::BUSY_WAIT_MS))
                << c.name;
        }
        p.port.clear();
        unsigned char buffer[QuorProtocol::FRAME_BUFFER_SIZE] = {};
        LogCapture log;
        p.protocol.syncRTDataLength(buffer);
        std::vector<Read> requests;
        for (const Read& r : p.port.reads()) {
            // Flushes after a full answer read 8 bytes at a time.
            if (!(r.expected == 8 && r.maximum == 8)) {
                requests.push_back(r);
            }
        }
        EXPECT_EQ(RUNTIME_LEN, c.frameLength) << c.name;
        EXPECT_EQ(log.count(wxString::Format(" QuorProtocol::syncRTDataLength(): length=%i", c.frameLength)), 1)
            << c.name;
        EXPECT_EQ(p.protocol.getRTData(buffer), STATE_RUNTIME) << c.name;
        EXPECT_EQ(bytes(buffer, c.frameLength), deliveredFrame(p.unit(), c.frameLength)) << c.name;
        // Each request expects the length seen last (a reply short of it is
        // waited for across a pause) and asks ten bytes more, or more than
        // any frame after an answer that filled its request. A pseudo-
        // terminal that hands bytes on late may cost rounds; the quiet
        // line's are the fewest.
        ASSERT_GE(requests.size(), c.quietLine.size()) << c.name;
        ASSERT_LE(requests.size(), 10u) << c.name;
        EXPECT_EQ(requests.front().expected, 56u) << c.name;
        EXPECT_EQ(requests.back().expected, static_cast<unsigned>(c.frameLength)) << c.name;
        EXPECT_EQ(requests.back().result, c.frameLength) << c.name;
        for (size_t i = 1; i < requests.size(); ++i) {
            const Read& before = requests[i - 1];
            const unsigned seen = static_cast<unsigned>(before.result);
            EXPECT_EQ(requests[i].expected, seen) << c.name << " request " << i;
            EXPECT_EQ(requests[i].maximum,
                      before.result == static_cast<int>(before.maximum) ? anyFrame : std::min(seen + 10, anyFrame))
                << c.name << " request " << i;
        }
        if (requests.size() == c.quietLine.size()) {
            EXPECT_EQ(requests, c.quietLine) << c.name;
        }
    }
}

// A unit behind a USB adapter pauses inside its replies. The length sync
// and the identity queries read past the expected count to learn the
// true length, so they wait their whole time-out; frames of the adopted
// length come whole.
TEST(QuorProtocol, RepliesThatPauseInsideAreReadWhole)
{
    const struct
    {
        const char* name;
        int pauseAfter;
    } cases[] = {
        {"pause after 56 of 60 frame bytes", 56},
        {"pause inside every identity reply", 10},
    };
    for (const auto& c : cases) {
        ProtocolLine p(DEVICE_N3, STATE_RUNTIME, 19200, 19200);
        p.unit().setFrameLength(60);
        SimFaults pause;
        pause.pauseAfter = c.pauseAfter;
        pause.pauseMs = 8;
        p.unit().setFaults(pause);
        unsigned char buffer[QuorProtocol::FRAME_BUFFER_SIZE] = {};
        ASSERT_EQ(p.protocol.getECUData(buffer, true), STATE_RUNTIME) << c.name;
        EXPECT_EQ(RUNTIME_LEN, 60) << c.name;
        const FirmwareInfo info = p.protocol.getFirmwareInfo();
        EXPECT_EQ(info.getCompilationTime(), "Mar 14 2011 10:22:31") << c.name;
        EXPECT_EQ(info.getVersion(), "3.2.17") << c.name;
        EXPECT_EQ(info.getSerialNumber(), "N3A000012345") << c.name;
        for (int i = 0; i < 5; ++i) {
            ASSERT_EQ(p.protocol.getECUData(buffer, false), STATE_RUNTIME) << c.name;
            EXPECT_EQ(bytes(buffer, 60), deliveredFrame(p.unit(), 60)) << c.name << " frame " << i;
        }
    }
}

// The same unit pausing longer, as long as the read's whole time-out and
// beyond: the rest of a paused frame and the start of the next add up to a
// frame's length, and such a frame must never be taken. Every frame taken
// is one the unit sent, and the length sync still learns the true length.
// One rate and pause a test, side by side.
class FramePause : public ::testing::TestWithParam<std::tuple<int, int>>
{
};

TEST_P(FramePause, FramesOfAUnitPausingInsideThemAreNeverSpliced)
{
    const auto [rate, pauseMs] = GetParam();
    ProtocolLine p(DEVICE_N3, STATE_RUNTIME, rate, rate);
    unsigned char buffer[QuorProtocol::FRAME_BUFFER_SIZE] = {};
    ASSERT_EQ(p.protocol.getECUData(buffer, true), STATE_RUNTIME);
    SimFaults pause;
    pause.pauseAfter = 20;
    pause.pauseMs = pauseMs;
    p.unit().setFaults(pause);
    RUNTIME_LEN = 50;
    EXPECT_EQ(serialErrorCode([&] { p.protocol.syncRTDataLength(buffer); }), 0);
    EXPECT_EQ(RUNTIME_LEN, 56);
    int taken = 0;
    for (int pass = 0; pass < 2; ++pass) {
        std::memset(buffer, 0, sizeof buffer);
        int state = -1;
        serialErrorCode([&] { state = p.protocol.getECUData(buffer, false); });
        if (state != STATE_RUNTIME || !p.protocol.hasFreshFrame()) {
            continue;
        }
        ++taken;
        // "Time" counts 50 a frame.
        const uint32_t frameNo = Math::getBigEndian(buffer, 4) / 50;
        EXPECT_LT(frameNo, p.unit().framesSent());
        EXPECT_EQ(bytes(buffer, 56), p.unit().frameGenerator()->frame(frameNo, 56)) << "pass " << pass;
    }
    EXPECT_GT(taken, 0);
}

INSTANTIATE_TEST_SUITE_P(QuorProtocol, FramePause,
                         ::testing::Combine(::testing::Values(9600, 115200),
                                            ::testing::Values(40, 90, 120, 300, 400, 700)),
                         [](const ::testing::TestParamInfo<std::tuple<int, int>>& info) {
                             return std::to_string(std::get<0>(info.param)) + "Baud" +
                                    std::to_string(std::get<1>(info.param)) + "ms";
                         });

// A unit pausing inside every reply for longer than the line waits before
// the next request: the rest of one reply begins inside the next request's
// read. A 48-byte frame paused after 20 bytes leaves a rest whose first 20
// bytes come before its last 8 (a USB adapter's burst), as many as the
// start read before it: it must not agree with that start.
TEST(QuorProtocol, TheRestOfAPausedAnswerAgreesWithNothing)
{
    ProtocolLine p(DEVICE_N3, STATE_RUNTIME, 9600, 9600);
    ASSERT_EQ(p.protocol.getState(), STATE_RUNTIME);
    p.unit().setFrameLength(48);
    SimFaults pause;
    pause.pauseAfter = 20;
    pause.pauseMs = 2040;
    p.unit().setFaults(pause);
    RUNTIME_LEN = 56;
    unsigned char buffer[QuorProtocol::FRAME_BUFFER_SIZE] = {};
    const int code = serialErrorCode([&] { p.protocol.syncRTDataLength(buffer); });
    EXPECT_EQ(RUNTIME_LEN, code == 0 ? 48 : 56) << code;
}

TEST(QuorProtocol, LengthSyncRefusesSilentAndChattyUnits)
{
    const auto silentAfter = [](int frames) {
        auto left = std::make_shared<int>(frames);
        return SimCommand{"A", 0, false, [left](SimUnit& u, const std::string&) {
                              if ((*left)-- > 0) {
                                  u.sendFrame();
                              }
                          }};
    };
    const struct
    {
        const char* name;
        int frameLength;
        int framesBeforeSilence; // -1: never silent
        int syncs;                // at most, until one fails
        const char* refusal;
    } cases[] = {
        {"silent unit", 56, 0, 1, "QuorProtocol::syncRTDataLength() length 0 not adopted, keeping 56"},
        {"falls silent during the sync", 60, 1, 1, "QuorProtocol::syncRTDataLength() length 0 not adopted, keeping 56"},
        // Every answer fills its request: the first sync gets as far as ten
        // requests reach, the next stops short of a read the slot could not
        // hold (one more where the line paused inside an answer).
        {"300 bytes", 300, -1, 3, "not adopted"},
    };
    for (const auto& c : cases) {
        ProtocolLine p(DEVICE_N3, STATE_RUNTIME, 19200, 19200);
        ASSERT_EQ(p.protocol.getState(), STATE_RUNTIME);
        p.unit().setFrameLength(c.frameLength);
        if (c.framesBeforeSilence >= 0) {
            p.unit().addCommand(STATE_RUNTIME, silentAfter(c.framesBeforeSilence));
        }
        LogCapture log;
        unsigned char buffer[QuorProtocol::FRAME_BUFFER_SIZE] = {};
        int syncs = 0;
        int code = 0;
        int kept = 0;
        while (code == 0 && syncs < 3) {
            kept = RUNTIME_LEN;
            ++syncs;
            code = serialErrorCode([&] { p.protocol.syncRTDataLength(buffer); });
            EXPECT_GE(RUNTIME_LEN, 1) << c.name;
            EXPECT_LE(RUNTIME_LEN, QuorProtocol::MAX_RUNTIME_LEN) << c.name;
        }
        EXPECT_EQ(code, -80) << c.name;
        EXPECT_LE(syncs, c.syncs) << c.name;
        EXPECT_EQ(RUNTIME_LEN, kept) << c.name;
        EXPECT_TRUE(log.contains(c.refusal)) << c.name;
        for (const Read& r : p.port.reads()) {
            EXPECT_LE(r.maximum, static_cast<unsigned>(QuorProtocol::FRAME_BUFFER_SIZE)) << c.name;
        }
    }

    // Through a whole pass the refusal is the -80 of a missing frame, so
    // the next pass resyncs.
    ProtocolLine p(DEVICE_N3, STATE_RUNTIME, 19200, 19200);
    p.unit().addCommand(STATE_RUNTIME, silentAfter(0));
    unsigned char buffer[QuorProtocol::FRAME_BUFFER_SIZE] = {};
    EXPECT_EQ(serialErrorCode([&] { p.protocol.getECUData(buffer, true); }), -80);
    EXPECT_EQ(RUNTIME_LEN, 56);
}

TEST(QuorProtocol, FramesOfTheWrongLength)
{
    ProtocolLine p(DEVICE_N3, STATE_RUNTIME, 19200, 19200);
    unsigned char buffer[QuorProtocol::FRAME_BUFFER_SIZE] = {};
    // The first frame is handed on once the two after it show it whole.
    EXPECT_EQ(p.protocol.getRTData(buffer), STATE_RUNTIME);
    EXPECT_EQ(p.unit().transcript().commands(), std::vector<std::string>(3, "A"));

    p.unit().setFrameLength(60);
    p.unit().transcript().clear();
    LogCapture log;
    EXPECT_EQ(serialErrorCode([&] { p.protocol.getRTData(buffer); }), -80);
    EXPECT_EQ(p.unit().transcript().commands(), std::vector<std::string>(5, "A"));
    EXPECT_EQ(log.count("QuorProtocol::getRTData(): NOT SYNC (RUNTIME_LEN=56,57)"), 5);

    // Unanswered requests are retried without a line.
    p.unit().setFaults([] { SimFaults f; f.silent = true; return f; }());
    log.clear();
    EXPECT_EQ(serialErrorCode([&] { p.protocol.getRTData(buffer); }), -80);
    EXPECT_EQ(log.count("NOT SYNC"), 0);
}

TEST(QuorProtocol, PassesOutsideRuntimeDetectAgain)
{
    ProtocolLine p(DEVICE_N3, STATE_MENU, 19200, 19200);
    unsigned char buffer[QuorProtocol::FRAME_BUFFER_SIZE] = {};
    // A fresh protocol has no sync state: a pass without resync neither
    // reads nor detects.
    EXPECT_EQ(p.protocol.getSyncState(), STATE_NONE);
    EXPECT_EQ(p.protocol.getECUData(buffer, false), STATE_NONE);
    EXPECT_TRUE(p.unit().transcript().commands().empty());

    // A menu that will not go back to runtime: no frame is asked for, and
    // later passes detect again.
    SimFaults refuse;
    refuse.refuseTransitions = 3;
    p.unit().setFaults(refuse);
    p.unit().transcript().clear();
    LogCapture log;
    EXPECT_EQ(p.protocol.getECUData(buffer, true), STATE_MENU);
    EXPECT_EQ(p.events.take(), (Events{{"state", ECUEvent::RUNNING}, {"device", DEVICE_N3}}));
    EXPECT_EQ(p.protocol.getECUData(buffer, false), STATE_MENU);
    EXPECT_EQ(checkedQueries(p.commands(), IDENTITY, log, "menu"), IDENTITY);
    EXPECT_EQ(p.unit().transcript().entries(SimTranscript::REFUSED).size(), 3u);

    // A unit that left runtime for its AIM stream: the frame request gets
    // a line that never goes quiet (-99), the next pass finds the stream.
    ASSERT_EQ(p.protocol.getECUData(buffer, true), STATE_RUNTIME);
    p.unit().setState(STATE_AIM);
    const int late = p.unit().lateWrites();
    int state = STATE_NONE;
    const int code = serialErrorCode([&] { state = p.protocol.getECUData(buffer, false); });
    // A unit that a busy machine holds off breaks its stream with quiet
    // stretches: the line did go quiet then, but no frame may be taken.
    if (code != SerialException::PORT_FLOODED) {
        EXPECT_GT(p.unit().lateWrites(), late) << "no flood, error " << code;
        EXPECT_FALSE(p.protocol.hasFreshFrame());
        EXPECT_NE(state, STATE_RUNTIME);
    }
    EXPECT_EQ(p.protocol.getECUData(buffer, true), STATE_AIM);
    EXPECT_EQ(p.events.take(), (Events{{"state", ECUEvent::AIM}}));
}

TEST(QuorProtocol, IdentityOfEachDevice)
{
    using Replies = std::map<std::string, std::string>;
    struct Case
    {
        const char* name;
        Replies replies; // in place of the unit's own
        const char* compilationTime;
        const char* version;
        const char* serial;
        std::vector<std::string> commands;
    };
    const std::vector<std::string>& all = IDENTITY;
    const struct
    {
        int device;
        int rate;
        std::vector<Case> cases;
    } devices[] = {
        {DEVICE_N3,
         19200,
         {{"N3", {}, "Mar 14 2011 10:22:31", "3.2.17", "N3A000012345", all},
          {"short version", {{"ManmdV", "3.2\r\n"}}, "Mar 14 2011 10:22:31", "INVALID", "N3A000012345",
           {"Manmdv", "ManmdV", "ManmdV", "ManmdV", "ManmdV", "ManmdV", "Manmci"}},
          {"compilation time with blanks", {{"Manmdv", "Mar 14 2011 10:22:31  \r\n"}}, "Mar 14 2011 10:22:31",
           "3.2.17", "N3A000012345", all},
          {"19-byte compilation time", {{"Manmdv", "Mar 14 2011 10:22:3"}}, "INVALID", "3.2.17", "N3A000012345",
           {"Manmdv", "Manmdv", "Manmdv", "Manmdv", "Manmdv", "ManmdV", "Manmci"}},
          // Unit bytes never break a log line.
          {"line end inside", {{"ManmdV", "3.2\n17\xff\r\n"}}, "Mar 14 2011 10:22:31", "3.2?17?", "N3A000012345",
           all}}},
        {DEVICE_ARM, 9600, {{"ARM", {}, "Jan 21 2012 09:12:03", "0.9.8", "ARM000067890", all}}},
        // The Tirel gives only its serial number, a number in bytes 8 to 11.
        {DEVICE_TIREL,
         19200,
         {{"Tirel", {}, "", "", "4711", {"Manmci"}},
          {"Tirel 0x02030405", {{"Manmci", std::string("TIRELSN:\x02\x03\x04\x05\r\n")}}, "", "", "16909061",
           {"Manmci"}},
          // Five tries, each answered short and followed by a second of
          // quiet on the line.
          {"Tirel without answer", {{"Manmci", "TIREL\r\n"}}, "", "", "INVALID",
           std::vector<std::string>(5, "Manmci")}}},
    };
    for (const auto& d : devices) {
        ProtocolLine p(d.device, STATE_RUNTIME, d.rate, d.rate);
        ASSERT_EQ(p.protocol.getState(), STATE_RUNTIME);
        ASSERT_EQ(p.protocol.setState(STATE_MENU), STATE_MENU);
        ASSERT_EQ(p.protocol.getDevice(), d.device);
        const SimDeviceProfile& unit = p.unit().profile();
        for (const Case& c : d.cases) {
            Replies replies = {{"Manmdv", unit.compilationTime + "\r\n"},
                               {"ManmdV", unit.version + "\r\n"},
                               {"Manmci", unit.serialReply() + "\r\n"}};
            for (const auto& [command, reply] : c.replies) {
                replies[command] = reply;
            }
            for (const auto& [command, reply] : replies) {
                p.unit().addCommand(STATE_MENU, menuReply(command, reply));
            }
            p.unit().transcript().clear();
            LogCapture log;
            const FirmwareInfo info = p.protocol.readFirmwareInfo();
            EXPECT_EQ(info.getCompilationTime(), c.compilationTime) << c.name;
            EXPECT_EQ(info.getVersion(), c.version) << c.name;
            EXPECT_EQ(info.getSerialNumber(), c.serial) << c.name;
            EXPECT_EQ(checkedQueries(p.commands(), c.commands, log, c.name), queriesOnce(c.commands)) << c.name;
            EXPECT_EQ(p.protocol.getFirmwareInfo().toString(), info.toString()) << c.name;
        }
    }
}

// Identity answers that begin late, behind a USB adapter or a busy unit,
// past the read's time-out. One that begins within the allowance is taken
// whole for the one command sent; one later still is no answer, and the
// line is quiet before the command goes again, so that it is never read
// joined to the next answer. One rate and delay a test, side by side.
class IdentityLate : public ::testing::TestWithParam<std::tuple<int, int>>
{
};

TEST_P(IdentityLate, AnAnswerThatBeginsLateIsTakenWholeOrNotAtAll)
{
    const auto [rate, lateMs] = GetParam();
    ProtocolLine p(DEVICE_N3, STATE_RUNTIME, rate, rate);
    ASSERT_EQ(p.protocol.getState(), STATE_RUNTIME);
    ASSERT_EQ(p.protocol.setState(STATE_MENU), STATE_MENU);
    const SimDeviceProfile& unit = p.unit().profile();
    const bool withinAllowance = lateMs <= CommunicationBase::MAX_REPLY_PAUSE_MS;
    SimFaults late;
    if (withinAllowance) {
        late.lateMs = lateMs;
    } else {
        // The first answer only: the next try's comes in time.
        late.lateReplies = 1;
        late.lateReplyMs = lateMs;
    }
    p.unit().setFaults(late);
    p.unit().transcript().clear();
    LogCapture log;
    const FirmwareInfo info = p.protocol.readFirmwareInfo();
    const std::vector<std::pair<wxString, wxString>> fields = {
        {info.getCompilationTime(), unit.compilationTime},
        {info.getVersion(), unit.version},
        {info.getSerialNumber(), unit.serialText}};
    if (withinAllowance) {
        for (const auto& [got, sent] : fields) {
            EXPECT_EQ(got, sent);
        }
        EXPECT_EQ(checkedQueries(p.commands(), IDENTITY, log, "late"), IDENTITY);
        return;
    }
    // Never a text joined to or shifted by another answer.
    for (const auto& [got, sent] : fields) {
        EXPECT_TRUE(got == sent || got == "INVALID") << got;
    }
    // The late answer's query was asked again, and that try logged.
    EXPECT_EQ(checkedQueries(p.commands(), IDENTITY, log, "later still"), IDENTITY);
    EXPECT_GE(p.commands().size(), 4u);
}

INSTANTIATE_TEST_SUITE_P(QuorProtocol, IdentityLate,
                         ::testing::Combine(::testing::Values(9600, 115200), ::testing::Values(60, 300, 1300)),
                         [](const ::testing::TestParamInfo<std::tuple<int, int>>& info) {
                             return std::to_string(std::get<0>(info.param)) + "Baud" +
                                    std::to_string(std::get<1>(info.param)) + "ms";
                         });

TEST(QuorProtocol, IdentityEndsQuietlyOnASerialError)
{
    ProtocolLine p(DEVICE_N3, STATE_MENU, 19200, 19200);
    const FirmwareInfo before = p.protocol.readFirmwareInfo();
    ASSERT_EQ(before.getVersion(), "3.2.17");
    // The port goes away: the fetch ends without an error and keeps what it had.
    p.line.config.setPort("/dev/orvex-no-such-tty");
    p.protocol.close();
    LogCapture log;
    EXPECT_EQ(p.protocol.readFirmwareInfo().toString(), before.toString());
    EXPECT_EQ(log.count("QuorProtocol::readFirmwareInfo() ended by serial error -100"), 1);
}

TEST(QuorProtocol, PortWrappers)
{
    ProtocolLine p(DEVICE_N3, STATE_MENU, 19200, 19200);
    EXPECT_EQ(p.protocol.writeWord(0x11234), 2);
    const unsigned char bytesOut[] = {1, 2, 3, 4, 5};
    EXPECT_EQ(p.protocol.sendChunked(bytesOut, 5, 2), 5);
    EXPECT_EQ(p.protocol.send("mxc"), 3);
    unsigned char reply[32] = {};
    EXPECT_EQ(p.protocol.read(reply, 23, 25), 25);
    EXPECT_EQ(bytes(reply, 25), "Yes, menu and comm worx\r\n");
    EXPECT_EQ(p.unit().transcript().joined(SimTranscript::RECEIVED), std::string("\x12\x34\x01\x02\x03\x04\x05mxc", 10));

    // close forgets the sync state; the port opens again on its next use.
    unsigned char buffer[QuorProtocol::FRAME_BUFFER_SIZE] = {};
    ASSERT_EQ(p.protocol.getECUData(buffer, true), STATE_RUNTIME);
    p.protocol.close();
    EXPECT_EQ(p.protocol.getSyncState(), STATE_NONE);
    EXPECT_FALSE(p.line.port->isOpen());
    EXPECT_EQ(p.protocol.getState(), STATE_RUNTIME);
    EXPECT_TRUE(p.line.port->isOpen());
    EXPECT_TRUE(p.protocol.getErrorText(-80).empty());
}

// Its end is a log line like its start, and the port is closed; nothing goes
// to standard output.
TEST(QuorProtocol, DestructionClosesThePortAndLogsIt)
{
    ProtocolLine p(DEVICE_N3, STATE_MENU, 19200, 19200);
    auto protocol = std::make_unique<QuorProtocol>(&p.port, new ECUStateMgrEventDtor(&p.manager, &p.events));
    EXPECT_EQ(protocol->send("mxc"), 3);
    EXPECT_TRUE(p.line.port->isOpen());
    LogCapture log;
    testing::internal::CaptureStdout();
    protocol.reset();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(log.count("START QuorProtocol dtor" + std::string(41, '!') + " "), 1);
    EXPECT_FALSE(p.line.port->isOpen());
}
