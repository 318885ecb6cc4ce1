/*
 * Decodes a queued record in place: the read slot is decoded first and advanced past only
 * afterwards, so it still counts as occupied during decoding.
 */
#include "core/RTDataInputRingBuffer.h"

#include "core/RingBuffer.h"

RTDataInputRingBuffer::RTDataInputRingBuffer(RingBuffer* ring, MTConfigData* description)
    : RTDataRawInputBase(description), m_ring(ring)
{
}

int RTDataInputRingBuffer::updateViewerModel()
{
    if (m_ring == nullptr || m_ring->isEmpty()) {
        return NOTHING_DECODED;
    }
    setRawData(m_ring->getReadSlot());
    computeRequested();
    m_ring->advanceRead();
    return 0;
}

bool RTDataInputRingBuffer::isReady()
{
    return m_ring != nullptr && !m_ring->isFull();
}
