/*
 * Assembles packets from a byte stream, keeping its state between calls so that a packet may
 * straddle two blocks. The running sum in m_sum decides at the fifth byte whether PACKET is
 * reported; the getters already change before that.
 */
#include "link/AIMParser.h"

int AIMParser::parseByte(unsigned char b)
{
    // Only IDLE looks for the sync byte, so 0xA3 inside a value stays data.
    if (b == SYNC_BYTE && m_state == IDLE) {
        m_high = m_low = m_checksum = 0;
        m_channel = m_previous;
        m_sum = static_cast<unsigned char>(m_previous + SYNC_BYTE);
        m_state = SYNC;
        return SYNC;
    }
    switch (m_state) {
    case SYNC:
        m_sum = static_cast<unsigned char>(m_sum + b);
        m_high = b;
        m_state = HIGH;
        return HIGH;
    case HIGH:
        m_sum = static_cast<unsigned char>(m_sum + b);
        m_low = b;
        m_state = LOW;
        return LOW;
    case LOW:
        m_state = IDLE;
        // Channel 0x01, 0xA3, 0x02, 0x10 sum to 0xB6.
        if (b == m_sum) {
            m_checksum = b;
            return PACKET;
        }
        return BAD_CHECKSUM;
    default:
        m_previous = b;
        return IDLE;
    }
}

int AIMParser::parseBlock(const unsigned char* p)
{
    for (int i = 0; i < 5; ++i) {
        if (parseByte(p[i]) == PACKET) {
            return PACKET;
        }
    }
    if (p[0] == SYNC_BYTE) {
        return 4;
    }
    if (p[2] == SYNC_BYTE) {
        return 1;
    }
    if (p[3] == SYNC_BYTE) {
        return 2;
    }
    if (p[4] == SYNC_BYTE) {
        return 4;
    }
    return -1;
}
