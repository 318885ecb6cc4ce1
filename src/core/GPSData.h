#pragma once

#include <mutex>
#include <vector>

// The shared GPS record: written by the GPS input, copied behind every
// runtime frame and into every raw log block. Every copy in or out is one
// whole record.
//
// Layout of the 14-byte record (big-endian): 0-3 latitude ddmm.mmmm x 10000
// (negative south), 4-7 longitude dddmm.mmmm x 10000 (negative west), 8-10
// altitude in 0.1 m plus 10000 with bit 7 of byte 8 as the no-fix flag,
// 11-12 speed in 0.1 knot, 13 capture index.
class GPSData
{
public:
    static constexpr int RECORD_LENGTH = 14;
    static constexpr int LATITUDE = 0;
    static constexpr int LONGITUDE = 4;
    static constexpr int ALTITUDE = 8;
    static constexpr int SPEED = 11;
    static constexpr int CAPTURE_INDEX = 13;
    static constexpr int ALTITUDE_OFFSET = 10000;
    static constexpr unsigned char NO_FIX_BIT = 0x80;
    static constexpr unsigned char NO_CAPTURE = 255;

    // length bytes, all zero; no capture index.
    explicit GPSData(int length = RECORD_LENGTH);
    virtual ~GPSData() = default;
    GPSData(const GPSData&) = delete;
    GPSData& operator=(const GPSData&) = delete;

    // Copies length bytes in; a record long enough to hold it gets the
    // current capture index in byte 13, whatever the caller put there.
    void set(const unsigned char* bytes);
    // Copies length bytes out.
    void copyTo(unsigned char* destination) const;
    void setCaptureIndex(unsigned char index);
    unsigned char getCaptureIndex() const;

    int getLength() const { return static_cast<int>(m_buffer.size()); }

private:
    mutable std::mutex m_mutex;
    std::vector<unsigned char> m_buffer;
    unsigned char m_captureIndex = NO_CAPTURE;
};
