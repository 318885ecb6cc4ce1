#include "SimCommandParser.h"
#include "SimFrameGenerator.h"
#include "SimUnit.h"
#include "link/AIMParser.h"
#include "link/EcuIds.h"
#include "support/SimLine.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <thread>

using Clock = std::chrono::steady_clock;

namespace {

// The unit and a port on its device, both at one rate.
struct Line : SimLine
{
    Line(int device, int state, int rate) : SimLine(device, state, rate, rate) {}
    // The reply to a command, read with room to spare on a busy machine.
    std::string ask(const char* command, unsigned length, unsigned room = BUSY_ROOM)
    {
        port->sendCommand(command);
        return readText(length, room);
    }
};

} // namespace

TEST(SimCommandParser, MatchesCommandsByteByByte)
{
    std::vector<SimCommand> table = {{"S", 0, false, nullptr},
                                     {"A", 0, false, nullptr},
                                     {"Man", 0, true, nullptr},
                                     {"msg", 6, false, nullptr},
                                     {"mxc", 0, false, nullptr}};
    const struct
    {
        std::string bytes;
        std::vector<std::string> matched;
        bool pending;
    } cases[] = {
        {"xxSyA", {"S", "A"}, false},
        {"MaMan", {"Man"}, false},
        {"mmxc", {"mxc"}, false},
        {"msg00001A", {"msg00001A"}, false},
        {"msgA", {}, true},
        {"Ma", {}, true},
        {"zzz", {}, false},
        {"MSA", {"S", "A"}, false},
    };
    for (const auto& c : cases) {
        SimCommandParser parser;
        std::vector<std::string> matched;
        for (unsigned char b : c.bytes) {
            SimCommandParser::Match m;
            if (parser.feed(table, b, m)) {
                matched.push_back(m.command->literal + m.args);
            }
        }
        EXPECT_EQ(matched, c.matched) << c.bytes;
        EXPECT_EQ(parser.hasPending(), c.pending) << c.bytes;
    }
}

TEST(SimFrameGenerator, LaysValuesOutBigEndianAndClipsThem)
{
    SimFrameGenerator frames;
    const std::string f0 = frames.frame(0, 56);
    const std::string f100 = frames.frame(100, 56);
    ASSERT_EQ(f0.size(), 56u);
    auto u16 = [](const std::string& f, int at) {
        return (static_cast<unsigned char>(f[at]) << 8) | static_cast<unsigned char>(f[at + 1]);
    };
    EXPECT_EQ(u16(f0, 6), 900) << "RPM at the bottom of its sweep";
    EXPECT_EQ(u16(f100, 6), 6500) << "and at its top";
    EXPECT_EQ(u16(f0, 14), 875) << "coolant 87.5";
    EXPECT_EQ(u16(f100, 2), 5000) << "Time's low word: 50 ms a frame";
    EXPECT_EQ(frames.frame(7, 56), frames.frame(7, 56));

    EXPECT_EQ(frames.frame(0, 60).substr(56), std::string(4, '\0'));
    EXPECT_EQ(frames.frame(0, 8), f0.substr(0, 8));

    frames.setLayout({{"big", 0, 1, false, [](uint32_t) { return int64_t(300); }},
                      {"low", 1, 1, true, [](uint32_t) { return int64_t(-200); }},
                      {"neg", 2, 2, true, [](uint32_t) { return int64_t(-2); }},
                      {"past the end", 3, 2, false, [](uint32_t) { return int64_t(1); }}});
    EXPECT_EQ(frames.frame(0, 4), std::string("\xFF\x80\xFF\xFE", 4));
}

TEST(SimUnit, AnswersIdentityQueriesInItsMenu)
{
    const struct
    {
        int device;
        int rate;
        std::string compilation;
        std::string version;
        std::string serial;
    } cases[] = {
        {DEVICE_N3, 19200, "Mar 14 2011 10:22:31\r\n", "3.2.17\r\n", "N3A000012345\r\n"},
        // The Tirel's serial number: bytes 8 to 11 less 0x01010100 give 4711.
        {DEVICE_TIREL, 19200, "Sep 02 2010 16:05:44\r\n", "1.4.2\r\n", std::string("TIRELSN:\x01\x01\x13\x67\r\n", 14)},
        {DEVICE_ARM, 19200, "Jan 21 2012 09:12:03\r\n", "0.9.8\r\n", "ARM000067890\r\n"},
    };
    for (const auto& c : cases) {
        Line line(c.device, STATE_MENU, c.rate);
        // Asked for exactly the expected length, so a complete reply ends the read.
        EXPECT_EQ(line.ask("Manmdv", static_cast<unsigned>(c.compilation.size())), c.compilation);
        EXPECT_EQ(line.ask("ManmdV", static_cast<unsigned>(c.version.size())), c.version);
        EXPECT_EQ(line.ask("Manmci", static_cast<unsigned>(c.serial.size())), c.serial);
    }
}

