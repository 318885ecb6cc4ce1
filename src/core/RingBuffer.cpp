/*
 * Sizes the ring's storage once, from the clamped counts: a request for (1, 0) gets 2 bytes.
 */
#include "core/RingBuffer.h"

#include "base/Logger.h"

#include <algorithm>

RingBuffer::RingBuffer(int slotCount, int slotSize)
    : m_slotCount(std::max(slotCount, 2)), m_slotSize(std::max(slotSize, 1)),
      m_data(static_cast<size_t>(m_slotCount) * m_slotSize)
{
    Logger::log(Logger::MESSAGE, "RingBuffer() create rb:(%d*%d)", m_slotCount, m_slotSize);
}
