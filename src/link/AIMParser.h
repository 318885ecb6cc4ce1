#pragma once

// Finds the five-byte packets of the AIM stream: channel, 0xA3, value high,
// value low, checksum (the sum of the four bytes before it, modulo 256).
class AIMParser
{
public:
    enum Result { IDLE = 0, SYNC = 2, HIGH = 3, LOW = 4, PACKET = 5, BAD_CHECKSUM = 6 };
    static constexpr unsigned char SYNC_BYTE = 0xA3;

    virtual ~AIMParser() = default;

    // The new parse state, PACKET when the byte completed a good packet.
    int parseByte(unsigned char b);
    // PACKET as soon as a byte of the block completes one (later bytes are
    // not fed); otherwise how many bytes to skip to realign, or -1.
    int parseBlock(const unsigned char* p);

    unsigned char getChannel() const { return m_channel; }
    unsigned char getHigh() const { return m_high; }
    unsigned char getLow() const { return m_low; }
    unsigned char getChecksum() const { return m_checksum; }
    int getValue() const { return m_high * 256 + m_low; }

private:
    unsigned char m_channel = 0;
    unsigned char m_high = 0;
    unsigned char m_low = 0;
    unsigned char m_checksum = 0;
    unsigned char m_previous = 0;
    unsigned char m_sum = 0;
    unsigned char m_state = IDLE;
};