TEST(SimUnit, IgnoresBytesAtAnotherRateAndNoise)
{
    Line line(DEVICE_N3, STATE_RUNTIME, 19200);
    line.port->setBaud(9600);
    EXPECT_EQ(line.ask("S", 18, SimLine::QUIET_ROOM), "");
    line.port->setBaud(19200);
    EXPECT_EQ(line.ask("xyzS", 18), "QUOR Lumaplex n3\r\n");
    const auto discarded = line.unit.transcript().entries(SimTranscript::DISCARDED);
    ASSERT_EQ(discarded.size(), 1u);
    EXPECT_EQ(discarded[0].bytes, "S");
    EXPECT_EQ(discarded[0].baud, 9600);
    EXPECT_EQ(line.unit.transcript().commands(), std::vector<std::string>({"S"}));
}

TEST(SimUnit, DropsAHalfCommandAfterOneSecondOfSilence)
{
    Line line(DEVICE_N3, STATE_MENU, 19200);
    line.port->sendCommand("Manm");
    // The second of silence counts from when the unit took the bytes.
    ASSERT_TRUE(waitFor([&] { return line.unit.transcript().joined(SimTranscript::RECEIVED) == "Manm"; }));
    std::this_thread::sleep_for(std::chrono::milliseconds(1300));
    line.port->sendCommand("x5");
    ASSERT_TRUE(waitFor([&] { return line.unit.transcript().joined(SimTranscript::RECEIVED) == "Manmx5"; }));
    EXPECT_EQ(line.unit.state(), STATE_MENU);
    const auto dropped = line.unit.transcript().entries(SimTranscript::DROPPED);
    ASSERT_EQ(dropped.size(), 1u);
    EXPECT_EQ(dropped[0].bytes, "Manm");

    // A shorter pause keeps the command together.
    line.port->sendCommand("Man");
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    line.port->sendCommand("mx5");
    EXPECT_TRUE(line.unit.waitForState(STATE_AIM, 1000));
}

TEST(SimUnit, BaudCommandsMoveTheUnitsRate)
{
    Line line(DEVICE_N3, STATE_MENU, 9600);
    line.port->sendCommand("ManmcB34");
    EXPECT_TRUE(waitFor([&] { return line.unit.unitBaud() == 19200; }));
    EXPECT_EQ(line.ask("mxc", 25, SimLine::QUIET_ROOM), "");
    line.port->setBaud(19200);
    EXPECT_EQ(line.ask("mxc", 25), "Yes, menu and comm worx\r\n");
    line.port->sendCommand("ManmcB68");
    EXPECT_TRUE(waitFor([&] { return line.unit.unitBaud() == 9600; }));
    // The boot loader talks at 19200 whatever the application's rate.
    line.port->setBaud(9600);
    line.port->send(wxString("Man") + line.unit.guardCode());
    EXPECT_TRUE(line.unit.waitForState(STATE_BOOT, 1000));
    EXPECT_EQ(line.unit.currentRate(), 19200);
}

TEST(SimUnit, RuntimeFramesComeFromTheGenerator)
{
    Line line(DEVICE_N3, STATE_RUNTIME, 115200);
    const auto generator = line.unit.frameGenerator();
    unsigned char buffer[128];
    for (uint32_t n = 0; n < 3; ++n) {
        line.port->sendCommand("A");
        ASSERT_EQ(line.port->read(buffer, 56, 66), 56);
        EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer), 56), generator->frame(n, 56)) << n;
    }
    line.unit.setFrameLength(60);
    line.port->sendCommand("A");
    EXPECT_EQ(line.port->read(buffer, 60, 70), 60);
    EXPECT_EQ(line.unit.framesSent(), 4u);
}

TEST(SimUnit, StreamsAimPacketsAtTheLineRate)
{
    Line line(DEVICE_N3, STATE_AIM, 19200);
    line.port->flushInput();
    unsigned char buffer[500];
    const auto start = Clock::now();
    ASSERT_EQ(line.port->read(buffer, 500, 500), 500);
    // 500 characters take 260 ms at 19200.
    EXPECT_GE(msSince(start), LineTime::ms(240));
    // The flush may stop inside a packet (a busy machine's pause can end it
    // at any byte): a packet that lost its channel byte to it fails its
    // checksum. Every packet after the first whole one must pass.
    AIMParser parser;
    std::vector<int> channels;
    for (unsigned char b : buffer) {
        const int r = parser.parseByte(b);
        if (!channels.empty()) {
            EXPECT_NE(r, AIMParser::BAD_CHECKSUM);
        }
        if (r == AIMParser::PACKET) {
            channels.push_back(parser.getChannel());
        }
    }
    ASSERT_GE(channels.size(), 90u);
    const std::vector<int> cycle = {1, 17, 33, 45, 69, 101, 105};
    const auto first = std::find(channels.begin(), channels.end(), 1);
    ASSERT_NE(first, channels.end());
    for (size_t i = 0; first + static_cast<long>(i) != channels.end(); ++i) {
        EXPECT_EQ(first[static_cast<long>(i)], cycle[i % cycle.size()]);
    }
    // "Manmx5" brings it back to its menu and the stream stops.
    line.port->sendCommand("Manmx5");
    EXPECT_TRUE(line.unit.waitForState(STATE_MENU, 1000));
}

