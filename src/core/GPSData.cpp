/*
 * Keeps one fixed-length record behind a mutex, so that set() and copyTo() each move a whole
 * record.
 */
#include "core/GPSData.h"

#include <algorithm>

GPSData::GPSData(int length) : m_buffer(static_cast<size_t>(std::max(length, 0)), 0)
{
}

void GPSData::set(const unsigned char* bytes)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    std::copy(bytes, bytes + m_buffer.size(), m_buffer.begin());
    // A record of 13 bytes or fewer has no index 13 and is left as copied.
    if (m_buffer.size() > CAPTURE_INDEX) {
        m_buffer[CAPTURE_INDEX] = m_captureIndex;
    }
}

void GPSData::copyTo(unsigned char* destination) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    std::copy(m_buffer.begin(), m_buffer.end(), destination);
}

void GPSData::setCaptureIndex(unsigned char index)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Reaches the stored record only at the next set().
    m_captureIndex = index;
}

unsigned char GPSData::getCaptureIndex() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_captureIndex;
}
