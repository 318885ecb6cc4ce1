#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// The packets the N3 sends in its AIM state: channel, 0xA3, value high,
// value low, checksum; one channel after the other, round and round.
class SimAimStream
{
public:
    struct Channel
    {
        unsigned char number;
        std::function<uint16_t(uint32_t cycle)> value;
    };

    SimAimStream();

    // The next packet's five bytes.
    std::string nextPacket();
    void reset();
    uint32_t packetsSinceReset() const { return m_sinceReset; }

    void setChannels(std::vector<Channel> channels);
    const std::vector<Channel>& channels() const { return m_channels; }

    static std::string packet(unsigned char channel, uint16_t value);
    static std::vector<Channel> defaultChannels();

private:
    std::vector<Channel> m_channels;
    size_t m_next = 0;
    uint32_t m_cycle = 0;
    uint32_t m_sinceReset = 0;
};