TEST(SimUnit, LateRepliesComeAfterTheirDelay)
{
    Line line(DEVICE_N3, STATE_RUNTIME, 19200);
    SimFaults late;
    late.lateMs = 150;
    line.unit.setFaults(late);
    const auto start = Clock::now();
    line.port->sendCommand("S");
    unsigned char buffer[18];
    EXPECT_EQ(line.port->read(buffer, 18), 0) << "the probe's own time-out is 34 ms";
    EXPECT_EQ(line.port->read(buffer, 18, 200), 18);
    EXPECT_GE(msSince(start), LineTime::ms(150));
}

// A reply that stops inside: a read that returns once the line goes quiet
// ends at the pause, one that waits its time-out gets the rest.
TEST(SimUnit, PausedRepliesArriveInTwoBursts)
{
    Line line(DEVICE_N3, STATE_RUNTIME, 19200);
    SimFaults pause;
    pause.pauseAfter = 20;
    // Long enough that a reader held off the processor still sees it.
    pause.pauseMs = 150;
    line.unit.setFaults(pause);
    line.port->sendCommand("A");
    unsigned char buffer[56 + SimLine::BUSY_ROOM] = {};
    EXPECT_EQ(line.port->read(buffer, 20, 56), 20);
    EXPECT_EQ(line.port->read(buffer + 20, 36, 36 + SimLine::BUSY_ROOM), 36);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer), 56), line.unit.frameGenerator()->frame(0, 56));
}

TEST(SimFrameGenerator, LaysFramesOutAsTheSampleDescription)
{
    std::vector<SimFrameField> layout;
    int length = 0;
    std::string error;
    ASSERT_TRUE(SimFrameGenerator::layoutFromIni(ORVEX_TEST_SOURCE_DIR "/data/config/dedor3.ini", layout, length, error))
        << error;
    EXPECT_EQ(length, 56);
    ASSERT_EQ(layout.size(), 36u);
    EXPECT_EQ(layout.front().name, "Time");
    EXPECT_EQ(layout.back().name, "loopsPerSec");

    // The built-in layout is the sample description's: the same frames.
    SimFrameGenerator fromIni;
    fromIni.setLayout(layout);
    const SimFrameGenerator builtIn;
    for (uint32_t n : {0u, 1u, 57u, 150u}) {
        EXPECT_EQ(fromIni.frame(n, 56), builtIn.frame(n, 56)) << n;
    }

    // A channel the built-in layout does not know holds its offset + 1.
    TempDir dir;
    const wxString other = dir.write("other.ini", "[OutputChannels]\n   oddOne = scalar, U08, 3, \"\", 1, 0\n"
                                                  "   RPM = scalar, U16, 0, \"rpm\", 1, 0\n");
    ASSERT_TRUE(SimFrameGenerator::layoutFromIni(other, layout, length, error)) << error;
    EXPECT_EQ(length, 4);
    fromIni.setLayout(layout);
    EXPECT_EQ(fromIni.frame(0, length), std::string("\x03\x84\x00\x04", 4)) << "RPM 900, then 4";

    std::vector<SimFrameField> none;
    EXPECT_FALSE(SimFrameGenerator::layoutFromIni(ORVEX_TEST_SOURCE_DIR "/data/config/none.ini", none, length, error));
    EXPECT_NE(error.find("cannot read"), std::string::npos);
}

// A test hands the transcript a listener over its own locals: once the
// listener is replaced, no call of it may still be running on the unit's
// thread.
TEST(SimTranscript, AReplacedListenerIsNoLongerRunning)
{
    SimTranscript transcript;
    std::atomic<bool> inside{false};
    std::atomic<bool> entered{false};
    transcript.setListener([&](const SimTranscript::Entry&) {
        inside = true;
        entered = true;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        inside = false;
    });
    std::thread unit([&] { transcript.add(Clock::now(), SimTranscript::COMMAND, "A", 9600, 0); });
    while (!entered) {
        std::this_thread::yield();
    }
    transcript.setListener({});
    EXPECT_FALSE(inside);
    unit.join();
}
