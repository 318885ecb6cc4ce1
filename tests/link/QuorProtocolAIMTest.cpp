#include "ProtocolLine.h"
#include "link/EcuIds.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace {

using Events = EventLog::Events;
using Channels = std::vector<SimAimStream::Channel>;
const unsigned char UNTOUCHED = 0xEE;

// A unit at 19200 in its menu whose AIM stream starts when a test says so,
// the port already listening so that no packet is lost.
struct AimLine : ProtocolLine
{
    AimLine() : ProtocolLine(DEVICE_N3, STATE_MENU, 19200, 19200) { port.flushInput(); }
    void startStream(const SimFaults& faults = SimFaults())
    {
        unit().setFaults(faults);
        unit().setState(STATE_AIM);
    }
    // One call of the frame reader into a buffer of UNTOUCHED bytes.
    int frame(std::vector<unsigned char>& buffer)
    {
        buffer.assign(QuorProtocol::FRAME_BUFFER_SIZE, UNTOUCHED);
        return protocol.getAIMFrame(buffer.data());
    }
};

SimAimStream::Channel fixed(unsigned char number, uint16_t value)
{
    return {number, [value](uint32_t) { return value; }};
}

// Every value slot of the frame holds the channel's value or is untouched,
// and no other byte was written.
void expectValues(const std::vector<unsigned char>& frame, const std::map<int, int>& values, const char* name)
{
    std::vector<bool> slot(frame.size(), false);
    for (const auto& [offset, value] : values) {
        const int got = frame[offset] * 256 + frame[offset + 1];
        EXPECT_TRUE(got == value || got == UNTOUCHED * 257) << name << " offset " << offset << ": " << got;
        slot[offset] = slot[offset + 1] = true;
    }
    for (size_t i = 0; i < frame.size(); ++i) {
        if (!slot[i]) {
            EXPECT_EQ(frame[i], UNTOUCHED) << name << " byte " << i;
        }
    }
}

} // namespace

TEST(QuorProtocolAIM, ChannelOffsets)
{
    AimLine p;
    const std::map<int, int> table = {{1, 0},    {17, 8},   {33, 12}, {45, 14}, {69, 16}, {101, 20},
                                      {105, 22}, {50, 128}, {0, 128}, {2, 128}, {255, 128}};
    for (const auto& [channel, offset] : table) {
        EXPECT_EQ(p.protocol.getAIMOffset(channel), offset) << channel;
    }
}

TEST(QuorProtocolAIM, FramesAreAssembledWhenAChannelRepeats)
{
    const struct
    {
        const char* name;
        Channels channels;
        std::map<int, int> values; // offset -> value
    } cases[] = {
        {"the unit's channels",
         {fixed(1, 3000), fixed(17, 1234), fixed(33, 875), fixed(45, 1013), fixed(69, 987), fixed(101, 250),
          fixed(105, 1385)},
         {{0, 3000}, {8, 1234}, {12, 875}, {14, 1013}, {16, 987}, {20, 250}, {22, 1385}}},
        {"1, 17, 33 and one without a place",
         {fixed(1, 0x0102), fixed(17, 0xA3A3), fixed(33, 0x00FF), fixed(50, 0x5051)},
         {{0, 0x0102}, {8, 0xA3A3}, {12, 0x00FF}, {128, 0x5051}}},
        {"one channel", {fixed(69, 4242)}, {{16, 4242}}},
    };
    for (const auto& c : cases) {
        AimLine p;
        p.unit().setAimChannels(c.channels);
        p.startStream();
        std::vector<unsigned char> frame;
        // The first frame may begin mid-cycle; the later ones are whole.
        ASSERT_EQ(p.frame(frame), STATE_AIM) << c.name;
        for (int i = 0; i < 3; ++i) {
            ASSERT_EQ(p.frame(frame), STATE_AIM) << c.name;
            expectValues(frame, c.values, c.name);
            for (const auto& [offset, value] : c.values) {
                EXPECT_EQ(frame[offset] * 256 + frame[offset + 1], value) << c.name << " offset " << offset;
            }
        }
    }
}

