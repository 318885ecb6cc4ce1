/*
 * Deals out one five-byte packet per call, walking the channel list by m_next and raising m_cycle
 * each time the list wraps. A channel's function gets that cycle number, so its value can change
 * from round to round, and reset() starts the count again.
 */
#include "SimAimStream.h"

SimAimStream::SimAimStream() : m_channels(defaultChannels())
{
}

std::string SimAimStream::packet(unsigned char channel, uint16_t value)
{
    const unsigned char high = static_cast<unsigned char>(value >> 8);
    const unsigned char low = static_cast<unsigned char>(value & 0xFF);
    // The sum keeps its low 8 bits: channel 1 with 3000 (0x0BB8) gives 0x01 + 0xA3 + 0x0B + 0xB8 =
    // 0x167, sent as 0x67.
    const unsigned char sum = static_cast<unsigned char>(channel + 0xA3 + high + low);
    return std::string{static_cast<char>(channel), static_cast<char>(0xA3), static_cast<char>(high),
                       static_cast<char>(low), static_cast<char>(sum)};
}

std::string SimAimStream::nextPacket()
{
    // Without channels there is nothing to index; this return also leaves the packet count alone.
    if (m_channels.empty()) {
        return std::string();
    }
    const Channel& c = m_channels[m_next];
    const std::string p = packet(c.number, c.value ? c.value(m_cycle) : 0);
    if (++m_next >= m_channels.size()) {
        m_next = 0;
        ++m_cycle;
    }
    ++m_sinceReset;
    return p;
}

void SimAimStream::reset()
{
    m_next = 0;
    m_cycle = 0;
    m_sinceReset = 0;
}

void SimAimStream::setChannels(std::vector<Channel> channels)
{
    m_channels = std::move(channels);
    // m_next may lie past the end of a shorter new list, so the position has to restart.
    reset();
}

std::vector<SimAimStream::Channel> SimAimStream::defaultChannels()
{
    // The channels the program places in its frame, with fixed values:
    // rpm, speed x10, coolant x10, MAP x10, lambda x1000, TPS x10, battery x100.
    return {
        {1, [](uint32_t c) { return static_cast<uint16_t>(3000 + (c % 20) * 100); }},
        {17, [](uint32_t) { return static_cast<uint16_t>(1234); }},
        {33, [](uint32_t) { return static_cast<uint16_t>(875); }},
        {45, [](uint32_t) { return static_cast<uint16_t>(1013); }},
        {69, [](uint32_t) { return static_cast<uint16_t>(987); }},
        {101, [](uint32_t) { return static_cast<uint16_t>(250); }},
        {105, [](uint32_t) { return static_cast<uint16_t>(1385); }},
    };
}
