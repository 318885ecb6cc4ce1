/*
 * Passes records between two threads with the SyncObj doing the waiting and waking. The producer
 * stores the slot's GPS offset and commits; the consumer waits, applies that offset, decodes and
 * releases the slot.
 */
#include "core/RTDataInputRingBufferSync.h"

#include "core/RingBuffer.h"
#include "core/SyncObj.h"

RTDataInputRingBufferSync::RTDataInputRingBufferSync(RingBuffer* ring, MTConfigData* description, SyncObj* sync)
    : RTDataInputRingBuffer(ring, description), m_sync(sync),
      m_slotGpsOffsets(ring != nullptr ? static_cast<size_t>(ring->getSlotCount()) : 0, getGpsOffset())
{
}

bool RTDataInputRingBufferSync::waitData()
{
    return m_ring != nullptr && m_sync != nullptr && m_sync->waitData(*m_ring, m_active);
}

bool RTDataInputRingBufferSync::waitSpace()
{
    return m_ring != nullptr && m_sync != nullptr && m_sync->waitSpace(*m_ring);
}

bool RTDataInputRingBufferSync::commit(int gpsOffset)
{
    if (m_ring == nullptr || m_sync == nullptr) {
        return false;
    }
    m_slotGpsOffsets[static_cast<size_t>(m_ring->getWriteIndex())] = gpsOffset;
    return m_sync->commit(*m_ring, m_active);
}

int RTDataInputRingBufferSync::updateViewerModel()
{
    if (!waitData()) {
        return NOTHING_DECODED;
    }
    const int readIndex = m_ring->getReadIndex();
    setGpsOffset(m_slotGpsOffsets[static_cast<size_t>(readIndex)]);
    // The slot is decoded without a copy, so it may be released only after computeRequested. The
    // index is kept from before decoding, so release names the slot that was really read.
    setRawData(m_ring->slot(readIndex));
    computeRequested();
    m_sync->release(*m_ring, readIndex);
    return 0;
}

void RTDataInputRingBufferSync::setActive(bool on)
{
    if (m_ring == nullptr || m_sync == nullptr) {
        // Without a ring or SyncObj there is nobody to wake, so the base class handles the switch.
        RTDataInputRingBuffer::setActive(on);
        return;
    }
    m_sync->setActive(*m_ring, m_active, on);
}