TEST(QuorProtocolAIM, DamagedStreams)
{
    const Channels channels = {fixed(1, 3000), fixed(17, 1234), fixed(33, 875), fixed(45, 1013)};
    const std::map<int, int> values = {{0, 3000}, {8, 1234}, {12, 875}, {14, 1013}};
    const auto faults = [](int badEvery, int cutPacket, int cutBy) {
        SimFaults f;
        f.aimBadChecksumEvery = badEvery;
        f.aimCutPacket = cutPacket;
        f.aimCutBy = cutBy;
        return f;
    };
    const struct
    {
        const char* name;
        SimFaults faults;
    } cases[] = {
        {"every third checksum wrong", faults(3, 0, 0)},
        {"a packet cut by one", faults(0, 6, 1)},
        {"a packet cut by three", faults(0, 6, 3)},
    };
    // The reader realigns and goes on; whatever it writes is right.
    for (const auto& c : cases) {
        AimLine p;
        p.unit().setAimChannels(channels);
        p.startStream(c.faults);
        std::vector<unsigned char> frame;
        int frames = 0;
        for (int i = 0; i < 8; ++i) {
            const int r = p.frame(frame);
            frames += r == STATE_AIM;
            expectValues(frame, values, c.name);
        }
        EXPECT_GE(frames, 6) << c.name;
    }
}

TEST(QuorProtocolAIM, ACutBlockIsNeverFilledWithOldBytes)
{
    // One channel, a new value each packet: every packet after the first
    // closes a frame with the value before it. The fifth packet is cut to
    // its channel byte and the unit falls silent.
    AimLine p;
    p.unit().setAimChannels({{17, [](uint32_t cycle) { return static_cast<uint16_t>(100 + cycle); }}});
    SimFaults cut;
    cut.aimCutPacket = 5;
    cut.aimCutBy = 4;
    cut.aimStopAfterCut = true;
    p.startStream(cut);
    std::vector<unsigned char> frame;
    std::vector<int> values;
    for (int i = 0; i < 3; ++i) {
        ASSERT_EQ(p.frame(frame), STATE_AIM);
        values.push_back(frame[8] * 256 + frame[9]);
    }
    EXPECT_EQ(values, (std::vector<int>{100, 101, 102}));
    // The short block, then three empty ones.
    EXPECT_EQ(p.frame(frame), -1);
    expectValues(frame, {}, "after the cut");
}

TEST(QuorProtocolAIM, FourBadBlocksEndInDetection)
{
    AimLine p;
    std::vector<unsigned char> frame(QuorProtocol::FRAME_BUFFER_SIZE, UNTOUCHED);
    p.unit().setState(STATE_AIM);
    ASSERT_EQ(p.protocol.getECUData(frame.data(), true), STATE_AIM);
    ASSERT_EQ(p.protocol.getECUData(frame.data(), false), STATE_AIM);
    EXPECT_EQ(p.events.take(), (Events{{"state", ECUEvent::AIM}, {"device", DEVICE_N3}}));

    // Good packets sent before the switch are good: the stream stops and
    // what was sent is read away before every packet comes bad.
    SimFaults quiet;
    quiet.silent = true;
    p.unit().setFaults(quiet);
    ASSERT_TRUE(waitFor([&] { return p.port.flushInput() == 0; }));
    SimFaults bad;
    bad.aimBadChecksumEvery = 1;
    p.unit().setFaults(bad);
    // No probe is answered, but the line is not silent: the pass ends with
    // the state unknown and the N3 still known.
    EXPECT_EQ(p.protocol.getECUData(frame.data(), false), STATE_NONE);
    EXPECT_EQ(p.protocol.getSyncState(), STATE_NONE);
    EXPECT_EQ(p.events.take(), (Events{{"state", ECUEvent::NOT_CONNECTED}}));
    EXPECT_EQ(p.protocol.getDevice(), DEVICE_N3);

    // Once the stream is whole again a resync finds it.
    p.unit().setFaults(SimFaults());
    EXPECT_EQ(p.protocol.getECUData(frame.data(), true), STATE_AIM);
}
